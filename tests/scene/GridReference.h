#pragma once
// Hand-drawn grids and a breadth-first reference for the path finders' tests.
#include "scene/PathArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kvl::test {

struct DrawnGrid {
  ByteArrayPtr cells;
  std::int32_t width = 0;
  std::int32_t height = 0;

  std::int32_t Column(std::int64_t x) const {
    const std::int64_t c = x % width;
    return static_cast<std::int32_t>(c < 0 ? c + width : c);
  }
  bool Free(std::int64_t x, std::int64_t y, bool loop) const {
    if (y < 0 || y >= height) return false;
    if (!loop && (x < 0 || x >= width)) return false;
    return (*cells)[Column(x) + y * width] == 0;
  }
};

// '#' is blocked, any other character walkable; the first string is row 0.
inline DrawnGrid Draw(const std::vector<std::string>& rows) {
  DrawnGrid g;
  g.height = static_cast<std::int32_t>(rows.size());
  g.width = static_cast<std::int32_t>(rows.at(0).size());
  g.cells = std::make_shared<std::vector<std::uint8_t>>();
  for (const auto& row : rows)
    for (const char c : row) g.cells->push_back(c == '#' ? 1 : 0);
  return g;
}

inline DrawnGrid RandomGrid(std::uint32_t seed, std::int32_t width, std::int32_t height,
                            double blocked) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution wall(blocked);
  DrawnGrid g;
  g.width = width;
  g.height = height;
  g.cells = std::make_shared<std::vector<std::uint8_t>>(width * height);
  for (auto& c : *g.cells) c = wall(rng) ? 1 : 0;
  return g;
}

// The finder's moves: eight neighbours, never into row 0, columns wrapping when loop.
inline bool Reachable(const DrawnGrid& g, bool loop, int x0, int y0, int x1, int y1) {
  std::vector<char> seen(g.cells->size(), 0);
  std::deque<std::pair<int, int>> queue{{g.Column(x0), y0}};
  seen[g.Column(x0) + y0 * g.width] = 1;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    if (x == g.Column(x1) && y == y1) return true;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int nx = x + dx, ny = y + dy;
        if ((dx == 0 && dy == 0) || ny < 1 || !g.Free(nx, ny, loop)) continue;
        char& s = seen[g.Column(nx) + ny * g.width];
        if (!s) {
          s = 1;
          queue.emplace_back(g.Column(nx), ny);
        }
      }
    }
  }
  return false;
}

// A grid search result: from the start to a column of the target's cell, one
// step to a neighbour at a time, over walkable cells of rows 1 and down.
inline ::testing::AssertionResult IsGridPath(const DrawnGrid& g, bool loop, int x0, int y0, int x1,
                                             int y1, const PathArray& p) {
  if (p.size() < 2 || p.size() % 2 != 0) return ::testing::AssertionFailure() << "bad size";
  if (p[0] != x0 || p[1] != y0) return ::testing::AssertionFailure() << "does not start at the start";
  const std::size_t n = p.size();
  if (g.Column(p[n - 2]) != g.Column(x1) || p[n - 1] != y1)
    return ::testing::AssertionFailure() << "does not end at the target";
  for (std::size_t i = 2; i < n; i += 2) {
    const int dx = std::abs(p[i] - p[i - 2]), dy = std::abs(p[i + 1] - p[i - 1]);
    if (dx > 1 || dy > 1 || dx + dy == 0)
      return ::testing::AssertionFailure() << "point " << i / 2 << " is no neighbour step";
    if (p[i + 1] < 1 || !g.Free(p[i], p[i + 1], loop))
      return ::testing::AssertionFailure() << "point " << i / 2 << " is not walkable";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kvl::test
