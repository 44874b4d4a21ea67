/*
 * Drives script execution for the host. The constructor clears the shared transfer state and
 * registers the three transfer built-ins and two host variables. RunLoop interprets the main
 * context again and again, and after each stop acts on the transfer a built-in left in
 * g_ScriptTransfer. A call pushes the caller's ip, loads the named script and raises
 * g_ScriptCallDepth. The callee's end unloads it and pops that ip back, and a jump unloads and
 * loads in place. LoadScript with no name takes the pending transfer name.
 */
#include "script/script_host.h"

#include <cstdio>

#include "base/files/file_services.h"
#include "base/files/path.h"
#include "platform/system/diagnostic_log.h"
#include "script/script_transfer.h"
#include "script/transfer_builtins.h"

CScriptHost::CScriptHost() {
  g_ScriptTransfer = kScriptTransferNone;
  g_ScriptCallDepth = 0;
  RegisterNative(NativeScriptCall);
  RegisterNative(NativeScriptJump);
  RegisterNative(NativeScriptEnd);
  RegisterHostVariable("ScriptBootFlg");
  RegisterHostVariable("retAppProc");
}

CScriptHost::~CScriptHost() {
  // The persistent file is saved on destruction only when a variable file name was set.
  if (variable_file_name_) SavePersistentFile(nullptr);
}

std::uint32_t CScriptHost::LoadScript(const char* name, CScriptContext* context) {
  char path[kScriptPathSize];
  const char* title = name != nullptr ? name : g_ScriptTransferName;
  // Checked before the path is built, so a name that would leave the script folder is never
  // opened.
  if (!StaysInsideFolder(title)) {
    plat::LogDiagnostic("script name refused, it leaves the script folder: " + std::string(title));
    return kScriptUnreadable;
  }
  const int length = std::snprintf(path, sizeof path, "%s%s.SOB", kScriptFolder, title);
  // snprintf returns the length it wanted, so a value at or above the buffer size means the path
  // was cut short.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
    plat::LogDiagnostic("script name too long for a script path: " + std::string(title));
    return kScriptUnreadable;
  }
  return CScriptVm::LoadScript(path, context);
}

std::uint32_t CScriptHost::LoadVoiceInfo(const char* path) {
  // Cleared first, so a null path, a missing file or a damaged table all leave an empty table and
  // still return 0.
  voices_ = VoiceTable{};
  const std::optional<std::vector<std::uint8_t>> file = path != nullptr ? LoadDataFile(path) : std::nullopt;
  if (!file) return 0;
  std::optional<VoiceTable> table = ParseVoiceTable(*file);
  if (!table) {
    plat::LogDiagnostic("voice table damaged, not used: " + std::string(path));
    return 0;
  }
  voices_ = std::move(*table);
  return 0;
}

void CScriptHost::ResetScripts(std::uint32_t boot_value) {
  OnResetScripts();
  SetScriptBootFlg(boot_value);
  Context().ResetStack();
  g_ScriptCallDepth = 0;
  ClearPendingTransfer();
  FreeScriptModules();
}

std::uint32_t CScriptHost::RunLoop() {
  CScriptContext& context = Context();
  context.RestartStopCheckTime();
  for (;;) {
    const std::uint32_t result = context.Interpret();
    if (result == kScriptFaulted) {
      ClearPendingTransfer();
      return kRunBadScript;
    }
    // The application is ending: the run ends where the script was.
    if (result == kScriptStopped) return kRunFinished;
    const bool ended = result == kScriptEnded;
    switch (g_ScriptTransfer) {
      case kScriptTransferNone:
        // With no transfer, a yield suspends the run until the next RunLoop; an end at depth 0
        // finishes it.
        if (!ended) return kRunSuspended;
        if (g_ScriptCallDepth == 0) return kRunFinished;
        --g_ScriptCallDepth;
        UnloadScript();
        // The callee took its caller's resume point off the stack: nothing sound to go on with.
        if (context.PopIp() != 0) return kRunBadScript;
        break;
      case kScriptTransferJump:
        // A jump is only sound together with the script's end; a jump left by a yielding script
        // counts as a bad script.
        if (!ended) return kRunBadScript;
        UnloadScript();
        if (LoadScript(nullptr, nullptr) != 0) return kRunJumpLoadFailed;
        break;
      case kScriptTransferCall:
        // A call must leave the caller yielded, so that its ip is the point to resume at.
        if (ended) return kRunBadScript;
        if (context.PushIp() != 0) {
          g_ScriptTransfer = kScriptTransferNone;
          return kRunCallLoadFailed;
        }
        if (LoadScript(nullptr, nullptr) != 0) {
          // Takes back the resume point just pushed, so the stack is as it was before the failed
          // call.
          context.PopIp();
          g_ScriptTransfer = kScriptTransferNone;
          return kRunCallLoadFailed;
        }
        ++g_ScriptCallDepth;
        break;
      case kScriptTransferEnd:
        return kRunFinished;
      default:
        break;
    }
    // Every handled transfer is consumed here, before the next Interpret.
    g_ScriptTransfer = kScriptTransferNone;
  }
}
