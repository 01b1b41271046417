// Grid search and FindPath on 512 x 512 maps, against a textbook A* with a
// binary heap on the same queries, moves, estimate and search limit.
#include "scene/PathFindManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <queue>
#include <random>
#include <vector>

// Every allocation of the process is counted, so a loop can report its own.
namespace {
// Only grows; the benchmarks read it before and after a call and use the difference.
std::size_t gAllocations = 0;
}

// The library's default array and nothrow forms forward to this one, so they are counted too;
// over-aligned allocations go elsewhere.
void* operator new(std::size_t size) {
  ++gAllocations;
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The replaced new above uses malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call the sized form when it knows the size, so it must release memory the same
// way as the plain one.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using kvl::PathArray;
using kvl::Point;

constexpr int kSize = 512;
constexpr int kQueries = 1000;

struct Map {
  std::vector<std::uint8_t> cells;
  std::vector<std::pair<Point, Point>> queries;
};

// Cells are stored row by row at x + y * kSize; 1 is blocked and 0 is open. The same seed gives
// the same map with a given standard library.
std::vector<std::uint8_t> RandomCells(std::uint32_t seed, double blocked) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution wall(blocked);
  std::vector<std::uint8_t> cells(kSize * kSize);
  for (auto& c : cells) c = wall(rng) ? 1 : 0;
  return cells;
}

// Depth-first maze: rooms at odd cells, walls between them knocked out.
std::vector<std::uint8_t> MazeCells(std::uint32_t seed) {
  std::vector<std::uint8_t> cells(kSize * kSize, 1);
  std::mt19937 rng(seed);
  const auto at = [&](int x, int y) -> std::uint8_t& { return cells[x + y * kSize]; };
  std::vector<std::pair<int, int>> stack{{1, 1}};
  at(1, 1) = 0;
  // Steps of two keep the walk on odd cells and leave one wall cell between neighbouring rooms.
  const int dirs[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    int options[4], n = 0;
    for (int d = 0; d < 4; ++d) {
      const int nx = x + dirs[d][0], ny = y + dirs[d][1];
      // The cell must also still be a wall, so no room is entered twice. Coordinates stay odd and
      // below 511, which makes 509 the last room column and row and keeps the border closed.
      if (nx > 0 && ny > 0 && nx < kSize - 1 && ny < kSize - 1 && at(nx, ny)) options[n++] = d;
    }
    // A dead end steps back to the previous room; the maze is complete once the first room has
    // been popped as well.
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int d = options[rng() % n];
    // Opens the wall halfway to the new room: going right from x = 1, cell 2 is opened here and
    // cell 3 on the next line.
    at(x + dirs[d][0] / 2, y + dirs[d][1] / 2) = 0;
    at(x + dirs[d][0], y + dirs[d][1]) = 0;
    stack.emplace_back(x + dirs[d][0], y + dirs[d][1]);
  }
  return cells;
}

// Draws start and end points until they hit open cells, so the map needs at least one below row 0
// or the draw never ends. Row 0 is left out because the textbook search does not enter it. The two
// points of a query need not be connected, so a failed search is a normal result.
Map MakeMap(std::vector<std::uint8_t> cells, std::uint32_t seed) {
  Map m{std::move(cells), {}};
  std::mt19937 rng(seed);
  const auto walkable = [&] {
    for (;;) {
      const int x = static_cast<int>(rng() % kSize), y = 1 + static_cast<int>(rng() % (kSize - 1));
      if (m.cells[x + y * kSize] == 0) return Point(x, y);
    }
  };
  while (m.queries.size() < kQueries) m.queries.emplace_back(walkable(), walkable());
  return m;
}

constexpr const char* kMapNames[] = {"random 20%", "random 35%", "maze"};

const Map& GetMap(int kind) {
  // All three maps are built on the first call, whichever is asked for. Their order must match
  // kMapNames, as both are indexed by the benchmark argument.
  static const Map maps[] = {MakeMap(RandomCells(20, 0.20), 1), MakeMap(RandomCells(35, 0.35), 2),
                             MakeMap(MazeCells(7), 3)};
  return maps[kind];
}

// The textbook form: a binary heap of (F, key) with lazy deletion, G and parent
// per cell, stamps instead of clearing.  Same moves, estimate and limit.
class TextbookAstar {
 public:
  // Keeps a reference to the cells, so the vector must outlive the search object. The stamp arrays
  // start at zero, which no search uses because the stamp is raised before its first use.
  explicit TextbookAstar(const std::vector<std::uint8_t>& cells)
      : cells_(cells), g_(cells.size()), parent_(cells.size()), seen_(cells.size()), closed_(cells.size()) {}

