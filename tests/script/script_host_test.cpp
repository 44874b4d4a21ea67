// The script host: the run loop with Call, Jump and End between script objects, reset, the
// transfer built-ins and the voice table.
#include "script/script_host.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/system/app_hooks.h"
#include "fake_clock.h"
#include "script/script_transfer.h"
#include "sob_builder.h"
#include "support/log_capture.h"
#include "support/sob_test_files.h"

namespace {

// What native 3 saw: its argument and the call depth at that moment.
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_marks;

// Called as native 3 and returns 0. Each call appends the first argument paired with the script
// call depth at that moment, so the tests can check both the order of marks and how deep each one
// ran.
std::uint32_t NativeMark(const NativeArgs& args) {
  g_marks.emplace_back(args.U32(0), g_ScriptCallDepth);
  return 0;
}

// A script that marks `before`, asks for `transfer` of `target` with native `native`, then
// executes `after_request`, marks `after` and returns.
std::string TransferScript(std::uint32_t before, int native, std::string_view target, std::string_view after_request,
                           std::uint32_t after) {
  // `after_request` sits between the transfer request and the final mark. For example,
  // TransferScript(1, 0, "SUBA", "Yield", 2) marks 1, asks for a Call of SUBA, yields so the host
  // can carry it out, and marks 2 once SUBA has returned.
  return ".kind script\n"
         "  CallNative native(3), before, result\n"
         "  CallNative native(" + std::to_string(native) + "), name, result\n"
         "  " + std::string(after_request) + "\n"
         "  CallNative native(3), after, result\n"
         "  Return\n"
         "before: .word " + std::to_string(before) + "\n"
         "after: .word " + std::to_string(after) + "\n"
         "name: .word text\n"
         "text: .string \"" + std::string(target) + "\"\n"
         "result: .word 0\n";
}

// A script that only marks `mark` and returns. The one word `mark` is used both as the argument
// and as the result operand.
std::string MarkScript(std::uint32_t mark) {
  return ".kind script\n"
         "  CallNative native(3), mark, mark\n"
         "  Return\n"
         "mark: .word " + std::to_string(mark) + "\n";
}

class ScriptHostTest : public sob_test::ScriptFilesTest {
 protected:
  // NativeMark is registered after the three built-ins the host registers itself, so it becomes
  // native 3, as the count of 4 in the first test shows.
  void SetUp() override {
    ScriptFilesTest::SetUp();
    g_marks.clear();
    ASSERT_EQ(host_.RegisterNative(NativeMark), 0u);
  }

  using Marks = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

  // Declared before host_, so it is constructed before the host and destroyed after it, and can
  // hold everything the host logs.
  LogCapture log_;
  CScriptHost host_;
};

// Four natives means the host's three plus NativeMark. SetRetAppProc writes host variable 2 and
// SetRetVovExp writes host variable 0, both read back through the script memory.
TEST_F(ScriptHostTest, RegistersTheTransferBuiltInsAndHostVariables) {
  EXPECT_EQ(host_.Natives().Count(), 4u);
  EXPECT_EQ(host_.HostVariableCount(), 3u);
  EXPECT_EQ(host_.ScriptBootFlg(), 0u);
  host_.SetRetAppProc(5);
  EXPECT_EQ(host_.Memory().Word(host_.HostVariableAddress(2)), 5u);
  host_.SetRetVovExp(9);
  EXPECT_EQ(host_.Memory().Word(host_.HostVariableAddress(0)), 9u);
}

// The depth rises by one with each Call: 1 at 0, 10 at 1, 20 at 2, 30 at 3. Then each caller
// resumes behind its Yield in reverse order: 21, 11, 2. After that the depth is 0, no transfer is
// pending, the stack pointer is back at the base and only MAIN's module remains.
TEST_F(ScriptHostTest, CallsNestedThreeDeepReturnToEachCallerInTurn) {
  WriteScript("MAIN", TransferScript(1, 0, "SUBA", "Yield", 2));
  WriteScript("SUBA", TransferScript(10, 0, "SUBB", "Yield", 11));
  WriteScript("SUBB", TransferScript(20, 0, "SUBC", "Yield", 21));
  WriteScript("SUBC", MarkScript(30));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  const std::uint32_t stack_base = host_.Context().StackBase();

  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_marks, (Marks{{1, 0}, {10, 1}, {20, 2}, {30, 3}, {21, 2}, {11, 1}, {2, 0}}));
  EXPECT_EQ(g_ScriptCallDepth, 0u);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferNone);
  EXPECT_EQ(host_.Modules().size(), 1u);  // MAIN, which ended
  EXPECT_EQ(host_.Context().Sp(), stack_base);
}

