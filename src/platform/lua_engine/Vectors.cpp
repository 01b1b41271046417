#include "platform/lua_engine/Vectors.h"

#include <cstdio>
#include <string>

#include "platform/lua/bind/Keys.h"
#include "platform/lua/bind/Registrar.h"
#include "platform/lua/bind/Shapes.h"

namespace kvl::lua {

using engine::Bounds;
using engine::Color;
using engine::LayerMask;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

std::string Format(const char* pattern, float a, float b, float c = 0, float d = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b, c, d);
  return buf;
}

// ---------------------------------------------------------------- Vector2

Vector2 MakeV2(float x, float y) { return {x, y}; }
Vector2 AddV2(Vector2 a, Vector2 b) { return a + b; }
Vector2 SubV2(Vector2 a, Vector2 b) { return a - b; }
Vector2 NegV2(Vector2 a, Vector2) { return -a; }  // Lua hands unary minus its operand twice
Vector2 MulV2(Vector2 a, float s) { return a * s; }
Vector2 MulSV2(float s, Vector2 a) { return a * s; }
Vector2 DivV2(Vector2 a, float s) { return a / s; }
bool EqV2(Vector2 a, Vector2 b) { return a == b; }
std::string StrV2(Vector2 v) { return Format("(%.2f, %.2f)", v.x, v.y); }
Vector2 ZeroV2() { return Vector2::zero(); }
Vector2 OneV2() { return Vector2::one(); }

void AddVector2(Registrar& r) {
  using T = Vector2;
  r.RegFunction("New", Overloads<T, Fn<&MakeV2, 0, 0>>);
  r.RegFunction("Dot", Function<T, &T::Dot>);
  r.RegFunction("Distance", Function<T, &T::Distance>);
  r.RegFunction("Lerp", Function<T, &T::Lerp>);
  r.RegFunction("__add", Function<T, &AddV2>);
  r.RegFunction("__sub", Function<T, &SubV2>);
  r.RegFunction("__unm", Overloads<T, Fn<&NegV2, nullptr>>);
  r.RegFunction("__mul", Overloads<T, Fn<&MulV2>, Fn<&MulSV2>>);
  r.RegFunction("__div", Function<T, &DivV2>);
  r.RegFunction("__eq", Function<T, &EqV2>);
  r.RegFunction("__tostring", Function<T, &StrV2>);
  r.RegVar("magnitude", ValueGetter<T, &T::magnitude>);
  r.RegVar("sqrMagnitude", ValueGetter<T, &T::sqrMagnitude>);
  r.RegVar("normalized", ValueGetter<T, &T::normalized>);
  r.RegVar("zero", StaticGetter<&ZeroV2>);
  r.RegVar("one", StaticGetter<&OneV2>);
}

// ---------------------------------------------------------------- Vector3

Vector3 MakeV3(float x, float y, float z) { return {x, y, z}; }
Vector3 AddV3(Vector3 a, Vector3 b) { return a + b; }
Vector3 SubV3(Vector3 a, Vector3 b) { return a - b; }
Vector3 NegV3(Vector3 a, Vector3) { return -a; }
Vector3 MulV3(Vector3 a, float s) { return a * s; }
Vector3 MulSV3(float s, Vector3 a) { return a * s; }
Vector3 DivV3(Vector3 a, float s) { return a / s; }
bool EqV3(Vector3 a, Vector3 b) { return a == b; }
std::string StrV3(Vector3 v) { return engine::ToString(v); }

// v:Normalize() changes the table itself.
int NormalizeV3Impl(lua_State* L) {
  detail::RequireCount(L, 1);
  const Vector3 v = Arg<Vector3>::Read(L, 1).normalized();
  lua_pushvalue(L, 1);
  detail::SetNumberField(L, "x", v.x);
  detail::SetNumberField(L, "y", v.y);
  detail::SetNumberField(L, "z", v.z);
  return 0;
}

template <Vector3 (*F)()>
Vector3 Constant() {
  return F();
}

