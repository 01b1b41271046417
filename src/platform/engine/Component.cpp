/*
 * Implements the component base, the enabled switch and the script lifecycle. Activity changes go
 * through EngineRefresh, which compares the wanted state with what the script was last told and
 * delivers Awake, OnEnable or OnDisable to match. Routines live in a list on each script and are
 * stepped by pass number, a counter shared through the World. Callbacks can re-enter this code, so
 * flags are set before a callback runs and shared pointers keep objects alive meanwhile.
 */
#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/Internal.h"

namespace kvl::engine {

namespace {
const std::string kEmpty;

// "ns::Outer::Name<T>" -> "Name<T>".
std::string UnqualifiedName(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = status == 0 && d ? d : mangled;
  std::free(d);
  size_t end = full.find('<');
  // Searching back from the first '<' ignores any "::" inside template arguments: "ns::Box<a::B>"
  // becomes "Box<a::B>".
  size_t cut = full.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? full : full.substr(cut + 2);
}
}  // namespace

namespace detail {
void ReportCallbackFailure(const std::exception* e) {
  Debug::LogException(e ? std::string_view(e->what()) : std::string_view("unknown exception"));
}
}  // namespace detail

// --- Component ---------------------------------------------------------------

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : detachedName_; }

void Component::set_name(std::string name) {
  if (gameObject_) gameObject_->set_name(std::move(name));
}

std::shared_ptr<GameObject> Component::gameObject() const {
  return gameObject_ ? std::static_pointer_cast<GameObject>(gameObject_->shared_from_this()) : nullptr;
}

Transform& Component::transform() const {
  if (!gameObject_) throw std::logic_error("the " + std::string(TypeName()) + " component has been destroyed");
  return gameObject_->transform();
}

std::shared_ptr<Transform> Component::transform_ptr() const {
  return gameObject_ ? gameObject_->transform_ptr() : nullptr;
}

const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag() : kEmpty; }

void Component::DestroyNow() {
  if (gameObject_) {
    // The name is copied while the object is still reachable, so name() keeps working after the
    // component is detached.
    detachedName_ = gameObject_->name();
    gameObject_->RemoveComponent(this);
    gameObject_ = nullptr;
  }
  Object::DestroyNow();
}

// --- Behaviour ---------------------------------------------------------------

void Behaviour::set_enabled(bool value) {
  // Without this return, setting the same value again would trigger a needless refresh.
  if (enabled_ == value) return;
  enabled_ = value;
  EngineRefresh();
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObjectRaw() && gameObjectRaw()->activeInHierarchy();
}

// --- ScriptComponent ---------------------------------------------------------

struct ScriptComponent::Routine {
  std::uint64_t id;
  RoutineStep step;
  bool endOfFrame;
  std::uint64_t bornPass;  // first stepped in a later pass
  bool alive = true;
};

ScriptComponent::ScriptComponent() = default;
ScriptComponent::~ScriptComponent() = default;

const char* ScriptComponent::TypeName() const {
  static auto* m = new std::mutex;
  // Allocated once and not freed, so names stay usable during static destruction. Map nodes do not
  // move on insertion, so a returned c_str() stays valid as more types are added.
  static auto* names = new std::unordered_map<std::type_index, std::string>;
  std::lock_guard lock(*m);
  auto [it, fresh] = names->try_emplace(std::type_index(typeid(*this)));
  if (fresh) it->second = UnqualifiedName(typeid(*this).name());
  return it->second.c_str();
}

void ScriptComponent::EngineAttached() {
  TheWorld().scripts.push_back(std::static_pointer_cast<ScriptComponent>(shared_from_this()));
  EngineRefresh();
}

// May be called repeatedly: when nothing has changed since the last call, no callback runs. An
// inactive object postpones Awake until a later refresh finds it active.
void ScriptComponent::EngineRefresh() {
  GameObject* go = gameObjectRaw();
  if (!go || IsBeingDestroyed()) return;
  auto keep = shared_from_this();
  if (!awoken_) {
    if (!go->activeInHierarchy()) return;
    // Set before the call, so a refresh triggered from inside Awake does not run Awake again.
    awoken_ = true;
    InvokeCallback(*this, "Awake", [this] { Awake(); });
    if (IsBeingDestroyed()) return;
  }
  // Evaluated after Awake, which may have disabled the script or deactivated its object.
  bool want = isActiveAndEnabled();
  if (want && !enabledDelivered_) {
    enabledDelivered_ = true;
    // Queues the script for its start at most once, however often it is enabled and disabled
    // before then.
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      TheWorld().pendingStart.push_back(std::static_pointer_cast<ScriptComponent>(keep));
    }
    InvokeCallback(*this, "OnEnable", [this] { OnEnable(); });
  } else if (!want && enabledDelivered_) {
    enabledDelivered_ = false;
    InvokeCallback(*this, "OnDisable", [this] { OnDisable(); });
  }
}

