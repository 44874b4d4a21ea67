// Names with half-width kana, one-byte characters of code page 932 (ｱ is B1), that a reading
// taking every byte from 0x81 up as a lead byte joins with the byte after them: an odd run before
// a separator or a dot (ﾃｽﾄ, ｻﾝﾌﾟﾙ, ｱ), and a run before a character whose second byte is a
// backslash (表 95 5C, ソ 83 5C, 構 8D 5C), which that reading leaves looking like a separator.
#pragma once

#include <array>
#include <string_view>

namespace test_support {

inline constexpr std::string_view kTesuto = "\xC3\xBD\xC4";                    // ﾃｽﾄ
inline constexpr std::string_view kSanpuru = "\xBB\xDD\xCC\xDF\xD9";           // ｻﾝﾌﾟﾙ
inline constexpr std::string_view kA = "\xB1";                                 // ｱ
inline constexpr std::string_view kAHyou = "\xB1\x95\x5C";                     // ｱ表
inline constexpr std::string_view kTesutoHyou = "\xC3\xBD\xC4\x95\x5C";        // ﾃｽﾄ表
inline constexpr std::string_view kASo = "\xB1\x83\x5C";                       // ｱソ
inline constexpr std::string_view kSanpuruKou = "\xBB\xDD\xCC\xDF\xD9\x8D\x5C";  // ｻﾝﾌﾟﾙ構

// Folder names that end in an odd run of half-width kana, and ｱ表.
inline constexpr std::array<std::string_view, 4> kKanaFolders = {kTesuto, kSanpuru, kA, kAHyou};
// Folder names that end in a backslash second byte after half-width kana.
inline constexpr std::array<std::string_view, 4> kKanaBackslashFolders = {kAHyou, kTesutoHyou, kASo, kSanpuruKou};

}  // namespace test_support
