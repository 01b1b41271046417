/*
 * Compresses and expands data in two formats: text as raw DEFLATE inside Base64, and bytes as
 * bzip2. Each coder struct owns one library stream from construction to destruction, so an
 * exception releases it too. The loops share one scheme: make room, offer the unread input and the
 * free output, run the coder, then move both positions on, until the coder reports the end of its
 * stream.
 */
#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "core/GameUtil.h"
#include "core/GameUtilCodec.h"

namespace kvl {

namespace {

constexpr const char* kEmptyContent = "内容不能为空";

// zlib and libbz2 count bytes in unsigned int: feed and drain in pieces that fit.
unsigned Piece(std::size_t n) { return static_cast<unsigned>(std::min<std::size_t>(n, UINT_MAX)); }

// Makes room once the output is full: half as much again, at least 64 KiB.
void Grow(std::vector<uint8_t>& out, std::size_t used) {
  // Running this before each coder call guarantees output space, so a call without progress points
  // to the input. The resize may move the buffer, which is why the loops set next_out again on
  // every pass.
  if (used == out.size()) out.resize(used + std::max<std::size_t>(64 * 1024, used / 2));
}

// ---- raw DEFLATE ----

struct Deflater {
  // Zeroed fields select zlib's default allocator and must be in place before the init call.
  z_stream z{};
  Deflater() {
    // Negative window bits mean DEFLATE without the zlib header and checksum. Inflater must pass
    // the same sign, or it would look for a header.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::bad_alloc();
  }
  ~Deflater() { deflateEnd(&z); }
};

struct Inflater {
  z_stream z{};
  Inflater() {
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&z); }
};

std::vector<uint8_t> DeflateRaw(std::string_view in) {
  Deflater d;
  std::vector<uint8_t> out(deflateBound(&d.z, Piece(in.size())));
  const auto* src = reinterpret_cast<const uint8_t*>(in.data());
  std::size_t fed = 0, used = 0;
  for (int rc = Z_OK; rc != Z_STREAM_END;) {
    Grow(out, used);
    std::size_t piece = Piece(in.size() - fed);
    d.z.next_in = const_cast<Bytef*>(src + fed);
    d.z.avail_in = static_cast<unsigned>(piece);
    d.z.next_out = out.data() + used;
    d.z.avail_out = Piece(out.size() - used);
    // Z_FINISH is passed once the rest of the input fits this piece, and again on every later pass
    // until Z_STREAM_END, as zlib requires.
    rc = deflate(&d.z, fed + piece == in.size() ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) throw std::runtime_error("Compress: DEFLATE failure");
    fed += piece - d.z.avail_in;
    used = out.size() - d.z.avail_out;
  }
  out.resize(used);
  return out;
}

std::string InflateRaw(std::span<const uint8_t> in) {
  Inflater f;
  std::vector<uint8_t> buf;
  std::size_t fed = 0, used = 0;
  for (;;) {
    Grow(buf, used);
    std::size_t piece = Piece(in.size() - fed);
    f.z.next_in = const_cast<Bytef*>(in.data() + fed);
    f.z.avail_in = static_cast<unsigned>(piece);
    f.z.next_out = buf.data() + used;
    f.z.avail_out = Piece(buf.size() - used);
    int rc = inflate(&f.z, Z_NO_FLUSH);
    fed += piece - f.z.avail_in;
    used = buf.size() - f.z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_DATA_ERROR) throw DataError(std::string("Decompress: invalid DEFLATE data: ") + (f.z.msg ? f.z.msg : "?"));
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    // Output space is always available here, so no progress with all input read means the stream
    // was cut off.
    if (rc == Z_BUF_ERROR && fed == in.size()) throw DataError("Decompress: the DEFLATE stream ends early");
  }
  // Unlike DecompressBytes, this takes exactly one stream; a second one is an error.
  if (fed != in.size()) throw DataError("Decompress: data follows the end of the DEFLATE stream");
  return codec::ValidUtf8({reinterpret_cast<const char*>(buf.data()), used});
}

// ---- bzip2 ----

struct BzCompressor {
  bz_stream s{};
  BzCompressor() {
    if (BZ2_bzCompressInit(&s, 9, 0, 0) != BZ_OK) throw std::bad_alloc();
  }
  ~BzCompressor() { BZ2_bzCompressEnd(&s); }
};

