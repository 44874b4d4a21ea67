/*
 * Checks the engine's path helpers on engine-style paths: a drive letter, backslash separators and
 * Shift-JIS bytes, where a two-byte character's second byte can be 0x5C and half-width kana are
 * single bytes. The checks cover resolving names against a base folder, refusing names that leave
 * a folder, making a settings name into one folder name, splitting a path into folder, leaf and
 * extension, setting the global base folder, and finding a disc in a mount table. Small wrappers
 * turn the C-style buffer functions into std::string results so each check compares text.
 * BaseFolderTest restores g_ModuleFolder after each test, because the functions it tests rewrite
 * that global.
 */
#include "base/files/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/half_width_names.h"
#include "support/temp_game_folder.h"

namespace {

// Pairs MakeFullPath's result code with the buffer's text; below, 2 comes with a name resolved
// against the base, 1 with an absolute name copied, and 0 with a refusal.
struct Made {
  unsigned result;
  std::string path;
};

Made Full(const char* name, const char* base) {
  // The buffer starts as "untouched", so a call that writes nothing still leaves a readable string
  // to compare.
  char destination[kMaxPath] = "untouched";
  const unsigned result = MakeFullPath(destination, name, base);
  return {result, destination};
}

// StripLastFolder edits in place, so the path is copied into a writable buffer first; it must fit
// in kMaxPath bytes.
std::string Stripped(const char* path) {
  char buffer[kMaxPath];
  std::strcpy(buffer, path);
  StripLastFolder(buffer);
  return buffer;
}

// The folder flag decides whether a trailing separator's folder is the leaf: "D:\\GAME\\SUB\\"
// gives "SUB" with true and "" with false.
std::string Leaf(const char* path, bool folder) {
  char buffer[kMaxPath] = "untouched";
  GetPathLeaf(path, buffer, folder);
  return buffer;
}

TEST(MakeFullPath, ResolvesRelativeNamesAgainstTheBaseFolder) {
  EXPECT_EQ(Full("SAVE/DATA01.SAV", "D:\\GAME\\").path, "D:\\GAME\\SAVE\\DATA01.SAV");
  EXPECT_EQ(Full("SAVE/DATA01.SAV", "D:\\GAME\\").result, 2u);
  EXPECT_EQ(Full("..\\x.txt", "D:\\GAME\\").path, "D:\\x.txt");
  EXPECT_EQ(Full("../../x", "D:\\").path, "D:\\x");
  EXPECT_EQ(Full("./a/./b", "D:\\GAME\\").path, "D:\\GAME\\a\\.\\b");  // only leading dot steps go
  EXPECT_EQ(Full(".profile", "D:\\GAME\\").path, "D:\\GAME\\.profile");
  // A leading backslash is still taken under the base folder, not at the drive's root.
  EXPECT_EQ(Full("\\x", "D:\\GAME\\").path, "D:\\GAME\\x");
  // An empty base, or a null name, gives result 0.
  EXPECT_EQ(Full("x", "").result, 0u);
  EXPECT_EQ(Full(nullptr, "D:\\").result, 0u);
}

// A drive letter or a leading "\\\\" makes the name absolute: the base is ignored and may be null,
// and only the slashes change.
TEST(MakeFullPath, CopiesAbsoluteNamesWithTheirSlashesTurned) {
  EXPECT_EQ(Full("E:/a/b", "D:\\GAME\\").path, "E:\\a\\b");
  EXPECT_EQ(Full("E:/a/b", "D:\\GAME\\").result, 1u);
  EXPECT_EQ(Full("\\\\server/share/x", nullptr).path, "\\\\server\\share\\x");
  EXPECT_EQ(Full("\\\\server/share/x", nullptr).result, 1u);
}

TEST(MakeFullPath, KeepsTwoByteCharactersWhole) {
  // ソ is 0x83 0x5C and 表 is 0x95 0x5C: their second bytes are backslashes, not separators,
  // and a second byte 0x2F would not be a slash either.
  EXPECT_EQ(Full("\x83\x5C\x83\x74\x83\x67/a.txt", "D:\\GAME\\").path, "D:\\GAME\\\x83\x5C\x83\x74\x83\x67\\a.txt");
  // 表 (95 5C) is kept whole as the leaf, and stripping removes it whole rather than stopping at
  // its 0x5C.
  EXPECT_EQ(Leaf("D:\\GAME\\\x95\x5C", false), "\x95\x5C");
  EXPECT_EQ(Stripped("D:\\GAME\\\x95\x5C"), "D:\\GAME\\");
}

TEST(MakeFullPath, RefusesResultsThatDoNotFit) {
  // The base is 254 bytes, so the kMaxPath - 255 bytes of fits plus the terminator fill the buffer
  // exactly; one more byte is refused.
  const std::string base = "D:\\" + std::string(250, 'F') + "\\";
  const std::string fits(kMaxPath - 1 - base.size(), 'n');
  EXPECT_EQ(Full(fits.c_str(), base.c_str()).result, 2u);
  EXPECT_EQ(Full((fits + "n").c_str(), base.c_str()).result, 0u);
  // An absolute name of kMaxPath + 1 bytes ("C:" and kMaxPath - 1 more) cannot be copied and gives
  // 0.
  EXPECT_EQ(Full(std::string(kMaxPath, 'C').insert(1, ":").c_str(), nullptr).result, 0u);
}

TEST(StaysInsideFolder, RefusesEveryWayOut) {
  // Each accepted name keeps ".." inside a longer name or behind a trail byte: "\x95\x5C.." is 表
  // followed by "..", one name; forward slashes separate as backslashes do.
  for (const char* inside : {"MAIN", "SUB\\E01", "SUB/E01", ".\\A", "A..B", "..A", "\x95\x5C..", "\x81\\.A"}) {
    EXPECT_TRUE(StaysInsideFolder(inside)) << inside;
  }
  // "\x81/.." is one character and a name to the engine's scans, but a byte, a separator and
  // ".." to the host; "\xB1\x81\\.." the other way round.
  for (const char* outside : {"", "..", "..\\A", "A\\..\\..\\B", "A/..", "\\A", "/A", "C:A", "Z:\\A",
                              "A\\\x81/..", "\xB1\x81\\..\\B"}) {
    EXPECT_FALSE(StaysInsideFolder(outside)) << outside;
  }
}

// A name from a game's settings becomes one folder name as the host reads it: "ソ" (0x83 0x5C)
// keeps its second byte, a lone lead byte never takes the separator after it, and half-width kana
// (ｱ B1, ﾃｽﾄ C3 BD C4, ｾｰﾌﾞ) stay, also before 表 (95 5C) and at the end.
TEST(PlainFolderName, LeavesOneNameInsideItsFolder) {
  struct Case {
    const char* name;
    const char* plain;
  };
  // Separators, colons and control bytes each become '_', and "", "." and ".." become underscores:
  // "C:\\Saves" gives "C__Saves", one '_' for the colon and one for the backslash. "...a" is a
  // plain name and stays.
  for (const Case& c : {Case{"Tale SaveData", "Tale SaveData"}, Case{"..\\..\\..\\ESCAPED", ".._.._.._ESCAPED"},
                        Case{"Tale/Part 2", "Tale_Part 2"}, Case{"C:\\Saves", "C__Saves"}, Case{"..", "__"},
                        Case{".", "_"}, Case{"", "_"}, Case{"...a", "...a"}, Case{"A\nB\x7F", "A_B_"},
                        Case{"\x83\x5C", "\x83\x5C"}, Case{"\x81/..", "__.."}, Case{"Tale\x81", "Tale_"},
                        Case{"Tale\xB1", "Tale\xB1"}, Case{"\xB1Tale", "\xB1Tale"}, Case{"\xB1", "\xB1"},
                        Case{"\xC3\xBD\xC4", "\xC3\xBD\xC4"}, Case{"\xBE\xB0\xCC\xDE", "\xBE\xB0\xCC\xDE"},
                        Case{"\xB1\x95\x5C", "\xB1\x95\x5C"}, Case{"\xB1\x95\x5C..", "\xB1\x95\x5C__"},
                        Case{"\x95\x5C..", "\x95\x5C.."}, Case{"\xAB\xE0\x5C.\xB1", "\xAB\xE0\x5C.\xB1"}}) {
    const std::string plain = PlainFolderName(c.name);
    EXPECT_EQ(plain, c.plain) << c.name;
    char leaf[kMaxPath];
    // Placed between separators, the plain name comes back whole as the leaf, so no byte of it is
    // read as a separator.
    GetPathLeaf(("Z:\\Saves\\" + plain + "\\").c_str(), leaf, true);
    EXPECT_EQ(leaf, plain) << c.name;
    EXPECT_TRUE(StaysInsideFolder(plain + "\\USER.CFG")) << c.name;
  }
}

TEST(PathParts, StripLeafFolderAndExtension) {
  // StripLastFolder drops the last file or folder, but keeps a drive root and a "\\\\server\\"
  // root.
  EXPECT_EQ(Stripped("D:\\GAME\\PROG.EXE"), "D:\\GAME\\");
  EXPECT_EQ(Stripped("D:\\GAME\\SUB\\"), "D:\\GAME\\");
  EXPECT_EQ(Stripped("D:\\"), "D:\\");
  EXPECT_EQ(Stripped("\\\\server\\share\\"), "\\\\server\\");
  EXPECT_EQ(Stripped("\\\\server\\"), "\\\\server\\");
  char short_path[] = "ab";
  // A path shorter than three bytes, or one without a separator, gives 1.
  EXPECT_EQ(StripLastFolder(short_path), 1u);
  char no_separator[] = "abc";
  EXPECT_EQ(StripLastFolder(no_separator), 1u);

  EXPECT_EQ(Leaf("D:\\GAME\\SUB\\", true), "SUB");
  EXPECT_EQ(Leaf("D:\\GAME\\SUB\\", false), "");
  EXPECT_EQ(Leaf("D:\\GAME\\A.TXT", false), "A.TXT");
  EXPECT_EQ(Leaf("A.TXT", true), "A.TXT");
  // A bare server root counts as a folder leaf whole, and as no file leaf at all.
  EXPECT_EQ(Leaf("\\\\server\\", true), "\\\\server\\");
  EXPECT_EQ(Leaf("\\\\server\\", false), "");

  char buffer[kMaxPath];
  GetPathFolder("D:\\GAME\\SUB\\A.TXT", buffer);
  EXPECT_STREQ(buffer, "D:\\GAME\\SUB\\");
  GetPathFolder("A.TXT", buffer);
  EXPECT_STREQ(buffer, "");
  // The lone lead byte 0x95 takes the backslash after it as its second byte, so "\x95\\A.TXT" is
  // one name and the folder on disk ends at "Z:\\x\\".
  EXPECT_EQ(FolderOnDisk("Z:\\x\\\x95\\A.TXT"), "Z:\\x\\");
  EXPECT_EQ(FolderOnDisk("A.TXT"), "");

  GetFileExtension("D:\\GAME.V2\\A.TAR.GZ", buffer);
  EXPECT_STREQ(buffer, "GZ");
  GetFileExtension("D:\\GAME.V2\\README", buffer);
  EXPECT_STREQ(buffer, "V2\\README");  // the whole name is searched, folders included
  // CutFileExtension ends the name at its dot and gives the extension; a second call finds no dot,
  // so it leaves the name as it is and gives an empty extension.
  char name[] = "SCRIPT.DPK";
  CutFileExtension(name, buffer);
  EXPECT_STREQ(name, "SCRIPT");
  EXPECT_STREQ(buffer, "DPK");
  CutFileExtension(name, buffer);
  EXPECT_STREQ(name, "SCRIPT");
  EXPECT_STREQ(buffer, "");
}

// A folder named in half-width kana, alone or before a character whose second byte is a
// backslash, is one folder to every part of a path: its separator ends it and nothing after it
// is taken into its last character.
TEST(PathParts, ReadHalfWidthKanaFoldersAsTheFileSystemDoes) {
  for (const std::string_view kana : {test_support::kTesuto, test_support::kSanpuru, test_support::kA,
                                      test_support::kAHyou, test_support::kTesutoHyou, test_support::kASo,
                                      test_support::kSanpuruKou}) {
    SCOPED_TRACE(std::string(kana));
    // Each check repeats one operation from above with the kana folder between "Z:\\G\\" and its
    // separator.
    const std::string folder = "Z:\\G\\" + std::string(kana);
    EXPECT_FALSE(EndsWithSeparator(folder.c_str()));
    EXPECT_TRUE(EndsWithSeparator((folder + "\\").c_str()));
    EXPECT_EQ(Leaf((folder + "\\SCRIPT.DPK").c_str(), false), "SCRIPT.DPK");
    EXPECT_EQ(Leaf((folder + "\\").c_str(), true), kana);
    EXPECT_EQ(Stripped((folder + "\\").c_str()), "Z:\\G\\");
    EXPECT_EQ(Full("..\\x", (folder + "\\").c_str()).path, "Z:\\G\\x");
    char buffer[kMaxPath];
    GetPathFolder((folder + "\\A.TXT").c_str(), buffer);
    EXPECT_EQ(buffer, folder + "\\");
    char name[kMaxPath];
    std::strcpy(name, (std::string(kana) + ".SOB").c_str());
    CutFileExtension(name, buffer);
    EXPECT_EQ(name, kana);
    EXPECT_STREQ(buffer, "SOB");
  }
}

// Copies the whole kMaxPath-byte global before each test and writes it back after, so a test that
// changes the base folder leaves nothing behind for later tests.
class BaseFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { std::memcpy(saved_, g_ModuleFolder, kMaxPath); }
  void TearDown() override { std::memcpy(g_ModuleFolder, saved_, kMaxPath); }
  char saved_[kMaxPath];
};

