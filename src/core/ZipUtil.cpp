#include "core/ZipUtil.h"

#include "platform/engine/Debug.h"

#include <archive.h>
#include <zlib.h>
#include <archive_entry.h>
#include <cxxabi.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "platform/base/Files.h"
#include "platform/base/ThreadPool.h"

namespace kvl {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 1 << 20;  // copy buffer and progress step
constexpr int kCreateAttempts = 4;       // creating an output file, 500 ms apart
constexpr auto kCreateRetryDelay = std::chrono::milliseconds(500);

// ---- logging ----

std::mutex gLogMutex;
ZipLogHook gLogHook;

// ---- failures ----

// A pack failure that has already been logged.
struct PackFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "kind: message" of a caught failure.
std::string Describe(const std::exception& e) {
  int status = 0;
  const char* mangled = typeid(e).name();
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string kind = status == 0 && plain ? plain : mangled;
  std::free(plain);
  for (std::size_t at; (at = kind.find("::__cxx11")) != std::string::npos;) kind.erase(at, 9);
  return kind + ": " + e.what();
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// ---- locale ----

// Entry names are read as UTF-8 whatever the process locale; libarchive converts names
// by the calling thread's character locale, so each reading operation sets one for its thread.
locale_t Utf8Locale() {
  static const locale_t loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, locale_t{})) return l;
    return locale_t{};
  }();
  return loc;
}

class ScopedUtf8Locale {
 public:
  ScopedUtf8Locale() : previous_(Utf8Locale() ? uselocale(Utf8Locale()) : locale_t{}) {}
  ~ScopedUtf8Locale() {
    if (previous_) uselocale(previous_);
  }
  ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
  ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

 private:
  locale_t previous_;
};

// ---- paths ----

std::string NormaliseDir(std::string dir) {
  std::replace(dir.begin(), dir.end(), '\\', '/');
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool IsDriveName(const std::string& part) {
  return part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':';
}

// The entry's place under `dir`; throws for a name that would leave it.
std::string TargetPath(const std::string& dir, const std::string& name) {
  std::string rel = name;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  if (rel.empty()) throw ZipError("an entry has an empty name");
  if (rel.front() == '/') throw ZipError("entry " + Quoted(name) + " has an absolute name");
  if (IsDriveName(rel)) throw ZipError("entry " + Quoted(name) + " names a drive");
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rel.size()) {
    const std::size_t end = std::min(rel.find('/', start), rel.size());
    std::string part = rel.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.push_back(std::move(part));
    } else if (parts.empty()) {
      throw ZipError("entry " + Quoted(name) + " leaves the target folder");
    } else {
      parts.pop_back();
    }
  }
  if (parts.empty()) throw ZipError("entry " + Quoted(name) + " names no file");
  std::string target = dir;
  for (std::size_t i = 0; i < parts.size(); ++i) target += (i ? "/" : "") + parts[i];
  return target;
}

// ---- libarchive ----

[[noreturn]] void Fail(archive* a, const std::string& what) {
  const char* message = archive_error_string(a);
  throw ZipError(what + ": " + (message ? message : "unknown archive error"));
}

void Check(archive* a, int rc, const std::string& what) {
  // A warning (such as a name that does not convert) leaves the operation usable.
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) Fail(a, what);
}

struct ReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ReadHandle = std::unique_ptr<archive, ReadFree>;

template <class Handle, class New>
Handle MakeHandle(New make) {
  Handle h(make());
  if (!h) throw std::bad_alloc();
  return h;
}

std::string EntryName(archive_entry* entry) {
  if (const char* utf8 = archive_entry_pathname_utf8(entry)) return utf8;
  const char* raw = archive_entry_pathname(entry);
  return raw ? raw : "";
}

bool IsFolder(archive_entry* entry) { return archive_entry_filetype(entry) == AE_IFDIR; }

// Only plain files and folders are unpacked; links could point anywhere.
void RejectSpecial(archive_entry* entry, const std::string& name) {
  if (archive_entry_hardlink(entry)) throw ZipError("entry " + Quoted(name) + " is a hard link");
  switch (archive_entry_filetype(entry)) {
    case 0:
    case AE_IFREG:
    case AE_IFDIR:
      return;
    case AE_IFLNK:
      throw ZipError("entry " + Quoted(name) + " is a symbolic link");
    default:
      throw ZipError("entry " + Quoted(name) + " is not a regular file");
  }
}

