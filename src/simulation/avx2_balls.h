#pragma once

// What the AVX2 kernels share: loads of bodies' fields into registers and the
// count of a mask, for code compiled for AVX2 alone (WIDE functions, or those
// with the avx2 target), which only runs where the processor has it.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "simulation/bodies.h"

// Only the functions marked so use AVX2; none uses fused multiply-add, which
// is not in their target, and contraction is off.
#define WIDE __attribute__((target("avx2"), always_inline)) inline

// The fields of four bodies, each field a vector across them: one load a
// body and a transpose.
WIDE void loadBodies(const Body* const* b, __m256d& x, __m256d& y, __m256d& radius, __m256d& mass) {
  const __m256d xr01 = _mm256_unpacklo_pd(_mm256_load_pd(&b[0]->x), _mm256_load_pd(&b[1]->x));
  const __m256d ym01 = _mm256_unpackhi_pd(_mm256_load_pd(&b[0]->x), _mm256_load_pd(&b[1]->x));
  const __m256d xr23 = _mm256_unpacklo_pd(_mm256_load_pd(&b[2]->x), _mm256_load_pd(&b[3]->x));
  const __m256d ym23 = _mm256_unpackhi_pd(_mm256_load_pd(&b[2]->x), _mm256_load_pd(&b[3]->x));
  x = _mm256_permute2f128_pd(xr01, xr23, 0x20);
  radius = _mm256_permute2f128_pd(xr01, xr23, 0x31);
  y = _mm256_permute2f128_pd(ym01, ym23, 0x20);
  mass = _mm256_permute2f128_pd(ym01, ym23, 0x31);
}

// How many of the four bits of a mask are set.
WIDE unsigned keptCount(int mask) {
  constexpr std::uint64_t counts = 0x4332322132212110;  // four bits a mask
  return counts >> 4 * mask & 15;
}
#endif
