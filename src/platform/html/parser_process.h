#pragma once
// One page parser process (korvane-page-parser) and the program's end of
// its socket: started with nothing of the program's but that socket, under
// the kernel's limits on its CPU time, address space and core files, and
// watched while it parses a page. Not thread-safe: one owner at a time.

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// What one page may take of its parser.
struct ParserLimits {
  // CPU time; the kernel ends the parser within a second more, should the
  // program not get to it.
  std::chrono::milliseconds cpuPerPage{2000};
  // Wall time, for a parser that waits instead of working.
  std::chrono::milliseconds deadline{10000};
  // The parser's address space. Under AddressSanitizer, which reserves
  // terabytes of it at start, the parser's resident size is held to this
  // instead.
  std::size_t memory = 512u << 20;
  // The most an answer may hold; the tree of a real 8 MiB page is some 10 MB.
  std::size_t maxAnswerBytes = 64u << 20;
};

class ParserProcess {
 public:
  // The CPU time one parser may spend over its life. The kernel's bound on
  // a page is set below it, so a parser near it is replaced first.
  static constexpr std::chrono::seconds kLifetimeCpu{600};

  ParserProcess() = default;
  ParserProcess(const ParserProcess&) = delete;
  ParserProcess& operator=(const ParserProcess&) = delete;
  ~ParserProcess() { Stop(); }

  // A parser that ended between pages (killed from outside, say) is reaped
  // and counts as not running.
  bool Running();
  bool StartedAs(const std::string& executable, std::size_t memory) const {
    return executable_ == executable && memory_ == memory;
  }
  std::chrono::nanoseconds CpuTime() const;

  // False, with `why`, when it cannot be started or limited.
  bool Start(const std::string& executable, std::size_t memory, std::string* why);
  // Killed and reaped, if it runs.
  void Stop();
  // Sends the page and reads the answer (page_wire.h) into `answer`. On a
  // failure the parser is stopped and `why` says what happened; a parse
  // called off stops it too and sets `wasCancelled`.
  bool Exchange(std::string_view html, const ParserLimits& limits, const std::function<bool()>& cancelled,
                std::string* answer, std::string* why, bool* wasCancelled);

 private:
  void Close();
  // The socket says the parser is gone: reaped, and how it ended.
  std::string Ended();
  std::size_t ResidentBytes() const;

  pid_t pid_ = -1;
  int socket_ = -1;
  clockid_t cpuClock_{};
  std::string executable_;
  std::size_t memory_ = 0;
};

}  // namespace korvane
