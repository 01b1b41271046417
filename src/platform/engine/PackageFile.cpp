/*
 * Reads one zip entry into memory with libarchive: splits the URL into package path and entry
 * name, then walks the archive's headers in order until the name matches.
 */
#include "platform/engine/PackageFile.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace kvl::engine {

std::vector<std::uint8_t> ReadPackageEntry(const std::string& url) {
  const std::string rest = url.substr(kPackageScheme.size());
  const std::size_t bang = rest.find("!/");
  if (!IsPackageUrl(url) || bang == std::string::npos || bang == 0 || bang + 2 == rest.size())
    throw std::runtime_error("Malformed jar URL: " + url);
  const std::string package = rest.substr(0, bang), entry = rest.substr(bang + 2);
  // Opened just to get the system's reason for a failure; libarchive then opens the path itself.
  std::ifstream probe(package, std::ios::binary);
  if (!probe) throw std::runtime_error("Cannot open " + package + ": " + std::strerror(errno));
  probe.close();
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK)
    throw std::runtime_error("Cannot read package " + package + ": " + archive_error_string(a.get()));
  archive_entry* e = nullptr;
  int rc;
  // Names must match exactly, and the first match wins if the name occurs twice.
  while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    if (entry != archive_entry_pathname(e)) continue;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[64 * 1024];
    // Zero ends the entry and a negative value is an error, so an empty entry returns no bytes
    // rather than throwing.
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    if (n < 0) throw std::runtime_error("Cannot read " + entry + " in " + package + ": " + archive_error_string(a.get()));
    return bytes;
  }
  // Only a clean end of archive proves the entry absent; any other code means the scan stopped
  // early.
  if (rc != ARCHIVE_EOF)
    throw std::runtime_error("Cannot read package " + package + ": " + archive_error_string(a.get()));
  throw MissingPackageEntry("Cannot find " + entry + " in " + package);
}

}  // namespace kvl::engine
