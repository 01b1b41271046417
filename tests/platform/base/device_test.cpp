/*
 * Checks how MachineIdentifier picks an identifier: from the given system files in order, else a
 * new one that is stored and returned again later. Files in a temporary folder take the place of
 * the system's, so the machine's real identifier plays no part.
 */
#include "platform/base/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "support/TempDir.h"

namespace kvl::base {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MachineIdentifier, SystemFilesInOrderThenOneKeptInTheGivenFile) {
  test::TempDir tmp("kvl-machine-id");
  const std::string etc = tmp / "etc-machine-id", dbus = tmp / "dbus-machine-id", kept = tmp / "persistent/machine-id";
  struct Case {
    const char* name;
    const char* etc;   // nullptr: no such file
    const char* dbus;
    const char* want;  // nullptr: a new identifier
  } cases[] = {
      {"first file", "aaaa\n", "bbbb\n", "aaaa"},
      {"second file", nullptr, " bbbb\n", "bbbb"},
      {"blank first file", "\n", "bbbb", "bbbb"},
      {"neither", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(etc);
    std::filesystem::remove(dbus);
    // No row may inherit a kept identifier from the one before.
    std::filesystem::remove_all(tmp / "persistent");
    if (c.etc) tmp.Write("etc-machine-id", c.etc);
    if (c.dbus) tmp.Write("dbus-machine-id", c.dbus);
    const std::string id = MachineIdentifier(kept, {etc, dbus});
    if (c.want) {
      // Surrounding white space is not part of the identifier: " bbbb\n" gives "bbbb", and a file
      // holding just "\n" is passed over.
      EXPECT_EQ(id, c.want) << c.name;
      // An identifier found in a system file is not copied to the kept file.
      EXPECT_FALSE(std::filesystem::exists(kept)) << c.name;
      continue;
    }
    EXPECT_EQ(id.size(), 32u) << c.name;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(Read(kept), id + "\n");
    EXPECT_EQ(MachineIdentifier(kept, {etc, dbus}), id) << "kept for later runs";
  }
}

TEST(MachineIdentifier, AnIdentifierThatCannotBeKeptIsAnError) {
  test::TempDir tmp("kvl-machine-id");
  tmp.Write("file", "x");  // a file where the folder should be
  // Creating a path below a regular file fails even for root, so the outcome does not depend on
  // permissions.
  EXPECT_THROW(MachineIdentifier(tmp / "file/machine-id", {tmp / "none"}), std::system_error);
}

}  // namespace
}  // namespace kvl::base
