#pragma once

#include <vector>

#include "world/world.h"

// What the pair pass reads of a ball, packed into 32 bytes: its position, its
// radius and its mass. Its two stages read scattered balls, a neighbour's list
// at a time; a 48-byte Ball costs more instructions to address and to load
// than these, which an AVX2 load takes whole. Measured on a 2-core Intel Xeon
// (Sapphire Rapids): the long game's frame 3-7% faster at 5,000 balls and
// about 5% at 10,000; small scenes with few touching pairs, which do not pay
// back the copy, 1-2% slower.
//
// A radius held as a double adds to another exactly: the sum of two radii is
// the same number as when added as integers and converted.
struct alignas(32) Body {
  double x, y, radius, mass;
};

// Every ball's body, once a frame: positions may have been set from outside.
inline void copyBodies(const std::vector<Ball>& balls, std::vector<Body>& bodies) {
  bodies.resize(balls.size());
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const Ball& ball = balls[i];
    bodies[i] = Body{ball.position.x, ball.position.y, static_cast<double>(ball.radius), ball.mass};
  }
}
