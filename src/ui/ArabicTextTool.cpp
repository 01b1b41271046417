// Shaping and visual reordering of ArabicTextTool: block, section, node and sentence cuts,
// and the per-line reorder.  The tag steps are in ArabicTextToolTags.cpp.
#include "ui/ArabicTextTool.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/base/ArabicShaper.h"
#include "platform/base/Utf16.h"
#include "platform/engine/Debug.h"
#include "ui/ArabicTextToolState.h"

namespace kvl {

namespace arabic_text {

// The message follows the prefix directly, with no space between them.
void Report(std::string_view message) {
  std::string line = "[ArabicTool]";
  line += message;
  engine::Debug::LogError(line);
}

std::string Utf8(std::u16string_view text) { return base::ToUtf8(text); }

}  // namespace arabic_text

using arabic_text::Report;

namespace {

// Tests one UTF-16 unit at a time; half of a surrogate pair is not white space, so trimming cannot
// split a pair.
bool IsWhite(char16_t c) { return u_isUWhiteSpace(c); }

// Punctuation that joins the Arabic before it (closing) or after it (opening).
bool IsClosingMark(char16_t c) { return c == u'"' || c == u'\'' || c == u')' || c == u':' || c == u']' || c == u'}'; }
bool IsOpeningMark(char16_t c) { return c == u'"' || c == u'\'' || c == u'(' || c == u'[' || c == u'{'; }

// A bracket inside a reversed run must face the other way to enclose the same text. Quotes and the
// colon have no counterpart here and come back unchanged.
char16_t Mirrored(char16_t c) {
  switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return c;
  }
}

// Front insertion is what builds right-to-left order: prepending A and then B gives "BA".
void Prepend(std::u16string& to, std::u16string_view piece) { to.insert(0, piece); }

}  // namespace

ArabicTextTool::State::State() {
  for (std::u16string* b : {&tmpBuilder, &GenerateBlockListBuilder, &GenerateSentenceListByNodeListBuilder,
                            &PreDealTagBuilder, &ReverseSectionBuilder})
    b->reserve(kBuilderCapacity);
  arr.assign(1, u'\0');
}

// The state is built on the first call and then shared, so a reference into it is only good until
// another operation reuses the same buffer.
ArabicTextTool::State& ArabicTextTool::S() {
  static State state;
  return state;
}

// ---- characters ----

bool ArabicTextTool::IsArabicChar(char16_t code) {
  // The last two ranges hold presentation forms. They must count as Arabic because Reverse works
  // on text that Convert has already shaped.
  return (code >= 0x0600 && code <= 0x06FF) || (code >= 0x0750 && code <= 0x077F) ||
         (code >= 0xFB50 && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFF);
}

bool ArabicTextTool::HasArabicChar(std::u16string_view str) { return std::any_of(str.begin(), str.end(), IsArabicChar); }

bool ArabicTextTool::HasArabicChar(std::string_view str) { return HasArabicChar(base::ToUtf16(str)); }

// Reverses single code units. The blocks that ReverseSection passes hold only Arabic characters,
// spaces and linked marks, so there is no surrogate pair to turn around.
std::u16string ArabicTextTool::ReverseString(std::u16string_view input) {
  std::u16string& arr = S().arr;
  arr.assign(input.rbegin(), input.rend());
  return arr;
}

// ---- block cut ----

bool ArabicTextTool::IsArabicCharAfterSpace(std::u16string_view s, size_t i) {
  // Skips a whole run of spaces, so in a double space before an Arabic word both spaces join that
  // word. Spaces at the end of the text give false.
  size_t j = i + 1;
  while (j < s.size() && s[j] == u' ') ++j;
  return j < s.size() && IsArabicChar(s[j]);
}

