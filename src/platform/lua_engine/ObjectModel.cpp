/*
 * Implements the script functions that create scene objects, add and find components, and clone
 * hierarchies. Each Impl function first turns its Lua arguments into class descriptors or a
 * component query, then works on the engine objects and pushes the result. Searches share one
 * matching routine and differ in which objects they walk. Cloning runs in two passes: the first
 * builds the tree and records which copy belongs to which original, the second copies variables
 * through the bound getters and setters and redirects references into the tree. Failures are
 * thrown as C++ exceptions, and the Guarded entries at the end are what other code binds.
 */
#include "platform/lua_engine/ObjectModel.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/NativeArray.h"
#include "platform/lua/bind/Readers.h"
#include "platform/lua/bind/Shapes.h"
#include "platform/lua/bind/TypeObject.h"

namespace kvl::lua {

namespace {

using engine::Component;
using engine::GameObject;
using ComponentList = std::vector<std::shared_ptr<Component>>;

// ---------------------------------------------------------------- classes

// Whether the class of `info` is B or derived from it: the class's typed throw is the
// run-time base test for a class known only by its descriptor.
template <class B>
bool DerivesFrom(const ClassInfo& info) {
  // A handler for B* also catches a pointer to a class publicly derived from B, so the language
  // does the base test without needing an instance. Any other thrown type gives false.
  try {
    info.throwNull();
  } catch (B*) {
    return true;
  } catch (...) {
  }
  return false;
}

// What the object model asks of a class, worked out once and kept in its descriptor.
enum ClassFacts : unsigned { kFactsKnown = 1, kComponent = 2, kTransform = 4 };

// kFactsKnown tells "worked out, nothing applies" from "not worked out yet". An ordinary component
// class yields 1 | 2 = 3, Transform 1 | 2 | 4 = 7, and a class that is no component 1. Threads
// that race here repeat the work but store equal bits, so no lock is needed.
unsigned FactsOf(const ClassInfo& info) {
  unsigned facts = info.facts.load(std::memory_order_acquire);
  if (facts & kFactsKnown) return facts;
  facts = kFactsKnown | (DerivesFrom<Component>(info) ? kComponent : 0u) |
          (DerivesFrom<engine::Transform>(info) ? kTransform : 0u);
  info.facts.fetch_or(facts, std::memory_order_acq_rel);  // the same bits from every thread
  return facts;
}

bool IsComponentClass(const ClassInfo& info) { return FactsOf(info) & kComponent; }

// ---------------------------------------------------------------- queries

// A class asked for: by its type object, or by its registered name.
struct Query {
  // When set, this decides the match and the name is ignored; when null, the name is compared
  // instead.
  const ClassInfo* type = nullptr;
  std::string name;
};

[[noreturn]] void ThrowNotComponent(const ClassInfo& info) {
  throw std::invalid_argument(info.PrintableName() + " is not a component class");
}

const ClassInfo& ReadType(lua_State* L, int idx) {
  if (TypeObject* t = ToObject<TypeObject>(L, idx)) return t->info();
  detail::ThrowExpectedObject(L, idx, "Type");
}

// The exact lua_type test keeps numbers from passing as names, which lua_isstring would allow. A
// type object must describe a component class or the call throws, while a name is not checked at
// all: an unknown one simply matches nothing.
Query ReadQuery(lua_State* L, int idx, bool byName) {
  if (byName && lua_type(L, idx) == LUA_TSTRING) return {nullptr, lua_tostring(L, idx)};
  if (TypeObject* t = ToObject<TypeObject>(L, idx)) {
    if (!IsComponentClass(t->info())) ThrowNotComponent(t->info());
    return {&t->info(), {}};
  }
  detail::ThrowExpectedObject(L, idx, byName ? "Type or string" : "Type");
}

// Walks from the given class up through its bases, so asking for a base class by name also finds
// components of derived classes. Either the short or the full name will do.
bool NamedOnChain(const ClassInfo* info, const std::string& name) {
  if (name.empty()) return false;  // classes never named match no name
  for (; info; info = info->base())
    if (info->name() == name || info->fullName() == name) return true;
  return false;
}

bool Matches(const Query& q, Component& c) {
  if (q.type) return q.type->fromLive(&c) != nullptr;
  const ClassInfo::Resolved at = Class<Component>().resolve(&c);
  if (NamedOnChain(at.info, q.name)) return true;
  // A class made known without its base: its registered ancestors by dynamic casts.
  const ClassInfo::Resolved up = detail::Descend(static_cast<Component*>(&c), &Class<Component>());
  // If the second lookup ends at the same descriptor, its chain has already failed, so it is not
  // walked again.
  return up.info != at.info && NamedOnChain(up.info, q.name);
}

// Appends to the list without clearing it. With firstOnly set, a list that already holds a match
// is left alone, which lets callers pass the same list for several objects and stop at the first
// hit. Components that are no longer alive are skipped before matching.
void Collect(const GameObject& go, const Query& q, ComponentList& out, bool firstOnly) {
  for (const auto& c : go.components()) {
    if (firstOnly && !out.empty()) return;
    if (engine::Object::IsAlive(c) && Matches(q, *c)) out.push_back(c);
  }
}

// ---------------------------------------------------------------- pushes

void PushComponent(lua_State* L, const std::shared_ptr<Component>& c) { PushObject(L, c); }

// No match is an ordinary result here: the script gets nil, not an error.
int PushFirst(lua_State* L, const ComponentList& found) {
  if (found.empty()) {
    lua_pushnil(L);
  } else {
    PushComponent(L, found.front());
  }
  return 1;
}

int PushAll(lua_State* L, ComponentList found) {
  PushArray(L, NativeArray<std::shared_ptr<Component>>::Of(std::move(found)));
  return 1;
}

// ---------------------------------------------------------------- objects of calls

// Argument 1: a scene object, or a component standing for its object.
GameObject& SelfObject(lua_State* L) {
  engine::Object* self = ReadSelf<engine::Object>(L);
  if (auto* go = dynamic_cast<GameObject*>(self)) return *go;
  // A component without a scene object cannot stand for one, so it falls through to the same error
  // as a wrong type.
  if (auto* c = dynamic_cast<Component*>(self); c && c->gameObjectRaw()) return *c->gameObjectRaw();
  detail::ThrowExpectedObject(L, 1, "engine.GameObject or engine.Component");
}

// Both bounds are inclusive: with 2 and 3, calls with one or four arguments throw a CountError
// holding the number received.
void RequireCounts(lua_State* L, int min, int max) {
  const int n = lua_gettop(L);
  if (n < min || n > max) throw CountError(n);
}

// An omitted argument counts as false; the reader runs only when the script passed something at
// this index.
bool ReadIncludeInactive(lua_State* L, int idx) { return lua_gettop(L) >= idx && Arg<bool>::Read(L, idx); }

// ---------------------------------------------------------------- adding

std::shared_ptr<Component> AddOfClass(GameObject& go, const ClassInfo& info) {
  // The caller must have checked the class with AddRefusal or CheckAddable first, because
  // info.make is called here without testing that it is set.
  return go.AddComponentMadeBy([&info] { return std::dynamic_pointer_cast<Component>(info.make()); });
}

// Why scripts cannot add a component of this class, or null when they can.
const char* AddRefusal(const ClassInfo& info) {
  // The order of the tests picks the message: a Transform class is refused for being a Transform
  // even if it has a make function, and a class without one gives its own reason when it has any.
  const unsigned facts = FactsOf(info);
  if (!(facts & kComponent)) return "it is not a component";
  if (facts & kTransform) return "every object has exactly one Transform, made with it";
  if (!info.make) return info.makeRefusal ? info.makeRefusal : "it cannot be made";
  return nullptr;
}

void CheckAddable(const ClassInfo& info) {
  if (const char* refusal = AddRefusal(info))
    throw std::invalid_argument("cannot add " + info.PrintableName() + ": " + refusal);
}

// Compares descriptors for identity, so only these two classes count. Another class derived from
// Transform is not accepted here and goes on to CheckAddable, which refuses it.
bool IsTransformKind(const ClassInfo& info) {
  return &info == &Class<engine::Transform>() || &info == &Class<engine::RectTransform>();
}

int NewGameObjectImpl(lua_State* L) {
  const int n = lua_gettop(L);
  std::string name = n >= 1 ? Arg<std::string>::Read(L, 1) : std::string();
  // A missing or nil name gets the default, but an empty string given by the script is kept as it
  // is.
  if (n == 0 || lua_isnil(L, 1)) name = "New Game Object";
  std::vector<const ClassInfo*> classes;
  bool ui = false;
  // All classes are read and checked before the object is created, so a bad argument leaves no
  // half-built object in the scene. Transform kinds only choose the sort of object: for a name
  // followed by RectTransform and one component class, ui becomes true and classes holds one
  // entry. A class listed twice is added twice.
  for (int i = 2; i <= n; ++i) {
    const ClassInfo& info = ReadType(L, i);
    if (IsTransformKind(info)) {
      ui = ui || &info == &Class<engine::RectTransform>();
      continue;
    }
    CheckAddable(info);
    classes.push_back(&info);
  }
  auto go = ui ? GameObject::CreateUI(std::move(name)) : GameObject::Create(std::move(name));
  for (const ClassInfo* info : classes) AddOfClass(*go, *info);
  PushObject(L, go);
  return 1;
}

int AddComponentImpl(lua_State* L) {
  detail::RequireCount(L, 2);
  GameObject& go = SelfObject(L);
  const ClassInfo& info = ReadType(L, 2);
  // Must come before AddOfClass, which relies on the class being addable.
  CheckAddable(info);
  PushComponent(L, AddOfClass(go, info));
  return 1;
}

// ---------------------------------------------------------------- finding

int GetComponentImpl(lua_State* L) {
  detail::RequireCount(L, 2);
  GameObject& go = SelfObject(L);
  const Query q = ReadQuery(L, 2, true);
  ComponentList found;
  Collect(go, q, found, true);
  return PushFirst(L, found);
}

int GetComponentsImpl(lua_State* L) {
  detail::RequireCount(L, 2);
  GameObject& go = SelfObject(L);
  const Query q = ReadQuery(L, 2, true);
  ComponentList found;
  Collect(go, q, found, false);
  return PushAll(L, std::move(found));
}

// Shared by the single and the plural form. The optional third argument decides whether inactive
// objects are included; firstOnly ends the loop once one match is held.
ComponentList InChildren(lua_State* L, bool firstOnly) {
  RequireCounts(L, 2, 3);
  GameObject& go = SelfObject(L);
  const Query q = ReadQuery(L, 2, true);
  const bool includeInactive = ReadIncludeInactive(L, 3);
  ComponentList found;
  // The engine's walk: this object, then its descendants depth first.
  for (const auto& c : go.GetComponentsInChildren<Component>(includeInactive)) {
    if (firstOnly && !found.empty()) break;
    if (engine::Object::IsAlive(c) && Matches(q, *c)) found.push_back(c);
  }
  return found;
}

int GetComponentInChildrenImpl(lua_State* L) { return PushFirst(L, InChildren(L, true)); }
int GetComponentsInChildrenImpl(lua_State* L) { return PushAll(L, InChildren(L, false)); }

int GetComponentInParentImpl(lua_State* L) {
  detail::RequireCount(L, 2);
  GameObject& go = SelfObject(L);
  const Query q = ReadQuery(L, 2, true);
  ComponentList found;
  // Starts at the object itself and climbs towards the root, stopping at the nearest object with a
  // match. Activity is not tested on the way.
  for (engine::Transform* t = &go.transform(); t && found.empty(); t = t->parentRaw())
    if (GameObject* o = t->gameObjectRaw()) Collect(*o, q, found, true);
  return PushFirst(L, found);
}

// Goes through the objects in the order FindAll gives them; with firstOnly the first match in that
// order wins.
ComponentList InScenes(const Query& q, bool firstOnly) {
  ComponentList found;
  for (const auto& go : GameObject::FindAll()) {
    Collect(*go, q, found, firstOnly);
    if (firstOnly && !found.empty()) break;
  }
  return found;
}

int FindObjectOfTypeImpl(lua_State* L) {
  detail::RequireCount(L, 1);
  // Passing false makes a type object mandatory, so class names are not accepted by the two
  // scene-wide searches.
  return PushFirst(L, InScenes(ReadQuery(L, 1, false), true));
}

int FindObjectsOfTypeImpl(lua_State* L) {
  detail::RequireCount(L, 1);
  return PushAll(L, InScenes(ReadQuery(L, 1, false), false));
}

// ---------------------------------------------------------------- cloning

struct Clone {
  // Keys are only compared by address. They are stored as engine::Object pointers, and lookups
  // must use that same base type to find them.
  std::unordered_map<const engine::Object*, std::shared_ptr<engine::Object>> copies;  // original -> copy
  // Holds just the components that were really copied. The shared pointers keep both sides in
  // memory while getters and setters run.
  std::vector<std::pair<std::shared_ptr<Component>, std::shared_ptr<Component>>> components;
};

void CopyPlacement(const engine::Transform& from, engine::Transform& to) {
  to.set_localPosition(from.localPosition());
  to.set_localRotation(from.localRotation());
  to.set_localScale(from.localScale());
  auto* fromRect = dynamic_cast<const engine::RectTransform*>(&from);
  auto* toRect = dynamic_cast<engine::RectTransform*>(&to);
  // Size and pivot exist only on rect transforms, so they are copied only when both sides are one.
  if (fromRect && toRect) {
    toRect->set_sizeDelta(fromRect->sizeDelta());
    toRect->set_pivot(fromRect->pivot());
  }
}

// Makes the copy of `src` and of its children below `parent` (a root when null),
// with components of the same classes; variables are copied afterwards.
std::shared_ptr<GameObject> CopyTree(const GameObject& src, const std::shared_ptr<engine::Transform>& parent,
                                     std::string name, bool root, Clone& clone) {
  // The kind of transform is fixed when the object is created, so it has to be known before
  // choosing the factory.
  const bool ui = dynamic_cast<const engine::RectTransform*>(&src.transform()) != nullptr;
  auto go = ui ? GameObject::CreateUI(std::move(name)) : GameObject::Create(std::move(name));
  // The copy's root stays inactive until every part is in place, so nothing wakes early.
  go->SetActive(root ? false : src.activeSelf());
  go->set_tag(src.tag());
  go->set_layer(src.layer());
  CopyPlacement(src.transform(), go->transform());
  if (parent) go->transform().SetParent(parent, false);
  // The object and its transform are recorded as well as its components, since a variable may
  // refer to any of them.
  clone.copies[&src] = go;
  clone.copies[&src.transform()] = go->transform_ptr();
  for (const auto& c : src.components()) {
    // The new object already has its transform from creation; adding another would break the rule
    // of one per object.
    if (c.get() == &src.transform() || !engine::Object::IsAlive(c)) continue;
    const ClassInfo::Resolved at = Class<Component>().resolve(c.get());
    // The descriptor must be for the component's exact dynamic type. If only a base class is
    // known, making a copy from it would silently give a base object, so the component is left out
    // with a warning.
    if (at.info->type() != typeid(*c) || AddRefusal(*at.info)) {
      engine::Debug::LogWarning("Instantiate: the copy of " + src.name() + " has no " + c->TypeName() +
                                ": its class cannot be added by scripts");
      continue;
    }
    auto copy = AddOfClass(*go, *at.info);
    clone.copies[c.get()] = copy;
    clone.components.emplace_back(c, std::move(copy));
  }
  const engine::Transform& t = src.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    auto child = t.GetChild(i);
    if (GameObject* o = child->gameObjectRaw(); o && !o->IsBeingDestroyed())
      CopyTree(*o, go->transform_ptr(), o->name(), false, clone);
  }
  return go;
}

// A value on the stack top that is an object of the original hierarchy becomes its copy.
void MapToCopy(lua_State* L, const Clone& clone) {
  // Plain values, objects that are not engine objects and objects outside the copied tree stay on
  // the stack unchanged, so the copy shares such references with the original. In every case the
  // stack height is the same on return.
  ObjectBox* box = ToObjectBox(L, -1);
  auto* o = box ? dynamic_cast<engine::Object*>(detail::LiveObjectOf(*box)) : nullptr;
  if (!o) return;
  auto it = clone.copies.find(o);
  if (it == clone.copies.end()) return;
  lua_pop(L, 1);
  PushObject(L, it->second);
}

struct Variable {
  std::string name;
  lua_CFunction get;
  lua_CFunction set;
};

// The writable variables of the class table at `cls` and its script bases, base
// classes first; a name is taken from the most derived class that has it.
std::vector<Variable> WritableVariables(lua_State* L, int cls) {
  std::vector<Variable> out;
  std::unordered_set<std::string> seen;
  const int top = lua_gettop(L);
  lua_pushvalue(L, cls);
  // Each round keeps the current class table at level, with its setters and getters just above.
  // The loop ends at a base that is not a table, and the depth limit stops a chain that loops back
  // on itself.
  for (int depth = 0; depth < 64 && lua_istable(L, -1); ++depth) {
    const int level = lua_gettop(L);
    lua_pushlightuserdata(L, &detail::kSettersKey);
    lua_rawget(L, level);
    lua_pushlightuserdata(L, &detail::kGettersKey);
    lua_rawget(L, level);
    const int setters = level + 1, getters = level + 2;
    std::vector<Variable> here;
    if (lua_istable(L, setters) && lua_istable(L, getters)) {
      lua_pushnil(L);
      while (lua_next(L, setters)) {
        // The type test comes before lua_tostring because converting a numeric key in place would
        // confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
          std::string name = lua_tostring(L, -2);
          lua_pushvalue(L, -2);
          lua_rawget(L, getters);
          // The getter is now on top with the setter below it, hence -1 and -2. Insertion into
          // seen fails when a more derived class already claimed the name.
          if (lua_iscfunction(L, -1) && seen.insert(name).second)
            here.push_back({std::move(name), lua_tocfunction(L, -1), lua_tocfunction(L, -2)});
          lua_pop(L, 1);
        } else if (lua_type(L, -2) == LUA_TSTRING) {
          seen.insert(lua_tostring(L, -2));  // read-only here hides a base's setter
        }
        // Drops the value but leaves the key, which lua_next needs to continue.
        lua_pop(L, 1);
      }
    }
    // The walk goes from derived to base, so inserting at the front puts base variables first in
    // the result.
    out.insert(out.begin(), here.begin(), here.end());
    lua_settop(L, level);
    lua_pushlightuserdata(L, &detail::kBaseKey);
    lua_rawget(L, level);
    // Removing the old class table lets the base slide down into its slot for the next round.
    lua_remove(L, level);
  }
  lua_settop(L, top);
  return out;
}