  bool Find(Point s, Point t, int limit, PathArray& out, int& expanded) {
    // A new stamp makes the marks of all 262144 cells stale at once; G and parent values count
    // only where seen_ holds the current stamp.
    ++stamp_;
    heap_.clear();
    expanded = 0;
    const int start = s.X + s.Y * kSize, target = t.X + t.Y * kSize;
    g_[start] = 0;
    parent_[start] = start;
    seen_[start] = stamp_;
    // The F value of the start does not matter, since it is the only entry when it is popped.
    heap_.push({2, start});
    while (!heap_.empty()) {
      const auto [f, key] = heap_.top();
      heap_.pop();
      // A cell whose G improved is pushed again and its older entry stays in the heap; once the
      // better one has been expanded, the older is dropped here.
      if (closed_[key] == stamp_) continue;
      if (key == target) return Rebuild(key, out);
      // Tested after the target, so a target popped at the limit still counts as found. With a
      // limit of 2000 up to 2001 cells are expanded, because the count must exceed the limit to
      // stop.
      if (expanded > limit) return false;
      closed_[key] = stamp_;
      ++expanded;
      Expand(key, t);
    }
    return false;
  }

 private:
  // Derives from the queue to reach its protected container. Clearing the vector keeps its
  // capacity, so later searches can reuse the memory.
  struct Heap : std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>,
                                    std::greater<std::pair<int, int>>> {
    void clear() { c.clear(); }
  };