// Cuts s into runs of one class, Arabic or not, stores them in tmpStrArr from slot 0 and returns
// their number. Slots past that number keep older blocks, so callers must stop at the count and
// finish reading before the next cut. With XY standing for Arabic and linking on, "ab XY) 12"
// gives "ab", " XY)" and " 12", so 3.
int ArabicTextTool::GenerateBlockList(std::u16string_view s, bool isLinkPunction, bool isConvertPunctuation) {
  State& st = S();
  std::u16string& builder = st.GenerateBlockListBuilder;
  builder.clear();
  int count = 0;
  auto emit = [&] {
    // Checked before the write, so the highest slot used is 1023 and block 1025 throws.
    if (count == kMaxBlocks) throw std::length_error("[ArabicTool]more than 1024 blocks in one text");
    st.tmpStrArr[static_cast<size_t>(count++)].assign(builder);
    builder.clear();
  };
  bool prevArabic = false;
  for (size_t i = 0; i < s.size(); ++i) {
    // A copy, because mirroring may change it; the look-ahead tests still read the unmodified
    // text.
    char16_t c = s[i];
    bool arabic;
    if (c == u' ' && IsArabicCharAfterSpace(s, i)) {
      arabic = true;  // spaces go with the Arabic word that follows them
    } else if (isLinkPunction && prevArabic && IsClosingMark(c)) {
      // The mark now counts as Arabic for the next step, so a chain such as a quote followed by a
      // bracket links as a whole.
      arabic = true;
      if (isConvertPunctuation) c = Mirrored(c);
    } else if (isLinkPunction && IsOpeningMark(c) && i + 1 < s.size() && IsArabicChar(s[i + 1])) {
      // Looks just one unit ahead: of two brackets in front of an Arabic letter, only the inner
      // one joins it.
      arabic = true;
      if (isConvertPunctuation) c = Mirrored(c);
    } else {
      arabic = IsArabicChar(c);
    }
    // The pending run is closed before c is added. The empty test keeps a text that starts with
    // Arabic from producing an empty first block.
    if (arabic != prevArabic && !builder.empty()) emit();
    builder += c;
    prevArabic = arabic;
    // The NUL itself has been added and stays as the last unit of the final block.
    if (c == u'\0') break;
  }
  if (!builder.empty()) emit();
  return count;
}

// ---- shaping ----

std::u16string ArabicTextTool::Convert(std::u16string_view text) {
  if (!HasArabicChar(text)) return {};
  State& st = S();
  // Linking is off, so brackets and quotes stay out of the runs given to the shaper; only Arabic
  // and the spaces before it go in.
  const int n = GenerateBlockList(text, false, false);
  st.tmpBuilder.clear();
  for (int i = 0; i < n; ++i) {
    const std::u16string& block = st.tmpStrArr[static_cast<size_t>(i)];
    // The cut does not return the class of a block, so it is worked out again from the content.
    if (HasArabicChar(block))
      st.tmpBuilder += base::ArabicShaper::ShapeRun(block);
    else
      st.tmpBuilder += block;
  }
  // Returned by copy, so a later call that reuses tmpBuilder cannot change this result.
  return st.tmpBuilder;
}

std::string ArabicTextTool::Convert(std::string_view text) { return base::ToUtf8(Convert(base::ToUtf16(text))); }

// ---- sections, nodes, sentences ----

bool ArabicTextTool::BeginsTagText(std::u16string_view at) {
  // Compares only the beginning, since a start entry such as "<color=" is followed by a value.
  // Whether a ">" follows is for the callers to check.
  const auto& table = TagList();
  return std::any_of(table.begin(), table.end(),
                     [&](const Tag& e) { return at.starts_with(e.start) || at.starts_with(e.end); });
}

// Separates tags from plain text without losing a character: the sections joined again give the
// input. "a<1<b>x" becomes "a<1", "<b>" and "x", because the first "<" begins no known tag and
// stays in the text.
ArabicTextTool::Strings ArabicTextTool::GenerateSectionList(std::u16string_view text) {
  auto beginsTag = [&](size_t p) { return BeginsTagText(text.substr(p)); };
  Strings sections;
  size_t start = 0;
  while (start < text.size()) {
    size_t p = text.find(u'<', start);
    while (p != std::u16string_view::npos && !beginsTag(p)) p = text.find(u'<', p + 1);
    if (p == std::u16string_view::npos) break;
    const size_t q = text.find(u'>', p);
    if (q == std::u16string_view::npos) break;  // no ">" here means none further on either
    // Two tags side by side have nothing between them, and this avoids an empty section.
    if (p > start) sections.emplace_back(text.substr(start, p - start));
    sections.emplace_back(text.substr(p, q - p + 1));
    start = q + 1;
  }
  if (start < text.size()) sections.emplace_back(text.substr(start));
  return sections;
}

