#include "base/system/app_hooks.h"

// Each hook starts null, which is how code below the shell tells that no application runs.
int (*g_LowerPriorityHook)() = nullptr;
int (*g_RestorePriorityHook)() = nullptr;
bool (*g_PriorityControlOffHook)() = nullptr;
void (*g_EndScriptFrameModesHook)() = nullptr;
bool (*g_ScriptStopCheckHook)() = nullptr;
int (*g_FrameProcedureHook)() = nullptr;
bool (*g_OutsideWaitHook)(const std::function<bool(std::uint32_t)>& over_within) = nullptr;
