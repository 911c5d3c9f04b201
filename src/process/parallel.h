// Splitting picture work over the machine's cores. Every user splits its work so that each
// part computes exactly what one thread would, so the result does not depend on the count.
#pragma once

#include <cstdint>
#include <functional>

namespace glanc {

// The number of threads picture operations may use; 0 (the default) means every core.
void SetWorkerThreads(int count);
// The count in force, at least 1.
int WorkerThreads();

// Runs body(begin, end) over [0, count) cut into contiguous parts of at least min_part
// items, one part per thread at most; the calling thread runs the first part itself. Returns
// when every part is done. When a thread cannot be started its part runs on the caller.
void ParallelFor(int64_t count, int64_t min_part,
                 const std::function<void(int64_t begin, int64_t end)>& body);

}  // namespace glanc
