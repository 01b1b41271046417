// The tag table, the tag scan and the two balancing steps of ArabicTextTool.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/base/Utf16.h"
#include "ui/ArabicTextTool.h"
#include "ui/ArabicTextToolState.h"

namespace kvl {

using arabic_text::Report;
using arabic_text::Utf8;

void ArabicTextTool::Init() {
  State& st = S();
  // A second run would assign the table again and wipe the custom tags.
  if (st.bIsInited) return;
  st.sTagList = {
      {u"<size=", u"</size>"},
      {u"<color=", u"</color>"},
      {u"<b>", u"</b>"},
      {u"<i>", u"</i>"},
  };
  st.bIsInited = true;
}

// Fills the table on first use, which is why the other methods read it through here and not from
// the state.
const std::vector<ArabicTextTool::Tag>& ArabicTextTool::TagList() {
  if (!S().bIsInited) Init();
  return S().sTagList;
}

// Finds the next "<" that begins a known tag and has a ">" after it. "a<color=red>b" from 0 gives
// pos 1, len 11, start "<color=red>" and end "</color>". For an end tag, start is just the entry's
// opening text.
bool ArabicTextTool::FindNextTag(std::u16string_view str, size_t startPos, Tag& outTag, TagType& tagType) {
  const auto& table = TagList();
  for (size_t pos = startPos; pos < str.size();) {
    const size_t lt = str.find(u'<', pos);
    if (lt == std::u16string_view::npos) return false;
    const size_t gt = str.find(u'>', lt);
    if (gt == std::u16string_view::npos) return false;
    const std::u16string_view at = str.substr(lt);
    for (const Tag& entry : table) {
      const bool isStart = at.starts_with(entry.start);
      if (!isStart && !at.starts_with(entry.end)) continue;
      // The full text, value included, is kept so that PreDealTag can reopen the tag with the same
      // value.
      outTag.start = isStart ? std::u16string(str.substr(lt, gt - lt + 1)) : entry.start;
      outTag.end = entry.end;
      outTag.pos = static_cast<int>(lt);
      outTag.len = static_cast<int>(gt - lt + 1);
      tagType = isStart ? TagType::TAG_TYPE_START : TagType::TAG_TYPE_END;
      return true;
    }
    // Go on at the next "<", not past the ">": a stray "<" must not hide a tag behind it
    // (the section cut sees that tag too).
    pos = lt + 1;
  }
  return false;
}

bool ArabicTextTool::FindNextTag(std::string_view str, int startPos, TagSt& outTag, TagType& tagType) {
  return FindNextTag(base::ToUtf16(str), startPos, outTag, tagType);
}

bool ArabicTextTool::FindNextTag(std::u16string_view str, int startPos, TagSt& outTag, TagType& tagType) {
  Tag found;
  // A negative start counts as 0, and outTag is left unchanged when nothing is found.
  if (!FindNextTag(str, static_cast<size_t>(std::max(startPos, 0)), found, tagType)) return false;
  outTag = TagSt(Utf8(found.start), Utf8(found.end), found.pos, found.len, found.line);
  return true;
}

bool ArabicTextTool::AddCustomTag(std::string_view startTag, std::string_view endTag) {
  // A start text that reads as an end tag could never be closed.
  if (!startTag.starts_with('<') || startTag.starts_with("</") || !endTag.starts_with("</") || !endTag.ends_with('>')) {
    Report("Wrong tag style.");
    return false;
  }
  const std::u16string start = base::ToUtf16(startTag);
  const std::u16string end = base::ToUtf16(endTag);
  // Reading through TagList also creates the built-in entries, so the append below comes after
  // them.
  for (const Tag& entry : TagList()) {
    // Tests containment, not equality: a new text that is only a part of an existing entry is
    // refused as well.
    if (entry.end.find(end) != std::u16string::npos) {
      Report("The end tag already exist.");
      return false;
    }
    if (entry.start.find(start) != std::u16string::npos) {
      Report("The start tag already exist.");
      return false;
    }
  }
  // The scan takes the first match, so earlier entries win when two start texts fit the same tag.
  S().sTagList.push_back({start, end});
  return true;
}

// Makes the tags balance inside each element, with the stack of open tags carried from one element
// to the next. "<b>X" and "Y</b>" become "<b>X</b>" and "<b>Y</b>": the first gets a closing tag
// added, the second its start tag again.
void ArabicTextTool::PreDealTag(Strings& list) {
  std::vector<Tag> open;
  std::u16string& builder = S().PreDealTagBuilder;
  for (size_t L = 0; L < list.size(); ++L) {
    const int line = static_cast<int>(L);
    const std::u16string& s = list[L];
    // Edits go to the builder while the scan reads the untouched element, so the found positions
    // stay valid.
    builder = s;
    Tag tag;
    TagType type;
    for (size_t pos = 0; pos < s.size() && FindNextTag(s, pos, tag, type); pos = static_cast<size_t>(tag.pos + tag.len)) {
      tag.line = line;
      if (type == TagType::TAG_TYPE_START) {
        open.push_back(tag);
      } else if (open.empty()) {
        Report("结束标签没有配套的开始标签");
      } else if (open.back().end == tag.end) {
        // Closing a tag of an earlier element: reopen it at this element's start.
        if (open.back().line != line) builder.insert(0, open.back().start);
        // Inner tags close first, so the start text of an outer tag is inserted later and lands in
        // front, which keeps the nesting.
        open.pop_back();
      } else {
        // The stack stays as it is, so the open tag can still meet its own end tag later.
        Report("开始标签，不匹配结束标签" + Utf8(open.back().end));
      }
    }
    // Tags still open are closed here in reverse order: "<b><i>" gets "</i></b>". Only those from
    // earlier elements need their start text too, as the others already have it in this element.
    if (!open.empty()) {
      std::u16string prefix, suffix;
      for (const Tag& t : open)
        if (t.line != line) prefix += t.start;
      for (auto t = open.rbegin(); t != open.rend(); ++t) suffix += t->end;
      builder.insert(0, prefix);
      builder += suffix;
    }
    list[L] = builder;
  }
  if (!open.empty()) Report("有{}标签不匹配." + std::to_string(open.size()));
}

// Exchanges each start tag with its end tag ahead of the reversed join. "<b>", "X", "</b>" becomes
// "</b>", "X", "<b>", and prepending these one by one yields "<b>X</b>".
void ArabicTextTool::SwapTag(Strings& list) {
  std::vector<Tag> open;
  for (size_t x = 0; x < list.size(); ++x) {
    Tag tag;
    TagType type;
    if (!FindNextTag(list[x], 0, tag, type) || tag.pos != 0) continue;
    if (type == TagType::TAG_TYPE_START) {
      // Here line holds the index of the section, which the swap uses to find the partner.
      tag.line = static_cast<int>(x);
      open.push_back(std::move(tag));
    } else if (open.empty()) {
      Report("[SwapTag]结束标记没有匹配没有开始标记0");
    } else if (open.back().end == tag.end) {
      // The sections are joined in reverse later: this puts the pair back around its text.
      std::swap(list[static_cast<size_t>(open.back().line)], list[x]);
      open.pop_back();
    } else {
      Report("[SwapTag]开始标签{st2。start}不匹配结束标签{outTag.end}." + Utf8(open.back().start) + "|" + Utf8(tag.start));
    }
  }
  if (!open.empty()) Report("有标签不匹配" + std::to_string(open.size()));
}

}  // namespace kvl