// MAIN returns right after asking for the Jump, so its mark 2 never runs. NEXT runs at depth 0 as
// the only module, and the code base is NEXT's.
TEST_F(ScriptHostTest, AJumpReplacesTheScript) {
  WriteScript("MAIN", TransferScript(1, 1, "NEXT", "Return", 2));
  WriteScript("NEXT", MarkScript(5));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_marks, (Marks{{1, 0}, {5, 0}}));
  ASSERT_EQ(host_.Modules().size(), 1u);
  EXPECT_EQ(host_.GetCodeBase(), host_.Modules().back().code);
}

// An End request with an empty name still lets the script finish behind its Yield, which is why
// mark 2 appears. Because g_ScriptTransfer stays at End, a second RunLoop finishes at once and
// adds no marks.
TEST_F(ScriptHostTest, TheEndRequestEndsTheLoopAndStaysSet) {
  WriteScript("MAIN", TransferScript(1, 2, "", "Yield", 2));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferEnd);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);  // the request still holds
  EXPECT_EQ(g_marks, (Marks{{1, 0}, {2, 0}}));
}

// A Call followed by Return, or a Jump followed by Yield, makes RunLoop report kRunBadScript. The
// request is left in g_ScriptTransfer, which is why it is cleared by hand before the fault case.
TEST_F(ScriptHostTest, ATransferInTheWrongStateIsABadScript) {
  WriteScript("CALLRET", TransferScript(1, 0, "OTHER", "Return", 2));
  WriteScript("JUMPYLD", TransferScript(1, 1, "OTHER", "Yield", 2));
  WriteScript("OTHER", MarkScript(5));
  ASSERT_EQ(host_.LoadScript("CALLRET", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunBadScript);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferCall);
  host_.ResetScripts(0);
  ASSERT_EQ(host_.LoadScript("JUMPYLD", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunBadScript);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferJump);

  // A script fault is reported the same way.
  g_ScriptTransfer = kScriptTransferNone;
  host_.ResetScripts(0);
  WriteScript("FAULT", ".kind script\n  Jump 0\n");
  ASSERT_EQ(host_.LoadScript("FAULT", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunBadScript);
}

// THIEF changes the stack below itself and returns. The host reports kRunBadScript instead of
// resuming, so neither THIEF's mark 99 after its Return nor MAIN's mark 2 runs.
TEST_F(ScriptHostTest, ACalleeThatTakesItsCallersResumePointIsABadScript) {
  WriteScript("MAIN", TransferScript(1, 0, "THIEF", "Yield", 2));
  WriteScript("THIEF", ".kind script\n  SubSp 12\n  PushImm 0\n  Return\n"
                       "  CallNative native(3), mark, mark\n  Return\nmark: .word 99\n");
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunBadScript);
  EXPECT_EQ(g_marks, (Marks{{1, 0}}));  // nothing behind the callee's end ran
}

// In contrast to the wrong-state case, a fault that follows a Call or Jump request clears it. So
// does ResetScripts for a request made directly, but a pending End survives the reset.
TEST_F(ScriptHostTest, AFaultOrAResetDropsAPendingCallOrJump) {
  for (const int native : {0, 1}) {
    WriteScript("MAIN", TransferScript(1, native, "OTHER", "Jump 0", 2));
    ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
    EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunBadScript);
    EXPECT_EQ(g_ScriptTransfer, kScriptTransferNone) << native;
    host_.ResetScripts(0);
  }
  for (const std::uint32_t kind : {kScriptTransferCall, kScriptTransferJump}) {
    RequestScriptTransfer(kind, "OTHER");
    host_.ResetScripts(0);
    EXPECT_EQ(g_ScriptTransfer, kScriptTransferNone) << kind;
  }
  RequestScriptTransfer(kScriptTransferEnd, nullptr);
  host_.ResetScripts(0);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferEnd);  // ending the game still holds
}

// One built-in throws a standard exception and the other a plain int, so both kinds of throw are
// checked.
std::uint32_t NativeThrowingError(const NativeArgs& /*args*/) { throw std::runtime_error("the disk is on fire"); }
std::uint32_t NativeThrowingNumber(const NativeArgs& /*args*/) { throw 42; }