// The first ">" must be the last character, so "<b>x</b>" is not a tag section although it starts
// and ends with tags.
bool ArabicTextTool::IsTagSection(std::u16string_view section) {
  return section.size() >= 2 && section.front() == u'<' && section.find(u'>') == section.size() - 1 &&
         BeginsTagText(section);
}

// Tells real Arabic text from Arabic that only appears in a tag value. The two early returns avoid
// building a section list for the simple cases.
bool ArabicTextTool::HasArabicOutsideTags(std::u16string_view text) {
  if (!HasArabicChar(text)) return false;
  if (text.find(u'<') == std::u16string_view::npos) return true;
  for (const std::u16string& section : GenerateSectionList(text))
    if (!IsTagSection(section) && HasArabicChar(section)) return true;
  return false;
}

// A tag is one node, whatever its value holds, so that no cut or turn can split it.
ArabicTextTool::Strings ArabicTextTool::GenerateNodeList(std::u16string_view line) {
  Strings nodes;
  for (std::u16string& section : GenerateSectionList(line)) {
    if (IsTagSection(section)) {
      nodes.push_back(std::move(section));
      continue;
    }
    // Marks are linked but not mirrored yet. ReverseSection cuts the same text again and mirrors
    // there; doing it in both places would turn the brackets back.
    const int n = GenerateBlockList(section, true, false);
    // The blocks are copied out now because the cut of the next section overwrites the shared
    // slots.
    nodes.insert(nodes.end(), S().tmpStrArr.begin(), S().tmpStrArr.begin() + n);
  }
  return nodes;
}

bool ArabicTextTool::IsStartTag(std::u16string_view node) {
  if (node.empty() || node.find(u'>') != node.size() - 1) return false;
  const auto& table = TagList();
  return std::any_of(table.begin(), table.end(), [&](const Tag& e) { return node.starts_with(e.start); });
}

// An end tag carries no value, so the whole node must equal the entry.
bool ArabicTextTool::IsEndTag(std::u16string_view node) {
  const auto& table = TagList();
  return std::any_of(table.begin(), table.end(), [&](const Tag& e) { return node == e.end; });
}

// Groups nodes so that Arabic text travels together with the tags that wrap it. With X as Arabic,
// the nodes "ab", "<b>", "X", "</b>", "cd" become "ab", "<b>X</b>" and "cd". Each node lands in
// exactly one sentence, in the original order.
ArabicTextTool::Strings ArabicTextTool::GenerateSentenceListByNodeList(const Strings& nodes) {
  Strings sentences;
  std::u16string& builder = S().GenerateSentenceListByNodeListBuilder;
  auto join = [&](size_t from, size_t to) {  // nodes from..to, both included
    builder.clear();
    for (size_t k = from; k <= to; ++k) builder += nodes[k];
    sentences.push_back(builder);
  };
  size_t next = 0;  // the first node not yet in a sentence
  for (size_t i = 0; i < nodes.size();) {
    // A tag is passed over even when its value contains Arabic; it joins a sentence later as a
    // neighbour or as part of the text between.
    if (!HasArabicChar(nodes[i]) || IsTagSection(nodes[i])) {
      ++i;
      continue;
    }
    // An Arabic node with the start tags right before it and the end tags right after it.
    size_t k = i;
    while (k > next && IsStartTag(nodes[k - 1])) --k;
    size_t j = i;
    while (j + 1 < nodes.size() && IsEndTag(nodes[j + 1])) ++j;
    // Whatever lies between the previous sentence and these start tags becomes a sentence of its
    // own, placed first to keep the order.
    if (k > next) join(next, k - 1);
    join(k, j);
    next = j + 1;
    i = j + 1;
  }
  // Nodes after the last Arabic one, or the whole line if it has none, form the closing sentence.
  if (next < nodes.size()) join(next, nodes.size() - 1);
  return sentences;
}

// ---- reversal ----

