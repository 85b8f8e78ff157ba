#include <algorithm>
#include <cmath>
#include <vector>

#include "simulation/contact_search.h"
#include "simulation/helper_thread.h"
#include "simulation/pair_pushes.h"
#include "simulation/simulation.h"
#include "simulation/touching_pairs.h"
#include "simulation/wall_contact.h"
#include "world/world.h"

namespace {
constexpr unsigned firstSpoke = 2;
constexpr unsigned spokeCount = 8;
// A full turn of 6.28 rather than 2*pi leaves a slightly wider gap between
// the last spoke and the first.
constexpr double fullTurn = 6.28;
constexpr double length = 100.0;
constexpr double spinPerFrame = 0.005;
constexpr unsigned subStepsPerFrame = 10;
constexpr double damping = 0.999;

BallLists& ballLists = contactSearch.balls;
WallLists& wallLists = contactSearch.walls;

std::vector<Body> bodies;            // the balls as the pair pass reads them
std::vector<TouchingPair> touching;  // one pair pass's touching pairs

// What one of two threads finds of a pair pass's touching pairs, and their
// pushes: those whose upper ball is below the middle ball, and the others,
// which begin with those whose lower ball is below it and so reach across.
// Each on cache lines of its own, as each thread writes its own.
struct alignas(64) FoundPairs {
  std::vector<TouchingPair> all, below, above;
  std::vector<PairPush> belowPushes, abovePushes;
  std::size_t belowCount = 0, aboveCount = 0, across = 0;
};
FoundPairs found[2];

HelperThread helper;
Split findSplit, pushSplit;
// Below this, the hand-overs between the threads, three a sub-step at about
// half a microsecond each, cost more than the second thread saves: a settled
// pile of 1,500 balls took as long on two threads as on one, and the long
// game at 1,000 balls 1.1 times as long.
std::size_t twoThreadsFrom = 2000;

// Each ball's pushes in ascending order of the ball that pushes it, as a loop
// over every ordered pair gives them: a push changes only the pushed ball's
// velocity, and pairs are taken in ascending order of their lower ball, then
// of their upper one. So by the time ball i pushes the balls above it, each of
// them has had its pushes from below i, and those from above i are yet to come.
void pairPass() {
  ballLists.refresh(balls);
  // Stage 1: the touching pairs.
  const std::size_t count = findTouchingPairs(bodies, ballLists, 0, balls.size(), touching);
  // Stage 2: the pushes, in one pass over all the pairs, as no ball's pushes
  // then wait for the end of another's loop. Working the distance out again
  // costs less than keeping it.
  pushTouchingPairs(balls, bodies.data(), touching.data(), count);
}

void integrationPass(std::uint32_t from, std::uint32_t to, unsigned part) {
  for (std::uint32_t i = from; i < to; ++i) {
    Ball& ball = balls[i];
    ball.velocity += gravity;
    const std::uint32_t* end;
    for (const std::uint32_t* w = wallLists.near(i, ball, walls, end); w != end; ++w) {
      resolveWallContact(ball, walls[*w]);
    }
    ball.position += ball.velocity;
    bodies[i].x = ball.position.x;
    bodies[i].y = ball.position.y;
    ball.velocity *= damping;
    ballLists.moved(i, ball.position, part);
  }
}

// Writes the touching pairs of the lower balls from .. to - 1 to found, split
// by whether the upper ball is below middle, and works out their pushes.
void findAround(std::uint32_t from, std::uint32_t to, std::uint32_t middle, FoundPairs& found) {
  const std::size_t count = findTouchingPairs(bodies, ballLists, from, to, found.all);
  if (found.below.size() < count) {
    found.below.resize(2 * count);
    found.above.resize(2 * count);
    found.belowPushes.resize(2 * count);
    found.abovePushes.resize(2 * count);
  }
  std::size_t below = 0, above = 0;  // each pair is written to both, and kept in one
  for (std::size_t t = 0; t < count; ++t) {
    const TouchingPair pair = found.all[t];
    const bool isAbove = pair.upper >= middle;
    found.below[below] = pair;
    found.above[above] = pair;
    below += !isAbove;
    above += isAbove;
  }
  found.belowCount = below;
  found.aboveCount = above;
  found.across = static_cast<std::size_t>(
      std::partition_point(found.above.data(), found.above.data() + above,
                           [&](const TouchingPair& pair) { return pair.lower < middle; }) -
      found.above.data());
  const WidePath path = fastestWidePath();
  workOutPushes(path, bodies.data(), found.below.data(), below, found.belowPushes.data());
  workOutPushes(path, bodies.data(), found.above.data(), above, found.abovePushes.data());
}

// The same sub-step on two threads. A ball's velocity changes only by its own
// pushes, in the order of the pairs, and its own integration, so one thread
// may take them for the balls below the middle one and the other for the
// rest: the bits are those of one thread. A pair of two balls below the
// middle comes before every pair whose lower ball is below the middle and
// whose upper ball is not, as far as the pushes of any ball below the middle
// go, so the first thread applies the pairs below the middle and then those
// reaching across; the second applies those reaching across and then its own.
// Each thread then integrates its own balls, whose pushes it has all applied.
// The pushes are worked out beforehand, each pair's once, by the thread that
// found it: when both worked out the pairs reaching across, a third of the
// divisions were done twice (under perf, the kernel took 18% of both
// threads' time at 5,000 balls, now 11%).
// Measured on a 2-core Intel Xeon (Sapphire Rapids) against one thread: the
// long game at 5,000 balls 0.71-0.73 of its frame, at 10,000 balls 0.69-0.71.
void subStepOnTwoThreads() {
  ballLists.refresh(balls, &helper);
  const auto count = static_cast<std::uint32_t>(balls.size());
  const std::uint32_t middle = pushSplit.at(count);
  helper.run(findSplit, count, [&](unsigned part, std::uint32_t from, std::uint32_t to) {
    findAround(from, to, middle, found[part]);
  });
  helper.run(pushSplit, count, [&](unsigned part, std::uint32_t from, std::uint32_t to) {
    if (part == 0) {
      for (const FoundPairs& pairs : found) {
        applyPushes(balls, pairs.below.data(), pairs.belowPushes.data(), pairs.belowCount,
                    PushSide::both);
      }
      for (const FoundPairs& pairs : found) {
        applyPushes(balls, pairs.above.data(), pairs.abovePushes.data(), pairs.across,
                    PushSide::lower);
      }
    } else {
      for (const FoundPairs& pairs : found) {
        applyPushes(balls, pairs.above.data(), pairs.abovePushes.data(), pairs.across,
                    PushSide::upper);
      }
      for (const FoundPairs& pairs : found) {
        applyPushes(balls, pairs.above.data() + pairs.across,
                    pairs.abovePushes.data() + pairs.across, pairs.aboveCount - pairs.across,
                    PushSide::both);
      }
    }
    integrationPass(from, to, part);
  });
}
}  // namespace

