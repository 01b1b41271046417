/*
 * Implements the heavier arithmetic of the engine's value types. Rotations share one convention:
 * Euler multiplies AngleAxis turns, LookRotation passes an orthonormal basis to FromBasis,
 * eulerAngles undoes Euler's order, and Matrix4x4::Rotate builds its columns by turning the axes
 * with a quaternion. Normalising and inverting test for near-zero lengths or determinants before
 * dividing. The one piece of mutable state is the table of layer names, which is process-wide and
 * has no lock.
 */
#include "platform/engine/Math.h"

#include <array>
#include <cstdio>

namespace kvl::engine {

Vector2 Vector2::normalized() const {
  float m = magnitude();
  // A NaN length also fails this test and gives zero.
  return m > kEpsilon ? *this / m : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }

Vector3 Vector3::normalized() const {
  float m = magnitude();
  return m > kEpsilon ? *this / m : zero();
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3::MoveTowards(Vector3 from, Vector3 to, float maxDelta) {
  Vector3 d = to - from;
  float len = d.magnitude();
  // Stops at the target instead of overshooting: with maxDelta 3, x = 0 heading for 10 gives 3,
  // but x = 8 gives 10. A negative maxDelta moves away from the target.
  if (len <= maxDelta || len < kEpsilon) return to;
  return from + d / len * maxDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = onNormal.sqrMagnitude();
  // Dividing by the squared length lets onNormal have a length other than 1: (3, 4, 0) onto (2, 0,
  // 0) scales it by 6 / 4 and gives (3, 0, 0).
  return sq < kEpsilon * kEpsilon ? zero() : onNormal * (Dot(v, onNormal) / sq);
}

float Vector3::Angle(Vector3 a, Vector3 b) {
  float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos would return NaN, hence the clamp.
  return std::acos(std::clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  // A quaternion stores the half angle: 90 degrees around Y gives about (0, 0.707, 0, 0.707).
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // The rightmost factor acts first. eulerAngles depends on this order, so the two must change
  // together.
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

namespace {
// Rotation matrix with columns right, up, forward -> quaternion.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  float trace = r.x + u.y + f.z;
  Quaternion q;
  // Each branch takes the root for a component that is large enough to divide by. A half turn
  // around Y has trace -1, which would make s zero here; the Y branch gets s = 4 and gives (0, 1,
  // 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
    q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
    q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
  }
  return q.normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  // In this axis set up x forward is right; swapping the operands would mirror the basis.
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r == Vector3::zero()) {
    // up parallel to forward: any perpendicular right will do.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
  }
  // Up is rebuilt from the other two axes, so a tilted `up` argument still gives a perpendicular
  // basis.
  return FromBasis(r, Vector3::Cross(f, r), f);
}

// Dividing the conjugate by the squared length makes this a true inverse for quaternions that are
// not unit length too.
Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n < 1e-20f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
  float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-20f) return identity();
  return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa = 1 - t, wb = t;
  // For nearly equal rotations sin(theta) is close to 0, so the linear weights are kept and the
  // final normalisation restores the length. The dot product is read as a cosine, which assumes
  // unit inputs.
  if (d < 0.9995f) {
    float theta = std::acos(d);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // acos is imprecise near 1, so differences below roughly 0.16 degrees are reported as 0.
  return d > 1 - 1e-6f ? 0 : std::acos(d) * 2 * kRad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Elements of the rotation matrix R = Ry * Rx * Rz.
  float m02 = 2 * (q.x * q.z + q.w * q.y), m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m20 = 2 * (q.x * q.z - q.w * q.y);
  // This element is -sin(x), so asin gives x between -90 and 90 degrees. Other angles come back in
  // an equivalent form: Euler(100, 0, 0) reads as about (80, 180, 180).
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx), ey, ez;
  // Both atan2 pairs carry a factor cos(x), which cancels unless x is within about a quarter
  // degree of 90 or -90. There Y and Z turn around the same line and only their combination can be
  // recovered.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // gimbal lock: put everything into y
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  auto wrap = [](float rad) {
    // fmod keeps the sign, so -10 becomes 350. A tiny negative angle plus 360 can round to exactly
    // 360, which the last test turns into 0.
    float d = std::fmod(rad * kRad2Deg, 360.0f);
    if (d < 0) d += 360;
    return d >= 360 ? 0 : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// The product applies b first and then a; the order matters.
Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives the same result as q * v * Inverse(q) with two cross products, provided q is unit length;
// it is not normalised here.
Vector3 operator*(Quaternion q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2;
  return v + t * q.w + Vector3::Cross(u, t);
}

Color Color::Lerp(Color a, Color b, float t) { return a + (b - a) * Clamp01(t); }

// Strict comparisons: rectangles that only share an edge, such as x 0..10 and 10..20, do not
// overlap.
bool Rect::Overlaps(const Rect& o) const {
  return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

Bounds Bounds::FromMinMax(Vector3 mn, Vector3 mx) { return {(mn + mx) * 0.5f, mx - mn}; }

bool Bounds::Contains(Vector3 p) const {
  Vector3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// Touching faces count as intersecting here, unlike in Rect::Overlaps.
bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a = min(), b = max(), c = o.min(), d = o.max();
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

void Bounds::Encapsulate(Vector3 p) {
  // Both corners are read before SetMinMax overwrites the centre and size they derive from.
  // Growing x -1..1 to include 4 gives centre 1.5 and size 5.
  Vector3 a = min(), b = max();
  SetMinMax({std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)},
            {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)});
}

// The boxes are axis-aligned, so adding two opposite corners covers the whole of o.
void Bounds::Encapsulate(const Bounds& o) {
  Encapsulate(o.min());
  Encapsulate(o.max());
}

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r = identity();
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Matrix4x4 r = identity();
  // Each column of a rotation matrix is the image of one axis.
  Vector3 cols[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = cols[c].x;
    r.m[1][c] = cols[c].y;
    r.m[2][c] = cols[c].z;
  }
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r = identity();
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// Scale acts first, along the object's own axes, then rotation, then translation.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) { return Translate(t) * Rotate(q) * Scale(s); }

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
  Matrix4x4 r;
  float c = 1.0f / std::tan(fov * kDeg2Rad * 0.5f);
  r.m[0][0] = c / aspect;
  r.m[1][1] = c;
  r.m[2][2] = (f + n) / (n - f);
  r.m[2][3] = 2 * f * n / (n - f);
  // Puts -z into w, so the later divide shrinks distant points. With n = 1 and f = 3, z = -1 gives
  // -1 / 1 = -1 and z = -3 gives 3 / 3 = 1. The planes must differ and aspect must not be 0.
  r.m[3][2] = -1;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  // w stays 1, so no perspective divide is needed. With l = 0 and r = 10, x = 0 maps to -1 and x =
  // 10 to 1. Opposite planes must not coincide.
  Matrix4x4 o = identity();
  o.m[0][0] = 2 / (r - l);
  o.m[1][1] = 2 / (t - b);
  o.m[2][2] = -2 / (f - n);
  o.m[0][3] = -(r + l) / (r - l);
  o.m[1][3] = -(t + b) / (t - b);
  o.m[2][3] = -(f + n) / (f - n);
  return o;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
  return r;
}

namespace {
// Determinant of the 3x3 minor without row `skipR` and column `skipC`.
double Minor(const Matrix4x4& a, int skipR, int skipC) {
  double s[3][3];
  for (int i = 0, r = 0; i < 4; ++i) {
    if (i == skipR) continue;
    for (int j = 0, c = 0; j < 4; ++j) {
      if (j == skipC) continue;
      s[r][c++] = a.m[i][j];
    }
    // The target row advances only for kept rows, so the nine values pack into s without a gap.
    ++r;
  }
  return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
         s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
         s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}
}  // namespace

Matrix4x4 Matrix4x4::inverse() const {
  // Adjugate over determinant, in double for headroom.
  double cof[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) cof[i][j] = ((i + j) % 2 ? -1 : 1) * Minor(*this, i, j);
  double det = 0;
  // Expands along row 0, reusing the cofactors already computed.
  for (int j = 0; j < 4; ++j) det += m[0][j] * cof[0][j];
  Matrix4x4 r;
  if (std::fabs(det) < 1e-30) return r;
  // The swapped indices cof[j][i] transpose the cofactors into the adjugate.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(cof[j][i] / det);
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w}, out[4];
  for (int i = 0; i < 4; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
  return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4(p, 1);
  // When w is practically 0 there is no finite point, so the undivided coordinates are returned.
  return std::fabs(r.w) < 1e-30f ? r.xyz() : r.xyz() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const { return (*this * Vector4(p, 1)).xyz(); }

// With w = 0 the translation column contributes nothing.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const { return (*this * Vector4(v, 0)).xyz(); }

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  // Accumulates into r, which relies on a new matrix starting as zeros.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

namespace {
// Layers not assigned here, such as 3, keep an empty name.
std::array<std::string, 32> DefaultLayerNames() {
  std::array<std::string, 32> n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  return n;
}
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = DefaultLayerNames();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first of
  // them, layer 3 by default. If two layers share a name, the lower index is found.
  if (name.empty()) return -1;
  const auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : ""; }

void LayerMask::SetLayerName(int layer, std::string name) {
  // An out-of-range layer is ignored; an empty name makes the layer unnamed again.
  if (layer >= 0 && layer < 32) LayerNames()[layer] = std::move(name);
}

void LayerMask::ResetLayerNames() { LayerNames() = DefaultLayerNames(); }

bool Approximately(float a, float b, float eps) {
  // The tolerance is absolute up to magnitude 1 and relative above it. With eps 0.00001, 1000 and
  // 1000.005 match (limit 0.01), but 0 and 0.00002 do not.
  return std::fabs(a - b) <= eps * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

bool Approximately(Vector3 a, Vector3 b, float eps) {
  return Approximately(a.x, b.x, eps) && Approximately(a.y, b.y, eps) && Approximately(a.z, b.z, eps);
}

bool Approximately(Quaternion a, Quaternion b, float eps) {
  // The dot product is the cosine of half the angle between them, so the default eps accepts about
  // half a degree.
  return std::fabs(Quaternion::Dot(a.normalized(), b.normalized())) >= 1 - eps;
}

std::string ToString(Vector3 v) {
  char buf[96];
  // snprintf cuts the text at the buffer's size, so very large components can be truncated.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

std::string ToString(Quaternion q) {
  char buf[112];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
  return buf;
}

}  // namespace kvl::engine
