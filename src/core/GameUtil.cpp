/*
 * Turns text into encrypted, rotated or byte form and back, and holds the settings these steps
 * depend on. The cipher key and the rotation amount are each read once, on first use, and shared
 * read-only afterwards. Encryption goes from UTF-16LE through padding and DES-CBC to Base64, and
 * decryption undoes those steps in reverse. Both directions need the same settings, or the text
 * does not come back.
 */
#include "core/GameUtil.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>

#include "core/GameUtilCodec.h"
#include "platform/base/Settings.h"

namespace kvl {

// The base class is initialised first and copies both strings into what(); only then do the
// members take them over.
ArgumentError::ArgumentError(std::string message, std::string paramName)
    : std::invalid_argument(message + " (Parameter '" + paramName + "')"),
      message_(std::move(message)),
      paramName_(std::move(paramName)) {}

// ---- static set-up ----

struct GameUtil::StaticState {
  std::string encryptKey;
  std::array<uint8_t, DES_KEY_SIZE> keyBytes{};  // UTF-16LE of encryptKey: DES key and IV
  des_ctx des{};
};

namespace {

void LoadCipherKey(std::string key, std::array<uint8_t, DES_KEY_SIZE>& bytes, des_ctx& des) {
  std::vector<uint8_t> utf16 = codec::Utf8ToUtf16Le(key);
  // The conversion turns ill-formed input into U+FFFD, which could still add up to 8 bytes, so the
  // text is checked as well as the size.
  if (codec::FirstInvalidUtf8(key) != std::string_view::npos || utf16.size() != DES_KEY_SIZE)
    throw std::invalid_argument("setting KVL_ENCRYPT_KEY must be four UTF-16 code units of UTF-8 text");
  std::copy(utf16.begin(), utf16.end(), bytes.begin());
  if (!des_set_key(&des, bytes.data()))
    throw std::invalid_argument("setting KVL_ENCRYPT_KEY gives a weak DES key");
}

}  // namespace

const GameUtil::StaticState& GameUtil::Statics() {
  // If the set-up throws, the static stays uninitialised and the next call runs it again.
  static const StaticState state = [] {
    StaticState s;
    s.encryptKey = base::SettingText("ENCRYPT_KEY", "Tzub");
    LoadCipherKey(s.encryptKey, s.keyBytes, s.des);
    return s;
  }();
  return state;
}

const std::string& GameUtil::encryptKey() { return Statics().encryptKey; }

int GameUtil::RotationAmount() {
  static const int r = [] {
    int v = base::SettingInt("ROTATION", 3);
    // An amount below 10 moves every digit as well as every letter; 10 would map each digit to
    // itself.
    if (v < 1 || v > 9) throw std::invalid_argument("setting KVL_ROTATION must lie between 1 and 9");
    return v;
  }();
  return r;
}

// ---- UTF-8 codec ----

std::vector<uint8_t> GameUtil::StringToBytes(std::string_view str) {
  std::string valid = codec::ValidUtf8(str);
  return {valid.begin(), valid.end()};
}

std::string GameUtil::BytesToString(std::span<const uint8_t> bytes) {
  return codec::ValidUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// ---- rotation ----

namespace {

// Only ASCII digits and letters move, and in UTF-8 those are single bytes that never
// occur inside a multi-byte sequence, so the text can be rotated byte by byte.
char Rotate(char c, int by) {
  auto within = [&](char first, int size) {
    // The remainder keeps the sign of a negative shift, so size is added to stay at or above zero:
    // 'b' shifted by -3 gives 1 - 3 + 26 = 24, which is 'y'.
    return static_cast<char>(first + ((c - first) + by % size + size) % size);
  };
  if (c >= '0' && c <= '9') return within('0', 10);
  if (c >= 'A' && c <= 'Z') return within('A', 26);
  if (c >= 'a' && c <= 'z') return within('a', 26);
  return c;
}

std::string RotateAll(std::string_view text, int by) {
  std::string out(text);
  for (char& c : out) c = Rotate(c, by);
  return out;
}

}  // namespace

std::string GameUtil::Encode(std::string_view text) { return RotateAll(text, RotationAmount()); }
std::string GameUtil::Decode(std::string_view text) { return RotateAll(text, -RotationAmount()); }

// ---- string cipher ----

namespace {

void PadPkcs7(std::vector<uint8_t>& data, std::size_t block) {
  // Data that already fills its last block gains a whole extra one, so the last byte is always a
  // pad count: 10 bytes gain six bytes of 6, 16 bytes gain eight of 8.
  std::size_t pad = block - data.size() % block;
  data.insert(data.end(), pad, static_cast<uint8_t>(pad));
}

void UnpadPkcs7(std::vector<uint8_t>& data, std::size_t block) {
  std::size_t pad = data.empty() ? 0 : data.back();
  // The count is bounded before the loop indexes back from the end; empty data gives 0 and fails
  // here.
  bool ok = pad >= 1 && pad <= block && pad <= data.size();
  for (std::size_t k = 1; ok && k <= pad; ++k) ok = data[data.size() - k] == pad;
  if (!ok) throw CryptoError("DecryptString: padding is invalid (wrong key or damaged text)");
  data.erase(data.end() - static_cast<std::ptrdiff_t>(pad), data.end());
}

}  // namespace

std::string GameUtil::EncryptString(std::string_view str) {
  const StaticState& s = Statics();
  std::vector<uint8_t> data = codec::Utf8ToUtf16Le(str);
  PadPkcs7(data, DES_BLOCK_SIZE);
  // cbc_encrypt overwrites the IV as it runs, so each call uses its own copy and the shared key
  // bytes stay intact.
  std::array<uint8_t, DES_BLOCK_SIZE> iv = s.keyBytes;
  cbc_encrypt(&s.des, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv.data(), data.size(),
              data.data(), data.data());
  return codec::Base64Encode(data);
}

std::string GameUtil::DecryptString(std::string_view str) {
  const StaticState& s = Statics();
  std::vector<uint8_t> data = codec::Base64Decode(str);
  // cbc_decrypt takes whole blocks only. Padding adds at least one byte, so even an encrypted
  // empty string is 8 bytes long.
  if (data.empty() || data.size() % DES_BLOCK_SIZE)
    throw CryptoError("DecryptString: cipher text length is not a positive multiple of 8 bytes");
  std::array<uint8_t, DES_BLOCK_SIZE> iv = s.keyBytes;
  cbc_decrypt(&s.des, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv.data(), data.size(),
              data.data(), data.data());
  UnpadPkcs7(data, DES_BLOCK_SIZE);
  return codec::Utf16LeToUtf8(data);
}

// ---- JSON ----

JsonValue GameUtil::StrToJson(std::string_view str) { return ParseJson(str); }

}  // namespace kvl
