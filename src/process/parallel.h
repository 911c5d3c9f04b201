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
// items, as many parts as WorkerThreads() at most. The parts run on threads started for the
// call, the calling thread taking the first; returns when every part is done. Calls may come
// from several threads at once and from inside a body. A part whose thread cannot be started
// runs on the caller. body must not throw.
void ParallelFor(int64_t count, int64_t min_part,
                 const std::function<void(int64_t begin, int64_t end)>& body);

}  // namespace glanc