struct BzDecompressor {
  bz_stream s{};
  BzDecompressor() {
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) throw std::bad_alloc();
  }
  ~BzDecompressor() { BZ2_bzDecompressEnd(&s); }
};

// Keeps lack of memory apart from bad data, so that a caller can catch DataError for damaged
// input.
[[noreturn]] void BzFail(int rc) {
  switch (rc) {
    case BZ_DATA_ERROR_MAGIC: throw DataError("DecompressBytes: not a bzip2 stream");
    case BZ_DATA_ERROR: throw DataError("DecompressBytes: corrupt bzip2 data (bad block or checksum)");
    case BZ_MEM_ERROR: throw std::bad_alloc();
    default: throw DataError("DecompressBytes: bzip2 failure " + std::to_string(rc));
  }
}

// Decodes the stream at the start of `in` onto out[used..]; returns the input bytes it took.
std::size_t BunzipStream(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::size_t& used) {
  // A bzip2 decoder cannot go on past the end of its stream, so each concatenated stream gets a
  // new one.
  BzDecompressor d;
  std::size_t fed = 0;
  for (;;) {
    Grow(out, used);
    std::size_t piece = Piece(in.size() - fed);
    d.s.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data() + fed));
    d.s.avail_in = static_cast<unsigned>(piece);
    d.s.next_out = reinterpret_cast<char*>(out.data() + used);
    d.s.avail_out = Piece(out.size() - used);
    int rc = BZ2_bzDecompress(&d.s);
    fed += piece - d.s.avail_in;
    used = out.size() - d.s.avail_out;
    if (rc == BZ_STREAM_END) return fed;
    if (rc != BZ_OK) BzFail(rc);
    // With a full output buffer the decoder may still hold data, so another pass is needed; spare
    // room with no input left means truncation.
    if (fed == in.size() && d.s.avail_out > 0) throw DataError("DecompressBytes: the bzip2 stream ends early");
  }
}

}  // namespace

std::string GameUtil::Compress(std::string_view content) {
  if (content.empty()) throw ArgumentError(kEmptyContent, "content");
  std::string utf8 = codec::ValidUtf8(content);
  return codec::Base64Encode(DeflateRaw(utf8));
}

std::string GameUtil::Decompress(std::string_view compressed) {
  if (compressed.empty()) throw ArgumentError(kEmptyContent, "compressed");
  return InflateRaw(codec::Base64Decode(compressed));
}

std::vector<uint8_t> GameUtil::CompressBytes(std::span<const uint8_t> data) {
  BzCompressor c;
  std::vector<uint8_t> out(data.size() + data.size() / 100 + 600);  // bzip2's worst case
  std::size_t fed = 0, used = 0;
  for (int rc = BZ_RUN_OK; rc != BZ_STREAM_END;) {
    Grow(out, used);
    std::size_t piece = Piece(data.size() - fed);
    c.s.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data() + fed));
    c.s.avail_in = static_cast<unsigned>(piece);
    c.s.next_out = reinterpret_cast<char*>(out.data() + used);
    c.s.avail_out = Piece(out.size() - used);
    // Empty data goes straight to BZ_FINISH and yields a complete stream with no content. After
    // the first BZ_FINISH the unread remainder must be offered unchanged, which holds because fed
    // moves by exactly what was consumed.
    rc = BZ2_bzCompress(&c.s, fed + piece == data.size() ? BZ_FINISH : BZ_RUN);
    if (rc < 0) throw std::runtime_error("CompressBytes: bzip2 failure " + std::to_string(rc));
    fed += piece - c.s.avail_in;
    used = out.size() - c.s.avail_out;
  }
  out.resize(used);
  return out;
}

// Reads stream after stream, as the bzip2 tool does with concatenated files.
std::vector<uint8_t> GameUtil::DecompressBytes(std::span<const uint8_t> buffer) {
  // Without this check the loop below would not run, and an empty buffer would pass as empty data.
  if (buffer.empty()) throw DataError("DecompressBytes: no bzip2 stream in an empty buffer");
  std::vector<uint8_t> out;
  // Both positions carry on across streams, so the outputs join in order. Trailing bytes that do
  // not form another stream raise DataError, and nothing decoded so far is returned.
  std::size_t fed = 0, used = 0;
  while (fed < buffer.size()) fed += BunzipStream(buffer.subspan(fed), out, used);
  out.resize(used);
  return out;
}

}  // namespace kvl
