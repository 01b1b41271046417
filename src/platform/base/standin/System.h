#pragma once
// Base-library services scripts reach besides the host's own: addresses, files
// and folders, streams, paths, clocks, conversions and the process.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Files.h"

namespace kvl::base::standin {

// An absolute URI split into its parts ("scheme://host[:port]/path?query").
// Throws std::invalid_argument for text that is not one.
class Uri {
 public:
  explicit Uri(const std::string& text);
  const std::string& AbsoluteUri() const { return text_; }
  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  int Port() const { return port_; }  // the scheme's default when none is given; -1 when unknown
  const std::string& AbsolutePath() const { return path_; }
  const std::string& Query() const { return query_; }
  std::string ToString() const { return text_; }
  static std::string EscapeDataString(const std::string& s);
  static std::string UnescapeDataString(const std::string& s);

 private:
  std::string text_, scheme_, host_, path_, query_;
  int port_ = -1;
};

// The process's memory; native objects are freed by ownership, so a collection
// has nothing to reclaim.
class GC {
 public:
  static void Collect() {}
  // Resident bytes of the process (0 where the system does not tell).
  static std::int64_t GetTotalMemory(bool forceFullCollection);
};

class FileInfo {
 public:
  explicit FileInfo(std::string path) : path_(std::move(path)) {}
  const std::string& FullName() const { return path_; }
  std::string Name() const;
  std::string Extension() const;
  std::string DirectoryName() const;
  bool Exists() const { return FileExists(path_); }
  std::int64_t Length() const;  // throws std::runtime_error when the file is missing
  void Delete() const;
  std::string ToString() const { return path_; }

 private:
  std::string path_;
};

class DirectoryInfo {
 public:
  explicit DirectoryInfo(std::string path) : path_(std::move(path)) {}
  const std::string& FullName() const { return path_; }
  std::string Name() const;
  bool Exists() const { return DirExists(path_); }
  void Create() const { MakeDirs(path_); }
  std::string ToString() const { return path_; }

 private:
  std::string path_;
};

// Whole-file operations; failures throw std::runtime_error with the path.
class FileOps {
 public:
  static bool Exists(const std::string& path) { return FileExists(path); }
  static std::string ReadAllText(const std::string& path) { return ReadFile(path); }
  static void WriteAllText(const std::string& path, const std::string& text) { WriteFile(path, text); }
  static std::vector<std::uint8_t> ReadAllBytes(const std::string& path);
  static void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
  static void Delete(const std::string& path);  // a missing file is no failure
  static void Copy(const std::string& from, const std::string& to, bool overwrite);
};

class DirectoryOps {
 public:
  static bool Exists(const std::string& path) { return DirExists(path); }
  static void CreateDirectory(const std::string& path) { MakeDirs(path); }
  static void Delete(const std::string& path, bool recursive);
  // Entry paths in name order.
  static std::vector<std::string> GetFiles(const std::string& path);
  static std::vector<std::string> GetDirectories(const std::string& path);
  static std::string GetCurrentDirectory();
};

class Path {
 public:
  static std::string Combine(const std::string& a, const std::string& b);
  static std::string GetFileName(const std::string& path);
  static std::string GetFileNameWithoutExtension(const std::string& path);
  static std::string GetExtension(const std::string& path);
  static std::string GetDirectoryName(const std::string& path);
};

enum class FileMode { CreateNew = 1, Create = 2, Open = 3, OpenOrCreate = 4, Truncate = 5, Append = 6 };
enum class SeekOrigin { Begin, Current, End };

// A byte stream over a file.
class FileStream {
 public:
  FileStream(const std::string& path, FileMode mode);
  std::int64_t Length() const;
  std::int64_t Position() const { return position_; }
  void Seek(std::int64_t offset, SeekOrigin origin);
  std::vector<std::uint8_t> Read(int count);
  void Write(const std::vector<std::uint8_t>& bytes);
  void Close();
  bool closed() const { return !file_; }

 private:
  void Require() const;
  std::shared_ptr<File> file_;
  std::int64_t position_ = 0;
};

class StreamReader {
 public:
  explicit StreamReader(const std::string& path);
  std::string ReadToEnd();
  std::string ReadLine();  // without the line end; "" at the end (see EndOfStream)
  bool EndOfStream() const { return pos_ >= text_.size(); }

 private:
  std::string text_;
  size_t pos_ = 0;
};

class StreamWriter {
 public:
  explicit StreamWriter(std::string path, bool append = false);
  ~StreamWriter();
  void Write(const std::string& text) { pending_ += text; }
  void WriteLine(const std::string& text) { pending_ += text + "\n"; }
  void Flush();
  void Close();

 private:
  std::string path_;
  std::string pending_;
  bool append_;
  bool closed_ = false;
};

// A fixed number of bits; Get and Set throw std::out_of_range outside 0..Length-1.
class BitArray {
 public:
  explicit BitArray(int length);
  int Length() const { return static_cast<int>(bits_.size()); }
  bool Get(int index) const;
  void Set(int index, bool value);
  void SetAll(bool value);

 private:
  size_t Checked(int index) const;
  std::vector<bool> bits_;
};

// Local date and time to the millisecond.
class DateTime {
 public:
  static DateTime Now();
  static DateTime UtcNow();
  std::int64_t Ticks() const { return ticks_; }  // 100 ns units since 0001-01-01
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  std::string ToString() const;  // "yyyy-MM-dd HH:mm:ss"

 private:
  std::int64_t ticks_ = 0;
};

class Math {
 public:
  static double Floor(double v);
  static double Ceiling(double v);
  static double Round(double v);  // to even, as the base library does
  static double Abs(double v);
  static double Max(double a, double b);
  static double Min(double a, double b);
};

class Environment {
 public:
  static int ProcessorCount();
  static int TickCount();  // milliseconds since an arbitrary start, wrapping
  static std::string NewLine() { return "\n"; }
  static std::string CurrentDirectory();
};

class Convert {
 public:
  static std::string ToBase64String(const std::vector<std::uint8_t>& bytes);
  // Throws std::invalid_argument for text that is not Base64.
  static std::vector<std::uint8_t> FromBase64String(const std::string& text);
  // Throws std::invalid_argument for text that is not a 32-bit integer.
  static int ToInt32(const std::string& text);
};

class Socket {
 public:
  static bool OSSupportsIPv4();
  static bool OSSupportsIPv6();
};

}  // namespace kvl::base::standin
