#pragma once
// GameUtil: the host's utility class.  Everything here is static: hashes, text and
// byte codecs, the string cipher and the JSON reader.  All functions keep no state
// between calls and may run on any thread; failures are raised to the caller.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonValue.h"

namespace kvl {

// An argument the function cannot work with.  what() is "<message> (Parameter '<name>')".
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string message, std::string paramName);
  const std::string& Message() const { return message_; }
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string message_;
  std::string paramName_;
};

// Text that is not in the expected encoding (Base64).
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Compressed bytes that are not a valid stream.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cipher text that does not decipher (length, padding).
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameUtil {
 public:
  GameUtil() = default;

  // Hashes.  An MD5 text is 32 lower-case hex digits.
  static std::string MD5(std::string_view source);
  static std::string MD5Bytes(std::span<const uint8_t> data, int offset = 0);
  static std::string MD5File(const std::string& filePath);
  static int MD5ToInt(std::string_view md5, int key);

  // UTF-8 codec; ill-formed sequences become U+FFFD.
  static std::vector<uint8_t> StringToBytes(std::string_view str);
  static std::string BytesToString(std::span<const uint8_t> bytes);

  // Raw DEFLATE carried as Base64 text.
  static std::string Compress(std::string_view content);
  static std::string Decompress(std::string_view compressed);

  // One bzip2 stream, 900k blocks.
  static std::vector<uint8_t> CompressBytes(std::span<const uint8_t> data);
  static std::vector<uint8_t> DecompressBytes(std::span<const uint8_t> buffer);

  // DES-CBC over UTF-16LE with PKCS #7 padding, as Base64; key and IV from encryptKey.
  static std::string EncryptString(std::string_view str);
  static std::string DecryptString(std::string_view str);

  // Rotation of ASCII digits and letters by RotationAmount() places.
  static std::string Encode(std::string_view text);
  static std::string Decode(std::string_view text);

  // JSON text read into native tables (nothing for null).  Raises JsonError.
  static JsonValue StrToJson(std::string_view str);

  // The cipher key: four UTF-16 code units (setting ENCRYPT_KEY, default "Tzub").
  static const std::string& encryptKey();
  // The rotation amount, 1 to 9 (setting ROTATION).
  static int RotationAmount();

 private:
  struct StaticState;
  // The static set-up: runs once, on first use, on whichever thread gets there first.
  static const StaticState& Statics();
};

}  // namespace kvl