ContactSearch contactSearch;

std::size_t setTwoThreadsFrom(std::size_t ballCount) {
  const std::size_t replaced = twoThreadsFrom;
  twoThreadsFrom = ballCount;
  return replaced;
}

void updateFrame() {
  const double spokeAngle = fullTurn / spokeCount;
  for (unsigned i = firstSpoke; i < firstSpoke + spokeCount; ++i) {
    const double angle = (i - firstSpoke) * spokeAngle + spinAngle;
    walls[i].end = walls[i].start + Vector2D(std::cos(angle), std::sin(angle)) * length;
  }
  spinAngle += spinPerFrame;
  balls[0].velocity += thrust;
  stepPhysics();
  thrust = Vector2D(0.0, 0.0);
}

void stepPhysics() {
  // Walls, radii and the ball count stay fixed for the whole run of sub-steps.
  ballLists.prepare(balls);
  wallLists.prepare(walls, balls.size());
  copyBodies(balls, bodies);
  const bool twoThreads = balls.size() >= twoThreadsFrom && HelperThread::worthwhile();
  for (unsigned step = 0; step < subStepsPerFrame; ++step) {
    if (twoThreads) {
      subStepOnTwoThreads();
    } else {
      pairPass();
      integrationPass(0, static_cast<std::uint32_t>(balls.size()), 0);
    }
  }
}
