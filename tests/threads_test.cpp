#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "simulation/helper_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for flag, for at most two seconds; says whether it came.
bool awaited(const std::atomic<bool>& flag) {
  const auto giveUp = Clock::now() + std::chrono::seconds(2);
  while (!flag.load() && Clock::now() < giveUp) {
  }
  return flag.load();
}

// Both parts run at once, the second on another thread, and a run returns
// only once both are done: also after the helper has gone to sleep.
TEST(HelperThread, RunsBothPartsAtOnceAndWaitsForBoth) {
  if (!HelperThread::worthwhile()) {
    GTEST_SKIP() << "this process may run on one processor only";
  }
  HelperThread helper;
  for (const auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(20)}) {
    std::this_thread::sleep_for(pause);
    std::atomic<bool> started[2] = {false, false};
    std::thread::id ran[2];
    bool metOther[2] = {false, false};
    bool finished[2] = {false, false};
    auto task = [&](unsigned part) {
      ran[part] = std::this_thread::get_id();
      started[part] = true;
      metOther[part] = awaited(started[1 - part]);
      if (part == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      finished[part] = true;
    };
    helper.run(task);
    EXPECT_TRUE(metOther[0] && metOther[1]) << "after a pause of " << pause.count() << " ms";
    EXPECT_TRUE(finished[0] && finished[1]);
    EXPECT_EQ(ran[0], std::this_thread::get_id());
    EXPECT_NE(ran[1], ran[0]);
  }
}

// A split moves towards where both parts take equally long: here an element
// of the first part costs three times one of the second, which a quarter of
// the elements in the first part evens.
TEST(HelperThread, SplitEvensTheTimes) {
  Split split;
  EXPECT_EQ(split.at(1000), 500U);
  for (int run = 0; run < 20; ++run) {
    const double first = 3.0 * split.at(1000), second = 1000.0 - split.at(1000);
    split.balance(first, second);
  }
  EXPECT_NEAR(split.at(1000), 250.0, 2.0);
  // A part that took no time leaves the split as it is.
  const std::uint32_t before = split.at(1000);
  split.balance(0.0, 1.0);
  EXPECT_EQ(split.at(1000), before);
}

}  // namespace
