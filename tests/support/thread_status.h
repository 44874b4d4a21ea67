// What /proc tells of this process's threads: which run under a name, and the signal masks of a
// status text.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The /proc folders of this process's threads whose name begins with `prefix`.
inline std::vector<std::filesystem::path> ThreadsNamed(std::string_view prefix) {
  std::vector<std::filesystem::path> threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with(prefix)) threads.push_back(task.path());
  }
  return threads;
}

// A signal mask ("SigBlk", "SigIgn") of a /proc status text; every bit set where it is missing.
inline unsigned long long StatusSignals(const std::string& status, std::string_view field) {
  const std::string head = std::string(field) + ":\t";
  const std::size_t at = status.find(head);
  return at == std::string::npos ? ~0ULL : std::stoull(status.substr(at + head.size(), 16), nullptr, 16);
}

// How many times the thread has gone to sleep of its own accord and been woken again.
inline unsigned long long TimesWoken(const std::filesystem::path& thread) {
  std::ifstream status(thread / "status");
  constexpr std::string_view kField = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(kField)) return std::stoull(line.substr(kField.size()));
  }
  return 0;
}

}  // namespace test_support
