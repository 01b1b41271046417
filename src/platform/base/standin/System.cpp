#include "platform/base/standin/System.h"

#include <nettle/base64.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace kvl::base::standin {

namespace fs = std::filesystem;

namespace {

int DefaultPort(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- Uri

Uri::Uri(const std::string& text) : text_(text) {
  const size_t sep = text.find("://");
  if (sep == std::string::npos || sep == 0) throw std::invalid_argument("Invalid URI: " + text);
  scheme_ = text.substr(0, sep);
  std::transform(scheme_.begin(), scheme_.end(), scheme_.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t hostStart = sep + 3;
  const size_t pathStart = std::min(text.find_first_of("/?#", hostStart), text.size());
  std::string authority = text.substr(hostStart, pathStart - hostStart);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  const size_t colon = authority.rfind(':');
  const bool bracketed = !authority.empty() && authority.front() == '[';
  const size_t close = authority.find(']');
  if (colon != std::string::npos && (!bracketed || (close != std::string::npos && colon > close))) {
    const std::string port = authority.substr(colon + 1);
    int value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535)
      throw std::invalid_argument("Invalid URI: Invalid port specified: " + text);
    port_ = value;
    authority.resize(colon);
  } else {
    port_ = DefaultPort(scheme_);
  }
  if (authority.empty() && scheme_ != "file") throw std::invalid_argument("Invalid URI: The hostname could not be parsed: " + text);
  host_ = authority;
  std::string rest = text.substr(pathStart);
  if (const size_t hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
  const size_t q = rest.find('?');
  path_ = rest.substr(0, q);
  if (path_.empty()) path_.push_back('/');
  if (q != std::string::npos) query_ = rest.substr(q);
}

std::string Uri::EscapeDataString(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Uri::UnescapeDataString(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// ---------------------------------------------------------------- GC

std::int64_t GC::GetTotalMemory(bool) {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// ---------------------------------------------------------------- files

std::string FileInfo::Name() const { return fs::path(path_).filename().string(); }
std::string FileInfo::Extension() const { return fs::path(path_).extension().string(); }
std::string FileInfo::DirectoryName() const { return fs::path(path_).parent_path().string(); }

std::int64_t FileInfo::Length() const {
  std::error_code ec;
  const auto size = fs::file_size(path_, ec);
  if (ec) throw std::runtime_error("Could not find file '" + path_ + "'");
  return static_cast<std::int64_t>(size);
}

void FileInfo::Delete() const { FileOps::Delete(path_); }

std::string DirectoryInfo::Name() const {
  fs::path p(path_);
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

std::vector<std::uint8_t> FileOps::ReadAllBytes(const std::string& path) {
  const std::string data = ReadFile(path);
  return {data.begin(), data.end()};
}

void FileOps::WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void FileOps::Delete(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw std::runtime_error("Access to the path '" + path + "' is denied.");
  fs::remove(path, ec);
  if (ec) throw std::runtime_error("Could not delete '" + path + "': " + ec.message());
}

void FileOps::Copy(const std::string& from, const std::string& to, bool overwrite) {
  std::error_code ec;
  const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  if (!fs::copy_file(from, to, options, ec) || ec)
    throw std::runtime_error("Could not copy '" + from + "' to '" + to + "': " + (ec ? ec.message() : "exists"));
}

void DirectoryOps::Delete(const std::string& path, bool recursive) {
  std::error_code ec;
  if (recursive) {
    fs::remove_all(path, ec);
  } else {
    fs::remove(path, ec);
  }
  if (ec) throw std::runtime_error("Could not delete '" + path + "': " + ec.message());
}

namespace {
std::vector<std::string> Entries(const std::string& path, bool directories) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path, ec))
    if (e.is_directory() == directories) out.push_back(e.path().string());
  if (ec) throw std::runtime_error("Could not find a part of the path '" + path + "'");
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> DirectoryOps::GetFiles(const std::string& path) { return Entries(path, false); }
std::vector<std::string> DirectoryOps::GetDirectories(const std::string& path) { return Entries(path, true); }
std::string DirectoryOps::GetCurrentDirectory() { return fs::current_path().string(); }

std::string Path::Combine(const std::string& a, const std::string& b) { return (fs::path(a) / b).string(); }
std::string Path::GetFileName(const std::string& path) { return fs::path(path).filename().string(); }
std::string Path::GetFileNameWithoutExtension(const std::string& path) { return fs::path(path).stem().string(); }
std::string Path::GetExtension(const std::string& path) { return fs::path(path).extension().string(); }
std::string Path::GetDirectoryName(const std::string& path) { return fs::path(path).parent_path().string(); }

// ---------------------------------------------------------------- streams

FileStream::FileStream(const std::string& path, FileMode mode) {
  const bool exists = FileExists(path);
  if (mode == FileMode::CreateNew && exists) throw std::runtime_error("The file '" + path + "' already exists.");
  if ((mode == FileMode::Open || mode == FileMode::Truncate) && !exists)
    throw std::runtime_error("Could not find file '" + path + "'");
  const bool truncate = mode == FileMode::CreateNew || mode == FileMode::Create || mode == FileMode::Truncate ||
                        (!exists && mode != FileMode::Open);
  if (truncate) WriteFile(path, "");
  file_ = std::make_shared<File>(path, File::Mode::Read);
  if (mode == FileMode::Append) position_ = file_->Size();
}

void FileStream::Require() const {
  if (!file_) throw std::runtime_error("Cannot access a closed file.");
}

std::int64_t FileStream::Length() const {
  Require();
  return file_->Size();
}

void FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  Require();
  const std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : Length();
  if (base + offset < 0) throw std::runtime_error("An attempt was made to move the position before the beginning of the stream.");
  position_ = base + offset;
}

std::vector<std::uint8_t> FileStream::Read(int count) {
  Require();
  const std::string all = ReadFile(file_->path());
  if (count < 0 || position_ >= static_cast<std::int64_t>(all.size())) return {};
  const size_t from = static_cast<size_t>(position_);
  const size_t n = std::min(all.size() - from, static_cast<size_t>(count));
  position_ += static_cast<std::int64_t>(n);
  return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

void FileStream::Write(const std::vector<std::uint8_t>& bytes) {
  Require();
  std::string all = ReadFile(file_->path());
  const size_t from = static_cast<size_t>(position_);
  if (all.size() < from + bytes.size()) all.resize(from + bytes.size());
  std::copy(bytes.begin(), bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(from));
  WriteFile(file_->path(), all);
  position_ += static_cast<std::int64_t>(bytes.size());
}

void FileStream::Close() { file_.reset(); }

StreamReader::StreamReader(const std::string& path) : text_(ReadFile(path)) {}

std::string StreamReader::ReadToEnd() {
  std::string rest = text_.substr(std::min(pos_, text_.size()));
  pos_ = text_.size();
  return rest;
}

std::string StreamReader::ReadLine() {
  if (EndOfStream()) return "";
  size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) end = text_.size();
  std::string line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos_ = end + 1;
  return line;
}

StreamWriter::StreamWriter(std::string path, bool append) : path_(std::move(path)), append_(append) {
  if (!append_) WriteFile(path_, "");
  append_ = true;
}

StreamWriter::~StreamWriter() {
  try {
    Close();
  } catch (...) {
    // a destructor cannot report; Close() shows the failure
  }
}

void StreamWriter::Flush() {
  if (closed_) throw std::runtime_error("Cannot write to a closed TextWriter.");
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  out << pending_;
  if (!out) throw std::runtime_error("Could not write '" + path_ + "'");
  pending_.clear();
}

void StreamWriter::Close() {
  if (closed_) return;
  Flush();
  closed_ = true;
}

// ---------------------------------------------------------------- values

BitArray::BitArray(int length) {
  if (length < 0) throw std::out_of_range("BitArray length must not be negative");
  bits_.resize(static_cast<size_t>(length));
}

size_t BitArray::Checked(int index) const {
  if (index < 0 || index >= Length()) throw std::out_of_range("Index was out of range.");
  return static_cast<size_t>(index);
}

bool BitArray::Get(int index) const { return bits_[Checked(index)]; }
void BitArray::Set(int index, bool value) { bits_[Checked(index)] = value; }
void BitArray::SetAll(bool value) { std::fill(bits_.begin(), bits_.end(), value); }

namespace {
// 0001-01-01 to 1970-01-01 in 100 ns ticks.
constexpr std::int64_t kEpochTicks = 621355968000000000LL;

std::tm Broken(std::int64_t ticks) {
  const std::time_t secs = static_cast<std::time_t>((ticks - kEpochTicks) / 10000000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return tm;
}
}  // namespace

DateTime DateTime::UtcNow() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  DateTime d;
  d.ticks_ = kEpochTicks + ms * 10000;
  return d;
}

DateTime DateTime::Now() {
  DateTime d = UtcNow();
  const std::time_t secs = static_cast<std::time_t>((d.ticks_ - kEpochTicks) / 10000000);
  std::tm local{};
  localtime_r(&secs, &local);
  d.ticks_ += static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
  return d;
}

int DateTime::Year() const { return Broken(ticks_).tm_year + 1900; }
int DateTime::Month() const { return Broken(ticks_).tm_mon + 1; }
int DateTime::Day() const { return Broken(ticks_).tm_mday; }
int DateTime::Hour() const { return Broken(ticks_).tm_hour; }
int DateTime::Minute() const { return Broken(ticks_).tm_min; }
int DateTime::Second() const { return Broken(ticks_).tm_sec; }

std::string DateTime::ToString() const {
  const std::tm tm = Broken(ticks_);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

double Math::Floor(double v) { return std::floor(v); }
double Math::Ceiling(double v) { return std::ceil(v); }
double Math::Round(double v) { return std::nearbyint(v); }
double Math::Abs(double v) { return std::fabs(v); }
double Math::Max(double a, double b) { return std::max(a, b); }
double Math::Min(double a, double b) { return std::min(a, b); }

int Environment::ProcessorCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

int Environment::TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return static_cast<int>(static_cast<std::uint32_t>(ms));
}

std::string Environment::CurrentDirectory() { return fs::current_path().string(); }

std::string Convert::ToBase64String(const std::vector<std::uint8_t>& bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(), bytes.data());
  return out;
}

std::vector<std::uint8_t> Convert::FromBase64String(const std::string& text) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::vector<std::uint8_t> out(BASE64_DECODE_LENGTH(text.size()));
  size_t n = out.size();
  if (text.size() % 4 != 0 || !base64_decode_update(&ctx, &n, out.data(), text.size(), text.data()) ||
      !base64_decode_final(&ctx))
    throw std::invalid_argument("The input is not a valid Base-64 string");
  out.resize(n);
  return out;
}

int Convert::ToInt32(const std::string& text) {
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  const std::string t = b == std::string::npos ? "" : text.substr(b, e - b + 1);
  const char* first = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  int value = 0;
  auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw std::invalid_argument("Input string was not in a correct format.");
  return value;
}

namespace {
bool CanOpen(int family) {
  const int fd = ::socket(family, SOCK_STREAM, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
}  // namespace

bool Socket::OSSupportsIPv4() { return CanOpen(AF_INET); }
bool Socket::OSSupportsIPv6() { return CanOpen(AF_INET6); }

}  // namespace kvl::base::standin
