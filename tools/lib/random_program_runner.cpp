/*
 * Runs randomly generated script programs on one virtual machine, optionally translated, for
 * comparison across runs. Prepare fills the code, library and data regions from the caller's
 * number source and resets the context. RunTwice runs the program under a fake clock, resuming
 * once after a yield, while two built-ins record their calls into trace_. Observe wraps a run and
 * gathers its result, log lines, registers, built-in trace and a memory hash into one outcome that
 * Describe turns into text.
 */
#include "random_program_runner.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/system/app_hooks.h"
#include "fake_clock.h"
#include "platform/system/diagnostic_log.h"

namespace kvxtools {

namespace {

// Each traced call adds eight words: the built-in number, the argument address, and six argument
// words, with kUnreadable for any word outside memory.
constexpr std::uint32_t kTracedArguments = 6;
// Points at trace_ only while RunTwice runs, so built-in calls at other times record nothing; only
// one runner can trace at a time.
std::vector<std::uint32_t>* g_trace = nullptr;

// Notes the call in the running runner's trace.
void Trace(std::uint32_t number, const NativeArgs& args) {
  if (g_trace == nullptr) return;
  g_trace->push_back(number);
  g_trace->push_back(args.Address());
  for (std::uint32_t n = 0; n < kTracedArguments; ++n) {
    const std::uint32_t address = args.Address() + 4 * n;
    g_trace->push_back(args.Memory().Contains(address, 4) ? args.Memory().Word(address) : RandomProgramRunner::kUnreadable);
  }
}

// Reads a string, a rectangle, a size and two handles, and writes through an out-parameter.
std::uint32_t ReadEverything(const NativeArgs& args) {
  Trace(0, args);
  const char* text = args.Str(0);
  // With text "abc" and a rectangle whose right is 10, result is already 13 before the size is
  // added.
  std::uint32_t result = text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(text));
  if (const auto rect = args.Rect(1)) result += static_cast<std::uint32_t>(rect->right);
  if (const auto size = args.From(2).Size(0)) result += static_cast<std::uint32_t>(size->height);
  if (args.Handle<FuzzTarget>(3) != nullptr) ++result;
  // Its returned reference is not used.
  args.HandleRef<FuzzTarget>(4);
  args.Out(5).Set(result);
  return result;
}

std::uint32_t ReturnFirst(const NativeArgs& args) {
  Trace(1, args);
  // Arguments 1, 2 and 3 give 6.
  return args.U32(0) + args.U8(1) + args.U16(2);
}

// Installed as the stop-check hook, so the first stop check the run reaches stops it.
bool StopNow() { return true; }

}  // namespace

RandomProgramRunner::RandomProgramRunner(bool translated) : translated_(translated) {
  if (translated_) vm_.EnableTranslation(true);
  vm_.SetStackSize(kStackWords);
  vm_.RegisterNative(&ReadEverything);
  vm_.RegisterNative(&ReturnFirst);
  layout_.code_words = kCodeWords;
  // Each region takes 4 bytes per word.
  layout_.code = vm_.Memory().Allocate(4 * kCodeWords, true);
  layout_.library_words = kLibraryWords;
  layout_.library = vm_.Memory().Allocate(4 * kLibraryWords, true);
  layout_.data_words = kDataWords;
  layout_.data = vm_.Memory().Allocate(4 * kDataWords, true);
  layout_.stack_base = vm_.Context().StackBase();
  layout_.stack_words = kStackWords;
  // Read after both registrations, so the generator knows both built-ins.
  layout_.native_count = vm_.Natives().Count();
}

