/*
 * Reads one markup character at a time from a Shift-JIS string and counts them.
 */
#include "ui/fonts/text_markup.h"

#include "platform/encoding/sjis.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TextChar NextTextChar(const char*& p) {
  const auto byte = static_cast<unsigned char>(*p);
  // `p` is not moved at the end, so CountTextChars's loop stops there.
  if (byte == '\0') return TextChar{};
  if (byte == '\n') {
    ++p;
    return TextChar{TextCharKind::kNewLine, '\n'};
  }
  // Read as code page 932 reads it: a half-width katakana, or a lead byte without a second byte
  // after it, stands alone.
  if (plat::SjisCodeLength(p) == 2) {
    const uint32_t code = static_cast<uint32_t>(byte) << 8 | static_cast<unsigned char>(p[1]);
    p += 2;
    return TextChar{TextCharKind::kCharacter, code};
  }
  if (byte != '@') {
    ++p;
    return TextChar{TextCharKind::kCharacter, byte};
  }
  if (p[1] == '@') {
    p += 2;
    return TextChar{TextCharKind::kCharacter, '@'};
  }
  ++p;
  uint32_t number = 0;
  // At most seven digits are read. For example, "@12a" gives custom glyph 12, and the "a" is read
  // by the next call.
  for (int digits = 0; digits < 7 && IsDigit(*p); ++digits, ++p) number = number * 10 + static_cast<uint32_t>(*p - '0');
  return TextChar{TextCharKind::kCustom, number};
}

int32_t CountTextChars(const char* text) {
  if (text == nullptr) return 0;
  int32_t count = 0;
  while (NextTextChar(text).kind != TextCharKind::kEnd) ++count;
  return count;
}
