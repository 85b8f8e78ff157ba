/*
 * Walks each lower ball's listed candidates, tests centre distance against the radius sum, and
 * packs the touching ones to the front of touching, returning how many.
 */
#include "simulation/touching_pairs.h"

std::size_t findTouchingPairs(const std::vector<Body>& bodies, const BallLists& lists,
                              std::uint32_t from, std::uint32_t to,
                              std::vector<TouchingPair>& touching) {
  if (touching.size() < lists.listedMost()) {
    touching.resize(2 * lists.listedMost());
  }
  std::size_t count = 0;
  for (std::uint32_t i = from; i < to; ++i) {
    const Body& ball = bodies[i];
    for (auto k = lists.above(i); k != lists.aboveEnd(i); ++k) {
      const Body& other = bodies[*k];
      const double d2 = distanceSquared(Vector2D(ball.x, ball.y), Vector2D(other.x, other.y));
      touching[count] = TouchingPair{i, *k};
      // With count at 3, a missing candidate fills slot 3 but leaves count at 3, so the next
      // candidate overwrites it.
      count += d2 <= square(ball.radius + other.radius);
    }
  }
  return count;
}