// Each throw ends the run as kRunBadScript, and the last log line names the built-in's number. The
// first logged line carries the exception's message. g_marks stays empty because the mark behind
// the throwing call never runs.
TEST_F(ScriptHostTest, ABuiltInThatThrowsEndsTheRunAsABadScriptNamingIt) {
  ASSERT_EQ(host_.RegisterNative(NativeThrowingError), 0u);   // number 4
  ASSERT_EQ(host_.RegisterNative(NativeThrowingNumber), 0u);  // number 5
  for (const int native : {4, 5}) {
    WriteScript("MAIN", ".kind script\n  CallNative native(" + std::to_string(native) +
                            "), r, r\n  CallNative native(3), r, r\n  Return\nr: .word 0\n");
    ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
    EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunBadScript);
    EXPECT_NE(log_.Last().find("built-in function " + std::to_string(native) + " failed"), std::string::npos)
        << log_.Last();
    host_.ResetScripts(0);
  }
  EXPECT_NE(log_.Lines().front().find("the disk is on fire"), std::string::npos) << log_.Lines().front();
  EXPECT_TRUE(g_marks.empty());
}

// Installs a stop-check hook for one scope and puts back the previous hook on destruction, so
// later tests see the hook as before. Copying is deleted so the hook is restored only once.
class ScopedStopCheck {
 public:
  explicit ScopedStopCheck(bool (*check)()) : saved_(g_ScriptStopCheckHook) { g_ScriptStopCheckHook = check; }
  ~ScopedStopCheck() { g_ScriptStopCheckHook = saved_; }
  ScopedStopCheck(const ScopedStopCheck&) = delete;
  ScopedStopCheck& operator=(const ScopedStopCheck&) = delete;

 private:
  bool (*saved_)();
};

// Counts how many times the hook has been asked, across all three runs of the test below.
int g_stop_checks = 0;

TEST_F(ScriptHostTest, AScriptThatNeverYieldsEndsWhenTheStopCheckAsks) {
  // The count alone decides while the clock stands still.
  const ScopedFakeClock clock;
  g_stop_checks = 0;
  // The lambda captures nothing, so it converts to the plain function pointer that the hook takes.
  const ScopedStopCheck stop_at_third([] { return ++g_stop_checks == 3; });
  const kvxtools::SobAssembly endless =
      sob_test::Assemble(".kind script\nloop:\n  IncMem count\n  Jump loop\ncount: .word 0\n");
  WriteScriptFile("MAIN.SOB", endless.bytes);
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_stop_checks, 3);
  // Each pass through the loop makes one IncMem and one Jump. Since the hook stops the run on its
  // third check, the counter reads exactly 3 * kTransfersPerStopCheck.
  EXPECT_EQ(host_.Memory().Word(host_.GetCodeBase() + endless.labels.at("count")), 3 * kTransfersPerStopCheck);

  // Calls and returns count too; a script that yields first is never asked.
  g_stop_checks = 0;
  host_.ResetScripts(0);
  WriteScript("MAIN", ".kind script\nloop:\n  Call step\n  Jump loop\nstep:\n  Return\n");
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_stop_checks, 3);
  host_.ResetScripts(0);
  WriteScript("MAIN", MarkScript(1));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  // g_stop_checks was not reset before this run, so its staying at 3 shows the hook was never
  // asked for MarkScript's run.
  EXPECT_EQ(g_stop_checks, 3);
}

// The failed Call returns kRunCallLoadFailed with the stack pointer unchanged, no transfer
// pending, depth 0 and only MAIN loaded, so the next RunLoop resumes MAIN behind its Yield and
// marks 2.
TEST_F(ScriptHostTest, ACallWhoseObjectIsMissingLeavesTheCallersStackAsBefore) {
  WriteScript("MAIN", TransferScript(1, 0, "NOPE", "Yield", 2));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  const std::uint32_t sp = host_.Context().Sp();
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunCallLoadFailed);
  EXPECT_EQ(host_.Context().Sp(), sp);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferNone);
  EXPECT_EQ(g_ScriptCallDepth, 0u);
  EXPECT_EQ(host_.Modules().size(), 1u);
  // The caller goes on behind its Yield.
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_marks, (Marks{{1, 0}, {2, 0}}));
}

// Unlike a failed Call, the Jump request stays set and the module list is empty, because MAIN was
// unloaded before NEXT's load failed.
TEST_F(ScriptHostTest, AJumpToAMissingObjectFailsWithTheJumperUnloaded) {
  WriteScript("MAIN", TransferScript(1, 1, "NOPE", "Return", 2));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunJumpLoadFailed);
  EXPECT_EQ(g_ScriptTransfer, kScriptTransferJump);
  EXPECT_TRUE(host_.Modules().empty());
}

