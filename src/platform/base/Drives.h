#pragma once
// The machine's drives: on Linux, the mounted file systems of the mount table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::base {

struct Drive {
  std::string rootPath;    // the mount point, e.g. "/" or "/mnt/data"
  std::string device;      // e.g. "/dev/vda" or "tmpfs"
  std::string fileSystem;  // e.g. "ext4"
};

// Parses mount-table text (/proc/self/mounts form: device, mount point, type, ...,
// with blanks and other bytes escaped as \ooo octal).  Lines without the three first
// fields are skipped.
std::vector<Drive> ParseMountTable(std::string_view text);
// The drives of this process's mount table, in table order.  Throws std::system_error
// when the table cannot be read.
std::vector<Drive> ListDrives();

// Bytes free for an unprivileged user on the file system holding `path`.  Throws
// std::system_error when it cannot be queried.
std::uint64_t AvailableFreeSpace(const std::string& path);

// The root of the drive that holds the absolute `path`: the longest root path among
// `drives` that is `path` or a folder above it; "/" when none is.
std::string DriveRootOf(std::string_view path, const std::vector<Drive>& drives);

}  // namespace kvl::base