void AddVector3(Registrar& r) {
  using T = Vector3;
  r.RegFunction("New", Overloads<T, Fn<&MakeV3, 0, 0, 0>>);
  r.RegFunction("Dot", Function<T, &T::Dot>);
  r.RegFunction("Cross", Function<T, &T::Cross>);
  r.RegFunction("Scale", Function<T, &T::Scale>);
  r.RegFunction("Distance", Function<T, &T::Distance>);
  r.RegFunction("Lerp", Function<T, &T::Lerp>);
  r.RegFunction("MoveTowards", Function<T, &T::MoveTowards>);
  r.RegFunction("Project", Function<T, &T::Project>);
  r.RegFunction("Angle", Function<T, &T::Angle>);
  r.RegFunction("Normalize", Guarded<&NormalizeV3Impl>);
  r.RegFunction("__add", Function<T, &AddV3>);
  r.RegFunction("__sub", Function<T, &SubV3>);
  r.RegFunction("__unm", Overloads<T, Fn<&NegV3, nullptr>>);
  r.RegFunction("__mul", Overloads<T, Fn<&MulV3>, Fn<&MulSV3>>);
  r.RegFunction("__div", Function<T, &DivV3>);
  r.RegFunction("__eq", Function<T, &EqV3>);
  r.RegFunction("__tostring", Function<T, &StrV3>);
  r.RegVar("magnitude", ValueGetter<T, &T::magnitude>);
  r.RegVar("sqrMagnitude", ValueGetter<T, &T::sqrMagnitude>);
  r.RegVar("normalized", ValueGetter<T, &T::normalized>);
  r.RegVar("zero", StaticGetter<&Constant<&T::zero>>);
  r.RegVar("one", StaticGetter<&Constant<&T::one>>);
  r.RegVar("up", StaticGetter<&Constant<&T::up>>);
  r.RegVar("down", StaticGetter<&Constant<&T::down>>);
  r.RegVar("left", StaticGetter<&Constant<&T::left>>);
  r.RegVar("right", StaticGetter<&Constant<&T::right>>);
  r.RegVar("forward", StaticGetter<&Constant<&T::forward>>);
  r.RegVar("back", StaticGetter<&Constant<&T::back>>);
}

// ---------------------------------------------------------------- Vector4

Vector4 MakeV4(float x, float y, float z, float w) { return {x, y, z, w}; }
Vector4 AddV4(Vector4 a, Vector4 b) { return a + b; }
Vector4 SubV4(Vector4 a, Vector4 b) { return a - b; }
Vector4 NegV4(Vector4 a, Vector4) { return a * -1.0f; }
Vector4 MulV4(Vector4 a, float s) { return a * s; }
Vector4 MulSV4(float s, Vector4 a) { return a * s; }
Vector4 DivV4(Vector4 a, float s) { return a / s; }
bool EqV4(Vector4 a, Vector4 b) { return a == b; }
std::string StrV4(Vector4 v) { return Format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); }
Vector4 ZeroV4() { return {}; }

void AddVector4(Registrar& r) {
  using T = Vector4;
  r.RegFunction("New", Overloads<T, Fn<&MakeV4, 0, 0, 0, 0>>);
  r.RegFunction("Dot", Function<T, &T::Dot>);
  r.RegFunction("Lerp", Function<T, &T::Lerp>);
  r.RegFunction("__add", Function<T, &AddV4>);
  r.RegFunction("__sub", Function<T, &SubV4>);
  r.RegFunction("__unm", Overloads<T, Fn<&NegV4, nullptr>>);
  r.RegFunction("__mul", Overloads<T, Fn<&MulV4>, Fn<&MulSV4>>);
  r.RegFunction("__div", Function<T, &DivV4>);
  r.RegFunction("__eq", Function<T, &EqV4>);
  r.RegFunction("__tostring", Function<T, &StrV4>);
  r.RegVar("magnitude", ValueGetter<T, &T::magnitude>);
  r.RegVar("sqrMagnitude", ValueGetter<T, &T::sqrMagnitude>);
  r.RegVar("zero", StaticGetter<&ZeroV4>);
}

// ---------------------------------------------------------------- Quaternion

Quaternion MakeQ(float x, float y, float z, float w) { return {x, y, z, w}; }
Quaternion MulQQ(Quaternion a, Quaternion b) { return a * b; }
Vector3 MulQV(Quaternion q, Vector3 v) { return q * v; }
bool EqQ(Quaternion a, Quaternion b) { return a == b; }
std::string StrQ(Quaternion q) { return engine::ToString(q); }
Quaternion EulerXYZ(float x, float y, float z) { return Quaternion::Euler(x, y, z); }
Quaternion EulerV(Vector3 e) { return Quaternion::Euler(e); }
Quaternion LookForward(Vector3 forward) { return Quaternion::LookRotation(forward); }
Quaternion LookForwardUp(Vector3 forward, Vector3 up) { return Quaternion::LookRotation(forward, up); }
Quaternion IdentityQ() { return Quaternion::identity(); }

