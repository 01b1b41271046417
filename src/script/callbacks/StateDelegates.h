#pragma once
// Per-state bridge data: the adapter cache and the references waiting for
// release.  Made on first use in a state; its collection hook (the state's
// per-frame collection step) releases what removals handed over and sweeps
// cache entries whose adapters are gone.  Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/lua/LuaState.h"
#include "platform/lua/bind/LuaRef.h"
#include "script/callbacks/Adapter.h"

namespace kvl::delegates {

class StateDelegates {
 public:
  // An adapter is cached per callback type, function and self table; a callback
  // made without a self table is keyed apart from one made with an absent one.
  struct Key {
    std::type_index type;
    const void* func;
    const void* self;
    bool withSelf;
    bool operator==(const Key&) const = default;
  };

  static StateDelegates& Of(lua::LuaState& state);

  // The live adapter of key (holding that very function and table), else null.
  std::shared_ptr<DelegateAdapter> Find(const Key& key);
  void Insert(const Key& key, const std::shared_ptr<DelegateAdapter>& adapter);
  size_t size() const { return cache_.size(); }

  void ReleaseLater(const lua::LuaTable& table);
  void Collect();

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const {
      const size_t h = std::hash<const void*>()(k.func) * 31 + std::hash<const void*>()(k.self);
      return (h * 31 + k.type.hash_code()) ^ static_cast<size_t>(k.withSelf);
    }
  };
  void Sweep();

  std::unordered_map<Key, std::weak_ptr<DelegateAdapter>, KeyHash> cache_;
  size_t sweepAt_ = 64;
  std::vector<lua::LuaTable> tables_;
};

}  // namespace kvl::delegates
