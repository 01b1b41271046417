#include <fcntl.h>
#include <nettle/md5.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/GameUtil.h"
#include "core/GameUtilCodec.h"

namespace kvl {

namespace {

std::string HexDigest(md5_ctx& ctx) {
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(2 * MD5_DIGEST_SIZE, '0');
  for (std::size_t k = 0; k < MD5_DIGEST_SIZE; ++k) {
    out[2 * k] = kHex[digest[k] >> 4];
    out[2 * k + 1] = kHex[digest[k] & 0xF];
  }
  return out;
}

std::string HashOf(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return HexDigest(ctx);
}

// The UTF-8 bytes of a text: itself when well formed, else its repaired copy.
template <class Fn>
auto WithUtf8(std::string_view text, Fn&& fn) {
  if (codec::FirstInvalidUtf8(text) == std::string_view::npos) return fn(text);
  return fn(std::string_view(codec::ValidUtf8(text)));
}

// Owns a read-only descriptor; errors carry the call, the path and the system's reason.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) Fail("open");
  }
  ~InputFile() { ::close(fd_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Bytes read into buf, 0 at the end of the file.
  std::size_t Read(uint8_t* buf, std::size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, buf, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) Fail("read");
    }
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + " '" + path_ + "': " + std::strerror(errno));
  }
  std::string path_;
  int fd_;
};

}  // namespace

std::string GameUtil::MD5(std::string_view source) { return WithUtf8(source, HashOf); }

std::string GameUtil::MD5Bytes(std::span<const uint8_t> data, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) > data.size())
    throw std::out_of_range("MD5Bytes: offset " + std::to_string(offset) + " is outside 0.." +
                            std::to_string(data.size()));
  data = data.subspan(static_cast<std::size_t>(offset));
  return HashOf({reinterpret_cast<const char*>(data.data()), data.size()});
}

std::string GameUtil::MD5File(const std::string& filePath) {
  try {
    InputFile file(filePath);
    std::vector<uint8_t> chunk(256 * 1024);
    md5_ctx ctx;
    md5_init(&ctx);
    while (std::size_t n = file.Read(chunk.data(), chunk.size())) md5_update(&ctx, n, chunk.data());
    return HexDigest(ctx);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
  }
}

int GameUtil::MD5ToInt(std::string_view md5, int key) {
  if (key == 0) throw std::invalid_argument("MD5ToInt: key must not be 0");
  return WithUtf8(md5, [key](std::string_view bytes) {
    uint32_t sum = 0;  // wraps like a signed 32-bit sum, without undefined overflow
    for (char c : bytes) sum += static_cast<uint8_t>(c);
    // 64-bit remainder: a wrapped INT32_MIN sum with key -1 stays defined.
    return static_cast<int>(int64_t{static_cast<int32_t>(sum)} % key);
  });
}

}  // namespace kvl
