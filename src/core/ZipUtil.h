#pragma once
// Zip archives: pack a file or a folder, unpack an archive into a folder, list an
// archive.  Entries are DEFLATE-compressed with UTF-8 names and, given a password,
// protected by the traditional PKWARE encryption.
//
// Packing logs its failures through ZipLog and raises; unpacking and listing hand
// every failure back as text through their completion and raise nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AsyncArgs.h"

namespace kvl {

// The kind of failure an archive itself causes: an unsafe or unreadable entry, a bad
// password, a bad pack level.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Callback shapes of the synchronous forms, kept as plain aliases so that the script
// callback types can take their place.
using ZipProgressAction = std::function<void(std::int64_t done, std::int64_t total)>;
using ZipCompleteAction = std::function<void()>;
// nullopt on success, else the failure text.
using ZipResultAction = std::function<void(const std::optional<std::string>& failure)>;

// Where archive errors are logged; an empty hook (the default) writes to the engine log.
// The hook may be called from any thread.
using ZipLogHook = std::function<void(const std::string& error)>;
void SetZipLogHook(ZipLogHook hook);
void ZipLog(const std::string& error);

class ZipUtil {
 public:
  static constexpr int kDefaultPackLevel = 6;  // -1 stands for it too

  ZipUtil() = default;

  // Packs `file` as one entry named by its file name.
  static void PackFile(const std::string& file, const std::string& zipFile,
                       const ZipProgressAction& progress = {}, const ZipCompleteAction& complete = {},
                       int packLevel = kDefaultPackLevel, const std::string& passwd = {});

  // Packs every file under `dir` by its path relative to `dir`, skipping names ending
  // in ".meta" or ".manifest" (and the archive itself, when it lies inside `dir`).
  static void PackDirectory(const std::string& dir, const std::string& zipFile,
                            const ZipProgressAction& progress = {},
                            const ZipCompleteAction& complete = {},
                            int packLevel = kDefaultPackLevel, const std::string& passwd = {});

  // Unpacks every file entry into `dir`.  Entries that would land outside `dir`, and
  // link entries, fail the whole unpack before anything is written.
  static void UnpackFile(const std::string& dir, const std::string& zipFile,
                         const ZipProgressAction& progress = {}, const ZipResultAction& complete = {},
                         const std::string& passwd = {});

  // Names of the archive's non-folder entries as stored; nullopt when it is missing,
  // the names read so far when reading fails.
  static std::optional<std::vector<std::string>> GetFileList(const std::string& zipFile,
                                                              const ZipResultAction& complete = {},
                                                              const std::string& passwd = {});

  // The same work on a pool worker; the record is returned at once and filled as it runs.
  static std::shared_ptr<AsyncArgs> PackFileAsync(const std::string& file, const std::string& zipFile,
                                                  int packLevel = kDefaultPackLevel,
                                                  const std::string& passwd = {});
  static std::shared_ptr<AsyncArgs> PackDirectoryAsync(const std::string& dir,
                                                       const std::string& zipFile,
                                                       int packLevel = kDefaultPackLevel,
                                                       const std::string& passwd = {});
  static std::shared_ptr<AsyncArgs> UnpackFileAsync(const std::string& dir, const std::string& zipFile,
                                                    const std::string& passwd = {});
};

}  // namespace kvl
