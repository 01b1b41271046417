// Right-to-left text: shaping and the per-line reorder of a 3000-unit text with tags,
// against ICU's own bidi reorder of the same shaped lines as the baseline (which knows
// nothing of tags).  Each line is 60 units, as a laid-out interface text would be.
#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Utf16.h"
#include "platform/engine/Debug.h"
#include "ui/ArabicTextTool.h"

namespace {

using kvl::ArabicTextTool;

constexpr size_t kLength = 3000;
constexpr int kLineLength = 60;

// Arabic words with Latin words, numbers, punctuation and a few tags; fixed seed.
const std::u16string& Text() {
  static const std::u16string text = [] {
    const std::u16string words[] = {u"سلام", u"عليكم", u"مرحبا", u"بالعالم", u"abc", u"2024", u"(كتاب)", u"hello."};
    std::mt19937 rng(7);
    std::u16string t;
    while (t.size() < kLength - 40) {
      if (rng() % 9 == 0) {
        t += u"<color=#ff0000>" + words[rng() % 4] + u"</color> ";
        continue;
      }
      t += words[rng() % 8];
      t += u' ';
    }
    return t.substr(0, kLength - 40);
  }();
  return text;
}

const std::u16string& Shaped() {
  static const std::u16string shaped = ArabicTextTool::Convert(Text());
  return shaped;
}

std::vector<int> Lines(size_t size) {
  std::vector<int> lengths(size / kLineLength, kLineLength);
  lengths.push_back(static_cast<int>(size % kLineLength));
  return lengths;
}

void BM_Convert(benchmark::State& state) {
  kvl::engine::Debug::set_muted(true);
  for (auto _ : state) benchmark::DoNotOptimize(ArabicTextTool::Convert(Text()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size() * 2));
}
BENCHMARK(BM_Convert);

void BM_Reverse(benchmark::State& state) {
  kvl::engine::Debug::set_muted(true);
  const std::vector<int> lengths = Lines(Shaped().size());
  for (auto _ : state) benchmark::DoNotOptimize(ArabicTextTool::Reverse(Shaped(), lengths, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Shaped().size() * 2));
}
BENCHMARK(BM_Reverse);

struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

void BM_IcuBidiBaseline(benchmark::State& state) {
  const std::u16string& text = Shaped();
  const std::vector<int> lengths = Lines(text.size());
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  std::u16string out(kLineLength, u'\0');
  for (auto _ : state) {
    std::u16string result;
    size_t start = 0;
    for (const int n : lengths) {
      UErrorCode status = U_ZERO_ERROR;
      ubidi_setPara(bidi.get(), text.data() + start, n, UBIDI_RTL, nullptr, &status);
      const int32_t m = ubidi_writeReordered(bidi.get(), out.data(), kLineLength, UBIDI_DO_MIRRORING, &status);
      if (U_FAILURE(status)) state.SkipWithError("bidi failed");
      result.append(out.data(), static_cast<size_t>(m)).push_back(u'\n');
      start += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_IcuBidiBaseline);

}  // namespace
