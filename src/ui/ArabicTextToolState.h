#pragma once
// The shared working state of ArabicTextTool (private to its sources).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ArabicTextTool.h"

namespace kvl {

// A tag in UTF-16: a table entry or a tag found by a scan (fields as in TagSt).
struct ArabicTextTool::Tag {
  std::u16string start;
  std::u16string end;
  int pos = -1;
  int len = 0;
  int line = -1;
};

struct ArabicTextTool::State {
  static constexpr size_t kBuilderCapacity = 128;

  State();

  int INIT_STRING_LENGTH = static_cast<int>(kBuilderCapacity);
  std::vector<Tag> sTagList;
  bool bIsInited = false;
  std::u16string tmpBuilder;
  // Every block cut writes its blocks here, from slot 0.
  std::array<std::u16string, kMaxBlocks> tmpStrArr;
  std::u16string GenerateBlockListBuilder;
  std::u16string GenerateSentenceListByNodeListBuilder;
  std::u16string PreDealTagBuilder;
  std::u16string ReverseSectionBuilder;
  std::u16string arr;
};

namespace arabic_text {

// Writes "[ArabicTool]" + message to the engine's error log.
void Report(std::string_view message);
std::string Utf8(std::u16string_view text);

}  // namespace arabic_text

}  // namespace kvl