// ---- writing ----

// Little-endian fields of the archive's records.
void PutLe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The traditional PKWARE stream cipher (the archive format's own; it is what
// other zip tools read as a password-protected entry).
class TraditionalCipher {
 public:
  explicit TraditionalCipher(const std::string& passwd) {
    for (char c : passwd) Update(static_cast<std::uint8_t>(c));
  }
  std::uint8_t Encrypt(std::uint8_t plain) {
    const std::uint32_t t = (keys_[2] | 2) & 0xffff;
    const auto c = static_cast<std::uint8_t>(plain ^ (((t * (t ^ 1)) >> 8) & 0xff));
    Update(plain);
    return c;
  }
  void Encrypt(char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
      data[i] = static_cast<char>(Encrypt(static_cast<std::uint8_t>(data[i])));
  }

 private:
  static std::uint32_t Crc(std::uint32_t k, std::uint8_t b) {
    static const z_crc_t* table = get_crc_table();
    return (k >> 8) ^ static_cast<std::uint32_t>(table[(k ^ b) & 0xff]);
  }
  void Update(std::uint8_t p) {
    keys_[0] = Crc(keys_[0], p);
    keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
  }
  std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Writes an archive entry by entry: every entry DEFLATE-compressed at the pack
// level (0 included), flagged as having a UTF-8 name, dated when it is written,
// followed by a data descriptor, and encrypted when a password is given.  Sizes
// and offsets past 32 bits take the zip64 forms.
class ZipWriter {
 public:
  // Creates or truncates `zipFile`; the archive itself starts with Start().
  explicit ZipWriter(const std::string& zipFile) : out_(zipFile, base::File::Mode::CreateTruncate) {}
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  // An archive left unclosed by a failure is finished as far as it got.
  ~ZipWriter() {
    if (!started_ || closed_) return;
    try {
      if (open_) FinishEntry();
      Close();
    } catch (...) {
    }
  }

  // Starts the archive with the level and encryption of every entry.  A bad level is
  // raised once the archive is started, so the file left behind is a finished archive.
  void Start(int level, const std::string& passwd) {
    if (level == -1) level = ZipUtil::kDefaultPackLevel;
    started_ = true;
    if (level < 0 || level > 9) throw ZipError("pack level " + std::to_string(level) + " is outside -1 to 9");
    level_ = level;
    passwd_ = passwd;
  }

  void Begin(const std::string& name, std::int64_t size) {
    if (name.size() > 0xffff) throw ZipError("entry name " + Quoted(name) + " is too long");
    Entry e;
    e.name = name;
    e.offset = offset_;
    e.zip64 = size >= kZip64Entry || offset_ >= 0xffffffffu;
    StampNow(e);
    e.flags = kUtf8Name | kDataDescriptor | (passwd_.empty() ? 0 : kEncrypted) | LevelFlags(level_);
    std::string header;
    PutLe(header, 0x04034b50, 4);
    PutLe(header, e.zip64 ? 45 : 20, 2);
    PutLe(header, e.flags, 2);
    PutLe(header, kDeflate, 2);
    PutLe(header, e.time, 2);
    PutLe(header, e.date, 2);
    PutLe(header, 0, 4);  // crc and sizes follow the data
    PutLe(header, e.zip64 ? 0xffffffffu : 0, 4);
    PutLe(header, e.zip64 ? 0xffffffffu : 0, 4);
    PutLe(header, name.size(), 2);
    PutLe(header, e.zip64 ? 20 : 0, 2);
    header += name;
    if (e.zip64) {
      PutLe(header, 0x0001, 2);
      PutLe(header, 16, 2);
      PutLe(header, 0, 8);
      PutLe(header, 0, 8);
    }
    Emit(header.data(), header.size(), false);
    entry_ = std::move(e);
    crc_ = crc32(0, nullptr, 0);
    zs_ = z_stream{};
    if (deflateInit2(&zs_, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw ZipError("entry " + Quoted(name) + ": cannot start compression");
    open_ = true;
    if (!passwd_.empty()) {
      cipher_.emplace(passwd_);
      std::string head(12, '\0');
      std::random_device random;
      for (std::size_t i = 0; i + 1 < head.size(); ++i) head[i] = static_cast<char>(random() & 0xff);
      head.back() = static_cast<char>((entry_.time >> 8) & 0xff);  // the check byte of a described entry
      Emit(head.data(), head.size(), true);
    }
  }

  void Write(const char* data, std::size_t size) {
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data), size);
    entry_.size += size;
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs_.avail_in = static_cast<uInt>(size);  // chunks are at most 1 MiB
    Deflate(Z_NO_FLUSH);
  }

  void FinishEntry() {
    open_ = false;
    try {
      Deflate(Z_FINISH);
    } catch (...) {
      deflateEnd(&zs_);
      throw;
    }
    deflateEnd(&zs_);
    cipher_.reset();
    entry_.crc = static_cast<std::uint32_t>(crc_);
    if (!entry_.zip64 && (entry_.size > 0xffffffffu || entry_.packed > 0xffffffffu))
      throw ZipError("entry " + Quoted(entry_.name) + " grew past the size it was started with");
    std::string descriptor;
    PutLe(descriptor, 0x08074b50, 4);
    PutLe(descriptor, entry_.crc, 4);
    PutLe(descriptor, entry_.packed, entry_.zip64 ? 8 : 4);
    PutLe(descriptor, entry_.size, entry_.zip64 ? 8 : 4);
    Emit(descriptor.data(), descriptor.size(), false);
    entries_.push_back(std::move(entry_));
    entry_ = {};
  }

  void Close() {
    closed_ = true;
    const std::uint64_t start = offset_;
    std::string central;
    for (const Entry& e : entries_) AppendCentral(central, e);
    Emit(central.data(), central.size(), false);
    const std::uint64_t size = central.size(), count = entries_.size();
    std::string end;
    const bool zip64 = count >= 0xffff || size >= 0xffffffffu || start >= 0xffffffffu;
    if (zip64) {
      const std::uint64_t record = offset_;
      PutLe(end, 0x06064b50, 4);
      PutLe(end, 44, 8);
      PutLe(end, kMadeBy, 2);
      PutLe(end, 45, 2);
      PutLe(end, 0, 4);
      PutLe(end, 0, 4);
      PutLe(end, count, 8);
      PutLe(end, count, 8);
      PutLe(end, size, 8);
      PutLe(end, start, 8);
      PutLe(end, 0x07064b50, 4);
      PutLe(end, 0, 4);
      PutLe(end, record, 8);
      PutLe(end, 1, 4);
    }
    PutLe(end, 0x06054b50, 4);
    PutLe(end, 0, 4);
    PutLe(end, std::min<std::uint64_t>(count, 0xffff), 2);
    PutLe(end, std::min<std::uint64_t>(count, 0xffff), 2);
    PutLe(end, std::min<std::uint64_t>(size, 0xffffffffu), 4);
    PutLe(end, std::min<std::uint64_t>(start, 0xffffffffu), 4);
    PutLe(end, 0, 2);
    Emit(end.data(), end.size(), false);
    out_.Close();
  }

 private:
  static constexpr std::uint16_t kUtf8Name = 0x0800, kDataDescriptor = 0x0008, kEncrypted = 0x0001;
  static constexpr std::uint16_t kDeflate = 8;
  static constexpr std::uint16_t kMadeBy = (3 << 8) | 63;  // Unix, format 6.3
  static constexpr std::int64_t kZip64Entry = 0xf0000000;  // room for the compressor's overhead

  struct Entry {
    std::string name;
    std::uint64_t offset = 0, size = 0, packed = 0;
    std::uint32_t crc = 0;
    std::uint16_t flags = 0, time = 0, date = 0;
    bool zip64 = false;
  };

  // The compressor's speed hint, as other zip tools record it.
  static std::uint16_t LevelFlags(int level) {
    if (level >= 8) return 0x0002;
    if (level == 2) return 0x0004;
    if (level == 1) return 0x0006;
    return 0;
  }

  static void StampNow(Entry& e) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const int year = std::clamp(t.tm_year + 1900, 1980, 2107);
    e.time = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    e.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  }

  void Deflate(int flush) {
    char buffer[1 << 16];
    for (;;) {
      zs_.next_out = reinterpret_cast<Bytef*>(buffer);
      zs_.avail_out = sizeof buffer;
      const int rc = deflate(&zs_, flush);
      if (rc == Z_STREAM_ERROR) throw ZipError("entry " + Quoted(entry_.name) + ": compression failed");
      const std::size_t n = sizeof buffer - zs_.avail_out;
      if (n) Emit(buffer, n, true);
      if (flush == Z_FINISH ? rc == Z_STREAM_END : zs_.avail_out != 0) return;
    }
  }

  // Writes `size` bytes; entry data goes through the cipher and counts as packed.
  void Emit(char* data, std::size_t size, bool entryData) {
    if (entryData) {
      if (cipher_) cipher_->Encrypt(data, size);
      entry_.packed += size;
    }
    out_.Write(data, size);
    offset_ += size;
  }
  void Emit(const char* data, std::size_t size, bool entryData) {
    std::string copy(data, size);
    Emit(copy.data(), size, entryData);
  }

  void AppendCentral(std::string& out, const Entry& e) const {
    const bool bigSize = e.zip64 || e.size >= 0xffffffffu || e.packed >= 0xffffffffu;
    const bool bigOffset = e.offset >= 0xffffffffu;
    std::string extra;
    if (bigSize || bigOffset) {
      PutLe(extra, 0x0001, 2);
      PutLe(extra, (bigSize ? 16 : 0) + (bigOffset ? 8 : 0), 2);
      if (bigSize) {
        PutLe(extra, e.size, 8);
        PutLe(extra, e.packed, 8);
      }
      if (bigOffset) PutLe(extra, e.offset, 8);
    }
    PutLe(out, 0x02014b50, 4);
    PutLe(out, kMadeBy, 2);
    PutLe(out, extra.empty() ? 20 : 45, 2);
    PutLe(out, e.flags, 2);
    PutLe(out, kDeflate, 2);
    PutLe(out, e.time, 2);
    PutLe(out, e.date, 2);
    PutLe(out, e.crc, 4);
    PutLe(out, bigSize ? 0xffffffffu : e.packed, 4);
    PutLe(out, bigSize ? 0xffffffffu : e.size, 4);
    PutLe(out, e.name.size(), 2);
    PutLe(out, extra.size(), 2);
    PutLe(out, 0, 2);  // comment
    PutLe(out, 0, 2);  // disk
    PutLe(out, 0, 2);  // internal attributes
    PutLe(out, std::uint64_t{0100644} << 16, 4);
    PutLe(out, bigOffset ? 0xffffffffu : e.offset, 4);
    out += e.name;
    out += extra;
  }

  base::File out_;
  int level_ = ZipUtil::kDefaultPackLevel;
  std::string passwd_;
  bool started_ = false, closed_ = false, open_ = false;
  std::uint64_t offset_ = 0;
  std::vector<Entry> entries_;
  Entry entry_;
  z_stream zs_{};
  uLong crc_ = 0;
  std::optional<TraditionalCipher> cipher_;
};

class ZipReader {
 public:
  ZipReader(const std::string& zipFile, const std::string& passwd)
      : h_(MakeHandle<ReadHandle>(archive_read_new)), a_(h_.get()) {
    Check(a_, archive_read_support_format_zip_seekable(a_), "zip reader");
    if (!passwd.empty()) Check(a_, archive_read_add_passphrase(a_, passwd.c_str()), "zip reader");
    Check(a_, archive_read_open_filename(a_, zipFile.c_str(), kChunk), "open archive");
  }
  // The next entry's header, or null after the last one.
  archive_entry* Next() {
    archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(a_, &entry);
    if (rc == ARCHIVE_EOF) return nullptr;
    Check(a_, rc, "read entry");
    return entry;
  }

  // Fills `buffer` from the current entry; fewer bytes only at the entry's end.
  std::size_t Read(char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const la_ssize_t n = archive_read_data(a_, buffer + done, size - done);
      if (n == 0) break;
      if (n < 0) Fail(a_, "read entry data");
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void Close() { Check(a_, archive_read_close(a_), "close archive"); }

 private:
  ReadHandle h_;
  archive* a_;
};

// ---- listing ----

std::uint64_t GetLe(const std::string& b, std::size_t at, int bytes) {
  if (at + static_cast<std::size_t>(bytes) > b.size()) throw ZipError("the central directory is cut short");
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string ReadAt(std::ifstream& in, std::uint64_t at, std::uint64_t size) {
  std::string out(size, '\0');
  in.seekg(static_cast<std::streamoff>(at));
  if (!in.read(out.data(), static_cast<std::streamsize>(size))) throw ZipError("the archive is cut short");
  return out;
}

// The names of the archive's files, in archive order, as the central directory
// stores them; folder entries are left out.
void StoredFileNames(const std::string& zipFile, std::vector<std::string>& names) {
  std::ifstream in(zipFile, std::ios::binary);
  if (!in) throw ZipError("cannot open " + Quoted(zipFile));
  in.seekg(0, std::ios::end);
  const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 22 + 0xffff);
  const std::string tail = ReadAt(in, fileSize - tailSize, tailSize);
  std::size_t eocd = std::string::npos;
  for (std::size_t at = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; at-- > 0;) {
    if (GetLe(tail, at, 4) == 0x06054b50) {
      eocd = at;
      break;
    }
  }
  if (eocd == std::string::npos) throw ZipError("not a zip archive: no end of central directory");
  std::uint64_t count = GetLe(tail, eocd + 10, 2), size = GetLe(tail, eocd + 12, 4), start = GetLe(tail, eocd + 16, 4);
  if (count == 0xffff || size == 0xffffffffu || start == 0xffffffffu) {
    if (eocd < 20 || GetLe(tail, eocd - 20, 4) != 0x07064b50) throw ZipError("the zip64 end record is missing");
    const std::string record = ReadAt(in, GetLe(tail, eocd - 12, 8), 56);
    if (GetLe(record, 0, 4) != 0x06064b50) throw ZipError("the zip64 end record is damaged");
    count = GetLe(record, 32, 8);
    size = GetLe(record, 40, 8);
    start = GetLe(record, 48, 8);
  }
  if (start > fileSize || size > fileSize - start) throw ZipError("the central directory lies outside the archive");
  const std::string dir = ReadAt(in, start, size);
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (GetLe(dir, at, 4) != 0x02014b50) throw ZipError("the central directory is damaged");
    const auto madeOn = GetLe(dir, at + 5, 1);
    const auto nameLen = GetLe(dir, at + 28, 2), extraLen = GetLe(dir, at + 30, 2), commentLen = GetLe(dir, at + 32, 2);
    const auto attributes = GetLe(dir, at + 38, 4);
    if (at + 46 + nameLen > dir.size()) throw ZipError("the central directory is cut short");
    std::string name = dir.substr(at + 46, nameLen);
    const bool folder = (!name.empty() && name.back() == '/') || (attributes & 0x10) != 0 ||
                        (madeOn == 3 && ((attributes >> 16) & 0170000) == 0040000);
    if (!folder) names.push_back(std::move(name));
    at += 46 + nameLen + extraLen + commentLen;
  }
}

// ---- packing ----

struct PackItem {
  std::string path;
  std::string name;
  std::int64_t size;
};

bool SkippedByName(const std::string& path) {
  auto endsWith = [&](std::string_view tail) {
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  return endsWith(".meta") || endsWith(".manifest");
}

// Every packable file under `root` (which ends in "/"), in file-system order.
std::vector<PackItem> ListPackItems(const std::string& root, const std::string& zipFile,
                                    std::int64_t& total) {
  const fs::path self = fs::weakly_canonical(zipFile);
  const fs::path canonicalRoot = fs::weakly_canonical(root);
  std::vector<PackItem> items;
  total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    if (SkippedByName(path)) continue;
    std::string name = path.substr(root.size());
    if (canonicalRoot / name == self) continue;  // never pack the archive into itself
    const auto size = static_cast<std::int64_t>(entry.file_size());
    items.push_back({path, std::move(name), size});
    total += size;
  }
  return items;
}

// Copies `size` bytes of `in` into the current entry, one progress report per chunk.
void CopyIntoEntry(base::File& in, std::int64_t size, ZipWriter& zip, std::vector<char>& buffer,
                   std::int64_t& count, std::int64_t total, const ZipProgressAction& progress) {
  for (std::int64_t left = size; left > 0;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, buffer.size()));
    const std::size_t got = in.Read(buffer.data(), want);
    if (got == 0) throw ZipError(in.path() + " became shorter while it was packed");
    zip.Write(buffer.data(), got);
    left -= static_cast<std::int64_t>(got);
    count += static_cast<std::int64_t>(got);
    if (progress) progress(count, total);
  }
}

