#pragma once
// Interface elements beyond Graphic, Image and Text: selectables, layout,
// masks and mesh effects.  They keep their settings and events; layout and
// masking are not computed by the headless canvas.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/standin/Events.h"

namespace kvl::engine::standin {

class MaskableGraphic : public Graphic {
 public:
  using AbstractComponent = MaskableGraphic;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "MaskableGraphic"; }
  bool maskable = true;
};

class RawImage : public MaskableGraphic {
 public:
  const char* TypeName() const override { return "RawImage"; }
  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0, 0, 1, 1};
};

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

struct Navigation {
  int mode = 3;  // automatic
};

struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite, pressedSprite, disabledSprite;
};

struct AnimationTriggers {
  std::string normalTrigger = "Normal", highlightedTrigger = "Highlighted", pressedTrigger = "Pressed",
              disabledTrigger = "Disabled";
};

struct FontData {
  int fontSize = 14;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct OptionData {
  OptionData() = default;
  explicit OptionData(std::string t) : text(std::move(t)) {}
  std::string text;
  std::shared_ptr<Sprite> image;
};

struct OptionDataList {
  std::vector<OptionData> options;
};

class Selectable : public Behaviour {
 public:
  using AbstractComponent = Selectable;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "Selectable"; }
  bool interactable = true;
  ColorBlock colors;
  Navigation navigation;
  std::shared_ptr<Graphic> targetGraphic;
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Selectable {
 public:
  const char* TypeName() const override { return "Button"; }
  ButtonClickedEvent onClick;
};

class ToggleGroup : public Behaviour {
 public:
  const char* TypeName() const override { return "ToggleGroup"; }
  bool allowSwitchOff = false;
};

class Toggle : public Selectable {
 public:
  const char* TypeName() const override { return "Toggle"; }
  std::shared_ptr<ToggleGroup> group;
  ToggleEvent onValueChanged;
  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void set_isOn(bool value);

 private:
  bool isOn_ = false;
};

class Scrollbar : public Selectable {
 public:
  const char* TypeName() const override { return "Scrollbar"; }
  float size = 0.2f;
  int numberOfSteps = 0;
  float value() const { return value_; }
  void set_value(float v);  // clamped to 0..1

 private:
  float value_ = 0;
};

class ScrollRect : public Behaviour {
 public:
  const char* TypeName() const override { return "ScrollRect"; }
  std::shared_ptr<RectTransform> content;
  std::shared_ptr<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  ScrollRectEvent onValueChanged;
  Vector2 normalizedPosition() const { return normalizedPosition_; }
  // Clamped to 0..1 on both axes; raises onValueChanged when it changes.
  void set_normalizedPosition(Vector2 p);
  void StopMovement() { velocity_ = Vector2::zero(); }
  Vector2 velocity() const { return velocity_; }

 private:
  Vector2 normalizedPosition_;
  Vector2 velocity_;
};

class Dropdown : public Selectable {
 public:
  const char* TypeName() const override { return "Dropdown"; }
  DropdownEvent onValueChanged;
  std::vector<OptionData> options;
  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when it changes.
  void set_value(int v);
  void AddOption(std::string text) { options.emplace_back(std::move(text)); }
  void ClearOptions();

 private:
  int value_ = 0;
};

class InputField : public Selectable {
 public:
  const char* TypeName() const override { return "InputField"; }
  int characterLimit = 0;  // 0: no limit
  SubmitEvent onEndEdit;
  OnChangeEvent onValueChanged;
  const std::string& text() const { return text_; }
  // Cut to characterLimit code points; raises onValueChanged when it changes.
  void set_text(std::string value);

 private:
  std::string text_;
};

class Mask : public Behaviour {
 public:
  const char* TypeName() const override { return "Mask"; }
  bool showMaskGraphic = true;
};

class RectMask2D : public Behaviour {
 public:
  const char* TypeName() const override { return "RectMask2D"; }
};

class LayoutElement : public Behaviour {
 public:
  const char* TypeName() const override { return "LayoutElement"; }
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Behaviour {
 public:
  using AbstractComponent = LayoutGroup;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "LayoutGroup"; }
  TextAnchor childAlignment = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  using AbstractComponent = HorizontalOrVerticalLayoutGroup;  // a base: scripts cannot add it by type
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  const char* TypeName() const override { return "GridLayoutGroup"; }
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  int constraintCount = 2;
};

class ContentSizeFitter : public Behaviour {
 public:
  const char* TypeName() const override { return "ContentSizeFitter"; }
  int horizontalFit = 0;  // unconstrained
  int verticalFit = 0;
};

class AspectRatioFitter : public Behaviour {
 public:
  const char* TypeName() const override { return "AspectRatioFitter"; }
  float aspectRatio = 1;
};

class BaseMeshEffect : public Behaviour {
 public:
  using AbstractComponent = BaseMeshEffect;  // a base: scripts cannot add it by type
  const char* TypeName() const override { return "BaseMeshEffect"; }
};

class Shadow : public BaseMeshEffect {
 public:
  const char* TypeName() const override { return "Shadow"; }
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
};

class Outline : public Shadow {
 public:
  const char* TypeName() const override { return "Outline"; }
};

class PositionAsUV1 : public BaseMeshEffect {
 public:
  const char* TypeName() const override { return "PositionAsUV1"; }
};

// The vertex stream of one graphic while its mesh is built.
class VertexHelper {
 public:
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  void AddVert(Vector3 position) { vertices_.push_back(position); }
  void Clear() { vertices_.clear(); }

 private:
  std::vector<Vector3> vertices_;
};

// Layout is not computed by the headless canvas: requests are counted only.
class LayoutRebuilder {
 public:
  static void MarkLayoutForRebuild(const std::shared_ptr<RectTransform>& rect);
  static int pendingRebuilds();
};

class CanvasUpdateRegistry {
 public:
  static bool IsRebuildingLayout() { return false; }
  static bool IsRebuildingGraphics() { return false; }
};

// Static helpers of the interface layer.
class LayoutUtility {
 public:
  // A LayoutElement's preferred width (height) when it sets one, else the rectangle's size.
  static float GetPreferredWidth(const std::shared_ptr<RectTransform>& rect);
  static float GetPreferredHeight(const std::shared_ptr<RectTransform>& rect);
};

class DefaultControls {
 public:
  // New interface objects with their graphic: "Image", "Text", "RawImage".
  static std::shared_ptr<GameObject> CreateImage();
  static std::shared_ptr<GameObject> CreateText();
  static std::shared_ptr<GameObject> CreateRawImage();
};

class MaskUtilities {
 public:
  static bool IsDescendantOrSelf(const std::shared_ptr<Transform>& father, const std::shared_ptr<Transform>& child);
};

class Clipping {
 public:
  // The overlap of two rectangles (empty at a's position when they do not meet).
  static Rect Intersect(Rect a, Rect b);
};

}  // namespace kvl::engine::standin