TEST_F(BaseFolderTest, ProgramFolderAndDataBaseFolder) {
  // InitModuleFolder sets the global to the program's folder as an engine path: "Z:\\" first and a
  // backslash last.
  ASSERT_EQ(InitModuleFolder(), 0u);
  EXPECT_EQ(std::string(g_ModuleFolder).rfind("Z:\\", 0), 0u);
  EXPECT_EQ(std::string(g_ModuleFolder).back(), '\\');

  std::strcpy(g_ModuleFolder, "Z:\\opt\\game\\");
  // SetDataBaseFolder adds a relative name to the current folder and ends it with a backslash;
  // SetBaseFolder replaces the folder with an absolute one and turns its slashes.
  EXPECT_EQ(SetDataBaseFolder("data"), 0u);
  EXPECT_STREQ(g_ModuleFolder, "Z:\\opt\\game\\data\\");
  EXPECT_EQ(SetBaseFolder("Z:/srv/other/"), 0u);
  EXPECT_STREQ(g_ModuleFolder, "Z:\\srv\\other\\");
  // A 300-byte name gives 1 and leaves the previous folder in place.
  EXPECT_EQ(SetBaseFolder(std::string(300, 'x').c_str()), 1u);
  EXPECT_STREQ(g_ModuleFolder, "Z:\\srv\\other\\");
  for (const std::string_view kana : test_support::kKanaBackslashFolders) {
    const std::string folder = "Z:\\srv\\" + std::string(kana);
    // Each listed kana folder gets its separator appended, so the global reads as the folder
    // followed by one backslash.
    EXPECT_EQ(SetBaseFolder(folder.c_str()), 0u);
    EXPECT_EQ(g_ModuleFolder, folder + "\\");
  }
}

