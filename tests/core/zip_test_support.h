/*
 * Lets the archive tests look at zip data without going through the code under test. CraftZip puts
 * an archive together field by field and CentralDirectory takes one apart, both through small
 * little-endian helpers. The other helpers make repeatable content, move whole files, run shell
 * tools and list open files. LogCapture takes over the log hook of the archive code, so the newest
 * one receives the lines and the end of any of them clears the hook.
 */
#pragma once
// Shared pieces of the archive tests: file helpers, a reader of an
// archive's central directory and a writer of hand-made archives.
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZipUtil.h"
#include "support/TempDir.h"

namespace kvl::ziptest {

namespace fs = std::filesystem;

using test::TempDir;

// Creates the parent folders first, so callers can name nested paths directly. The temporary
// stream is closed when the statement ends, so the file is complete on return.
inline void Put(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// Gives an empty string when the file cannot be opened, so a missing file and an empty one look
// the same.
inline std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Deterministic bytes: mostly text-like when `compressible`, else noise.
inline std::string Bytes(std::size_t size, unsigned seed, bool compressible = false) {
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  static const char kText[] = "the quick brown fox jumps over the lazy dog 0123456789\n";
  // Text-like data walks through the sentence by index, and about one byte in seven is picked at
  // random. The "- 1" leaves out the terminating zero.
  for (std::size_t i = 0; i < size; ++i)
    out[i] = compressible ? kText[(gen() % 7 == 0 ? gen() : i) % (sizeof kText - 1)]
                          : static_cast<char>(gen());
  return out;
}

// ---- reading an archive's central directory ----

struct DirEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t size = 0;
};

inline std::uint32_t Le(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  // Goes from the last byte to the first, so the bytes 50 4b 05 06 give 0x06054b50. at() throws
  // when a field lies past the end, and the cast stops bytes above 0x7f from being sign-extended.
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}

inline std::vector<DirEntry> CentralDirectory(const std::string& zip) {
  // Searched from the back, because the record sits at the end and entry data could contain the
  // same four bytes.
  const std::size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos) throw std::runtime_error("no end of central directory");
  const std::uint32_t count = Le(zip, eocd + 10, 2);
  std::size_t at = Le(zip, eocd + 16, 4);
  std::vector<DirEntry> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A wrong step from one header to the next is noticed here instead of producing nonsense
    // entries.
    if (Le(zip, at, 4) != 0x02014b50) throw std::runtime_error("bad central header");
    DirEntry e;
    e.flags = static_cast<std::uint16_t>(Le(zip, at + 8, 2));
    e.method = static_cast<std::uint16_t>(Le(zip, at + 10, 2));
    e.size = Le(zip, at + 24, 4);
    const std::uint32_t nameLen = Le(zip, at + 28, 2), extra = Le(zip, at + 30, 2),
                        comment = Le(zip, at + 32, 2);
    e.name = zip.substr(at + 46, nameLen);
    out.push_back(e);
    // The fixed part of a header is 46 bytes. An entry named "a.txt" without extra field or
    // comment thus moves on by 51.
    at += 46 + nameLen + extra + comment;
  }
  return out;
}

// ---- writing a hand-made (stored) archive ----

struct RawEntry {
  std::string name;
  std::string data;
  std::uint32_t mode = 0100644;  // Unix type and permission bits
};

inline void AddLe(std::string& b, std::uint32_t v, int n) {
  // Lowest byte first: 0x800 in two bytes becomes 00 08.
  for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
}

