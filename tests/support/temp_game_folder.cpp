/*
 * Gives each object a folder of its own under the system's temporary directory and removes it,
 * with everything in it, when the object ends. root_ is that folder; host_ is root_ or a subfolder
 * inside it. Each relative path is appended to host_ by plain concatenation, which is why both end
 * with '/'.
 */
#include "support/temp_game_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/encoding/text_encoding.h"
#include "platform/files/host_path.h"

namespace test_support {

TempGameFolder::TempGameFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string pattern = (base / "kestrune-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  root_ = std::string(buffer.data()) + "/";
  host_ = root_;
}

// The subfolder lies inside root_, so the destructor's removal takes it too.
TempGameFolder::TempGameFolder(std::string_view shift_jis_name) : TempGameFolder() {
  host_ = root_ + plat::SjisToUtf8(shift_jis_name) + "/";
  std::filesystem::create_directory(host_);
}

TempGameFolder::~TempGameFolder() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

std::string TempGameFolder::EnginePath() const { return plat::ToEnginePath(host_); }

std::string TempGameFolder::EnginePath(std::string_view relative) const { return EnginePath() + std::string(relative); }

void TempGameFolder::WriteFile(std::string_view relative, std::string_view contents) const {
  const std::filesystem::path path = host_ + std::string(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // Because the check comes after the write, it also catches a file that could not be opened.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A missing file reads as an empty string.
std::string TempGameFolder::ReadFile(std::string_view relative) const {
  std::ifstream file(host_ + std::string(relative), std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

bool TempGameFolder::Exists(std::string_view relative) const {
  return std::filesystem::exists(host_ + std::string(relative));
}

void TempGameFolder::MakeFolder(std::string_view relative) const {
  std::filesystem::create_directories(host_ + std::string(relative));
}

}  // namespace test_support
