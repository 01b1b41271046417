#include "core/JsonValue.h"

#include <nlohmann/json.hpp>

namespace kvl {

namespace {

const JsonValue kNothing = nullptr;

// Builds the native tree straight from the reader's events, with no intermediate
// document, and bounds the nesting so that neither building nor freeing recurses deeply.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  JsonValue TakeResult() { return std::move(root_); }

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(static_cast<double>(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(static_cast<double>(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
  bool string(json::string_t& v) { return Put(std::move(v)); }
  bool binary(json::binary_t&) { return false; }  // never produced from JSON text

  bool start_object(std::size_t) { return Open(std::make_shared<JsonTable>()); }
  bool start_array(std::size_t) { return Open(std::make_shared<JsonList>()); }
  bool key(json::string_t& k) {
    frames_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string_view msg = ex.what();
    // Drop the reader's "[json.exception...] " tag; the rest says what and where.
    if (auto pos = msg.find("] "); !msg.empty() && msg.front() == '[' && pos != msg.npos)
      msg.remove_prefix(pos + 2);
    throw JsonError("StrToJson: " + std::string(msg));
  }

 private:
  struct Frame {
    JsonTablePtr table;  // one of table / list is set
    JsonListPtr list;
    std::string key;
  };

  bool Put(JsonValue v) {
    if (frames_.empty())
      root_ = std::move(v);
    else if (Frame& f = frames_.back(); f.table)
      f.table->Set(std::move(f.key), std::move(v));
    else
      f.list->Add(std::move(v));
    return true;
  }

  template <class Container>
  bool Open(std::shared_ptr<Container> c) {
    if (frames_.size() >= kJsonMaxDepth)
      throw JsonError("StrToJson: nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    Put(c);
    Frame f;
    if constexpr (std::is_same_v<Container, JsonTable>)
      f.table = std::move(c);
    else
      f.list = std::move(c);
    frames_.push_back(std::move(f));
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  JsonValue root_;
  std::vector<Frame> frames_;
};

}  // namespace

const JsonValue& JsonTable::Get(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? kNothing : it->second;
}

bool JsonTable::ContainsKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::vector<std::string> JsonTable::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [k, v] : entries_) keys.push_back(k);
  return keys;
}

// A repeated key keeps the last value, as a reader assigning key by key would.
void JsonTable::Set(std::string key, JsonValue value) { entries_.insert_or_assign(std::move(key), std::move(value)); }

const JsonValue& JsonList::Get(std::size_t index) const {
  if (index >= items_.size())
    throw std::out_of_range("JsonList index " + std::to_string(index) + " out of range (count " +
                            std::to_string(items_.size()) + ")");
  return items_[index];
}

JsonValue ParseJson(std::string_view text) {
  TreeBuilder builder;
  nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  return builder.TakeResult();
}

}  // namespace kvl
