/*
 * Filters what is typed into an input field, one UTF-16 unit at a time. Awake fills the pattern
 * list and connects the field; from then on its validator calls Filter, which tries the patterns
 * through Finds.
 */
#include "ui/InputEmojiFliterScript.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/standin_ui/Widgets.h"

namespace kvl {

namespace {

// Compiles the pattern anew on each call, so a change to `patterns` takes effect at the next typed
// unit.
bool Finds(const std::string& pattern, char16_t c) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse;
  std::unique_ptr<icu::RegexPattern> re(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), parse, status));
  if (U_FAILURE(status)) throw std::invalid_argument("invalid pattern: " + pattern + " (" + u_errorName(status) + ")");
  // One unit alone: U+1F600 arrives as D83D and then DE00, and \p{Cs} finds each half.
  const icu::UnicodeString one(static_cast<UChar>(c));
  std::unique_ptr<icu::RegexMatcher> m(re->matcher(one, status));
  // The status is tested first because there may be no matcher to call after a failure.
  const bool found = U_SUCCESS(status) && m->find(status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("pattern match failed: ") + u_errorName(status));
  return found;
}

}  // namespace

const std::vector<std::string>& InputEmojiFliterScript::DefaultPatterns() {
  static const std::vector<std::string> defaults = {"\\p{Cs}", "\\p{Co}", "\\p{Cn}", "[\u2702-\u27B0]"};
  return defaults;
}

void InputEmojiFliterScript::Awake() {
  // Appended before the field is looked up, so the list is filled even when the object has no
  // input field.
  for (const std::string& p : DefaultPatterns()) AddFliterPattern(p);
  input = gameObject()->GetComponent<engine::standin::InputField>();
  if (!input) return;
  if (auto* field = engine::ui::AsValidatingField(input.get())) {
    // Weak, so that the validator does not keep this component alive; once it is gone, units pass
    // unfiltered.
    std::weak_ptr<InputEmojiFliterScript> self =
        std::static_pointer_cast<InputEmojiFliterScript>(shared_from_this());
    field->onValidateInput = [self](const std::u16string&, int, char16_t c) {
      auto s = self.lock();
      return s ? s->Filter(c) : c;
    };
  }
  // Weak: the field's own listeners must not keep it alive.
  std::weak_ptr<engine::standin::InputField> weak = input;
  auto writeBack = [weak](const std::string& text) {
    if (auto f = weak.lock()) f->set_text(text);
  };
  input->onEndEdit.AddListener(writeBack);
  input->onValueChanged.AddListener(writeBack);
}

void InputEmojiFliterScript::AddFliterPattern(std::string p) {
  // "a\nb" is stored as "ab".
  std::erase(p, '\n');
  patterns.push_back(std::move(p));
}

char16_t InputEmojiFliterScript::Filter(char16_t c) const {
  // Tried in list order up to the first hit, so an invalid pattern goes unnoticed while an earlier
  // one matches.
  for (const std::string& p : patterns)
    if (Finds(p, c)) return 0;
  return c;
}

}  // namespace kvl
