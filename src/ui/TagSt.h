#pragma once
// A rich-text tag: a tag table entry (start text, end text) or a tag found by a scan.
#include <string>
#include <utility>

namespace kvl {

struct TagSt {
  // For a found start tag: the tag as written ("<size=20>"); for a found end tag and for
  // a table entry: the table's start text ("<size=").
  std::string start;
  // The table's end text ("</size>").
  std::string end;
  // Position and length in the scanned string, in UTF-16 code units; -1 and 0 in a table.
  int pos = -1;
  int len = 0;
  // Index of the list element the tag was found in; -1 in a table.
  int line = -1;

  TagSt() = default;
  TagSt(std::string start, std::string end, int pos, int len, int line)
      : start(std::move(start)), end(std::move(end)), pos(pos), len(len), line(line) {}
};

enum class TagType { TAG_TYPE_START, TAG_TYPE_END };

}  // namespace kvl