  void Expand(int key, Point t) {
    static constexpr int kDirs[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const int x = key % kSize, y = key / kSize;
    for (const auto& d : kDirs) {
      const int nx = x + d[0], ny = y + d[1];
      // Row 0 is never entered, and moves stop at the left and right edges even though the
      // estimate below also measures across them.
      if (ny < 1 || ny >= kSize || nx < 0 || nx >= kSize) continue;
      const int n = nx + ny * kSize;
      if (cells_[n] != 0) continue;
      const int g = g_[key] + 1;
      if (seen_[n] == stamp_ && g_[n] <= g) continue;
      seen_[n] = stamp_;
      // Reopens a cell that was already expanded when a shorter way to it turns up. This can
      // happen because the estimate may exceed the real cost: one diagonal step costs 1 but is
      // estimated at 4.
      closed_[n] = 0;
      g_[n] = g;
      parent_[n] = key;
      const int dx = std::abs(nx - t.X), dy = std::abs(ny - t.Y);
      // Horizontal distance across the left and right edges. From x = 10 to x = 500 it is |10 +
      // 512 - 500| = 22 against 490 directly, and the smaller estimate is used.
      const int seam = nx < t.X ? std::abs(nx + kSize - t.X) : std::abs(nx - kSize - t.X);
      heap_.push({g + std::min(2 * (dx + dy), 2 * (seam + dy)), n});
    }
  }

  bool Rebuild(int key, PathArray& out) {
    out.clear();
    // Writes x, y pairs from the target back to the start, so a step from (1,1) to (2,2) gives 2,
    // 2, 1, 1. The start is its own parent, which ends the loop after it has been written.
    for (;; key = parent_[key]) {
      out.push_back(key % kSize);
      out.push_back(key / kSize);
      if (parent_[key] == key) break;
    }
    return true;
  }

  const std::vector<std::uint8_t>& cells_;
  std::vector<int> g_, parent_;
  std::vector<std::uint32_t> seen_, closed_;
  std::uint32_t stamp_ = 0;
  Heap heap_;
};

struct Tally {
  double seconds = 0;
  std::int64_t nodes = 0, searches = 0, found = 0;
};

// One pass of our grid search over every query; allocations are counted by the caller.
void PassKvl(kvl::Astar& astar, const Map& map, PathArray& out, Tally& t) {
  const auto begin = std::chrono::steady_clock::now();
  for (const auto& [s, e] : map.queries) {
    // A local copy, so whatever Search does to its end point leaves the shared queries as they
    // were.
    Point end = e;
    t.found += astar.Search(s, end, out);
    t.nodes += astar.mCloseNodeCounter;
  }
  t.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  t.searches += kQueries;
}

void PassTextbook(TextbookAstar& ref, const Map& map, PathArray& out, Tally& t) {
  const auto begin = std::chrono::steady_clock::now();
  for (const auto& [s, e] : map.queries) {
    int expanded = 0;
    // The limit has to equal that of the grid search, or the node counts and found rates could not
    // be compared.
    t.found += ref.Find(s, e, 2000, out, expanded);
    t.nodes += expanded;
  }
  t.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  t.searches += kQueries;
}

// Both searches over the same 1000 queries per iteration; the counters give each
// one's cost and the ratio per expanded node (below 1: ours is faster), also as
// "vs_baseline" (no goal set).
void BM_GridSearch(benchmark::State& state) {
  const Map& map = GetMap(static_cast<int>(state.range(0)));
  auto cells = std::make_shared<std::vector<std::uint8_t>>(map.cells);
  kvl::Astar astar;
  astar.SetGrid(cells, kSize, kSize, false);
  TextbookAstar ref(map.cells);
  PathArray out, refOut;
  // The warm-up passes add to their own tally, which is never reported.
  Tally warm, kvl, textbook;
  PassKvl(astar, map, out, warm);  // grows the records, the open list and out
  PassTextbook(ref, map, refOut, warm);
  std::size_t allocations = 0;
  for (auto _ : state) {
    // Only our pass lies between the two readings, so allocations of the textbook search are left
    // out.
    const std::size_t before = gAllocations;
    PassKvl(astar, map, out, kvl);
    allocations += gAllocations - before;
    PassTextbook(ref, map, refOut, textbook);
  }
  // Nanoseconds per expanded node. Dividing 1e3 by it gives nodes per microsecond: 50 ns per node
  // is 20 nodes.
  const auto perNode = [](const Tally& t) { return t.seconds * 1e9 / static_cast<double>(t.nodes); };
  state.SetLabel(kMapNames[state.range(0)]);
  state.counters["kvl_us_per_search"] = kvl.seconds * 1e6 / static_cast<double>(kvl.searches);
  state.counters["ref_us_per_search"] = textbook.seconds * 1e6 / static_cast<double>(textbook.searches);
  state.counters["kvl_nodes_per_us"] = 1e3 / perNode(kvl);
  state.counters["ref_nodes_per_us"] = 1e3 / perNode(textbook);
  state.counters["kvl_found"] = static_cast<double>(kvl.found) / static_cast<double>(kvl.searches);
  state.counters["ref_found"] = static_cast<double>(textbook.found) / static_cast<double>(textbook.searches);
  state.counters["ns_per_node_ratio"] = perNode(kvl) / perNode(textbook);
  state.counters["vs_baseline"] = perNode(kvl) / perNode(textbook);
  state.counters["kvl_allocs_per_search"] = static_cast<double>(allocations) / static_cast<double>(kvl.searches);
}

// The script entry in world units: grid first, then the waypoint graph of a
// 32-cell lattice whose neighbours the grid joins.
void BM_FindPath(benchmark::State& state) {
  const Map& map = GetMap(static_cast<int>(state.range(0)));
  kvl::PathFindManager m;
  const int unit = kvl::PathFindManager::PathPointSize;
  m.SetGrid(std::make_shared<std::vector<std::uint8_t>>(map.cells), kSize * unit, kSize * unit, 0);
  constexpr int kStep = 32, kSide = kSize / kStep;
  std::vector<std::shared_ptr<Point>> lattice(kSide * kSide);
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      const int id = i + j * kSide;
      // Looks for a valid point near each lattice centre, at 16, 48 and so on up to 496. Where
      // none comes back the slot stays null and the id is not added as a path point.
      if ((lattice[id] = m.NearValidPoint(kStep / 2 + i * kStep, kStep / 2 + j * kStep)))
        m.AddPathPoint(id, lattice[id]->X, lattice[id]->Y);
    }
  for (int id = 0; id < kSide * kSide; ++id)
    for (const int next : {id + 1, id + kSide}) {
      // Each point is joined to the one on its right and the one below. Id 15 ends a row, so 16 is
      // no right neighbour, and from id 240 on there is no row below.
      if ((next == id + 1 && next % kSide == 0) || next >= kSide * kSide) continue;
      const auto &a = lattice[id], &b = lattice[next];
      // A line is added only where the grid itself finds a way between the two points. All of this
      // runs before the timed loop.
      if (a && b && m.GetPath(a->X, a->Y, b->X, b->Y)) m.AddPathLine(id, next, false);
    }
  std::int64_t calls = 0, found = 0;
  std::size_t allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (const auto& [s, e] : map.queries) {
      // Read around the single call, so only what FindPath allocates is added up.
      const std::size_t before = gAllocations;
      const auto path = m.FindPath(s.X * unit, s.Y * unit, e.X * unit, e.Y * unit);
      allocations += gAllocations - before;
      found += path.has_value();
      ++calls;
      benchmark::DoNotOptimize(path);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.SetLabel(kMapNames[state.range(0)]);
  state.counters["us_per_call"] = seconds * 1e6 / static_cast<double>(calls);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(calls);
  state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}

// Three iterations over 1000 queries make 3000 measured searches per map, enough to average
// without letting the library choose the count.
void Maps(benchmark::internal::Benchmark* b) {
  b->ArgName("map")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_GridSearch)->Apply(Maps);
BENCHMARK(BM_FindPath)->Apply(Maps);