// A Yield with no request pending returns kRunSuspended, and the next RunLoop carries on with the
// following instruction.
TEST_F(ScriptHostTest, ASuspendedScriptContinuesOnTheNextRun) {
  WriteScript("MAIN", ".kind script\n  CallNative native(3), one, r\n  Yield\n  CallNative native(3), two, r\n  Return\n"
                      "one: .word 1\ntwo: .word 2\nr: .word 0\n");
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunSuspended);
  EXPECT_EQ(g_marks, (Marks{{1, 0}}));
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunFinished);
  EXPECT_EQ(g_marks, (Marks{{1, 0}, {2, 0}}));
}

// The 300-byte name is refused at the request, so g_ScriptTransferName stays empty and the Call
// fails to load.
TEST_F(ScriptHostTest, NamesLongerThanTheirBuffersAreRefused) {
  const std::string long_name(300, 'A');
  WriteScript("MAIN", TransferScript(1, 0, long_name, "Yield", 2));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunCallLoadFailed);
  EXPECT_STREQ(g_ScriptTransferName, "");

  // "SCRIPT\" + name + ".SOB" must fit in 63 bytes.
  const std::string longest(63 - 11, 'B');
  WriteScript(longest, MarkScript(7));
  EXPECT_EQ(host_.LoadScript(longest.c_str(), nullptr), 0u);
  // "SCRIPT\" (7 bytes) plus 52 name bytes plus ".SOB" (4 bytes) makes 63 and loads. One more byte
  // makes 64 and is refused.
  EXPECT_EQ(host_.LoadScript((longest + "B").c_str(), nullptr), CScriptVm::kScriptUnreadable);
  // A null name loads the name of the transfer request.
  ASSERT_TRUE(RequestScriptTransfer(kScriptTransferJump, longest.c_str()));
  EXPECT_EQ(host_.LoadScript(nullptr, nullptr), 0u);
}

// Sub folders under the script folder load. Every name in the list is refused with
// kScriptUnreadable, even though OUT.SOB exists both in the game root and in the script folder.
// The module count of 1 shows that only SUB\E01 was ever loaded.
TEST_F(ScriptHostTest, ScriptNamesMayNameSubFoldersButNeverLeaveTheScriptFolder) {
  WriteScriptFile("SUB/E01.SOB", sob_test::Assemble(MarkScript(1)).bytes);
  EXPECT_EQ(host_.LoadScript("SUB\\E01", nullptr), 0u);
  game_.WriteFile("OUT.SOB", sob_test::AsText(sob_test::Assemble(MarkScript(2)).bytes));
  WriteScriptFile("OUT.SOB", sob_test::Assemble(MarkScript(3)).bytes);
  for (const char* name : {"..\\OUT", "SUB\\..\\..\\OUT", "SUB/../../OUT", "\\OUT", "/OUT", "C:OUT",
                           "Z:\\OUT", "SUB\\\x81/..\\..\\..\\OUT", ""}) {
    EXPECT_EQ(host_.LoadScript(name, nullptr), CScriptVm::kScriptUnreadable) << name;
  }
  EXPECT_EQ(host_.Modules().size(), 1u);

  // A Jump or Call to such a name fails as a load does.
  host_.ResetScripts(0);
  WriteScript("MAIN", TransferScript(1, 1, "..\\OUT", "Return", 2));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunJumpLoadFailed);
  host_.ResetScripts(0);
  WriteScript("MAIN", TransferScript(1, 0, "..\\OUT", "Yield", 2));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  EXPECT_EQ(host_.RunLoop(), CScriptHost::kRunCallLoadFailed);
  // Each MAIN marks 1 before its failed transfer and never reaches mark 2, giving {1, 0} twice.
  EXPECT_EQ(g_marks, (Marks{{1, 0}, {1, 0}}));
}

