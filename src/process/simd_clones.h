// Hot pixel loops are built twice where the compiler can, for AVX2 and for the baseline
// processor; the program loader picks the one the processor runs. Put before a function.
// Not under ThreadSanitizer: the loader runs the choosing function before the sanitizer's
// run time is set up, and the instrumented function crashes there.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define GLANC_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GLANC_SIMD_CLONES
#endif
