// PackDirectory and UnpackFile against the Info-ZIP tools on the same generated tree, in
// one run.  The "ours/tool" counter is our time divided by the tool's (below 1: faster), also
// as "vs_baseline" (no goal set).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/ZipUtil.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A lower bound of 52428800 bytes: the file that crosses it is still written whole, and bytes()
// returns the real sum.
constexpr std::int64_t kTreeBytes = 50ll << 20;  // size of the generated tree
// Must stay equal to the -6 passed to zip, or the two sides would do different work.
constexpr int kLevel = 6;

// A mixed tree: text-like files, incompressible files and many small files in folders.
class Tree {
 public:
  // Built on first use and removed at exit. Both benchmarks share it, so the unpack run can use
  // the archive left by the pack run.
  static Tree& Get() {
    static Tree tree;
    return tree;
  }
  std::string operator/(const std::string& rel) const { return root_ + "/" + rel; }
  std::string tree() const { return root_ + "/tree"; }
  std::int64_t bytes() const { return bytes_; }

 private:
  Tree() {
    char pattern[] = "/tmp/kvl-bench-zip-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root_ = pattern;
    std::mt19937 gen(2024);
    std::int64_t written = 0;
    for (int i = 0; written < kTreeBytes; ++i) {
      const int kind = i % 5;  // 2 text, 2 binary, 1 small in a rotation
      const std::size_t size = kind == 4 ? 1024 + gen() % 16384
                               : kind < 2 ? 65536 + gen() % (2 << 20)
                                          : 262144 + gen() % (4 << 20);
      // 7 and 3 have no common factor, so the files can spread over 21 folders; file 8 goes to
      // d1/s2.
      const std::string dir = tree() + "/d" + std::to_string(i % 7) + "/s" + std::to_string(i % 3);
      fs::create_directories(dir);
      // The small files hold text too but are named .bin, so the extension does not tell how well
      // a file packs.
      std::ofstream(dir + "/f" + std::to_string(i) + (kind < 2 ? ".txt" : ".bin"), std::ios::binary)
          << Content(size, kind < 2 || kind == 4, gen);
      written += static_cast<std::int64_t>(size);
    }
    bytes_ = written;
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static std::string Content(std::size_t size, bool text, std::mt19937& gen) {
    static const char* kWords[] = {"ship ", "harbour ", "cannon ", "sail ", "wind ", "crew\n",
                                   "gold ", "storm ", "port ", "fleet ", "anchor ", "deck\n"};
    std::string out;
    out.reserve(size);
    while (out.size() < size)
      if (text) {
        out += kWords[gen() % 12];
      } else {
        out += static_cast<char>(gen());
      }
    // The last word may run past the size and is cut: 10 bytes made from "harbour " twice end as
    // "harbour ha".
    out.resize(size);
    return out;
  }

  std::string root_;
  std::int64_t bytes_ = 0;
};

bool HaveTools() { return std::system("command -v zip >/dev/null && command -v unzip >/dev/null") == 0; }

template <class F>
double Seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A failed command would leave a meaningless time, so the whole run stops.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

// Both times are sums over all iterations, so their ratio needs no further division: 3 s against 4
// s gives 0.75. Only tool_s is turned into a time per iteration.
void Report(benchmark::State& state, double ours, double tool) {
  state.counters["tool_s"] = benchmark::Counter(tool / static_cast<double>(state.iterations()));
  state.counters["ours/tool"] = ours / tool;
  state.counters["vs_baseline"] = ours / tool;
  state.SetBytesProcessed(state.iterations() * Tree::Get().bytes());
}

void BM_PackDirectory(benchmark::State& state) {
  if (!HaveTools()) return state.SkipWithError("zip/unzip not installed");
  Tree& t = Tree::Get();
  double ours = 0, tool = 0;
  for (auto _ : state) {
    // zip updates an archive that already exists instead of starting a new one, so both files are
    // removed before each round, outside the timing.
    fs::remove(t / "ours.zip");
    fs::remove(t / "tool.zip");
    const double s = Seconds([&] { kvl::ZipUtil::PackDirectory(t.tree(), t / "ours.zip", {}, {}, kLevel); });
    // The / binds tighter than the +, so the archive path is joined first, and its name carries
    // the closing quote. Changing into the tree keeps stored names relative to it.
    tool += Seconds([&] { Run("cd '" + t.tree() + "' && zip -r -6 -q '" + t / "tool.zip' ."); });
    ours += s;
    // With manual time only our part counts as the iteration; the removals and the tool's run stay
    // out of it.
    state.SetIterationTime(s);
  }
  Report(state, ours, tool);
  state.counters["size_ours/tool"] =
      static_cast<double>(fs::file_size(t / "ours.zip")) / static_cast<double>(fs::file_size(t / "tool.zip"));
}
BENCHMARK(BM_PackDirectory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnpackFile(benchmark::State& state) {
  if (!HaveTools()) return state.SkipWithError("zip/unzip not installed");
  Tree& t = Tree::Get();
  // Covers a run in which the pack benchmark was filtered out; the archive is then made before
  // timing starts.
  if (!fs::exists(t / "ours.zip")) kvl::ZipUtil::PackDirectory(t.tree(), t / "ours.zip", {}, {}, kLevel);
  double ours = 0, tool = 0;
  for (auto _ : state) {
    // Both sides unpack into folders that do not exist yet, so neither has to overwrite files from
    // the round before.
    fs::remove_all(t / "out-ours");
    fs::remove_all(t / "out-tool");
    bool ok = true;
    const double s = Seconds([&] {
      // A callback argument that tests true marks a failure. If the callback is not called, ok
      // keeps its initial true.
      kvl::ZipUtil::UnpackFile(t / "out-ours", t / "ours.zip", {}, [&](const auto& f) { ok = !f; });
    });
    if (!ok) return state.SkipWithError("UnpackFile failed");
    tool += Seconds([&] { Run("unzip -q -o '" + t / "ours.zip' -d '" + t / "out-tool'"); });
    ours += s;
    state.SetIterationTime(s);
  }
  Report(state, ours, tool);
}
BENCHMARK(BM_UnpackFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
