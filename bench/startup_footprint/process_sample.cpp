#include "process_sample.h"

#include <unistd.h>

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
  std::ifstream in(ProcPath(pid, "stat"));
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold blanks and parentheses: fields follow the last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i < 14; ++i) fields >> field;
  long long utime = 0, stime = 0;
  if (!(fields >> utime >> stime)) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bench
