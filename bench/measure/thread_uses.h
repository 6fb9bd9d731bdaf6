// What each thread of this process has used so far, from /proc (Linux): its name,
// wake-ups (voluntary context switches) and CPU time.
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace measure {

struct ThreadUse {
  std::string name;
  long wakeups = 0;
  double cpuMs = 0;
};

// Every thread of this process by id: its name, voluntary context switches and CPU time.
inline std::map<std::string, ThreadUse> ThreadUses() {
  std::map<std::string, ThreadUse> uses;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return uses;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string folder = std::string("/proc/self/task/") + entry->d_name;
    ThreadUse use;
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Name:", 0) == 0) use.name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.wakeups = std::atol(line.c_str() + 24);
    }
    // The first field is the time run on a CPU, in nanoseconds.
    std::ifstream schedstat(folder + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    use.cpuMs = ns / 1e6;
    uses[entry->d_name] = use;
  }
  closedir(tasks);
  return uses;
}

// Wake-ups of every thread between two readings, in total and of the threads named `name`.
inline long WakeupsBetween(const std::map<std::string, ThreadUse>& before,
                           const std::map<std::string, ThreadUse>& after, const std::string& name = "") {
  long total = 0;
  for (const auto& [id, use] : after) {
    if (!name.empty() && use.name != name) continue;
    const auto was = before.find(id);
    total += use.wakeups - (was != before.end() ? was->second.wakeups : 0);
  }
  return total;
}

}  // namespace measure
