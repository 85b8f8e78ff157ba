#include "simulation/ball_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The lists' own promise, apart from the physics: at every pair pass, each pair
// of balls that touch is in the list of the lower one. A jostling crowd, balls
// flying in alone from far away at speed, which are then relisted with the
// usual allowance among balls that stray in the same sub-step, and balls that
// turn back: the reference points that lie ahead of the balls must never leave
// a ball outside its allowance, nor a pair unlisted.
TEST(BallListsTest, EveryTouchingPairIsListedWhateverTheBallsDo) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<Ball> balls;
  for (int i = 0; i < 300; ++i) {
    balls.push_back(Ball(Vector2D(100 + 100 * unit(random), 100 + 100 * unit(random)),
                         Vector2D(unit(random), unit(random)), i % 2 ? 12 : 6, 1.0));
  }
  for (int i = 0; i < 60; ++i) {
    const Vector2D from(100 + 1500 * unit(random), 100 + 1500 * unit(random));
    const Vector2D towards = Vector2D(100, 100) - from;
    const double speed = 3 + 3 * unit(random);
    balls.push_back(
        Ball(from, towards * (speed / std::sqrt(square(towards.x) + square(towards.y))), 6, 1.0));
  }
  BallLists lists;
  lists.prepare(balls);
  for (int step = 0; step < 500; ++step) {
    lists.refresh(balls);
    for (std::uint32_t i = 0; i < balls.size(); ++i) {
      for (std::uint32_t j = i + 1; j < balls.size(); ++j) {
        if (distanceSquared(balls[i].position, balls[j].position) <=
            square(balls[i].radius + balls[j].radius)) {
          ASSERT_TRUE(std::binary_search(lists.above(i), lists.aboveEnd(i), j))
              << "balls " << i << " and " << j << " touch at step " << step;
        }
      }
    }
    for (std::uint32_t i = 0; i < balls.size(); ++i) {
      Ball& ball = balls[i];
      // The crowd jostles; now and then a ball turns back.
      if (i < 300) {
        ball.velocity = (ball.velocity + Vector2D(unit(random), unit(random)) * 0.3) * 0.9;
      }
      if (step % 50 == 49 && i % 7 == 0) {
        ball.velocity = ball.velocity * -1.0;
      }
      ball.position += ball.velocity;
      lists.moved(i, ball.position);
    }
  }
}

}  // namespace