void AddQuaternion(Registrar& r) {
  using T = Quaternion;
  r.RegFunction("New", Overloads<T, Fn<&MakeQ, 0, 0, 0, 1>>);
  r.RegFunction("Euler", Overloads<T, Fn<&EulerXYZ>, Fn<&EulerV>>);
  r.RegFunction("AngleAxis", Function<T, &T::AngleAxis>);
  r.RegFunction("LookRotation", Overloads<T, Fn<&LookForward>, Fn<&LookForwardUp>>);
  r.RegFunction("Inverse", Function<T, &T::Inverse>);
  r.RegFunction("Slerp", Function<T, &T::Slerp>);
  r.RegFunction("Dot", Function<T, &T::Dot>);
  r.RegFunction("Angle", Function<T, &T::Angle>);
  r.RegFunction("__mul", Overloads<T, Fn<&MulQQ>, Fn<&MulQV>>);
  r.RegFunction("__eq", Function<T, &EqQ>);
  r.RegFunction("__tostring", Function<T, &StrQ>);
  r.RegVar("eulerAngles", ValueGetter<T, &T::eulerAngles>);
  r.RegVar("normalized", ValueGetter<T, &T::normalized>);
  r.RegVar("identity", StaticGetter<&IdentityQ>);
}

// ---------------------------------------------------------------- Color

Color MakeColor(float r, float g, float b, float a) { return {r, g, b, a}; }
Color AddC(Color a, Color b) { return a + b; }
Color SubC(Color a, Color b) { return a - b; }
Color MulCC(Color a, Color b) { return a * b; }
Color MulCS(Color a, float s) { return a * s; }
Color MulSC(float s, Color a) { return a * s; }
bool EqC(Color a, Color b) { return a == b; }
std::string StrC(Color c) { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); }

template <Color (*F)()>
Color ColorConstant() {
  return F();
}

void AddColor(Registrar& r) {
  using T = Color;
  r.RegFunction("New", Overloads<T, Fn<&MakeColor, 0, 0, 0, 1>>);
  r.RegFunction("Lerp", Function<T, &T::Lerp>);
  r.RegFunction("__add", Function<T, &AddC>);
  r.RegFunction("__sub", Function<T, &SubC>);
  r.RegFunction("__mul", Overloads<T, Fn<&MulCC>, Fn<&MulCS>, Fn<&MulSC>>);
  r.RegFunction("__eq", Function<T, &EqC>);
  r.RegFunction("__tostring", Function<T, &StrC>);
  r.RegVar("white", StaticGetter<&ColorConstant<&T::white>>);
  r.RegVar("black", StaticGetter<&ColorConstant<&T::black>>);
  r.RegVar("clear", StaticGetter<&ColorConstant<&T::clear>>);
  r.RegVar("red", StaticGetter<&ColorConstant<&T::red>>);
  r.RegVar("green", StaticGetter<&ColorConstant<&T::green>>);
  r.RegVar("blue", StaticGetter<&ColorConstant<&T::blue>>);
}

// ---------------------------------------------------------------- Rect

Rect MakeRect(float x, float y, float w, float h) { return {x, y, w, h}; }
bool RectContains(Rect r, Vector2 p) { return r.Contains(p); }
bool RectOverlaps(Rect a, Rect b) { return a.Overlaps(b); }
bool EqR(Rect a, Rect b) { return a == b; }
std::string StrR(Rect r) { return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height); }

void AddRect(Registrar& r) {
  using T = Rect;
  r.RegFunction("New", Overloads<T, Fn<&MakeRect, 0, 0, 0, 0>>);
  r.RegFunction("Contains", Function<T, &RectContains>);
  r.RegFunction("Overlaps", Function<T, &RectOverlaps>);
  r.RegFunction("__eq", Function<T, &EqR>);
  r.RegFunction("__tostring", Function<T, &StrR>);
  r.RegVar("xMin", ValueGetter<T, &T::xMin>);
  r.RegVar("yMin", ValueGetter<T, &T::yMin>);
  r.RegVar("xMax", ValueGetter<T, &T::xMax>);
  r.RegVar("yMax", ValueGetter<T, &T::yMax>);
  r.RegVar("position", ValueGetter<T, &T::position>);
  r.RegVar("size", ValueGetter<T, &T::size>);
  r.RegVar("center", ValueGetter<T, &T::center>);
}

