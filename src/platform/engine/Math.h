/*
 * Supplies the small copyable values that carry positions, rotations, colours and boxes through
 * the engine. Binary arithmetic operators return new values, and the compound forms are built on
 * them. Quaternions turn Vector3 values directly, while matrices combine translation, rotation and
 * scale and act on a Vector4 whose w decides whether translation applies. Boxes store centre and
 * size and derive their corners on demand. Apart from the shared layer names, the types hold only
 * their own fields, and most checks for degenerate input sit in the out-of-line functions.
 */
#pragma once
// Plain value types of the engine: vectors, quaternions, colours, rectangles, bounds,
// 4x4 matrices and rays.  World space is left-handed, Y up, Z forward; angles in degrees.
// `==` is exact; use Approximately() for tolerant comparisons.
#include <algorithm>
#include <cmath>
#include <string>

namespace kvl::engine {

// Serves both as the length at or below which a vector normalises to zero and as the default
// tolerance of Approximately.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;

// The clamped interpolations use this, so a t of 1.5 ends at the target and a negative t stays at
// the start.
inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// An aggregate, so {x, y} lists build it and omitted components are 0.
struct Vector2 {
  float x = 0, y = 0;

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  // Saves the square root when lengths are only compared, as long as the other side is squared
  // too.
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Follows the same near-zero rule as Vector3::normalized().
  Vector2 normalized() const;

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
  // The divisor is not checked: dividing by 0 gives infinities or NaN, which is why normalized()
  // tests the length first.
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector, or zero for vectors shorter than kEpsilon.
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands sets the sign: right x up is forward, and up x right is back.
  static Vector3 Cross(Vector3 a, Vector3 b);
  // Multiplies component by component and gives a vector, unlike Dot.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
  // A t outside 0..1 extrapolates: from 0 to 10 with t = 1.5 gives 15.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxDelta);
  // The part of v along onNormal; zero when onNormal is practically zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector3 a, Vector3 b);

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  // Compares with ==, so 0 equals -0 and a NaN component makes a vector unequal even to itself.
  friend constexpr bool operator==(Vector3, Vector3) = default;
};

// Has its own constructors, so it is built from four numbers or from a Vector3 and w; a shorter
// list of numbers does not compile.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Use w = 1 for a point, which a matrix then translates, and w = 0 for a direction, which it
  // only rotates and scales.
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  // Drops w without dividing by it; MultiplyPoint does the divide itself.
  Vector3 xyz() const { return {x, y, z}; }
  float sqrMagnitude() const { return Dot(*this, *this); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Clamp01(t); }

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
  friend constexpr bool operator==(Vector4, Vector4) = default;
};

// x, y and z hold the axis times the sine of half the angle, and w the cosine. The default is no
// rotation. Rotating a vector expects unit length, so normalise after arithmetic that may drift.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by z degrees around Z, then x around X, then y around Y.
  static Quaternion Euler(float x, float y, float z);
  // The components are angles around X, Y and Z, but they are applied in the order Z, X, Y.
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // The axis may have any length, but one that is practically zero yields the identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward is `forward` and whose up lies in the plane of forward and `up`.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion Inverse(Quaternion q);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // Can be negative for two nearly equal rotations, because q and -q describe the same one; the
  // callers that measure angles take the absolute value.
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);

  // A practically zero quaternion becomes the identity, since zero is no rotation.
  Quaternion normalized() const;
  // Euler angles, each in [0, 360).
  Vector3 eulerAngles() const;

  friend Quaternion operator*(Quaternion a, Quaternion b);
  friend Vector3 operator*(Quaternion q, Vector3 v);
  // Compares the stored numbers, so q and -q differ here; Approximately treats them as the same
  // rotation.
  friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

// Opaque black by default. Channels are not clamped, so sums can exceed 1 and differences can go
// below 0.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static Color Lerp(Color a, Color b, float t);

  friend constexpr Color operator+(Color p, Color q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
  // Alpha is subtracted too: white minus black gives (1, 1, 1, 0), which is fully transparent.
  friend constexpr Color operator-(Color p, Color q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
  // Tints channel by channel, alpha included: multiplying by white changes nothing.
  friend constexpr Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
  friend constexpr Color operator*(Color p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
  friend constexpr bool operator==(Color, Color) = default;
};

// x and y are the minimum corner, and the maximum edges are derived, so changing x moves the
// rectangle without resizing it. A negative width or height makes Contains false for every point.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Half-open on the max edges, as pixel rectangles are.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Stores the full size, not the half size. The default is a point at the origin, which it
// contains.
struct Bounds {
  Vector3 center, size;

  // The corners are not sorted: a min above its max gives a negative size, and Contains then
  // rejects every point.
  static Bounds FromMinMax(Vector3 min, Vector3 max);
  Vector3 extents() const { return size * 0.5f; }
  // Centre 5 and size 4 give 3 here and 7 for max(). Because corners are recomputed, they can
  // differ by rounding from those passed to SetMinMax.
  Vector3 min() const { return center - extents(); }
  Vector3 max() const { return center + extents(); }
  void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }
  bool Contains(Vector3 p) const;
  bool Intersects(const Bounds& o) const;
  // Only ever grows the box. Start from a box around the first point, because a default one would
  // keep the origin inside.
  void Encapsulate(Vector3 p);
  void Encapsulate(const Bounds& o);
  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

struct Ray {
  Vector3 origin, direction;  // direction is unit length when built by the engine
  // `distance` is a true length only for a unit direction: with (0, 0, 2), a distance of 3 moves 6
  // along Z.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Row-major 4x4 matrix acting on column vectors (p' = M * p).
struct Matrix4x4 {
  // Starts as the zero matrix, not the identity; the matrix product relies on that. Indexed as
  // m[row][column], with translation in column 3.
  float m[4][4] = {};

  static Matrix4x4 identity();
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // Clip-space projections with depth in -1..1; the camera looks along -Z of its own space.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  // Indexes are not checked; both must be 0 to 3.
  float& operator()(int row, int col) { return m[row][col]; }
  float operator()(int row, int col) const { return m[row][col]; }
  Matrix4x4 transpose() const;
  // General inverse; a singular matrix yields the zero matrix.
  Matrix4x4 inverse() const;
  // Exact, so a matrix multiplied by its computed inverse may fail this through rounding.
  bool IsIdentity() const { return *this == identity(); }

  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;      // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine part only
  Vector3 MultiplyVector(Vector3 v) const;     // rotation/scale part only
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

// A set of layers, one bit each: value 33 (1 + 32) holds layers 0 and 5. The names are static, so
// they are shared by every mask and are not part of its value.
struct LayerMask {
  int value = 0;

  // Names of the 32 layers; 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);         // empty when unnamed or out of range
  static void SetLayerName(int layer, std::string name);
  static void ResetLayerNames();
  // The range test comes first because shifting by a negative count or by 32 or more is undefined.
  // With value 33, layer 5 tests 33 & 32 and is contained, while layer 1 is not.
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
};

// eps is scaled up for magnitudes above 1, so it is not a fixed distance.
bool Approximately(float a, float b, float eps = kEpsilon);
// Each component is tested against its own magnitude, not the distance between the vectors.
bool Approximately(Vector3 a, Vector3 b, float eps = kEpsilon);
// Same rotation (q and -q count as equal).
bool Approximately(Quaternion a, Quaternion b, float eps = kEpsilon);

// Rounds to two decimals, so different vectors can print alike; the quaternion form keeps five.
std::string ToString(Vector3 v);
std::string ToString(Quaternion q);

}  // namespace kvl::engine
