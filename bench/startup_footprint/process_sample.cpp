#include "process_sample.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace bench {

namespace {

std::string ProcPath(pid_t pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

// "Rss:   1234 kB" -> 1234 for the line that starts with `key`.
bool ReadKbField(const std::string& path, const std::string& key, std::int64_t& out) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::istringstream fields(line.substr(key.size()));
    return static_cast<bool>(fields >> out);
  }
  return false;
}

}  // namespace

bool ReadFootprint(pid_t pid, Footprint& out) {
  out = {};
  if (!ReadKbField(ProcPath(pid, "smaps_rollup"), "Rss:", out.rssKb)) return false;
  if (!ReadKbField(ProcPath(pid, "smaps_rollup"), "Pss:", out.pssKb)) return false;
  std::int64_t threads = 0;
  if (ReadKbField(ProcPath(pid, "status"), "Threads:", threads)) out.threads = static_cast<int>(threads);

  std::ifstream maps(ProcPath(pid, "maps"));
  std::set<std::string> libraries;
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") == std::string::npos) continue;
    libraries.insert(path);
    if (path.find("WebEngine") != std::string::npos) out.webEngine = true;
  }
  out.libraries = static_cast<int>(libraries.size());
  return true;
}

double CpuSeconds(pid_t pid) {
  // Each thread's time on a CPU in nanoseconds (the first field of its
  // schedstat): /proc/PID/stat counts in ticks of 10 ms, too coarse for a
  // program that should use a few milliseconds a second.
  std::error_code error;
  std::filesystem::directory_iterator tasks(ProcPath(pid, "task"), error);
  if (error) return -1;
  double seconds = 0;
  for (const auto& task : tasks) {
    std::ifstream in(task.path() / "schedstat");
    long long ns = 0;
    if (in >> ns) seconds += static_cast<double>(ns) / 1e9;
  }
  return seconds;
}

}  // namespace bench
