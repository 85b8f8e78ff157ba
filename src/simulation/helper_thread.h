#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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

  // Whether this machine has a second processor to run the helper on.
  static bool worthwhile();

  template <class Task>
  void run(Task& task) {
    start([](void* context, unsigned part) { (*static_cast<Task*>(context))(part); }, &task);
    task(0);
    finish();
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