std::u16string ArabicTextTool::ReverseSection(std::u16string_view section, bool rtl) {
  // Tags go through untouched, otherwise their letters or brackets could be reversed and the
  // renderer would no longer recognise them.
  if (IsTagSection(section)) return std::u16string(section);
  State& st = S();
  // Uses the same linking as the node cut and mirrors the linked marks, which ReverseBlock then
  // moves to the other side of the run.
  const int n = GenerateBlockList(section, true, true);
  std::u16string& builder = st.ReverseSectionBuilder;
  builder.clear();
  for (int i = 0; i < n; ++i) {
    const std::u16string& block = st.tmpStrArr[static_cast<size_t>(i)];
    // With rtl, "ab XY" is cut into "ab" and " XY"; the second turns into "YX " and goes in front,
    // giving "YX ab".
    const std::u16string piece = HasArabicChar(block) ? ReverseBlock(block) : block;
    if (rtl)
      Prepend(builder, piece);
    else
      builder += piece;
  }
  return builder;
}

// Moves a final "." in front of the number it follows when Arabic stands before that number. "YX
// 12." has two digits, so the split is at 6 - 1 - 2 = 3 and the result is "YX .12". White space
// after the "." ends up before it. A line of other form is returned unchanged.
std::u16string ArabicTextTool::DealSpacialLine(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  const std::u16string_view t = text.substr(0, end);
  if (t.size() < 2 || t.back() != u'.') return std::u16string(text);
  // Backwards from before the ".": the digits up to the first space are the number;
  // digits behind a space are passed over; any other character ends the scan.
  size_t digits = 0;
  bool pastSpace = false;
  size_t i = t.size() - 1;
  while (i > 0) {
    const char16_t c = t[--i];
    if (c >= u'0' && c <= u'9') {
      // Only the digits touching the "." are counted: in "X3 12." the 3 lies behind a space and
      // stays where it is.
      if (!pastSpace) ++digits;
    } else if (c == u' ') {
      pastSpace = true;
    } else {
      if (!IsArabicChar(c) || digits == 0) return std::u16string(text);
      const size_t k = t.size() - 1 - digits;
      std::u16string out(t.substr(0, k));
      out += text.substr(end);
      out += u'.';
      out += t.substr(k, digits);
      return out;
    }
  }
  return std::u16string(text);
}

// A non-Arabic sentence after an Arabic one: its white space swaps sides and a final
// "." or "!" moves to its front, so that it reads correctly once the line is reversed.
std::u16string ArabicTextTool::FollowArabic(std::u16string_view sentence) {
  // The text proper is [b, e). For "  ab. " that is 2 to 5; the "." rotates to the front and the
  // result is " .ab  ".
  size_t b = 0, e = sentence.size();
  while (b < e && IsWhite(sentence[b])) ++b;
  while (e > b && IsWhite(sentence[e - 1])) --e;
  if (b == e) return std::u16string(sentence);
  std::u16string core(sentence.substr(b, e - b));
  if (core.back() == u'.' || core.back() == u'!') std::rotate(core.begin(), core.end() - 1, core.end());
  std::u16string out(sentence.substr(e));
  out += core;
  out += sentence.substr(0, b);
  return out;
}

// Yields one line for each length, even an unusable one, so the number of lines matches the
// layout: a negative length gives an empty line, and one that is too long takes what is left.
// "ab\ncd" with 3 and 2 gives "ab" and "cd".
ArabicTextTool::Strings ArabicTextTool::CutLines(std::u16string_view text, const std::vector<int>& lineinfo) {
  Strings lines;
  lines.reserve(lineinfo.size());
  size_t start = 0;
  for (const int n : lineinfo) {
    const size_t rest = text.size() - start;
    // Clamped before the cast, since a negative number would turn into a huge unsigned one.
    size_t take = static_cast<size_t>(std::max(n, 0));
    if (n < 0) {
      Report("length is negative:" + std::to_string(n));
    } else if (take > rest) {
      Report("length is big:" + std::to_string(n) + " text.Length:" + std::to_string(rest) +
             " text total: " + std::to_string(text.size()));
      take = rest;
    }
    std::u16string_view line = text.substr(start, take);
    // The feed is dropped because Reverse puts its own between lines.
    if (line.size() > 1 && line.back() == u'\n') line.remove_suffix(1);
    lines.emplace_back(line);
    // Advances by the full length taken, including a feed that was dropped from the line.
    start += take;
  }
  return lines;
}

