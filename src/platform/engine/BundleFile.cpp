/*
 * Converts bundle contents to bytes and back, and fetches those bytes from disk or from a package
 * entry. Encode builds the body first, because the header in front of it carries the body's size
 * and CRC. Decode goes the other way in stages: header, then body size and checksum, then entries,
 * then the entry rules it shares with Encode through CheckEntry. ReadFrom returns everything from
 * an offset to the end, the form Decode expects, since Decode rejects both missing and surplus
 * bytes. Failures surface as BundleError with the source named first.
 */
#include "platform/engine/BundleFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_set>

#include "platform/engine/PackageFile.h"

namespace kvl::engine::bundle_file {

namespace {

// A bundle packaged with the app, read from its package entry.
std::vector<std::uint8_t> ReadFromPackage(const std::string& url, std::uint64_t offset) {
  std::vector<std::uint8_t> bytes;
  try {
    // The order of the handlers matters: an absent entry becomes MissingBundleError, which callers
    // can tell apart from damaged content, while other runtime errors become a plain BundleError.
    bytes = ReadPackageEntry(url);
  } catch (const MissingPackageEntry& e) {
    throw MissingBundleError(url + ": no bundle file there (" + e.what() + ")");
  } catch (const std::runtime_error& e) {
    throw BundleError(url + ": " + e.what());
  }
  // An offset equal to the size passes and yields an empty vector; Decode would then report a
  // truncated header of 0 bytes.
  if (offset > bytes.size())
    throw BundleError(url + ": offset " + std::to_string(offset) + " is beyond the end of the file (" +
                      std::to_string(bytes.size()) + " bytes)");
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

constexpr char kMagic[4] = {'K', 'V', 'A', 'B'};
constexpr std::uint16_t kStreamedSceneFlag = 1;
constexpr std::size_t kEntryHeaderSize = 8;

[[noreturn]] void Fail(std::string_view source, const std::string& problem) {
  throw BundleError((source.empty() ? std::string("(empty path)") : std::string(source)) + ": " + problem);
}

// Starts at the highest byte and shifts down to the lowest, so 18 00 read as two bytes gives 24.
// There is no bounds check here: the caller must have made sure that `bytes` bytes are readable at
// p.
std::uint64_t ReadLE(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Bytes above the requested width are dropped silently, which is why name and data sizes are
// range-checked before Encode writes them.
void WriteLE(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes 32-bit lengths; feed large bodies in pieces.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    std::size_t n = std::min(kPiece, bytes.size() - at);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

// Must hold before the raw byte is cast to BundleEntryKind; 0 and 4 are both refused.
bool IsKnownKind(std::uint8_t kind) { return kind >= 1 && kind <= 3; }

// The rules shared by writer and reader; `what` names the offending entry.
void CheckEntry(const BundleEntry& e, bool streamedScene, std::unordered_set<std::string_view>& seen,
                std::string_view source) {
  if (e.name.empty()) Fail(source, "an entry has an empty name");
  if (e.name.size() > std::numeric_limits<std::uint16_t>::max()) Fail(source, "entry name too long: " + e.name.substr(0, 64) + "...");
  // The set holds views, not copies, so the entries' names must stay where they are for as long as
  // `seen` is in use.
  if (!seen.insert(e.name).second) Fail(source, "entry '" + e.name + "' appears twice");
  if ((e.kind == BundleEntryKind::Scene) != streamedScene)
    Fail(source, streamedScene ? "asset '" + e.name + "' in a streamed-scene bundle"
                               : "scene '" + e.name + "' in an asset bundle");
}

struct Header {
  std::uint16_t flags;
  std::uint32_t count;
  std::uint64_t bodySize;
  std::uint32_t bodyCrc;
};

Header ReadHeader(std::span<const std::uint8_t> bytes, std::string_view source) {
  // Checked first because the reads below use fixed positions up to byte 23.
  if (bytes.size() < kHeaderSize)
    Fail(source, "truncated bundle header (" + std::to_string(bytes.size()) + " of " + std::to_string(kHeaderSize) + " bytes)");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) Fail(source, "not an asset bundle (bad magic)");
  const std::uint8_t* p = bytes.data();
  auto version = static_cast<std::uint16_t>(ReadLE(p + 4, 2));
  if (version != kVersion) Fail(source, "unsupported bundle version " + std::to_string(version));
  Header h{static_cast<std::uint16_t>(ReadLE(p + 6, 2)), static_cast<std::uint32_t>(ReadLE(p + 8, 4)), ReadLE(p + 12, 8),
           static_cast<std::uint32_t>(ReadLE(p + 20, 4))};
  // Flags 3 leave 2 after the known bit is masked off and are refused, while 0 and 1 pass.
  if (h.flags & ~kStreamedSceneFlag) Fail(source, "unknown bundle flags " + std::to_string(h.flags));
  return h;
}

// Compares sizes before computing the CRC, so a cut-off or overlong file gets its own message
// instead of a checksum mismatch.
void CheckBody(const Header& h, std::span<const std::uint8_t> body, std::string_view source) {
  if (h.bodySize > body.size())
    Fail(source, "truncated bundle (" + std::to_string(body.size()) + " of " + std::to_string(h.bodySize) + " body bytes)");
  if (h.bodySize < body.size())
    Fail(source, std::to_string(body.size() - h.bodySize) + " stray bytes after the end of the bundle");
  if (Crc(body) != h.bodyCrc) Fail(source, "corrupt bundle (checksum mismatch)");
}

// Parses the entry at `at` and moves `at` just past it, so successive calls walk the body. Name
// and uniqueness rules are left to CheckEntry.
BundleEntry ReadEntry(std::span<const std::uint8_t> body, std::size_t& at, std::uint32_t index, std::string_view source) {
  auto truncated = [&] { Fail(source, "entry " + std::to_string(index) + " runs past the end of the bundle"); };
  if (body.size() - at < kEntryHeaderSize) truncated();
  const std::uint8_t* p = body.data() + at;
  if (!IsKnownKind(p[0])) Fail(source, "entry " + std::to_string(index) + " has unknown kind " + std::to_string(p[0]));
  if (p[1] != 0) Fail(source, "entry " + std::to_string(index) + " has a nonzero reserved byte");
  std::size_t nameSize = ReadLE(p + 2, 2);
  std::size_t dataSize = ReadLE(p + 4, 4);
  at += kEntryHeaderSize;
  // Compares against what remains instead of adding sizes, so no sum can overflow; the first test
  // also keeps the subtraction in the second from wrapping. With a 20-byte body and `at` now 8, 12
  // bytes remain: a 4-byte name leaves room for 8 data bytes, and 9 would fail.
  if (body.size() - at < nameSize || body.size() - at - nameSize < dataSize) truncated();
  BundleEntry e;
  e.kind = static_cast<BundleEntryKind>(p[0]);
  e.name.assign(reinterpret_cast<const char*>(body.data() + at), nameSize);
  at += nameSize;
  e.data.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(at + dataSize));
  at += dataSize;
  return e;
}

}  // namespace

std::vector<std::uint8_t> Encode(const BundleContents& contents) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::uint8_t> body;
  for (const BundleEntry& e : contents.entries) {
    CheckEntry(e, contents.streamedScene, seen, "bundle");
    if (e.data.size() > std::numeric_limits<std::uint32_t>::max()) Fail("bundle", "entry '" + e.name + "' is over 4 GiB");
    body.push_back(static_cast<std::uint8_t>(e.kind));
    body.push_back(0);
    WriteLE(body, e.name.size(), 2);
    WriteLE(body, e.data.size(), 4);
    body.insert(body.end(), e.name.begin(), e.name.end());
    body.insert(body.end(), e.data.begin(), e.data.end());
  }
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.reserve(kHeaderSize + body.size());
  WriteLE(out, kVersion, 2);
  WriteLE(out, contents.streamedScene ? kStreamedSceneFlag : 0, 2);
  WriteLE(out, contents.entries.size(), 4);
  WriteLE(out, body.size(), 8);
  WriteLE(out, Crc(body), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

BundleContents Decode(std::span<const std::uint8_t> bytes, std::string_view source) {
  const Header h = ReadHeader(bytes, source);
  const auto body = bytes.subspan(kHeaderSize);
  CheckBody(h, body, source);
  BundleContents out;
  out.streamedScene = (h.flags & kStreamedSceneFlag) != 0;
  std::unordered_set<std::string_view> seen;
  std::size_t at = 0;
  // The count lies in the header, outside the CRC, so the reservation is capped by what the body
  // could hold: 80 body bytes allow at most 10 entries whatever the count says.
  out.entries.reserve(std::min<std::size_t>(h.count, body.size() / kEntryHeaderSize));
  for (std::uint32_t i = 0; i < h.count; ++i) out.entries.push_back(ReadEntry(body, at, i, source));
  if (at != body.size()) Fail(source, "stray bytes after the last entry");
  // Runs after the vector is complete, because growing it could move the strings that the views in
  // `seen` refer to.
  for (const BundleEntry& e : out.entries) CheckEntry(e, out.streamedScene, seen, source);
  return out;
}

// Needs just the first 24 bytes of a bundle and returns the stored value; Decode is where the CRC
// is recomputed and compared.
std::uint32_t BodyCrc(std::span<const std::uint8_t> bytes, std::string_view source) {
  return ReadHeader(bytes, source).bodyCrc;
}

std::vector<std::uint8_t> ReadFrom(const std::string& path, std::uint64_t offset) {
  if (IsPackageUrl(path)) return ReadFromPackage(path, offset);
  std::error_code ec;
  // The error_code overload makes a failed file query return false instead of throwing, so it ends
  // up as MissingBundleError too. Directories are treated the same way.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec))
    throw MissingBundleError((path.empty() ? std::string("(empty path)") : path) + ": no bundle file there");
  // Opened at the end so that tellg gives the file size; the seek below then goes back to the
  // offset.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) Fail(path, "cannot open bundle file");
  const auto size = static_cast<std::uint64_t>(in.tellg());
  if (offset > size)
    Fail(path, "offset " + std::to_string(offset) + " is beyond the end of the file (" + std::to_string(size) + " bytes)");
  std::vector<std::uint8_t> bytes(size - offset);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) Fail(path, "read error");
  return bytes;
}

}  // namespace kvl::engine::bundle_file
