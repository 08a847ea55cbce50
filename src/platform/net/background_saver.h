#pragma once
// Saves a file on a thread of its own: a caller asks and goes on, and asks
// made while a save runs are served by one more save. So a storm of changes
// costs a handful of writes, and no caller waits for the disk.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace korvane::net {

class BackgroundSaver {
 public:
  explicit BackgroundSaver(std::function<void()> save);
  ~BackgroundSaver();  // Stop()
  BackgroundSaver(const BackgroundSaver&) = delete;
  BackgroundSaver& operator=(const BackgroundSaver&) = delete;

  // A save that starts after this call. The thread starts on the first ask;
  // when it cannot start, or after Stop, the save runs on the caller's thread.
  void Request();
  // Returns once every save asked for before the call has run.
  void Flush();
  // Runs what is pending, then ends the thread.
  void Stop();

 private:
  void Run();

  std::function<void()> save_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::uint64_t requested_ = 0;  // asks so far
  std::uint64_t served_ = 0;     // asks that a finished save covered
  bool stopping_ = false;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace korvane::net
