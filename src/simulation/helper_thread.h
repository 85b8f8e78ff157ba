#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Where work on a range of elements is split between two threads: moved after
// each run towards where both parts take equally long, as the cost of an
// element differs from one part of the range to another, and much less from
// one run to the next.
class Split {
 public:
  // The first element of the second part.
  std::uint32_t at(std::uint32_t count) const { return static_cast<std::uint32_t>(share_ * count); }
  // The parts took first and second long.
  void balance(double first, double second) {
    const double firstRate = first / share_, secondRate = second / (1.0 - share_);
    if (firstRate > 0.0 && secondRate > 0.0) {
      const double even = secondRate / (firstRate + secondRate);
      share_ = std::clamp(0.5 * (share_ + even), 0.02, 0.98);
    }
  }

 private:
  double share_ = 0.5;  // of the elements in the first part
};

// A second thread for the parts of a sub-step that split in two. run(task)
// runs task(0) on the calling thread and task(1) on the helper at the same
// time, and returns once both have finished. The parts of a sub-step follow
// one another within microseconds, so between runs the helper first waits
// busily, for about a millisecond, and only then sleeps until the next run.
class HelperThread {
 public:
  HelperThread() = default;
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;
  ~HelperThread();

  // Whether this process may run on a second processor, for the helper.
  static bool worthwhile();

  template <class Task>
  void run(Task& task) {
    start([](void* context, unsigned part) { (*static_cast<Task*>(context))(part); }, &task);
    task(0);
    finish();
  }

  // Runs task(part, from, to) for the two parts of the range 0 .. count - 1
  // that split gives, part 0 here and part 1 on the helper, balances the split
  // by their times, and returns where the second part began.
  template <class Task>
  std::uint32_t run(Split& split, std::uint32_t count, Task task) {
    const std::uint32_t at = split.at(count);
    double seconds[2];
    auto timed = [&](unsigned part) {
      const auto begin = std::chrono::steady_clock::now();
      task(part, part == 0 ? 0 : at, part == 0 ? at : count);
      seconds[part] =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    run(timed);
    split.balance(seconds[0], seconds[1]);
    return at;
  }

 private:
  void start(void (*task)(void*, unsigned), void* context);
  void finish();
  void loop();

  void (*task_)(void*, unsigned) = nullptr;
  void* context_ = nullptr;
  std::atomic<unsigned> started_{0};
  std::atomic<unsigned> finished_{0};
  std::atomic<bool> sleeping_{false};
  bool stop_ = false;  // guarded by mutex_
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};
