/*
 * Finds a name and a lasting identifier for the machine. MachineIdentifier reads the system's
 * files first, then the kept file, and only when all are missing or blank makes a random
 * identifier and stores it through Keep.
 */
#include "platform/base/Device.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace kvl::base {

namespace fs = std::filesystem;

namespace {

// The trimmed text of a file; empty when it is missing, unreadable or blank.
std::string ReadIdentifier(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto blank = " \t\r\n";
  const auto first = text.find_first_not_of(blank);
  // A blank file counts as holding no identifier, so the caller goes on to the next source.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

std::string NewIdentifier() {
  std::random_device random;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string id(32, '0');
  for (char& c : id) c = "0123456789abcdef"[digit(random)];
  return id;
}

// Write-new-then-rename, so that a reader never sees half an identifier.
void Keep(const std::string& path, const std::string& id) {
  const fs::path file(path);
  std::error_code ec;
  // An error here is not checked: if the folder is really missing, opening the file below fails
  // and is reported there.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // The temporary file sits in the same folder because a rename replaces its target in one step
  // only within one file system.
  const fs::path temp = file.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << id << "\n";
    // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in
    // the check.
    out.close();
    if (!out) throw std::system_error(errno, std::generic_category(), "cannot keep the machine identifier in " + path);
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::system_error(ec, "cannot keep the machine identifier in " + path);
  }
}

}  // namespace

std::string DeviceName() {
  // The array is zeroed and its last byte withheld from gethostname, so even a cut-off name ends
  // in a zero.
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

std::vector<std::string> SystemMachineIdFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

std::string MachineIdentifier(const std::string& keptFile, const std::vector<std::string>& systemFiles) {
  for (const std::string& f : systemFiles)
    if (std::string id = ReadIdentifier(f); !id.empty()) return id;
  if (std::string id = ReadIdentifier(keptFile); !id.empty()) return id;
  std::string id = NewIdentifier();
  Keep(keptFile, id);
  return id;
}

}  // namespace kvl::base