// Turns one line into visual order: nodes, then sentences, then sections, each level reversed on
// its own and put together by prepending when rtl is set.
std::u16string ArabicTextTool::ReverseLine(std::u16string_view line, bool rtl) {
  Strings sentences = GenerateSentenceListByNodeList(GenerateNodeList(line));
  try {
    // Sentences are about to change places, so a tag pair that spans several of them must first be
    // closed and reopened in each.
    PreDealTag(sentences);
  } catch (const std::exception&) {
    Report("PreDealTag exception when for sentence list.\n");
  }
  std::u16string out, part;
  out.reserve(static_cast<size_t>(S().INIT_STRING_LENGTH));
  bool prevArabic = false;
  for (const std::u16string& sentence : sentences) {
    // A sentence whose only Arabic is in a tag value is treated as Latin text.
    const bool arabic = HasArabicOutsideTags(sentence);
    part.clear();
    if (arabic) {
      Strings sections = GenerateSectionList(sentence);
      if (rtl) {
        try {
          // Needed only for rtl, where prepending the sections would otherwise put each end tag
          // before its start tag.
          SwapTag(sections);
        } catch (const std::exception&) {
          Report("SwapTag exception when for sentence list.\n");
        }
      }
      for (const std::u16string& section : sections) {
        if (rtl)
          Prepend(part, ReverseSection(section, rtl));
        else
          part += ReverseSection(section, rtl);
      }
    } else {
      // The adjustment depends on the neighbour, so prevArabic must still describe the previous
      // sentence at this point.
      part = rtl && prevArabic ? FollowArabic(sentence) : sentence;
    }
    if (rtl)
      Prepend(out, part);
    else
      out += part;
    prevArabic = arabic;
  }
  return DealSpacialLine(out);
}

std::u16string ArabicTextTool::Reverse(std::u16string_view text, const std::vector<int>& lineinfo, bool rtl) {
  if (text.empty() || lineinfo.empty()) return {};
  Strings lines = CutLines(text, lineinfo);
  try {
    PreDealTag(lines);
  } catch (const std::exception&) {
    Report("PreDealTag exception.\n");
  }
  std::u16string result;
  // Leaves room for the text and one feed per line; repeated tags may still make the string grow.
  result.reserve(std::max(static_cast<size_t>(S().INIT_STRING_LENGTH), text.size() + lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    result += ReverseLine(lines[i], rtl);
    if (i + 1 < lines.size()) result += u'\n';
  }
  return result;
}

std::string ArabicTextTool::Reverse(std::string_view text, const std::vector<int>& lineinfo, bool rtl) {
  return base::ToUtf8(Reverse(base::ToUtf16(text), lineinfo, rtl));
}

// Each length includes the feed that ends its line, so "ab\nc" gives 3 and 1. A text ending in a
// feed gets a last length of 0.
std::string ArabicTextTool::ReverseOnly(std::string_view orgStr) {
  const std::u16string text = base::ToUtf16(orgStr);
  std::vector<int> lengths;
  size_t start = 0;
  for (size_t lf; (lf = text.find(u'\n', start)) != std::u16string::npos; start = lf + 1)
    lengths.push_back(static_cast<int>(lf + 1 - start));
  lengths.push_back(static_cast<int>(text.size() - start));
  return base::ToUtf8(Reverse(text, lengths, true));
}

namespace {

// A decimal integer with optional white space and sign around it; 0 when it does not read.
int ReadLength(std::string_view part) {
  while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
  while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (part.starts_with('+')) part.remove_prefix(1);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The whole part must be consumed and fit an int: "12x" and an overflowing number both give 0.
  return ec == std::errc() && ptr == part.data() + part.size() ? value : 0;
}

}  // namespace

// The part after the last bar counts too, so "3|2|" gives 3, 2 and 0, which adds an empty line at
// the end.
std::string ArabicTextTool::ReverseOnly(std::string_view orgStr, std::string_view lineInfo) {
  std::vector<int> lengths;
  size_t start = 0;
  for (size_t bar; (bar = lineInfo.find('|', start)) != std::string_view::npos; start = bar + 1)
    lengths.push_back(ReadLength(lineInfo.substr(start, bar - start)));
  lengths.push_back(ReadLength(lineInfo.substr(start)));
  return Reverse(orgStr, lengths, true);
}

void ArabicTextTool::SetNewStringCapacity(int capacity) {
  // The value is later cast to size_t for reserve, where a negative one would become enormous.
  if (capacity < 0) throw std::invalid_argument("[ArabicTool]capacity must not be negative");
  S().INIT_STRING_LENGTH = capacity;
}

}  // namespace kvl