TEST(FindCdromDrive, TakesTheFirstDiscOrTheFirstThatHoldsTheFile) {
  test_support::TempGameFolder folder;
  folder.MakeFolder("fixed");
  folder.MakeFolder("cd1");
  folder.WriteFile("cd2/SETUP.EXE", "");
  // A mount table in the system's format: one fixed disk (ext4) and two discs (iso9660 and udf);
  // only the two discs are searched.
  folder.WriteFile("mounts", "/dev/sda1 " + folder.HostPath() + "fixed ext4 rw 0 0\n" +
                                 "/dev/sr0 " + folder.HostPath() + "cd1 iso9660 ro 0 0\n" +
                                 "/dev/sr1 " + folder.HostPath() + "cd2 udf ro 0 0\n");
  const std::string table = folder.HostPath() + "mounts";
  char root[kMaxPath] = {};
  // Without a file name, the first disc in the table is the answer; with one, it is the first disc
  // holding that file, matched regardless of case ("setup.exe" finds SETUP.EXE on cd2).
  EXPECT_EQ(FindCdromDrive(nullptr, root, table), 0u);
  EXPECT_EQ(std::string(root), folder.EnginePath("cd1\\"));
  EXPECT_EQ(FindCdromDrive("setup.exe", root, table), 0u);
  EXPECT_EQ(std::string(root), folder.EnginePath("cd2\\"));
  // No disc holds the file: 2, and the root buffer may be null.
  EXPECT_EQ(FindCdromDrive("MISSING.EXE", nullptr, table), 2u);

  folder.WriteFile("fixed_only", "/dev/sda1 / ext4 rw 0 0\n");
  // A table with no disc gives 1, with or without a file name.
  EXPECT_EQ(FindCdromDrive("SETUP.EXE", root, folder.HostPath() + "fixed_only"), 1u);
  EXPECT_EQ(FindCdromDrive(nullptr, root, folder.HostPath() + "fixed_only"), 1u);
}

}  // namespace
