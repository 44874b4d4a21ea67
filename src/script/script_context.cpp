/*
 * Runs scripts on one execution context. Every public entry wraps its work in Guarded, which turns
 * a ScriptFault into a logged line and a fixed result: 1 for the stack calls, kScriptFaulted for
 * runs. Run, Interpret and InterpretSteps all reach Execute. Execute takes the translated run when
 * translation is enabled and translations are set, and otherwise the interpreter in its counted or
 * uncounted form. The stack lives in script memory: SetStackSize allocates it, and FreeStack frees
 * it on every resize and on destruction. Until a SetStackSize succeeds, base and end are both 0,
 * so any Push faults with a stack overflow.
 */
#include "script/script_context.h"

#include <cstdio>

#include "platform/system/clock_tick.h"
#include "platform/system/diagnostic_log.h"
#include "platform/system/executable_memory.h"
#include "script/script_interpreter.h"
#include "script/script_translated_run.h"

CScriptContext::CScriptContext(ScriptMemory& memory, const ScriptNativeTable& natives, HandleTable& handles)
    : memory_(memory), natives_(natives), handles_(handles) {}

CScriptContext::~CScriptContext() { FreeStack(); }

std::uint32_t CScriptContext::SetStackSize(std::uint32_t words) {
  FreeStack();
  // Checked before multiplying, so words * 4 never passes the allocation limit.
  if (words > ScriptMemory::kAllocationLimit / 4) return 1;
  const std::uint32_t bytes = words * 4;
  const std::uint32_t base = memory_.Allocate(bytes, true);
  // Allocate gives 0 on failure; the old stack is already freed, so the context is left with no
  // stack.
  if (base == 0) return 1;
  stack_base_ = base;
  stack_end_ = base + bytes;
  sp_ = base;
  return 0;
}

std::uint32_t CScriptContext::SetIp(std::uint32_t address) {
  ip_ = address;
  return 0;
}

std::uint32_t CScriptContext::PushEndMarker() {
  return Guarded(1, [this] {
    Push(0);
    return 0u;
  });
}

std::uint32_t CScriptContext::PushIp() {
  return Guarded(1, [this] {
    Push(ip_);
    return 0u;
  });
}

std::uint32_t CScriptContext::PopIp() {
  return Guarded(1, [this] {
    ip_ = Pop();
    return 0u;
  });
}

std::uint32_t CScriptContext::Run(std::uint32_t entry) {
  ip_ = entry;
  // The pushed end marker 0 makes the outermost return end the run with kScriptEnded instead of
  // transferring.
  return Guarded(kScriptFaulted, [this] {
    Push(0);
    return Execute(false, 0);
  });
}

std::uint32_t CScriptContext::Interpret() {
  return Guarded(kScriptFaulted, [this] { return Execute(false, 0); });
}

std::uint32_t CScriptContext::InterpretSteps(std::uint64_t max_instructions) {
  return Guarded(kScriptFaulted, [this, max_instructions] { return Execute(true, max_instructions); });
}

std::uint32_t CScriptContext::Execute(bool counted, std::uint64_t max_instructions) {
  const plat::ClockTicking ticking;
  // Both the flag from EnableTranslation and a translations object are needed; without either, the
  // interpreter runs.
  if (use_translated_ && translations_ != nullptr) return SobTranslatedRun::Execute(*this, counted, max_instructions);
  return counted ? SobInterpreter::Execute(*this, max_instructions) : SobInterpreter::Execute(*this);
}

std::uint32_t CScriptContext::EnableTranslation(bool flag) {
  // Cleared first, so a false flag or a failed probe always leaves the context interpreting.
  use_translated_ = false;
  if (!flag) return 0;
  // A small probe tells whether this machine and process can run code made at run time.
  static const bool available = [] {
    const std::uint8_t ret[] = {0xC3};
    const bool made = plat::ExecutableMemory::Create(ret) != nullptr;
    if (!made) plat::LogDiagnostic("script translation is not available here: the scripts are interpreted");
    return made;
  }();
  if (!available) return 2;
  use_translated_ = true;
  return 0;
}

bool CScriptContext::StopCheckAtTransfer() {
  transfers_until_stop_check_ = kTransfersPerClockLook;
  // The per-look counter is refilled first. The check is asked only when the last clock look is
  // used up or the pacer says the time is due; with 2^20 / 2^16 = 16 looks, the count path asks at
  // the 16th run-out.
  if (--looks_until_stop_check_ != 0 && !stop_pacer_.AskDue()) return false;
  return AskStopCheck();
}

bool CScriptContext::AskStopCheck() {
  transfers_until_stop_check_ = kTransfersPerClockLook;
  // Both counters start over after every ask, whichever path led here.
  looks_until_stop_check_ = kClockLooksPerStopCheck;
  return stop_pacer_.Ask();
}

template <class Operation>
std::uint32_t CScriptContext::Guarded(std::uint32_t fault_result, Operation operation) {
  try {
    return operation();
  } catch (const ScriptFault& fault) {
    char line[160];
    // ip_ is the value the fault path stored back before throwing, so the log names the faulting
    // instruction.
    std::snprintf(line, sizeof line, "script fault: %s at ip 0x%08X", fault.what(), ip_);
    plat::LogDiagnostic(line);
    return fault_result;
  }
}

void CScriptContext::FreeStack() {
  memory_.Free(stack_base_);
  stack_base_ = stack_end_ = sp_ = 0;
}
