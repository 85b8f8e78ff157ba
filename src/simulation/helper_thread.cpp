#include "simulation/helper_thread.h"

#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {
// Lets the other hardware thread of a core run while this one waits.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

constexpr auto busyWait = std::chrono::milliseconds(1);
}  // namespace

// Counts the processors this process may run on, not all the machine's: the
// helper waits busily, which on a processor shared with the caller would cost
// a time slice a run.
bool HelperThread::worthwhile() {
  static const bool two = [] {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
      return CPU_COUNT(&set) >= 2;
    }
#endif
    return std::thread::hardware_concurrency() >= 2;
  }();
  return two;
}

HelperThread::~HelperThread() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
}

void HelperThread::start(void (*task)(void*, unsigned), void* context) {
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { loop(); });
  }
  task_ = task;
  context_ = context;
  started_.fetch_add(1);
  // Either the helper sees the new run before it goes to sleep, or this sees
  // that it sleeps: both are sequentially consistent.
  if (sleeping_.load()) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_one();
  }
}

void HelperThread::finish() {
  const unsigned run = started_.load(std::memory_order_relaxed);
  while (finished_.load(std::memory_order_acquire) != run) {
    relax();
  }
}

void HelperThread::loop() {
  unsigned done = 0;
  for (;;) {
    const auto since = std::chrono::steady_clock::now();
    for (unsigned spins = 1; started_.load(std::memory_order_acquire) == done; ++spins) {
      if (spins % 64 == 0 && std::chrono::steady_clock::now() - since > busyWait) {
        std::unique_lock<std::mutex> lock(mutex_);
        sleeping_.store(true);
        wake_.wait(lock, [&] { return stop_ || started_.load() != done; });
        sleeping_.store(false);
        if (stop_) {
          return;
        }
      }
      relax();
    }
    done = started_.load(std::memory_order_acquire);
    task_(context_, 1);
    finished_.store(done, std::memory_order_release);
  }
}