[[noreturn]] void FailPack(const std::string& what, const std::exception& e) {
  ZipLog(what + "\n" + Describe(e));
  throw PackFailed(e.what());
}

// ---- unpacking ----

// Sum of the declared sizes; also refuses unsafe entries before anything is written.
std::int64_t CheckAndMeasure(const std::string& dir, const std::string& zipFile,
                             const std::string& passwd) {
  ZipReader reader(zipFile, passwd);
  std::int64_t total = 0;
  while (archive_entry* entry = reader.Next()) {
    const std::string name = EntryName(entry);
    RejectSpecial(entry, name);
    if (IsFolder(entry)) continue;
    TargetPath(dir, name);
    if (archive_entry_size_is_set(entry)) total += archive_entry_size(entry);
  }
  reader.Close();
  return total;
}

// Errors that another process may clear soon (a file held busy, descriptors used up);
// anything else will not change by waiting.
bool MayPass(const std::system_error& e) {
  switch (e.code().value()) {
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
    case EINTR:
    case EMFILE:
    case ENFILE:
      return true;
    default:
      return false;
  }
}

base::File CreateOutput(const std::string& target) {
  const std::string parent = fs::path(target).parent_path().string();
  for (int attempt = 1;; ++attempt) {
    try {
      base::MakeDirs(parent);
      return base::File(target, base::File::Mode::CreateTruncate);
    } catch (const std::system_error& e) {
      if (attempt == kCreateAttempts || !MayPass(e)) throw;
    }
    std::this_thread::sleep_for(kCreateRetryDelay);
  }
}

