#include "platform/base/Drives.h"

#include <gtest/gtest.h>

#include <system_error>

#include "support/TempDir.h"

namespace kvl::base {
namespace {

TEST(Drives, ParsesMountTableWithEscapes) {
  const char* table =
      "/dev/vda / ext4 rw,relatime 0 0\n"
      "tmpfs /mnt/my\\040disk\\011x tmpfs rw 0 0\n"
      "short line\n"
      "\n"
      "//srv/share /mnt/back\\134slash cifs rw 0 0";  // no final newline
  auto drives = ParseMountTable(table);
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].rootPath, "/");
  EXPECT_EQ(drives[0].device, "/dev/vda");
  EXPECT_EQ(drives[0].fileSystem, "ext4");
  EXPECT_EQ(drives[1].rootPath, "/mnt/my disk\tx");
  EXPECT_EQ(drives[2].rootPath, "/mnt/back\\slash");
  EXPECT_EQ(drives[2].device, "//srv/share");
}

TEST(Drives, RootOfPathIsTheDeepestMountAboveIt) {
  const std::vector<Drive> drives = {{"/", "", ""}, {"/mnt/data", "", ""}, {"/mnt/data2", "", ""}, {"/home", "", ""}};
  struct Case {
    const char* path;
    const char* root;
  } cases[] = {
      {"/", "/"},          {"/usr/bin", "/"},           {"/mnt/data", "/mnt/data"}, {"/mnt/data/a/b", "/mnt/data"},
      {"/mnt/data2/x", "/mnt/data2"}, {"/mnt/database", "/"}, {"/home/u", "/home"},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveRootOf(c.path, drives), c.root) << c.path;
  EXPECT_EQ(DriveRootOf("/x", {}), "/");
}

// Whatever the machine mounts (a chroot's table may hold no root at all): the table reads,
// and any folder's own file system answers for its free space.
TEST(Drives, ReadsTheTableAndTheFreeSpaceOfAnyFolder) {
  for (const Drive& d : ListDrives()) EXPECT_EQ(d.rootPath.front(), '/') << d.rootPath;
  test::TempDir tmp("kvl-drives");
  EXPECT_NO_THROW(AvailableFreeSpace(tmp.path()));
  EXPECT_THROW(AvailableFreeSpace(tmp / "no/such/folder"), std::system_error);
}

}  // namespace
}  // namespace kvl::base
