#pragma once
// Path and grid formats shared by the path finders.
#include <cstdint>
#include <memory>
#include <vector>

namespace kvl {

// x0, y0, x1, y1, ... in cells, start first.  On a grid that wraps horizontally
// an x may be an unwrapped column (below 0 or from the width on), so that
// consecutive points stay adjacent across the seam.
using PathArray = std::vector<std::int32_t>;

// A script-visible byte array; nullptr stands for nil.
using ByteArrayPtr = std::shared_ptr<std::vector<std::uint8_t>>;

}  // namespace kvl
