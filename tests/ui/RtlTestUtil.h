#pragma once
// Helpers of the right-to-left tests: a capture of the engine's error log and a checker
// of tag balance per line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Utf16.h"
#include "platform/engine/Debug.h"
#include "ui/ArabicTextTool.h"

namespace kvl::rtl_test {

// Collects the error lines written while alive; stderr stays quiet.
class ErrorLog {
 public:
  ErrorLog() : wasMuted_(engine::Debug::muted()) {
    engine::Debug::set_muted(true);
    id_ = engine::Debug::AddLogHook([this](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Error) lines.push_back(m);
    });
  }
  ~ErrorLog() {
    engine::Debug::RemoveLogHook(id_);
    engine::Debug::set_muted(wasMuted_);
  }
  bool Has(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  engine::HookId id_;
  bool wasMuted_;
};

// The UTF-16 code units of s in reverse order, as UTF-8.
inline std::string Rev(const std::string& s) {
  std::u16string u = base::ToUtf16(s);
  return base::ToUtf8(std::u16string(u.rbegin(), u.rend()));
}

// Every line of text closes its tags innermost first and leaves none open.  Returns the
// first fault, or "".
inline std::string TagFault(const std::string& text) {
  size_t from = 0;
  while (true) {
    const size_t lf = text.find('\n', from);
    const std::u16string line = base::ToUtf16(text.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
    std::vector<std::string> open;
    TagSt tag;
    TagType type;
    for (int pos = 0; ArabicTextTool::FindNextTag(line, pos, tag, type); pos = tag.pos + tag.len) {
      if (type == TagType::TAG_TYPE_START) {
        open.push_back(tag.end);
      } else if (open.empty() || open.back() != tag.end) {
        return "unmatched " + tag.end + " in: " + base::ToUtf8(line);
      } else {
        open.pop_back();
      }
    }
    if (!open.empty()) return "open " + open.back() + " at the end of: " + base::ToUtf8(line);
    if (lf == std::string::npos) return "";
    from = lf + 1;
  }
}

}  // namespace kvl::rtl_test