void UnpackEntries(const std::string& dir, const std::string& zipFile, const std::string& passwd,
                   const ZipProgressAction& progress) {
  const std::int64_t total = CheckAndMeasure(dir, zipFile, passwd);
  ZipReader reader(zipFile, passwd);
  std::vector<char> buffer(kChunk);
  std::int64_t count = 0;
  while (archive_entry* entry = reader.Next()) {
    const std::string name = EntryName(entry);
    RejectSpecial(entry, name);
    if (IsFolder(entry)) continue;
    base::File out = CreateOutput(TargetPath(dir, name));
    while (const std::size_t n = reader.Read(buffer.data(), buffer.size())) {
      out.Write(buffer.data(), n);
      count += static_cast<std::int64_t>(n);
      if (progress) progress(count, total);
    }
    out.Close();
  }
  reader.Close();
}

std::string NotFound(const std::string& zipFile) {
  return "unpack failed!\n" + zipFile + " is not found!";
}

void Report(const ZipResultAction& complete, const std::optional<std::string>& failure) {
  if (complete) complete(failure);
}

// ---- asynchronous forms ----

ZipProgressAction ProgressInto(const std::shared_ptr<AsyncArgs>& args) {
  return [args](std::int64_t done, std::int64_t all) { args->ReportProgress(done, all); };
}

