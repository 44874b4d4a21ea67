#include "base/system/application_end.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/system/clock.h"
#include "platform/system/diagnostic_log.h"

namespace {

// The moment in the low word, bit 32 set once noted: one atomic word, so that noting needs no lock.
constexpr std::uint64_t kNotedBit = std::uint64_t{1} << 32;
std::atomic<std::uint64_t> g_noted_end{0};

std::mutex g_refusals_mutex;
std::set<std::string> g_refusals_logged;

}  // namespace

void ApplicationEnd::Note() {
  std::uint64_t none = 0;
  g_noted_end.compare_exchange_strong(none, kNotedBit | plat::CoarseMilliseconds());
}

void ApplicationEnd::Forget() {
  g_noted_end.store(0);
  const std::lock_guard lock(g_refusals_mutex);
  g_refusals_logged.clear();
}

std::optional<std::uint32_t> ApplicationEnd::NotedAt() {
  const std::uint64_t noted = g_noted_end.load(std::memory_order_relaxed);
  if ((noted & kNotedBit) == 0) return std::nullopt;
  return static_cast<std::uint32_t>(noted);
}

void ApplicationEnd::LogRefusal(const std::string& refusal) {
  {
    const std::lock_guard lock(g_refusals_mutex);
    if (!g_refusals_logged.insert(refusal).second) return;
  }
  plat::LogDiagnostic(refusal);
}
