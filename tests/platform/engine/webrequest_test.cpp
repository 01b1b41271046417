// Entries of a zip package (an installed app's own assets) read by the web request and
// by the bundle reader, and the web request's other local reads.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/BundleFile.h"
#include "platform/engine/WebRequest.h"
#include "support/TempDir.h"

namespace kvl::engine {
namespace {

// A zip package holding the given entries.
void WritePackage(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), &archive_write_free);
  archive_write_set_format_zip(a.get());
  ASSERT_EQ(archive_write_open_filename(a.get(), path.c_str()), ARCHIVE_OK);
  for (const auto& [name, text] : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(text.size()));
    archive_write_header(a.get(), e);
    archive_write_data(a.get(), text.data(), text.size());
    archive_entry_free(e);
  }
  archive_write_close(a.get());
}

std::shared_ptr<WebRequest> Fetch(const std::string& url) {
  auto r = WebRequest::Get(url);
  r->SendWebRequest();
  while (!r->isDone()) std::this_thread::yield();
  return r;
}

TEST(WebRequestJar, ReadsAnEntryOfThePackageAndNamesWhatIsMissing) {
  test::TempDir tmp("kvl-jar");
  const std::string package = tmp / "app.apk";
  WritePackage(package, {{"AndroidManifest.xml", "<manifest/>"}, {"assets/data.zip", "PK-bytes"}});

  auto found = Fetch("jar:file://" + package + "!/assets/data.zip");
  EXPECT_EQ(found->error(), "");
  EXPECT_EQ(found->text(), "PK-bytes");
  EXPECT_EQ(found->responseCode(), 200);

  struct Case {
    std::string url, error;
  };
  const Case failures[] = {
      {"jar:file://" + package + "!/assets/missing.zip", "Cannot find assets/missing.zip in " + package},
      {"jar:file://" + tmp / "none.apk" + "!/assets/data.zip",
       "Cannot open " + tmp / "none.apk" + ": No such file or directory"},
      {"jar:file://" + package, "Malformed jar URL: jar:file://" + package},
  };
  for (const Case& c : failures) {
    auto r = Fetch(c.url);
    EXPECT_EQ(r->error(), c.error) << c.url;
    EXPECT_TRUE(r->data().empty()) << c.url;
  }
}

TEST(WebRequestJar, APackageThatIsNoArchiveIsAReadError) {
  test::TempDir tmp("kvl-jar");
  tmp.Write("app.apk", "not a zip at all");
  auto r = Fetch("jar:file://" + tmp / "app.apk" + "!/assets/data.zip");
  EXPECT_NE(r->error().find("Cannot read package " + tmp / "app.apk"), std::string::npos) << r->error();
}

// Bundles packaged with an Android app are read from the package; a missing one is the
// reader's "missing bundle" (a warning for the boot), a bad offset a plain bundle error.
TEST(BundleFromPackage, ReadsTheEntryFromItsOffset) {
  test::TempDir tmp("kvl-jar");
  const std::string package = tmp / "app.apk";
  WritePackage(package, {{"assets/demo/harbour", "fillerKVAB..."}});
  const std::string url = "jar:file://" + package + "!/assets/demo/harbour";
  const std::vector<std::uint8_t> bytes = bundle_file::ReadFrom(url, 6);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "KVAB...");
  EXPECT_THROW(bundle_file::ReadFrom("jar:file://" + package + "!/assets/demo/none", 0), MissingBundleError);
  try {
    bundle_file::ReadFrom(url, 100);
    ADD_FAILURE() << "no error";
  } catch (const MissingBundleError&) {
    ADD_FAILURE() << "a bad offset is not a missing bundle";
  } catch (const BundleError& e) {
    EXPECT_NE(std::string(e.what()).find("offset 100 is beyond the end"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kvl::engine