// Runs a pack on the default pool.  Failures the pack form logged itself end here;
// the ones it raises unlogged (creating the archive, listing) are logged here.
void RunPackAsync(std::function<void()> work, std::string failureText) {
  base::ThreadPool::Default().Post([work = std::move(work), failureText = std::move(failureText)] {
    try {
      work();
    } catch (const PackFailed&) {
    } catch (const std::exception& e) {
      ZipLog(failureText + "\n" + Describe(e));
    }
  });
}

}  // namespace

// ---- logging ----

void SetZipLogHook(ZipLogHook hook) {
  std::lock_guard lock(gLogMutex);
  gLogHook = std::move(hook);
}

void ZipLog(const std::string& error) {
  ZipLogHook hook;
  {
    std::lock_guard lock(gLogMutex);
    hook = gLogHook;
  }
  if (hook) {
    hook(error);
  } else {
    engine::Debug::LogError(error);
  }
}

// ---- ZipUtil ----

void ZipUtil::PackFile(const std::string& file, const std::string& zipFile,
                       const ZipProgressAction& progress, const ZipCompleteAction& complete,
                       int packLevel, const std::string& passwd) {
  if (!base::FileExists(file)) {
    ZipLog("file to pack is not found!");
    return;
  }
  base::File in(file, base::File::Mode::Read);  // first, so an unreadable input clobbers nothing
  ZipWriter zip(zipFile);
  try {
    zip.Start(packLevel, passwd);
    const std::int64_t size = in.Size();
    zip.Begin(fs::path(file).filename().string(), size);
    std::vector<char> buffer(kChunk);
    std::int64_t count = 0;
    CopyIntoEntry(in, size, zip, buffer, count, size, progress);
    in.Close();
    zip.FinishEntry();
    zip.Close();
  } catch (const std::exception& e) {
    FailPack(file + " PackFile fail!", e);
  }
  if (complete) complete();
}

