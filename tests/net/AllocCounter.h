#pragma once
// Counts global heap allocations while counting is on (replaces operator new).
namespace kvl::test {

void CountAllocations(bool on);
long Allocations();

}  // namespace kvl::test
