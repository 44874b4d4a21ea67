// A row of a table of tests named as a test of its own.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace test_support {

// The row's words joined by underscores, as a test's name takes only letters and digits besides.
inline std::string TestRowName(std::string words) {
  std::replace_if(words.begin(), words.end(), [](unsigned char letter) { return std::isalnum(letter) == 0; }, '_');
  return words;
}

}  // namespace test_support