void ZipUtil::PackDirectory(const std::string& dir, const std::string& zipFile,
                            const ZipProgressAction& progress, const ZipCompleteAction& complete,
                            int packLevel, const std::string& passwd) {
  const std::string root = NormaliseDir(dir);
  if (!base::DirExists(root)) {
    ZipLog("pack failed!\n" + root + " is not found!");
    return;
  }
  if (const auto parent = fs::path(zipFile).parent_path(); !parent.empty())
    base::MakeDirs(parent.string());
  std::int64_t total = 0;
  const std::vector<PackItem> items = ListPackItems(root, zipFile, total);
  fs::remove(zipFile);
  ZipWriter zip(zipFile);
  try {
    zip.Start(packLevel, passwd);
    std::vector<char> buffer(kChunk);
    std::int64_t count = 0;
    for (const PackItem& item : items) {
      base::File in(item.path, base::File::Mode::Read);
      zip.Begin(item.name, item.size);
      CopyIntoEntry(in, item.size, zip, buffer, count, total, progress);
      in.Close();
      zip.FinishEntry();
    }
    zip.Close();
  } catch (const std::exception& e) {
    FailPack(root + " PackDirectory fail!", e);
  }
  if (complete) complete();
}

void ZipUtil::UnpackFile(const std::string& dir, const std::string& zipFile,
                         const ZipProgressAction& progress, const ZipResultAction& complete,
                         const std::string& passwd) {
  const std::string root = NormaliseDir(dir);
  if (!base::FileExists(zipFile)) return Report(complete, NotFound(zipFile));
  std::optional<std::string> failure;
  try {
    ScopedUtf8Locale utf8;
    UnpackEntries(root, zipFile, passwd, progress);
  } catch (const std::exception& e) {
    failure = root + " UnpackFile fail!\n" + Describe(e);
  }
  Report(complete, failure);  // the archive and every output file are closed by now
}