// ---------------------------------------------------------------- Bounds

Bounds MakeBounds(Vector3 center, Vector3 size) { return {center, size}; }
bool BoundsContains(Bounds b, Vector3 p) { return b.Contains(p); }
bool BoundsIntersects(Bounds a, Bounds b) { return a.Intersects(b); }
bool EqB(Bounds a, Bounds b) { return a == b; }
std::string StrB(Bounds b) { return "Center: " + engine::ToString(b.center) + ", Extents: " + engine::ToString(b.extents()); }

void AddBounds(Registrar& r) {
  using T = Bounds;
  r.RegFunction("New", Overloads<T, Fn<&MakeBounds, nullptr, nullptr>>);
  r.RegFunction("Contains", Function<T, &BoundsContains>);
  r.RegFunction("Intersects", Function<T, &BoundsIntersects>);
  r.RegFunction("__eq", Function<T, &EqB>);
  r.RegFunction("__tostring", Function<T, &StrB>);
  r.RegVar("min", ValueGetter<T, &T::min>);
  r.RegVar("max", ValueGetter<T, &T::max>);
  r.RegVar("extents", ValueGetter<T, &T::extents>);
}

// ---------------------------------------------------------------- LayerMask

LayerMask MakeMask(int value) { return {value}; }
bool EqM(LayerMask a, LayerMask b) { return a.value == b.value; }
std::string StrM(LayerMask m) { return std::to_string(m.value); }

void AddLayerMask(Registrar& r) {
  using T = LayerMask;
  r.RegFunction("New", Overloads<T, Fn<&MakeMask, 0>>);
  r.RegFunction("NameToLayer", Function<T, &T::NameToLayer>);
  r.RegFunction("LayerToName", Function<T, &T::LayerToName>);
  r.RegFunction("__eq", Function<T, &EqM>);
  r.RegFunction("__tostring", Function<T, &StrM>);
}

// ---------------------------------------------------------------- classes

template <class T>
struct ValueClass;
#define KVL_LUA_VALUE_CLASS(T, add) \
  template <>                       \
  struct ValueClass<T> {            \
    static constexpr const char* kName = #T; \
    static void Add(Registrar& r) { add(r); } \
  }
KVL_LUA_VALUE_CLASS(Vector2, AddVector2);
KVL_LUA_VALUE_CLASS(Vector3, AddVector3);
KVL_LUA_VALUE_CLASS(Vector4, AddVector4);
KVL_LUA_VALUE_CLASS(Quaternion, AddQuaternion);
KVL_LUA_VALUE_CLASS(Color, AddColor);
KVL_LUA_VALUE_CLASS(Rect, AddRect);
KVL_LUA_VALUE_CLASS(Bounds, AddBounds);
KVL_LUA_VALUE_CLASS(LayerMask, AddLayerMask);
#undef KVL_LUA_VALUE_CLASS

// The table made where the type is first needed; RegisterValueTypes adopts it.
template <class T>
void MakeHidden(lua_State* L) {
  Registrar r(L);
  r.BeginHiddenValueClass<T>(ValueClass<T>::kName);
  ValueClass<T>::Add(r);
  r.EndClass();
}

template <class T>
const ClassInfo& InfoOf() {
  static ClassInfo& info = []() -> ClassInfo& {
    ClassInfo& i = Class<T>();
    i.autoRegister = &MakeHidden<T>;
    return i;
  }();
  return info;
}

template <class T>
void RegisterOne(Registrar& r) {
  lua_State* L = r.L();
  const bool made = detail::PushRegisteredTable(L, InfoOf<T>());
  if (made) lua_pop(L, 1);
  r.BeginValueClass<T>(ValueClass<T>::kName);
  if (!made) ValueClass<T>::Add(r);
  r.EndClass();
}

}  // namespace

