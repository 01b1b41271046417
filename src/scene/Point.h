#pragma once
// A cell: column X and row Y.
#include <cstdint>

namespace kvl {

class Point {
 public:
  Point() = default;
  Point(std::int32_t X, std::int32_t Y) : X(X), Y(Y) {}

  std::int32_t X = 0;
  std::int32_t Y = 0;
};

}  // namespace kvl