// Copies the script-visible variables of each original component to its copy.
void CopyVariables(lua_State* L, const Clone& clone) {
  const int top = lua_gettop(L);
  for (const auto& [from, to] : clone.components) {
    PushComponent(L, from);
    PushComponent(L, to);
    const int src = top + 1, dst = top + 2;
    if (lua_isnil(L, src) || lua_isnil(L, dst) || !lua_getmetatable(L, dst)) {
      lua_settop(L, top);
      continue;
    }
    // The metatable pushed above is the class table of the copy, so the list follows the copy's
    // class and its bases.
    for (const Variable& v : WritableVariables(L, lua_gettop(L))) {
      if (v.name == "name") continue;  // a component's name is its object's
      lua_pushcfunction(L, v.get);
      lua_pushvalue(L, src);
      lua_pushstring(L, v.name.c_str());
      // The getter takes the object and the variable name. A protected call confines an error to
      // this one variable, and the others are still copied.
      bool ok = lua_pcall(L, 2, 1, 0) == 0;
      if (ok) {
        MapToCopy(L, clone);
        lua_pushcfunction(L, v.set);
        // The inserts build the setter's call under the value: the stack goes from value to
        // setter, value, then setter, copy, value, and last setter, copy, name, value.
        lua_insert(L, -2);
        lua_pushvalue(L, dst);
        lua_insert(L, -2);
        lua_pushstring(L, v.name.c_str());
        lua_insert(L, -2);
        ok = lua_pcall(L, 3, 0, 0) == 0;
      }
      if (!ok) {
        // A failed call leaves its error value on the stack. It may be something other than a
        // string, in which case lua_tostring gives null.
        const char* why = lua_tostring(L, -1);
        engine::Debug::LogWarning("Instantiate: " + std::string(from->TypeName()) + "." + v.name +
                                  " was not copied: " + (why ? why : "?"));
        lua_pop(L, 1);
      }
    }
    lua_settop(L, top);
  }
}

