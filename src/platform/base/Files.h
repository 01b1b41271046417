#pragma once
// Whole-file helpers and a small owned file handle.  Paths are byte strings (UTF-8).
// Failures throw std::system_error naming the operation and the path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvl::base {

bool FileExists(const std::string& path);  // a regular file, links followed
bool DirExists(const std::string& path);   // a folder, links followed
void MakeDirs(const std::string& path);    // the folder and any missing parents
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view data);  // creates or truncates

class File {
 public:
  enum class Mode {
    Read,            // existing file, read only
    CreateTruncate,  // read and write; created or emptied
  };

  File() = default;
  File(const std::string& path, Mode mode);
  ~File();  // closes, ignoring errors; call Close() to see them
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  std::int64_t Size() const;

  // Reads until `size` bytes are in or the file ends; returns the bytes read.
  std::size_t Read(void* data, std::size_t size);
  void Write(const void* data, std::size_t size);  // every byte, or throws
  void Close();

 private:
  [[noreturn]] void Fail(const char* what) const;
  int fd_ = -1;
  std::string path_;
};

}  // namespace kvl::base
