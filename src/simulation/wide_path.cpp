#include "simulation/wide_path.h"

bool widePathAvailable(WidePath path) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512dq");
  return path == WidePath::plain || (path == WidePath::avx2 && avx2) || avx512;
#else
  return path == WidePath::plain;
#endif
}

WidePath fastestWidePath() {
  static const WidePath fastest = widePathAvailable(WidePath::avx512) ? WidePath::avx512
                                  : widePathAvailable(WidePath::avx2) ? WidePath::avx2
                                                                      : WidePath::plain;
  return fastest;
}