int InstantiateImpl(lua_State* L) {
  RequireCounts(L, 1, 2);
  engine::Object* original = ToObject<engine::Object>(L, 1);
  if (!original) detail::ThrowExpectedObject(L, 1, "engine.Object");
  if (!engine::Object::IsAlive(original)) throw std::invalid_argument("cannot instantiate a destroyed object");
  std::shared_ptr<engine::Transform> parent;
  if (lua_gettop(L) >= 2) parent = Arg<std::shared_ptr<engine::Transform>>::Read(L, 2);
  if (parent && !engine::Object::IsAlive(parent)) throw std::invalid_argument("cannot instantiate under a destroyed parent");
  auto* srcObject = dynamic_cast<GameObject*>(original);
  if (!srcObject) {
    if (auto* c = dynamic_cast<Component*>(original)) srcObject = c->gameObjectRaw();
  }
  // Reached for engine objects that are neither scene objects nor components, and for components
  // without a scene object.
  if (!srcObject) {
    ObjectBox* box = ToObjectBox(L, 1);
    throw std::invalid_argument("cannot instantiate " + box->h.info->PrintableName() +
                                ": only scene objects and components are copied");
  }
  Clone clone;
  auto copy = CopyTree(*srcObject, parent, srcObject->name() + "(Clone)", true, clone);
  // The tree was copied with local values, which mean something else once the original's parent is
  // gone. An original at local x 1 under an unrotated, unscaled parent at x 5 would land at 1;
  // this puts it at 6. Scale stays the local one, and a copy with a given parent keeps its local
  // placement.
  if (!parent) {
    copy->transform().set_position(srcObject->transform().position());
    copy->transform().set_rotation(srcObject->transform().rotation());
  }
  // Runs after the whole tree exists, because a variable may refer to an object that is copied
  // later. Activation follows, so the copy wakes with its variables set.
  CopyVariables(L, clone);
  copy->SetActive(srcObject->activeSelf());
  if (original == srcObject) {
    PushObject(L, copy);
  } else {
    // The script gets the counterpart of what it passed in: a component yields the matching
    // component of the copy, or nil when that component was left out.
    auto it = clone.copies.find(original);
    if (it == clone.copies.end()) {
      lua_pushnil(L);
    } else {
      PushObject(L, it->second);
    }
  }
  return 1;
}

}  // namespace

// The Impl functions report errors by throwing, so bind these wrapped entries and not the
// functions themselves. Being constinit, they are ready before any dynamic initialization runs.
constinit const Entry NewGameObject = Guarded<&NewGameObjectImpl>;
constinit const Entry AddComponent = Guarded<&AddComponentImpl>;
constinit const Entry GetComponent = Guarded<&GetComponentImpl>;
constinit const Entry GetComponents = Guarded<&GetComponentsImpl>;
constinit const Entry GetComponentInChildren = Guarded<&GetComponentInChildrenImpl>;
constinit const Entry GetComponentsInChildren = Guarded<&GetComponentsInChildrenImpl>;
constinit const Entry GetComponentInParent = Guarded<&GetComponentInParentImpl>;
constinit const Entry Instantiate = Guarded<&InstantiateImpl>;
constinit const Entry FindObjectOfType = Guarded<&FindObjectOfTypeImpl>;
constinit const Entry FindObjectsOfType = Guarded<&FindObjectsOfTypeImpl>;

}  // namespace kvl::lua
