#include "simulation/touching_pairs.h"

#include "simulation/avx2_balls.h"

namespace {
std::size_t findPlainly(const std::vector<Body>& bodies, const BallLists& lists,
                        TouchingPair* touching) {
  std::size_t count = 0;
  for (std::uint32_t i = 0; i < bodies.size(); ++i) {
    const Body& ball = bodies[i];
    for (auto k = lists.above(i); k != lists.aboveEnd(i); ++k) {
      const Body& other = bodies[*k];
      const double d2 = distanceSquared(Vector2D(ball.x, ball.y), Vector2D(other.x, other.y));
      touching[count] = TouchingPair{i, *k};
      count += d2 <= square(ball.radius + other.radius);
    }
  }
  return count;
}

#if defined(__x86_64__)
// Eight candidates at once: their positions and radii gathered from the
// bodies, the pairs that touch packed together and stored whole.
__attribute__((target("avx512f,avx512vl,avx512dq,popcnt"))) std::size_t findWide(
    const std::vector<Body>& bodies, const BallLists& lists, TouchingPair* touching) {
  static_assert(sizeof(Body) == 4 * sizeof(double) && sizeof(TouchingPair) == 8,
                "a body is four words, a pair one");
  const double* const fields = &bodies.data()->x;
  std::size_t count = 0;
  for (std::uint32_t i = 0; i < bodies.size(); ++i) {
    const Body& ball = bodies[i];
    const __m512d x = _mm512_set1_pd(ball.x), y = _mm512_set1_pd(ball.y);
    const __m512d radius = _mm512_set1_pd(ball.radius);
    const __m512i lower = _mm512_set1_epi64(i);
    const std::uint32_t* const end = lists.aboveEnd(i);
    for (const std::uint32_t* k = lists.above(i); k < end; k += 8) {
      const __mmask8 live = firstLanes(end - k);
      const __m256i upper = _mm256_maskz_loadu_epi32(live, k);
      const __m256i word = _mm256_slli_epi32(upper, 2);  // of the body's x
      const __m512d none = _mm512_setzero_pd();
      const __m512d ox = _mm512_mask_i32gather_pd(none, live, word, fields, 8);
      const __m512d oy = _mm512_mask_i32gather_pd(none, live, word, fields + 1, 8);
      const __m512d oRadius = _mm512_mask_i32gather_pd(none, live, word, fields + 2, 8);
      const __m512d dx = _mm512_sub_pd(x, ox), dy = _mm512_sub_pd(y, oy);
      const __m512d d2 = _mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy));
      const __m512d reach = _mm512_add_pd(radius, oRadius);
      const __mmask8 touch =
          _mm512_mask_cmp_pd_mask(live, d2, _mm512_mul_pd(reach, reach), _CMP_LE_OQ);
      // A pair is one word, the lower index in its low half. The widening and
      // the shift are the masked forms, as GCC 12 warns of its plain ones.
      const __m512i pairs = _mm512_or_si512(
          lower, _mm512_maskz_slli_epi64(0xff, _mm512_maskz_cvtepu32_epi64(0xff, upper), 32));
      _mm512_storeu_si512(touching + count, _mm512_maskz_compress_epi64(touch, pairs));
      count += static_cast<std::size_t>(__builtin_popcount(touch));
    }
  }
  return count;
}
#endif
}  // namespace

std::size_t findTouchingPairs(WidePath path, const std::vector<Body>& bodies,
                              const BallLists& lists, std::vector<TouchingPair>& touching) {
  // Eight more than the most there can be, for the last eight written at once.
  if (touching.size() < lists.listedMost() + 8) {
    touching.resize(2 * lists.listedMost() + 8);
  }
#if defined(__x86_64__)
  if (path == WidePath::avx512) {
    return findWide(bodies, lists, touching.data());
  }
#endif
  static_cast<void>(path);
  return findPlainly(bodies, lists, touching.data());
}