void RandomProgramRunner::Prepare(const std::function<std::uint32_t()>& next) {
  ScriptMemory& memory = vm_.Memory();
  // The code, the library and then the data draw from next in this order, so the same number
  // sequence rebuilds the same program.
  const std::vector<std::uint32_t> code = MakeRandomScriptProgram(layout_, next);
  memory.Write(layout_.code, code.data(), 4 * kCodeWords);
  // The library sees the program as its library in turn.
  RandomProgramLayout library_layout = layout_;
  std::swap(library_layout.code, library_layout.library);
  std::swap(library_layout.code_words, library_layout.library_words);
  const std::vector<std::uint32_t> library = MakeRandomScriptProgram(library_layout, next);
  memory.Write(layout_.library, library.data(), 4 * kLibraryWords);
  std::vector<std::uint32_t> data(kDataWords);
  for (std::uint32_t& word : data) word = next();
  // Handles and pointers to handles among the data, so that built-in functions find some.
  data[0] = first_target_.ScriptHandle(vm_.Handles());
  data[1] = second_target_.ScriptHandle(vm_.Handles());
  data[2] = layout_.data;
  data[3] = 65535;
  memory.Write(layout_.data, data.data(), 4 * kDataWords);
  // Stays false for an uninterpreted runner or when the code does not translate.
  last_translated_ = false;
  if (translated_) {
    // Code that cannot be translated is expected here; it runs interpreted, as it would in a game.
    const plat::ScopedDiagnosticSink quiet([](std::string_view) {});
    // The library's own outcome is not kept; only the code's sets last_translated_.
    vm_.Translations().Translate(layout_.library, 4 * kLibraryWords);
    last_translated_ = vm_.Translations().Translate(layout_.code, 4 * kCodeWords) == CScriptTranslator::kTranslated;
  }

  CScriptContext& context = vm_.Context();
  // The stack is reset before the end marker goes on it, so the marker survives for this run.
  context.ResetStack();
  context.SetIp(layout_.code);
  context.PushEndMarker();
  // Cleared here so the trace holds only this run's calls.
  trace_.clear();
}

template <class Run>
std::uint32_t RandomProgramRunner::RunTwice(Run run) {
  // The two machines' runs must reach their stop checks at the same transfers: the clock the stop
  // check looks at stands still while a program runs.
  const ScopedFakeClock clock;
  g_trace = &trace_;
  std::uint32_t result = run();
  // A second yield is returned as it is.
  if (result == kScriptYielded) result = run();
  g_trace = nullptr;
  return result;
}

std::uint32_t RandomProgramRunner::RunOne(const std::function<std::uint32_t()>& next, std::uint64_t max_instructions) {
  Prepare(next);
  return RunTwice([&] { return vm_.Context().InterpretSteps(max_instructions); });
}

std::uint32_t RandomProgramRunner::RunOneUntilStopCheck(const std::function<std::uint32_t()>& next, std::uint32_t transfers) {
  Prepare(next);
  vm_.Context().SetTransfersUntilStopCheck(transfers);
  // The previous hook is put back once the run returns.
  bool (*const previous)() = g_ScriptStopCheckHook;
  g_ScriptStopCheckHook = &StopNow;
  const std::uint32_t result = RunTwice([&] { return vm_.Context().Interpret(); });
  g_ScriptStopCheckHook = previous;
  return result;
}

template <class Run>
RandomRunOutcome RandomProgramRunner::Observe(Run run) {
  RandomRunOutcome outcome;
  {
    // Log lines are collected only during the run; the sink ends before the state is read.
    const plat::ScopedDiagnosticSink sink([&outcome](std::string_view line) { outcome.log.emplace_back(line); });
    outcome.result = run();
  }
  const CScriptContext& context = vm_.Context();
  outcome.ip = context.Ip();
  outcome.sp = context.Sp();
  outcome.result_register = context.ResultRegister();
  outcome.transfers_until_stop_check = context.TransfersUntilStopCheck();
  outcome.memory_hash = MemoryHash();
  outcome.builtin_calls = trace_;
  return outcome;
}

RandomRunOutcome RandomProgramRunner::ObserveOne(const std::function<std::uint32_t()>& next, std::uint64_t max_instructions) {
  return Observe([&] { return RunOne(next, max_instructions); });
}

RandomRunOutcome RandomProgramRunner::ObserveOneUntilStopCheck(const std::function<std::uint32_t()>& next, std::uint32_t transfers) {
  return Observe([&] { return RunOneUntilStopCheck(next, transfers); });
}

std::string RandomRunOutcome::Describe() const {
  std::string text = "result " + std::to_string(result) + " ip " + std::to_string(ip) + " sp " + std::to_string(sp) + " register " +
                     std::to_string(result_register) + " transfers " + std::to_string(transfers_until_stop_check) + " memory " +
                     std::to_string(memory_hash) + " built-in words " + std::to_string(builtin_calls.size());
  for (const std::string& line : log) text += " | " + line;
  return text;
}

std::uint64_t RandomProgramRunner::MemoryHash() const {
  const ScriptMemory& memory = vm_.Memory();
  const std::uint32_t start = ScriptMemory::kLowestAddress;
  const auto bytes = memory.Range(start, static_cast<std::uint32_t>(memory.UsableEnd() - start));
  // 64-bit FNV offset and prime, mixed per 8-byte word; bytes past the last whole word do not
  // count.
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    hash = (hash ^ word) * 0x100000001B3u;
  }
  return hash;
}

}  // namespace kvxtools
