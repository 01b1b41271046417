// bzip2 packing and file hashing against the system's bzip2 and md5sum commands.
// Each pair works on the same 50 MB of data in the same run, timed on the wall clock
// (the commands spend their CPU time in child processes); "ratio" is packed / plain size.
// CompressBytes also times `bzip2 -9` on the same bytes after its own loop: "vs_baseline" is
// its time over the command's (goal 1.02).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/GameUtil.h"

namespace {

namespace fs = std::filesystem;
using kvl::GameUtil;

constexpr std::size_t kSize = 50'000'000;

// Text-like data: words of a small alphabet with line breaks, fixed seed.
const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = [] {
    std::mt19937 rng(11);
    std::vector<uint8_t> v(kSize);
    for (auto& b : v) b = static_cast<uint8_t>(rng() % 7 == 0 ? (rng() % 9 ? ' ' : '\n') : 'a' + rng() % 24);
    return v;
  }();
  return data;
}

// One scratch folder for the run, removed at exit.
struct Scratch {
  fs::path dir;
  Scratch() {
    char tmpl[] = "/tmp/kvl-bench-codecs-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
    std::ofstream(dir / "plain", std::ios::binary)
        .write(reinterpret_cast<const char*>(Data().data()), static_cast<std::streamsize>(Data().size()));
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }
};

const Scratch& Files() {
  static const Scratch s;
  return s;
}

void Shell(benchmark::State& state, const std::string& cmd) {
  if (std::system(cmd.c_str()) != 0) state.SkipWithError(("command failed: " + cmd).c_str());
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Bzip2Command() {
  return "bzip2 -9 -c '" + Files().Path("plain") + "' > '" + Files().Path("plain.bz2") + "'";
}

void BM_CompressBytes(benchmark::State& state) {
  const std::vector<uint8_t>& data = Data();  // made before timing: its first call generates 50 MB
  Files();  // the command's input file, also written before timing
  std::size_t packed = 0;
  double ours = 0;
  for (auto _ : state) ours += Seconds([&] { packed = GameUtil::CompressBytes(data).size(); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["ratio"] = static_cast<double>(packed) / kSize;
  // The baseline, as often as our loop ran, outside the timed part.
  double command = 0;
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
    command += Seconds([&] { Shell(state, Bzip2Command()); });
  state.counters["vs_baseline"] = ours / command;
  state.counters["goal"] = 1.02;
}

void BM_Bzip2Command(benchmark::State& state) {
  const Scratch& f = Files();
  for (auto _ : state) Shell(state, Bzip2Command());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["ratio"] = static_cast<double>(fs::file_size(f.Path("plain.bz2"))) / kSize;
}

void BM_DecompressBytes(benchmark::State& state) {
  const std::vector<uint8_t> packed = GameUtil::CompressBytes(Data());
  for (auto _ : state) benchmark::DoNotOptimize(GameUtil::DecompressBytes(packed));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Bunzip2Command(benchmark::State& state) {
  const Scratch& f = Files();
  Shell(state, "bzip2 -9 -c '" + f.Path("plain") + "' > '" + f.Path("unpack.bz2") + "'");
  for (auto _ : state) Shell(state, "bzip2 -d -c '" + f.Path("unpack.bz2") + "' > /dev/null");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_MD5File(benchmark::State& state) {
  const std::string path = Files().Path("plain");
  for (auto _ : state) benchmark::DoNotOptimize(GameUtil::MD5File(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Md5sumCommand(benchmark::State& state) {
  const std::string path = Files().Path("plain");
  for (auto _ : state) Shell(state, "md5sum '" + path + "' > /dev/null");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
}  // namespace

BENCHMARK(BM_CompressBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Bzip2Command)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DecompressBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Bunzip2Command)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MD5File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sumCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
