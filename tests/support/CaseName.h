#pragma once
// Readable, stable names for the cases of parameterised suites: a case's text with
// every run of characters other than letters and digits folded into one '_'.
#include <cctype>
#include <string>
#include <string_view>

namespace kvl::test {

inline std::string CaseName(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c)) out += static_cast<char>(c);
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "Unnamed" : out;
}

// For suites whose case records have a `name` member.
struct NameOfCase {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.name);
  }
};

}  // namespace kvl::test
