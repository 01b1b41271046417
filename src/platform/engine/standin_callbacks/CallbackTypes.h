#pragma once
// Callback types of the engine and of the base library that are taken over
// engine types, with the small engine types their signatures name that the
// engine stand-ins (platform/engine/standin) do not have.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/standin/Components.h"
#include "platform/engine/standin/Interface.h"

namespace kvl::base {

// The status of an asynchronous operation of the base library.
class AsyncResult {
 public:
  virtual ~AsyncResult() = default;
  bool IsCompleted() const { return completed; }
  bool completed = false;
};

namespace names {
inline constexpr char kAsyncCallback[] = "AsyncCallback";
}
using AsyncCallback = Callback<void(std::shared_ptr<AsyncResult>), CallbackKind<names::kAsyncCallback>>;

}  // namespace kvl::base

namespace kvl::engine {

enum class LoadSceneMode { Single, Additive };

// Padding of a rectangle, in whole units.
class RectOffset {
 public:
  RectOffset() = default;
  RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  std::string ToString() const {
    return "RectOffset (l:" + std::to_string(left) + " r:" + std::to_string(right) + " t:" + std::to_string(top) +
           " b:" + std::to_string(bottom) + ")";
  }
  int left = 0, right = 0, top = 0, bottom = 0;
};

// A physics world, by handle.
struct PhysicsScene {
  int handle = 0;
  friend bool operator==(PhysicsScene, PhysicsScene) = default;
};
struct ModifiableContactPair {
  int colliderInstanceID = 0;
  int otherColliderInstanceID = 0;
};
struct ContactPairHeader {
  int bodyInstanceID = 0;
  int otherBodyInstanceID = 0;
};
// A block of values the engine lends to a callback for its duration.
template <class T>
struct NativeArray {
  std::vector<T> items;
  int Length() const { return static_cast<int>(items.size()); }
};
template <class T>
struct NativeArrayReadOnly {
  std::vector<T> items;
  int Length() const { return static_cast<int>(items.size()); }
};

namespace names {
inline constexpr char kOnValidateInput[] = "OnValidateInput";
inline constexpr char kCameraCallback[] = "CameraCallback";
inline constexpr char kAdvertisingIdentifierCallback[] = "AdvertisingIdentifierCallback";
inline constexpr char kLogCallback[] = "LogCallback";
inline constexpr char kContactEventDelegate[] = "ContactEventDelegate";
inline constexpr char kPCMReaderCallback[] = "PCMReaderCallback";
inline constexpr char kPCMSetPositionCallback[] = "PCMSetPositionCallback";
inline constexpr char kReapplyDrivenProperties[] = "ReapplyDrivenProperties";
inline constexpr char kWindowFunction[] = "WindowFunction";
inline constexpr char kFontTextureRebuildCallback[] = "FontTextureRebuildCallback";
}  // namespace names

// EventAction, the engine's event actions, comes with the events (standin/Events.h).

// Callback types declared inside engine classes, by declaring class.
namespace nested {
template <const char* Name, class Sig>
using Kind = base::Callback<Sig, base::CallbackKind<Name>>;
namespace InputField {
// Text so far, insertion index, added character -> the character to add (0: none).
using OnValidateInput = Kind<names::kOnValidateInput, char16_t(const base::Text&, int, char16_t)>;
}
namespace Camera {
using CameraCallback = Kind<names::kCameraCallback, void(std::shared_ptr<::kvl::engine::Camera>)>;
}
namespace Application {
// Identifier, tracking enabled, error message.
using AdvertisingIdentifierCallback =
    Kind<names::kAdvertisingIdentifierCallback, void(const base::Text&, bool, const base::Text&)>;
using LogCallback = Kind<names::kLogCallback, void(const base::Text&, const base::Text&, LogType)>;
}  // namespace Application
namespace Physics {
using ContactEventDelegate =
    Kind<names::kContactEventDelegate, void(PhysicsScene, NativeArrayReadOnly<ContactPairHeader>)>;
}
namespace AudioClip {
using PCMReaderCallback = Kind<names::kPCMReaderCallback, void(const std::vector<float>&)>;
using PCMSetPositionCallback = Kind<names::kPCMSetPositionCallback, void(int)>;
}  // namespace AudioClip
namespace RectTransform {
using ReapplyDrivenProperties =
    Kind<names::kReapplyDrivenProperties, void(std::shared_ptr<::kvl::engine::RectTransform>)>;
}
namespace GUI {
using WindowFunction = Kind<names::kWindowFunction, void(int)>;
}
namespace Font {
using FontTextureRebuildCallback = Kind<names::kFontTextureRebuildCallback, void()>;
}
}  // namespace nested

}  // namespace kvl::engine
