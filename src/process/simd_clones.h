// Hot pixel loops are built twice where the compiler can, for AVX2 and for the baseline
// processor; the program loader picks the one the processor runs. Put before a function.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GLANC_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GLANC_SIMD_CLONES
#endif
