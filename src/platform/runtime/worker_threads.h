#pragma once
// Long-lived threads that run the jobs handed to them. A job goes to an idle
// thread, or to a new one when every thread is busy, so no job ever waits
// behind another; a thread that has finished one waits for the next instead
// of ending. Starting a job on a warm thread costs a wake-up, not a thread's
// creation, and the job does not pay the cold start of a fresh thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  ~WorkerThreads() { Stop(); }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // False when no thread can take the job: the threads were stopped, or
  // none could be created. The job is then dropped without running.
  // `then` runs on the same thread once the job and what it holds are gone
  // and the thread counts as idle again: told of the end there, a caller that
  // hands over its next job at once finds this thread free, not a cold one.
  bool Run(std::function<void()> job, std::function<void()> then = {});

  // Jobs handed over but not started yet when the threads stop.
  enum class Waiting { Drop, Run };

  // Drops the jobs not started yet (their captures released) or lets them
  // run, waits for the running ones and joins every thread; later jobs are
  // refused. From one of the threads itself, that thread is left to end on
  // its own.
  void Stop(Waiting waiting = Waiting::Drop);

  // Threads in existence, idle or busy, and those waiting for a job.
  int Count();
  int Idle();

 private:
  struct Job {
    std::function<void()> run;
    std::function<void()> then;
  };

  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace korvane