inline std::string CraftZip(const std::vector<RawEntry>& entries) {
  // The two parts grow side by side and are joined at the end, as the directory has to follow all
  // entry data.
  std::string body, central;
  for (const RawEntry& e : entries) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    const auto size = static_cast<std::uint32_t>(e.data.size());
    const auto nameLen = static_cast<std::uint32_t>(e.name.size());
    // Taken before anything of this entry is appended, so it points at the entry's local header.
    const auto offset = static_cast<std::uint32_t>(body.size());
    // These fields appear in the same order in the local and the central header, and each header
    // adds its own signature and further fields around them.
    auto common = [&](std::string& b) {
      AddLe(b, 20, 2);      // version needed
      AddLe(b, 0x800, 2);   // UTF-8 name
      AddLe(b, 0, 2);       // stored
      AddLe(b, 0, 2);       // time
      AddLe(b, 0x21, 2);    // date: 1980-01-01
      AddLe(b, crc, 4);
      // Compressed and plain size are equal because the data is stored as it is.
      AddLe(b, size, 4);
      AddLe(b, size, 4);
      AddLe(b, nameLen, 2);
      AddLe(b, 0, 2);       // extra length
    };
    AddLe(body, 0x04034b50, 4);
    common(body);
    body += e.name + e.data;
    AddLe(central, 0x02014b50, 4);
    // The 3 in the high byte names Unix as the host system, which is what gives the mode bits
    // below their meaning.
    AddLe(central, (3u << 8) | 20, 2);  // made on Unix
    common(central);
    AddLe(central, 0, 2);  // comment
    AddLe(central, 0, 2);  // disk
    AddLe(central, 0, 2);  // internal attributes
    // The mode belongs in the upper 16 bits: 0100644 is 0x81a4 and becomes 0x81a40000.
    AddLe(central, e.mode << 16, 4);
    AddLe(central, offset, 4);
    central += e.name;
  }
  std::string zip = body + central;
  AddLe(zip, 0x06054b50, 4);
  AddLe(zip, 0, 4);
  // Written twice: the entries on this disk and the entries in total, which agree for a
  // single-part archive.
  AddLe(zip, static_cast<std::uint32_t>(entries.size()), 2);
  AddLe(zip, static_cast<std::uint32_t>(entries.size()), 2);
  AddLe(zip, static_cast<std::uint32_t>(central.size()), 4);
  // The directory begins right behind the entry data, so its offset is the size of that data.
  AddLe(zip, static_cast<std::uint32_t>(body.size()), 4);
  AddLe(zip, 0, 2);
  return zip;
}

// ---- process state ----

// Files this process holds open whose path starts with `prefix`.
inline std::vector<std::string> OpenFilesUnder(const std::string& prefix) {
  std::vector<std::string> open;
  // On Linux this folder holds one symbolic link for each open descriptor of the process.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    // A descriptor can be closed between listing and reading, such as one of another thread. The
    // error code lets the loop pass over it instead of throwing.
    std::error_code ec;
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    if (!ec && target.rfind(prefix, 0) == 0) open.push_back(target);
  }
  return open;
}

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline int Shell(const std::string& command) {
  const int rc = std::system(command.c_str());
  // system() returns a wait status and not the exit code. A command that did not exit normally
  // gives -1, which no exit code can equal.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Collects what the archive code logs while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The hook keeps a pointer to this object and may be called from a worker thread, hence the
    // lock around the list.
    SetZipLogHook([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
      logged_.notify_all();
    });
  }
  // Clears the hook and does not bring back an earlier one, so an outer capture gets no more lines
  // after an inner one has ended.
  ~LogCapture() { SetZipLogHook({}); }
  // A copy would not be the object the hook points to, so copying is ruled out.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Returns a copy made under the lock, which stays valid while more lines arrive.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The first line, once there is one (empty if none comes within a generous guard).
  std::string WaitFirst() {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so a line logged earlier returns at once, and a
    // spurious wake-up goes back to waiting.
    logged_.wait_for(lock, std::chrono::seconds(60), [this] { return !lines_.empty(); });
    return lines_.empty() ? std::string() : lines_.front();
  }

 private:
  // Mutable so that the const lines() can lock it.
  mutable std::mutex mutex_;
  std::condition_variable logged_;
  std::vector<std::string> lines_;
};

}  // namespace kvl::ziptest