namespace detail {

template <>
const ClassInfo& ValueInfo<Vector2>() { return InfoOf<Vector2>(); }
template <>
const ClassInfo& ValueInfo<Vector3>() { return InfoOf<Vector3>(); }
template <>
const ClassInfo& ValueInfo<Vector4>() { return InfoOf<Vector4>(); }
template <>
const ClassInfo& ValueInfo<Quaternion>() { return InfoOf<Quaternion>(); }
template <>
const ClassInfo& ValueInfo<Color>() { return InfoOf<Color>(); }
template <>
const ClassInfo& ValueInfo<Rect>() { return InfoOf<Rect>(); }
template <>
const ClassInfo& ValueInfo<Bounds>() { return InfoOf<Bounds>(); }
template <>
const ClassInfo& ValueInfo<LayerMask>() { return InfoOf<LayerMask>(); }

bool IsValueTable(lua_State* L, int idx, const ClassInfo& info) {
  if (!lua_istable(L, idx)) return false;
  const int top = lua_gettop(L);
  idx = AbsIndex(L, idx);
  const bool same = lua_getmetatable(L, idx) && PushClassTable(L, info) && lua_rawequal(L, -1, -2);
  lua_settop(L, top);
  return same;
}

void NewValueTable(lua_State* L, const ClassInfo& info, int fields) {
  lua_createtable(L, 0, fields);
  if (PushClassTable(L, info)) lua_setmetatable(L, -2);
}

float NumberField(lua_State* L, int idx, const char* name, const char* type) {
  idx = AbsIndex(L, idx);
  lua_pushstring(L, name);
  lua_rawget(L, idx);
  if (lua_type(L, -1) != LUA_TNUMBER) {
    lua_pop(L, 1);
    throw ArgError(idx, std::string(type) + "." + name + " must be a number");
  }
  const float v = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return v;
}

void SetNumberField(lua_State* L, const char* name, float v) {
  lua_pushstring(L, name);
  lua_pushnumber(L, v);
  lua_rawset(L, -3);
}

}  // namespace detail

Bounds Arg<Bounds>::Read(lua_State* L, int idx) {
  if (!Test(L, idx)) detail::ThrowExpected(L, idx, "Bounds");
  const int t = idx > 0 ? idx : lua_gettop(L) + idx + 1;
  Bounds b;
  lua_pushliteral(L, "center");
  lua_rawget(L, t);
  const bool centerOk = Arg<Vector3>::Test(L, -1);
  if (centerOk) b.center = Arg<Vector3>::Read(L, -1);
  lua_pushliteral(L, "size");
  lua_rawget(L, t);
  const bool sizeOk = Arg<Vector3>::Test(L, -1);
  if (sizeOk) b.size = Arg<Vector3>::Read(L, -1);
  lua_pop(L, 2);
  if (!centerOk || !sizeOk) throw ArgError(idx, "Bounds.center and Bounds.size must be Vector3 values");
  return b;
}

void Arg<Bounds>::Push(lua_State* L, const Bounds& b) {
  detail::NewValueTable(L, detail::ValueInfo<Bounds>(), 2);
  Arg<Vector3>::Push(L, b.center);
  lua_setfield(L, -2, "center");
  Arg<Vector3>::Push(L, b.size);
  lua_setfield(L, -2, "size");
}

LayerMask Arg<LayerMask>::Read(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TNUMBER) return {static_cast<int>(detail::TruncateToInt64(lua_tonumber(L, idx)))};
  if (!Test(L, idx)) detail::ThrowExpected(L, idx, "LayerMask");
  return {static_cast<int>(detail::NumberField(L, idx, "value", "LayerMask"))};
}

void Arg<LayerMask>::Push(lua_State* L, const LayerMask& m) {
  detail::NewValueTable(L, detail::ValueInfo<LayerMask>(), 1);
  lua_pushnumber(L, m.value);
  lua_setfield(L, -2, "value");
}

void RegisterValueTypes(Registrar& r) {
  RegisterOne<Vector2>(r);
  RegisterOne<Vector3>(r);
  RegisterOne<Vector4>(r);
  RegisterOne<Quaternion>(r);
  RegisterOne<Color>(r);
  RegisterOne<Rect>(r);
  RegisterOne<Bounds>(r);
  RegisterOne<LayerMask>(r);
}

}  // namespace kvl::lua
