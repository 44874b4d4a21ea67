// The processes of this machine as the kernel lists them: which one runs a program file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

// A process that runs the program file at `path` (its host path), and has not ended: an ended one
// names no file.
inline std::optional<pid_t> ProcessRunningFile(const std::string& path) {
  const std::filesystem::path file = std::filesystem::weakly_canonical(path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path() / "exe", error) != file) continue;
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") == std::string::npos) return std::stoi(name);
  }
  return std::nullopt;
}

}  // namespace test_support
