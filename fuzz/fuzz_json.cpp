// Feeds the JSON reader arbitrary text: it returns a value or raises JsonError,
// never anything else; nesting deeper than the limit is refused, not followed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/JsonValue.h"

namespace {

// Walks the value; the depth never exceeds the reader's limit.
void Walk(const kvl::JsonValue& v, std::size_t depth) {
  if (depth > kvl::kJsonMaxDepth + 1) std::abort();
  if (const auto* t = std::get_if<kvl::JsonTablePtr>(&v)) {
    for (const std::string& key : (*t)->Keys()) Walk((*t)->Get(key), depth + 1);
  } else if (const auto* l = std::get_if<kvl::JsonListPtr>(&v)) {
    for (const kvl::JsonValue& item : **l) Walk(item, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Walk(kvl::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size)), 0);
  } catch (const kvl::JsonError&) {
  }
  return 0;
}
