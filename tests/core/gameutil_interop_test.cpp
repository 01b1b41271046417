// Our codecs against tools written elsewhere: the bzip2 command, Python's zlib and openssl.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "core/GameUtil.h"
#include "core/GameUtilCodec.h"
#include "support/TempDir.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// The shell's `command -v` exits with 0 when it finds the tool. Tests skip on false, so a machine
// without the tool reports no failure.
bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

class GameUtilInterop : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  void Write(const char* name, std::string_view data) const {
    std::ofstream(Path(name), std::ios::binary).write(data.data(), data.size());
  }
  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // mismatch in the caller.
  std::string Read(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Runs a shell command inside the temporary folder.
  void Run(const std::string& cmd) const {
    // A fatal assertion returns from this helper alone; the calling test carries on with its next
    // statement.
    ASSERT_EQ(std::system(("cd '" + dir_.string() + "' && " + cmd).c_str()), 0) << cmd;
  }

  test::TempDir tmp_{"kvl-interop"};
  fs::path dir_{tmp_.path()};
};

std::string Sample(std::size_t size) {
  std::mt19937 rng(3);
  std::string s(size, ' ');
  // Three characters in four are letters from 'a' to 'p' and the rest are newlines. The fixed seed
  // makes the text the same on every run.
  for (char& c : s) c = static_cast<char>(rng() % 4 ? 'a' + rng() % 16 : '\n');
  return s;
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string Str(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

TEST_F(GameUtilInterop, Bzip2CommandBothWays) {
  if (!Have("bzip2")) GTEST_SKIP() << "no bzip2 command";
  // 3 MiB is more than the 900 kB that a bzip2 block holds at level 9, so the stream has several
  // blocks.
  const std::string data = Sample(3 << 20);
  Write("ours.bz2", Str(GameUtil::CompressBytes(Bytes(data))));
  Run("bzip2 -dc ours.bz2 > ours.out");
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
  EXPECT_TRUE(Read("ours.out") == data);

  Write("theirs", data);
  Run("bzip2 -9k theirs");
  EXPECT_TRUE(Str(GameUtil::DecompressBytes(Bytes(Read("theirs.bz2")))) == data);
}

TEST_F(GameUtilInterop, CompressInflatesInPythonZlib) {
  if (!Have("python3")) GTEST_SKIP() << "no python3";
  const std::string text = "Flotte ⚓ 海战 " + Sample(200000);
  Write("packed.b64", GameUtil::Compress(text));
  // Window bits of -15 tell zlib to expect a bare deflate stream, without zlib header or checksum.
  // Compress wraps that stream in base64.
  Run("python3 -c 'import sys, base64, zlib; "
      "sys.stdout.buffer.write(zlib.decompress(base64.b64decode(open(\"packed.b64\").read()), -15))' > plain");
  EXPECT_TRUE(Read("plain") == text);
}

TEST_F(GameUtilInterop, EncryptStringMatchesOpensslDesCbc) {
  if (!Have("openssl")) GTEST_SKIP() << "no openssl";
  // OpenSSL 3 keeps single DES in its legacy provider, which an installation may lack.
  if (std::system("openssl list -providers -provider legacy >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openssl has no legacy provider (DES)";
  std::string hex;
  // The key text becomes UTF-16LE bytes and then two hex digits per byte, high half first: 0x4B
  // gives "4b".
  for (uint8_t b : codec::Utf8ToUtf16Le(GameUtil::encryptKey())) {
    static constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  const std::string texts[] = {"", "hi", "abcd", "舰队 fleet 🚢 " + Sample(1000)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 16));
    // The cipher works on UTF-16LE, not UTF-8. "abcd" is therefore 8 bytes, exactly one DES block,
    // and padding adds a whole second block.
    Write("plain16", Str(codec::Utf8ToUtf16Le(text)));
    // The same hex serves as key and as initial vector. Naming one provider turns off the
    // automatic loading of the default one, so both are listed. -A keeps the base64 on one line,
    // as the comparison needs.
    Run("openssl enc -des-cbc -provider legacy -provider default -K " + hex + " -iv " + hex +
        " -base64 -A -in plain16 -out cipher.b64");
    EXPECT_EQ(GameUtil::EncryptString(text), Read("cipher.b64"));
    EXPECT_EQ(GameUtil::DecryptString(Read("cipher.b64")), text);
  }
}

}  // namespace
}  // namespace kvl
