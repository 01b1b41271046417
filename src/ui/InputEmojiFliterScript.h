#pragma once
// Keeps emoji and other characters the game's fonts cannot show out of its object's
// input field: every typed UTF-16 unit that one of `patterns` (regular expressions)
// finds is refused.  The defaults refuse surrogates (every character outside the Basic
// Multilingual Plane), private-use and unassigned code points and the dingbats
// U+2702..U+27B0.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/standin/Interface.h"

namespace kvl {

class InputEmojiFliterScript : public engine::ScriptComponent {
 public:
  static const std::vector<std::string>& DefaultPatterns();

  std::vector<std::string> patterns;
  std::shared_ptr<engine::standin::InputField> input;

  // Adds the default patterns and takes the input field of the object: its validator
  // becomes Filter, and its end of editing and value changes write the reported text
  // back into the field.
  void Awake() override;
  // Appends p without its line feeds.
  void AddFliterPattern(std::string p);
  // c, or 0 when a pattern matches it.  Throws std::invalid_argument for a pattern that
  // is not a valid regular expression, each time it is reached.
  char16_t Filter(char16_t c) const;
};

}  // namespace kvl
