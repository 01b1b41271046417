#pragma once
// Arabic text for a renderer that draws every line left to right.
//
//   Convert  shapes each Arabic run into contextual presentation forms; the text stays in
//            logical order and nothing else changes.  A text without Arabic gives "".
//   Reverse  after layout has cut the shaped text into lines, writes each line in visual
//            order: Arabic runs right to left, Latin words and numbers left to right
//            inside, brackets and quotes that touch Arabic going with it (mirrored), and
//            the rich-text tags of the tag table balanced within every line around the
//            characters they wrapped.  A tag moves as a whole: its value is never cut,
//            turned or mirrored, and Arabic inside it does not count as text.
//
// Positions and lengths count UTF-16 code units.  The UTF-8 overloads convert at the
// edge (ill-formed UTF-8 becomes U+FFFD).  A NUL ends the run it is in: what follows it
// in that run is dropped.
//
// Unbalanced tags and unusable line lengths are reported to the engine's error log with
// the prefix "[ArabicTool]" and never fail a call.  One cut into more than 1024 blocks
// (runs of one class) throws std::length_error.
//
// Main thread only: every operation shares one static scratch (the tag table, the block
// array, the builders), so nothing here is reentrant or thread-safe.
#include <string>
#include <string_view>
#include <vector>

#include "ui/TagSt.h"

namespace kvl {

class ArabicTextTool {
 public:
  static constexpr int kMaxBlocks = 1024;

  // A text without Arabic characters (the empty one included) gives "".
  static std::u16string Convert(std::u16string_view text);
  static std::string Convert(std::string_view text);

  // lineinfo: the length of each line in order; characters after their sum belong to no
  // line.  rtl false keeps the order of runs and only reverses Arabic runs inside.
  static std::u16string Reverse(std::u16string_view text, const std::vector<int>& lineinfo, bool rtl);
  static std::string Reverse(std::string_view text, const std::vector<int>& lineinfo, bool rtl);

  // Reverse with lines cut at line feeds.
  static std::string ReverseOnly(std::string_view orgStr);
  // Reverse with the lengths "n|n|..."; a part that is not a number counts as 0.
  static std::string ReverseOnly(std::string_view orgStr, std::string_view lineInfo);

  static bool IsArabicChar(char16_t code);
  static bool HasArabicChar(std::u16string_view str);
  static bool HasArabicChar(std::string_view str);

  // The code units in reverse order.
  static std::u16string ReverseString(std::u16string_view input);

  // The first tag of the table at or after startPos (UTF-16 units of str).
  static bool FindNextTag(std::u16string_view str, int startPos, TagSt& outTag, TagType& tagType);
  static bool FindNextTag(std::string_view str, int startPos, TagSt& outTag, TagType& tagType);

  // Appends a tag pair: startTag must begin with "<", endTag with "</" and end with ">",
  // and neither may already be part of an entry.  Entries are never removed.
  static bool AddCustomTag(std::string_view startTag, std::string_view endTag);

  // Reserve of the builders that later Reverse calls create; throws
  // std::invalid_argument for a negative capacity.
  static void SetNewStringCapacity(int capacity);

 private:
  struct Tag;
  struct State;
  using Strings = std::vector<std::u16string>;

  static State& S();
  static const std::vector<Tag>& TagList();
  static void Init();

  static int GenerateBlockList(std::u16string_view s, bool isLinkPunction, bool isConvertPunctuation);
  static bool IsArabicCharAfterSpace(std::u16string_view s, size_t i);
  static Strings GenerateSectionList(std::u16string_view text);
  static Strings GenerateNodeList(std::u16string_view line);
  static Strings GenerateSentenceListByNodeList(const Strings& nodes);
  static bool BeginsTagText(std::u16string_view at);
  static bool IsTagSection(std::u16string_view section);
  static bool HasArabicOutsideTags(std::u16string_view text);
  static bool IsStartTag(std::u16string_view node);
  static bool IsEndTag(std::u16string_view node);
  static bool FindNextTag(std::u16string_view str, size_t startPos, Tag& outTag, TagType& tagType);
  static void PreDealTag(Strings& list);
  static void SwapTag(Strings& list);
  static std::u16string ReverseSection(std::u16string_view section, bool rtl);
  static std::u16string ReverseBlock(std::u16string_view block) { return ReverseString(block); }
  static std::u16string DealSpacialLine(std::u16string_view text);

  static Strings CutLines(std::u16string_view text, const std::vector<int>& lineinfo);
  static std::u16string ReverseLine(std::u16string_view line, bool rtl);
  static std::u16string FollowArabic(std::u16string_view sentence);
};

}  // namespace kvl
