#include "platform/dialogs/dialog_text_wrap.h"

#include <algorithm>
#include <cstdint>

#include "platform/encoding/kinsoku_tables.h"
#include "platform/encoding/text_encoding.h"

namespace plat {
namespace {

// The length of the UTF-8 character at `at`, cut to the text's end.
std::size_t CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(length, text.size() - at);
}

// Whether the character is listed in the single-byte or the double-byte table by its Shift-JIS
// form.
bool Listed(std::string_view utf8_char, const char* sbcs, const char* dbcs) {
  const std::string sjis = Utf8ToSjis(utf8_char);
  if (sjis.size() == 1) return kinsoku::InSbcsTable(sbcs, static_cast<uint8_t>(sjis[0]));
  return sjis.size() == 2 && kinsoku::InDbcsTable(dbcs, static_cast<uint8_t>(sjis[0]), static_cast<uint8_t>(sjis[1]));
}

bool NotAtLineStart(std::string_view c) {
  return Listed(c, kinsoku::kNotAtLineStartSbcs, kinsoku::kNotAtLineStartDbcs) ||
         Listed(c, kinsoku::kSmallSbcs, kinsoku::kSmallDbcs);
}

bool NotAtLineEnd(std::string_view c) { return Listed(c, kinsoku::kNotAtLineEndSbcs, kinsoku::kNotAtLineEndDbcs); }

bool IsWordLetter(char c) { return static_cast<uint8_t>(c) < 0x80 && c != ' '; }

// Where the line is broken before the character `c` that does not fit: before the Latin word
// the line ends in when `c` goes on with it (a word that fills the whole line is broken where it
// is), else before `c`; and further back by one character that may not end a line.
std::size_t BreakPoint(const std::string& line, std::string_view c) {
  std::size_t cut = line.size();
  if (c.size() == 1 && IsWordLetter(c[0])) {
    std::size_t word = line.size();
    while (word > 0 && IsWordLetter(line[word - 1])) --word;
    if (word > 0) cut = word;
  }
  std::size_t before = cut;
  while (before > 0 && (static_cast<uint8_t>(line[before - 1]) & 0xC0) == 0x80) --before;
  if (before > 0) --before;
  if (before > 0 && NotAtLineEnd(std::string_view(line).substr(before, cut - before))) cut = before;
  return cut;
}

void WrapParagraph(std::string_view paragraph, float width, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
  std::string line;
  for (std::size_t at = 0; at < paragraph.size();) {
    const std::string_view c = paragraph.substr(at, CharLength(paragraph, at));
    at += c.size();
    if (!line.empty() && !NotAtLineStart(c) && measure(line + std::string(c)) > width) {
      const std::size_t cut = BreakPoint(line, c);
      std::string carried = line.substr(cut);
      line.erase(line.find_last_not_of(' ', cut == 0 ? 0 : cut - 1) + 1);
      lines.push_back(line);
      line = carried;
      if (line.empty() && c == " ") continue;
    }
    line += c;
  }
  lines.push_back(line);
}

}  // namespace

std::vector<std::string> WrapDialogText(std::string_view utf8, float width, const TextMeasure& measure) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = utf8.find('\n', start);
    WrapParagraph(utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), width,
                  measure, lines);
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace plat
