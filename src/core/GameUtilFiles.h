#pragma once
// The free-space rule of GameUtil::CheckFreeSpace over a given drive list, so that it
// can be applied to any folder and any table of drives.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Drives.h"

namespace kvl::gameutil {

// The root of the drive holding `folder` (an absolute path), lower-cased.
std::string LowerRootOf(std::string_view folder, const std::vector<base::Drive>& drives);

// Bytes free for this user on the drive with this root; throws when it cannot tell.
using FreeSpaceQuery = std::function<std::uint64_t(const std::string& rootPath)>;

// True when the drive whose lower-cased root equals `root` (the last one when several
// do) has more than `size` bytes free for this user.  When none does, the file system of
// `folder` itself answers (a chroot lists no mount above its folders); without a folder
// the free space is 0.  A query that fails is logged as an ordinary line and answers true.
bool HasFreeSpace(std::int64_t size, std::string_view root, const std::vector<base::Drive>& drives,
                  const FreeSpaceQuery& freeSpace = base::AvailableFreeSpace, const std::string& folder = {});

}  // namespace kvl::gameutil
