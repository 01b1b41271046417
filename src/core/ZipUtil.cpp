#include "core/ZipUtil.h"

#include "platform/engine/Debug.h"

#include <archive.h>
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
#include <iostream>
#include <mutex>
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

// Entry names travel as UTF-8 whatever the process locale; libarchive converts names
// by the calling thread's character locale, so each operation sets one for its thread.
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

struct WriteFree {
  void operator()(archive* a) const { archive_write_free(a); }  // finishes an unclosed archive
};
struct ReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using WriteHandle = std::unique_ptr<archive, WriteFree>;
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

class ZipWriter {
 public:
  // Creates or truncates `zipFile`; the archive itself starts with Start().
  explicit ZipWriter(const std::string& zipFile) : out_(zipFile, base::File::Mode::CreateTruncate) {}
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts the archive with the level and encryption of every entry.  A bad level is
  // raised once the archive is started, so the file left behind is a finished archive.
  void Start(int level, const std::string& passwd) {
    if (level == -1) level = ZipUtil::kDefaultPackLevel;
    const bool levelOk = level >= 0 && level <= 9;
    h_ = MakeHandle<WriteHandle>(archive_write_new);
    a_ = h_.get();
    Check(a_, archive_write_set_format_zip(a_), "zip writer");
    Option("zip:hdrcharset=UTF-8");
    Option("zip:compression-level=" + std::to_string(levelOk ? level : ZipUtil::kDefaultPackLevel));
    if (!passwd.empty()) {
      Option("zip:encryption=zipcrypt");
      Check(a_, archive_write_set_passphrase(a_, passwd.c_str()), "zip writer");
    }
    Check(a_, archive_write_set_bytes_in_last_block(a_, 1), "zip writer");  // no padding
    Check(a_, archive_write_open_fd(a_, out_.fd()), "create archive");
    if (!levelOk) throw ZipError("pack level " + std::to_string(level) + " is outside -1 to 9");
  }

  void Begin(const std::string& name, std::int64_t size) {
    Entry entry;
    archive_entry_set_pathname_utf8(entry.e, name.c_str());
    archive_entry_set_filetype(entry.e, AE_IFREG);
    archive_entry_set_perm(entry.e, 0644);
    archive_entry_set_size(entry.e, size);
    archive_entry_set_mtime(entry.e, std::time(nullptr), 0);  // written now, not the file's time
    Check(a_, archive_write_header(a_, entry.e), "entry " + Quoted(name));
  }

  void Write(const char* data, std::size_t size) {
    const la_ssize_t n = archive_write_data(a_, data, size);
    if (n < 0 || static_cast<std::size_t>(n) != size) Fail(a_, "write entry");
  }

  void FinishEntry() { Check(a_, archive_write_finish_entry(a_), "finish entry"); }

  void Close() {
    Check(a_, archive_write_close(a_), "finish archive");
    out_.Close();
  }

 private:
  struct Entry {
    Entry() : e(archive_entry_new()) {
      if (!e) throw std::bad_alloc();
    }
    ~Entry() { archive_entry_free(e); }
    archive_entry* e;
  };
  void Option(const std::string& option) {
    Check(a_, archive_write_set_options(a_, option.c_str()), "zip writer");
  }

  // Declared in this order so the archive is finished before its file closes.
  base::File out_;
  WriteHandle h_;
  archive* a_ = nullptr;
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
  ScopedUtf8Locale utf8;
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
  ScopedUtf8Locale utf8;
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
                                                             const std::string& passwd) {
  if (!base::FileExists(zipFile)) {
    Report(complete, NotFound(zipFile));
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::optional<std::string> failure;
  try {
    ScopedUtf8Locale utf8;
    ZipReader reader(zipFile, passwd);
    while (archive_entry* entry = reader.Next())
      if (!IsFolder(entry)) names.push_back(EntryName(entry));
    reader.Close();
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