// OnDisable comes before OnDestroy, and both run while the game object is still attached; the base
// call at the end detaches it. A script that was not awoken gets no OnDestroy.
void ScriptComponent::DestroyNow() {
  if (enabledDelivered_) {
    enabledDelivered_ = false;
    InvokeCallback(*this, "OnDisable", [this] { OnDisable(); });
  }
  if (awoken_) InvokeCallback(*this, "OnDestroy", [this] { OnDestroy(); });
  // StepRoutines may hold its own pointer to a routine while a step destroys the script, so each
  // is marked dead as well as dropped from the list.
  for (auto& r : routines_) r->alive = false;
  routines_.clear();
  TheWorld().scriptsDirty = true;
  Behaviour::DestroyNow();
}

RoutineHandle ScriptComponent::AddRoutine(RoutineStep step, bool endOfFrame) {
  if (!step) throw std::invalid_argument("StartRoutine needs a step function");
  if (IsBeingDestroyed()) throw std::logic_error("cannot start a routine on destroyed " + std::string(TypeName()));
  World& w = TheWorld();
  // Records the current pass: a routine added during pass 7 is skipped in pass 7 and first
  // eligible in pass 8.
  auto r = std::make_shared<Routine>(Routine{w.nextRoutineId++, std::move(step), endOfFrame, w.routinePass});
  routines_.push_back(r);
  return {r->id};
}

RoutineHandle ScriptComponent::StartRoutine(RoutineStep step) { return AddRoutine(std::move(step), false); }

RoutineHandle ScriptComponent::StartEndOfFrameRoutine(RoutineStep step) { return AddRoutine(std::move(step), true); }

void ScriptComponent::StopRoutine(RoutineHandle handle) {
  // Marked only: the routine list may be being stepped; dead entries go after the pass.
  for (auto& r : routines_)
    if (r->id == handle.id) r->alive = false;
}

void ScriptComponent::StopAllRoutines() {
  // Marks without erasing, so a step may call this while StepRoutines is walking the list.
  for (auto& r : routines_) r->alive = false;
}

bool ScriptComponent::IsRoutineRunning(RoutineHandle handle) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& r) { return r->alive && r->id == handle.id; });
}

void ScriptComponent::StepRoutines(bool endOfFrame) {
  const std::uint64_t pass = TheWorld().routinePass;
  auto keep = shared_from_this();
  // Index loop: steps may start routines (appended, first stepped next pass) or stop them.
  for (size_t i = 0; i < routines_.size(); ++i) {
    // Holds a copy of the pointer, since the step may grow the vector or clear it by destroying
    // the script.
    std::shared_ptr<Routine> r = routines_[i];
    if (!r->alive || r->endOfFrame != endOfFrame || r->bornPass >= pass) continue;
    // Stops without marking anything dead, so a disabled script's routines stay in the list and
    // carry on once it is enabled again.
    if (!enabledDelivered_ || IsBeingDestroyed() || IsPendingDestroy()) break;
    bool more = false;
    bool ok = InvokeCallback(*this, endOfFrame ? "EndOfFrameRoutine" : "Routine", [&] { more = r->step(); });
    // A routine ends when its step returns false or when InvokeCallback reports failure.
    if (!ok || !more) r->alive = false;
  }
  std::erase_if(routines_, [](const auto& r) { return !r->alive; });
}

bool ScriptComponent::ReceivesEvents() const {
  return awoken_ && enabledDelivered_ && !IsBeingDestroyed() && !IsPendingDestroy();
}

void ScriptComponent::SendToObject(GameObject& go, const char* callback,
                                   const std::function<void(ScriptComponent&)>& fn) {
  auto keep = go.shared_from_this();
  auto comps = go.components();  // callbacks may add or remove components
  for (const auto& c : comps) {
    auto* s = dynamic_cast<ScriptComponent*>(c.get());
    // Checked at each component's turn, so one that an earlier callback disabled or destroyed is
    // passed over.
    if (s && s->ReceivesEvents()) InvokeCallback(*s, callback, [&] { fn(*s); });
  }
}

// Calls Reset without the ReceivesEvents test, so it also reaches scripts that are inactive or not
// yet awoken.
void EditorReset(ScriptComponent& c) {
  InvokeCallback(c, "Reset", [&] { c.Reset(); });
}

std::vector<std::shared_ptr<ScriptComponent>> ScriptComponent::Live() {
  std::vector<std::shared_ptr<ScriptComponent>> out;
  for (const auto& s : TheWorld().LiveScripts())
    if (!s->IsBeingDestroyed()) out.push_back(s);
  return out;
}

}  // namespace kvl::engine