// The call depth is forced to 2 and MAIN is loaded twice before the reset. ResetScripts(7) stores
// 7 as the boot flag, zeroes the depth, puts the stack pointer back at its base, keeps only the
// library module and leaves a code base of 0.
TEST_F(ScriptHostTest, ResetScriptsKeepsOnlyTheLibrary) {
  WriteScriptFile("FUNC_LIB.SOB", sob_test::Assemble(".kind library\n  Return\n").bytes);
  ASSERT_EQ(host_.LoadLibraries(nullptr, nullptr, "SCRIPT\\FUNC_LIB.SOB", false, false), 0u);
  WriteScript("MAIN", MarkScript(1));
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  ASSERT_EQ(host_.LoadScript("MAIN", nullptr), 0u);
  g_ScriptCallDepth = 2;
  host_.ResetScripts(7);
  EXPECT_EQ(host_.ScriptBootFlg(), 7u);
  EXPECT_EQ(g_ScriptCallDepth, 0u);
  EXPECT_EQ(host_.Context().Sp(), host_.Context().StackBase());
  ASSERT_EQ(host_.Modules().size(), 1u);
  EXPECT_TRUE(host_.Modules().front().library);
  EXPECT_EQ(host_.GetCodeBase(), 0u);
}

// AIDE has the second-name flag but no name, and RIVAL has KAGE. The names list runs over all
// characters in order (H001, H002, R001), each with its character's index: 0, 0 and 2.
TEST_F(ScriptHostTest, TheVoiceTableIsReadWithItsSecondNames) {
  kvxtools::VoiceInfoSource source;
  source.extension = "ogg";
  source.characters.push_back({"HERO", std::nullopt, false, {"H001", "H002"}});
  source.characters.push_back({"AIDE", std::nullopt, true, {}});
  source.characters.push_back({"RIVAL", "KAGE", false, {"R001"}});
  WriteScriptFile("VOICEINF.DAT", kvxtools::BuildVoiceInfo(source));
  EXPECT_EQ(host_.LoadVoiceInfo("SCRIPT\\VOICEINF.DAT"), 0u);
  const VoiceTable& voices = host_.Voices();
  EXPECT_EQ(voices.extension, "ogg");
  ASSERT_EQ(voices.characters.size(), 3u);
  EXPECT_EQ(voices.characters[0].second_name_flag, 0);
  EXPECT_EQ(voices.characters[1].second_name_flag, 1);  // m = 1: the flag, but no name
  EXPECT_FALSE(voices.characters[1].second_name);
  EXPECT_EQ(voices.characters[2].second_name, "KAGE");
  EXPECT_EQ(voices.characters[2].volume, 256u);
  ASSERT_EQ(voices.names.size(), 3u);
  EXPECT_EQ(voices.names[1].name, "H002");
  EXPECT_EQ(voices.names[1].character, 0u);
  EXPECT_EQ(voices.names[2].character, 2u);
}

// The intact file first loads two names, so the empty table after loading the damaged file shows
// that a failed parse clears what was loaded. Every truncation fails to parse, and an
// eight-character extension is refused while seven is accepted.
TEST_F(ScriptHostTest, ADamagedVoiceTableIsNotUsed) {
  kvxtools::VoiceInfoSource source{"ogg", {{"HERO", std::nullopt, false, {"H001", "H002"}}}};
  std::vector<std::uint8_t> file = kvxtools::BuildVoiceInfo(source);
  WriteScriptFile("VOICEINF.DAT", file);
  ASSERT_EQ(host_.LoadVoiceInfo("SCRIPT\\VOICEINF.DAT"), 0u);
  ASSERT_EQ(host_.Voices().names.size(), 2u);

  for (std::size_t size = 0; size < file.size(); ++size) {
    EXPECT_FALSE(ParseVoiceTable(std::span<const std::uint8_t>(file).first(size))) << size;
  }
  std::vector<std::uint8_t> too_few_names = file;
  too_few_names[5] = 1;  // the total A says one voice name, the character has two
  EXPECT_FALSE(ParseVoiceTable(too_few_names));
  source.extension = "longext1";
  EXPECT_FALSE(ParseVoiceTable(kvxtools::BuildVoiceInfo(source)));
  source.extension = "longext";
  EXPECT_TRUE(ParseVoiceTable(kvxtools::BuildVoiceInfo(source)));

  WriteScriptFile("VOICEINF.DAT", too_few_names);
  // A damaged file and a missing file both still return 0 from LoadVoiceInfo. Only the table shows
  // that nothing was used.
  EXPECT_EQ(host_.LoadVoiceInfo("SCRIPT\\VOICEINF.DAT"), 0u);
  EXPECT_TRUE(host_.Voices().characters.empty());
  EXPECT_TRUE(host_.Voices().extension.empty());
  EXPECT_EQ(host_.LoadVoiceInfo("SCRIPT\\MISSING.DAT"), 0u);
}

}  // namespace
