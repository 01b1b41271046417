#pragma once
// Generic containers as the base library offers them to scripts: a string-keyed
// dictionary and an indexed list, with the base library's bounds checks.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvl::base::standin {

template <class V>
class Dictionary {
 public:
  // Throws std::invalid_argument for a key already present.
  void Add(const std::string& key, V value) {
    if (!items_.emplace(key, std::move(value)).second)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  }
  bool Remove(const std::string& key) { return items_.erase(key) > 0; }
  bool ContainsKey(const std::string& key) const { return items_.contains(key); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range for a missing key.
  const V& get_Item(const std::string& key) const {
    auto it = items_.find(key);
    if (it == items_.end()) throw std::out_of_range("The given key '" + key + "' was not present in the dictionary.");
    return it->second;
  }
  void set_Item(const std::string& key, V value) { items_.insert_or_assign(key, std::move(value)); }
  const std::map<std::string, V>& items() const { return items_; }

 private:
  std::map<std::string, V> items_;
};

template <class E>
class List {
 public:
  void Add(E e) { items_.push_back(std::move(e)); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range outside 0..Count-1.
  const E& get_Item(int index) const { return items_.at(Checked(index)); }
  void set_Item(int index, E e) { items_.at(Checked(index)) = std::move(e); }
  void RemoveAt(int index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
  const std::vector<E>& items() const { return items_; }

 private:
  size_t Checked(int index) const {
    if (index < 0 || index >= Count())
      throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    return static_cast<size_t>(index);
  }
  std::vector<E> items_;
};

}  // namespace kvl::base::standin
