/*
 * Starts a program with the caller's environment, but with HOME and the three XDG folders pointed
 * into a given home, its standard output sent to /dev/null and its standard error into a file.
 * Environment copies environ into a map sorted by name, sets the four overrides, then flattens the
 * map back into NAME=value strings, which SpawnInHome hands to posix_spawn as pointers.
 */
#include "common/home_spawn.h"

#include <fcntl.h>
#include <spawn.h>

#include <cstdio>
#include <cstring>
#include <map>

extern char** environ;

namespace bench {
namespace {

std::vector<std::string> Environment(const std::string& home) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    // Entries without '=' are dropped; when a name repeats, the later entry wins.
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["HOME"] = home;
  env["XDG_CONFIG_HOME"] = home + "/.config";
  env["XDG_DATA_HOME"] = home + "/.local/share";
  env["XDG_CACHE_HOME"] = home + "/.cache";
  std::vector<std::string> out;
  for (const auto& [key, value] : env) out.push_back(key + "=" + value);
  return out;
}

}  // namespace

pid_t SpawnInHome(std::vector<std::string> args, const std::string& home, const std::string& errorFile) {
  std::vector<std::string> env = Environment(home);
  std::vector<char*> argv, envp;
  // The char pointers point into the strings of args and env, so both vectors must stay unchanged
  // until posix_spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The error file is created or emptied, readable only by its owner.
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // argv[0] is taken as the path itself, with no PATH search; the failure comes back as the return
  // value, not in errno.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
    return -1;
  }
  return pid;
}

}  // namespace bench
