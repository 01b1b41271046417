/*
 * Reads the mount table and answers questions about the file systems in it. ListDrives feeds the
 * kernel's text to ParseMountTable, whose result DriveRootOf can search for the drive of a path;
 * AvailableFreeSpace asks the system directly.
 */
#include "platform/base/Drives.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <system_error>

#include "platform/base/Files.h"

namespace kvl::base {

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Undoes the kernel's \ooo escapes (blank, tab, newline, backslash).
std::string Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      // Three octal digits make one byte: \040 is 0 * 64 + 4 * 8 + 0 = 32, a blank. The loop's own
      // step skips the backslash.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// `root` is `path` itself or one of the folders above it.
bool Holds(std::string_view root, std::string_view path) {
  // The root needs its own case, since the test below would look for a second slash right after
  // the first.
  if (root == "/") return !path.empty() && path.front() == '/';
  if (!path.starts_with(root)) return false;
  // The match must end at a folder boundary: "/mnt/data" holds "/mnt/data/x" but not
  // "/mnt/database".
  return path.size() == root.size() || path[root.size()] == '/';
}

}  // namespace

std::vector<Drive> ParseMountTable(std::string_view text) {
  std::vector<Drive> drives;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    auto fields = Fields(text.substr(0, nl));
    // Fields are unescaped only after the split, so an escaped blank in a mount point does not cut
    // it in two.
    if (fields.size() >= 3) drives.push_back({Unescape(fields[1]), Unescape(fields[0]), Unescape(fields[2])});
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return drives;
}

std::vector<Drive> ListDrives() {
  // /proc files report size 0, so read them as a stream rather than by size.
  File table("/proc/self/mounts", File::Mode::Read);
  std::string text;
  char buf[8192];
  while (std::size_t n = table.Read(buf, sizeof buf)) text.append(buf, n);
  table.Close();
  return ParseMountTable(text);
}

std::uint64_t AvailableFreeSpace(const std::string& path) {
  struct statvfs st {};
  int rc;
  do rc = ::statvfs(path.c_str(), &st);
  while (rc < 0 && errno == EINTR);
  if (rc < 0) throw std::system_error(errno, std::generic_category(), "free space of " + path);
  // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 make 4096000. Widening first
  // keeps the product in 64 bits.
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

std::string DriveRootOf(std::string_view path, const std::vector<Drive>& drives) {
  // Only a strictly longer root replaces the best so far, so table order does not matter: for
  // "/mnt/data/x", "/mnt/data" wins over "/mnt".
  std::string best = "/";
  for (const Drive& d : drives)
    if (d.rootPath.size() > best.size() && Holds(d.rootPath, path)) best = d.rootPath;
  return best;
}

}  // namespace kvl::base
