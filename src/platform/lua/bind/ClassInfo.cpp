#include "platform/lua/bind/ClassInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace kvl::lua {

namespace {

struct ClassMap {
  std::mutex mutex;
  std::unordered_map<std::type_index, ClassInfo*> byType;
};

ClassMap& Classes() {
  static ClassMap* map = new ClassMap;  // lives for the process, like the descriptors
  return *map;
}

// The C++ name with "::" shown as ".", for classes never named.
std::string CxxName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const std::string_view cxx = status == 0 && raw ? raw : type.name();
  std::string name;
  for (size_t i = 0; i < cxx.size(); ++i) {
    const bool scope = cxx[i] == ':' && i + 1 < cxx.size() && cxx[i + 1] == ':';
    name += scope ? '.' : cxx[i];
    i += scope ? 1 : 0;
  }
  std::free(raw);
  return name;
}

}  // namespace

std::string ClassInfo::PrintableName() const {
  if (named_.load(std::memory_order_acquire)) return fullName_;
  return CxxName(*type_);
}

void ClassInfo::SetNames(std::string_view name, std::string_view ns) {
  if (named_.load(std::memory_order_acquire)) return;  // the first naming stays
  std::lock_guard lock(mutex_);
  if (named_.load(std::memory_order_relaxed)) return;
  name_ = name;
  fullName_ = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
  named_.store(true, std::memory_order_release);
}

void ClassInfo::SetBase(const ClassInfo* base, Cast toBase) {
  if (base_.load(std::memory_order_acquire)) return;  // the first link stays
  std::lock_guard lock(mutex_);
  if (base_.load(std::memory_order_relaxed)) return;
  toBase_ = toBase;
  base_.store(base, std::memory_order_release);
}

void ClassInfo::AddChild(const ClassInfo* child, Cast fromParent) {
  std::lock_guard lock(mutex_);
  for (const Child& c : children_)
    if (c.info == child) return;
  children_.push_back({child, fromParent});
}

std::vector<ClassInfo::Child> ClassInfo::children() const {
  std::lock_guard lock(mutex_);
  return children_;
}

namespace detail {

const ClassInfo* FindClass(const std::type_info& type) {
  ClassMap& map = Classes();
  std::lock_guard lock(map.mutex);
  auto it = map.byType.find(std::type_index(type));
  return it == map.byType.end() ? nullptr : it->second;
}

void AddClass(ClassInfo& info) {
  ClassMap& map = Classes();
  std::lock_guard lock(map.mutex);
  map.byType.emplace(std::type_index(info.type()), &info);
}

ClassInfo::Resolved Descend(void* p, const ClassInfo* from) {
  ClassInfo::Resolved at{p, from};
  for (bool moved = true; moved;) {
    moved = false;
    for (const ClassInfo::Child& child : at.info->children()) {
      if (void* q = child.fromParent ? child.fromParent(at.ptr) : nullptr) {
        at = {q, child.info};
        moved = true;
        break;
      }
    }
  }
  return at;
}

}  // namespace detail

}  // namespace kvl::lua