std::optional<std::vector<std::string>> ZipUtil::GetFileList(const std::string& zipFile,
                                                             const ZipResultAction& complete,
                                                             const std::string& /*passwd*/) {
  if (!base::FileExists(zipFile)) {
    Report(complete, NotFound(zipFile));
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::optional<std::string> failure;
  try {
    StoredFileNames(zipFile, names);  // headers are never encrypted: no password needed
  } catch (const std::exception& e) {
    failure = " UnpackFile fail!\n" + Describe(e);
  }
  Report(complete, failure);
  return names;
}

std::shared_ptr<AsyncArgs> ZipUtil::PackFileAsync(const std::string& file, const std::string& zipFile,
                                                  int packLevel, const std::string& passwd) {
  auto args = std::make_shared<AsyncArgs>();
  RunPackAsync(
      [=] { PackFile(file, zipFile, ProgressInto(args), [args] { args->ReportDone(); }, packLevel, passwd); },
      file + " PackFile fail!");
  return args;
}

std::shared_ptr<AsyncArgs> ZipUtil::PackDirectoryAsync(const std::string& dir,
                                                       const std::string& zipFile, int packLevel,
                                                       const std::string& passwd) {
  auto args = std::make_shared<AsyncArgs>();
  RunPackAsync(
      [=] {
        PackDirectory(dir, zipFile, ProgressInto(args), [args] { args->ReportDone(); }, packLevel, passwd);
      },
      NormaliseDir(dir) + " PackDirectory fail!");
  return args;
}

// Names without the UTF-8 flag are read as UTF-8 by every operation (each runs under a
// UTF-8 character locale), so there is no process-wide switch to make here.
std::shared_ptr<AsyncArgs> ZipUtil::UnpackFileAsync(const std::string& dir, const std::string& zipFile,
                                                    const std::string& passwd) {
  auto args = std::make_shared<AsyncArgs>();
  auto finish = [args](const std::optional<std::string>& failure) {
    if (failure) {
      args->ReportError(*failure);
    } else {
      args->ReportDone();
    }
  };
  base::ThreadPool::Default().Post([=] { UnpackFile(dir, zipFile, ProgressInto(args), finish, passwd); });
  return args;
}

}  // namespace kvl
