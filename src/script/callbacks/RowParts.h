#pragma once
// How the rows are split over the row-instantiating files, computed from the
// row table: every row of one signature goes to the same part (so the signature's
// code is compiled once), and the parts are balanced by their rows and
// signatures.  The number of parts comes from the build (KVL_ROW_PARTS, one
// RowsPart<k>.cpp each).
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "script/callbacks/RowOps.h"
#include "script/callbacks/Rows.h"

#ifndef KVL_ROW_PARTS
#error "KVL_ROW_PARTS (the number of RowsPart files) is set by the build"
#endif

namespace kvl::delegates {

inline constexpr size_t kParts = KVL_ROW_PARTS;
static_assert(kParts >= 1);

// Filled by RowsPart<K>.cpp: the rows of part K, by index.
template <size_t K>
void FillRowOpsPart(RowOps* out);

inline constexpr size_t kRows = static_cast<size_t>(kRowCount);

template <size_t I>
using SignatureAt = typename RowDef<kRowNumbers[I]>::Type::Signature;

// The index of the first row with row I's signature.
template <size_t I, size_t... J>
constexpr size_t FirstOfSignature(std::index_sequence<J...>) {
  size_t first = I;
  ((first == I && std::is_same_v<SignatureAt<J>, SignatureAt<I>> ? (first = J) : 0), ...);
  return first;
}

template <size_t... I>
constexpr std::array<size_t, kRows> FirstsOfSignatures(std::index_sequence<I...>) {
  return {FirstOfSignature<I>(std::make_index_sequence<I>{})...};
}

// Row index -> the index of the first row of its signature.
inline constexpr std::array<size_t, kRows> kSignatureOf = FirstsOfSignatures(std::make_index_sequence<kRows>{});

struct RowPartition {
  size_t signatures = 0;
  std::array<size_t, kRows> partOf{};    // row index -> part
  std::array<size_t, kParts> rows{};     // rows per part
  std::array<size_t, kParts> weight{};   // rows and signatures per part
};

// Signatures biggest first, each to the lightest part so far.
constexpr RowPartition PartitionRows() {
  RowPartition p;
  std::array<size_t, kRows> size{};
  for (size_t i = 0; i < kRows; ++i) ++size[kSignatureOf[i]];
  std::array<size_t, kRows> order{};
  for (size_t i = 0; i < kRows; ++i)
    if (kSignatureOf[i] == i) order[p.signatures++] = i;
  std::sort(order.begin(), order.begin() + p.signatures,
            [&](size_t a, size_t b) { return size[a] != size[b] ? size[a] > size[b] : a < b; });
  std::array<size_t, kRows> partOfSignature{};
  for (size_t n = 0; n < p.signatures; ++n) {
    const size_t s = order[n];
    const size_t part = static_cast<size_t>(std::min_element(p.weight.begin(), p.weight.end()) - p.weight.begin());
    partOfSignature[s] = part;
    p.weight[part] += size[s] + 1;
    p.rows[part] += size[s];
  }
  for (size_t i = 0; i < kRows; ++i) p.partOf[i] = partOfSignature[kSignatureOf[i]];
  return p;
}

inline constexpr RowPartition kPartition = PartitionRows();

// Greedy placement keeps the heaviest and the lightest part within one
// signature's weight of each other.
constexpr bool PartsBalanced() {
  size_t biggest = 0;
  for (size_t i = 0; i < kRows; ++i) {
    size_t n = 0;
    for (size_t j = 0; j < kRows; ++j) n += kSignatureOf[j] == i;
    biggest = std::max(biggest, n + 1);
  }
  const auto [lightest, heaviest] = std::minmax_element(kPartition.weight.begin(), kPartition.weight.end());
  return *heaviest - *lightest <= biggest;
}
static_assert(PartsBalanced());

}  // namespace kvl::delegates
