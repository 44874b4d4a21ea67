#include "app/game/earlier_data_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "app/game/game_app.h"
#include "base/files/file_services.h"
#include "base/settings/game_switches.h"
#include "base/settings/settings_files.h"
#include "platform/dialogs/wait_notice.h"
#include "platform/encoding/text_encoding.h"
#include "platform/files/exclusive_lock.h"
#include "platform/files/file_system_ops.h"
#include "platform/files/host_path.h"
#include "platform/files/plain_files.h"
#include "platform/system/diagnostic_log.h"

namespace {

constexpr const char* kUserConfigName = "USER.CFG";
constexpr const char* kGameSettingsName = "APP_CFG.DAT";

// Longer than either settings file as the engine writes it, USER.CFG naming the longest save
// folder included.
constexpr std::size_t kLargestSettingsFile = 1024;

// Whether `file` is a USER.CFG as WriteUserConfig writes it: read back into blocks of the
// engine's sizes, it is written again byte for byte.
bool IsEnginesUserConfig(std::span<const uint8_t> file) {
  EnvironmentBlock environment{};
  WindowBlock window{};
  GameSwitches run_time{};
  std::string chosen_folder;
  const UserConfigBlocks blocks{environment, window, run_time, &chosen_folder};
  return ReadUserConfig(file, blocks) && std::ranges::equal(WriteUserConfig(blocks), file);
}

// The same for APP_CFG.DAT and WriteGameSettingsFile.
bool IsEnginesGameSettings(std::span<const uint8_t> file) {
  GameSettingsBlock settings{};
  return ReadGameSettingsFile(file, settings) && std::ranges::equal(WriteGameSettingsFile(settings), file);
}

// Whether `earlier` holds a settings file as the engine writes it. A folder of another program
// that happens to have the game's folder name may hold a file of such a name with other
// contents: the log then says why that folder is not carried over.
bool HoldsEnginesSettings(const std::string& earlier, const std::vector<std::string>& files) {
  std::string others;
  for (const std::string& file : files) {
    const bool user_config = plat::NamesMatchIgnoringCase(file, kUserConfigName);
    if (!user_config && !plat::NamesMatchIgnoringCase(file, kGameSettingsName)) continue;
    const auto bytes = plat::ReadPlainFile(earlier, file, kLargestSettingsFile);
    if (bytes && (user_config ? IsEnginesUserConfig(*bytes) : IsEnginesGameSettings(*bytes))) return true;
    others += (others.empty() ? "" : ", ") + plat::SjisToUtf8(file);
  }
  if (!others.empty()) {
    plat::LogDiagnostic("the folder " + LoggedPath(earlier) + " is not carried over: " + others +
                        " there is not a settings file as the engine writes it (another program's folder of the "
                        "same name)");
  }
  return false;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + plat::SjisToUtf8(name);
  return joined;
}

// The names left behind for one reason, in order, after that reason, when there are any.
std::string LeftFor(const plat::CarriedFiles& carried, plat::LeftBehind why, const std::string& reason) {
  std::vector<std::string> names;
  for (const auto& [left_why, name] : carried.left) {
    if (left_why == why) names.push_back(name);
  }
  std::ranges::sort(names);
  return names.empty() ? std::string() : "; " + reason + ", and left there: " + JoinedNames(names);
}

std::string NamesLeftBehind(const plat::CarriedFiles& carried) {
  return LeftFor(carried, plat::LeftBehind::kTooLarge,
                 "larger than " + std::to_string(kLargestCarriedFile >> 20) + " MiB") +
         LeftFor(carried, plat::LeftBehind::kExecutable, "with an execute bit") +
         LeftFor(carried, plat::LeftBehind::kNotPlain, "not a plain file") +
         LeftFor(carried, plat::LeftBehind::kUnreadable, "not readable");
}

// The prefix of the folders of the engine's data folder, beside the games' folders, that the
// copies are made in before they take the new folder's name (each start's own, named after it),
// and the file whose lock keeps the starts of all games to one copy at a time. No game's folder
// has such names (PlainFolderName replaces every ':'), and they fit the system's bound on a name
// whatever the game's folder is named.
constexpr const char* kStagingPrefix = ":carrying";
constexpr const char* kLockName = ":carrying.lock";

// Tells the player that the start waits for another start's copy, which may take a while where
// that start cannot be seen from here (another machine sharing the home), in a notice that stays
// while the wait goes on and lets the player give the start up.
void TellTheWait(const std::string& data_folder, std::optional<plat::WaitNotice>& notice) {
  plat::LogDiagnostic("the start waits for another start that carries saves over in " + LoggedPath(data_folder) +
                      ", and tells the player so");
  notice.emplace(g_App != nullptr ? plat::SjisToUtf8(g_App->GetAppInfo().application_name) : std::string(),
                 plat::ToHostPath(data_folder).value_or(data_folder) +
                     "\nで、ほかの起動がセーブデータを移しています。\n終わるまで待ちます。");
}

// What stood in the way of the lock that `lock` failed to take: the file, and the folder of
// copies that the start still holding it left when there is one, so that the player knows both
// to remove (it is left for good when that start was ended in the middle).
std::vector<std::string> InTheWayOf(const plat::ExclusiveLock& lock, const std::string& data_folder) {
  std::vector<std::string> in_the_way{plat::ToEnginePath(lock.InTheWay())};
  if (lock.StillHeldBy()) {
    const std::string copies = data_folder + kStagingPrefix + '.' + plat::RecordWord(*lock.StillHeldBy()) + '\\';
    if (plat::GetFileAttributes(copies)) in_the_way.push_back(copies);
  }
  return in_the_way;
}

// What starts that have ended left beside the games' folders (a holder file too, which taking the
// lock removes) is removed by whichever start finds it, under the lock. A start with nothing to
// carry over waits for the lock a few seconds at most, and tells the player nothing: what it does
// not remove, a later start does.
void RemoveWhatEndedStartsLeft(const std::string& data_folder) {
  if (!plat::EndedCarriesStand(data_folder + kStagingPrefix) && !plat::HolderHasEnded(data_folder + kLockName)) {
    return;
  }
  const plat::ExclusiveLock lock(data_folder + kLockName, [] { return false; });
  if (lock.Holds()) plat::RemoveEndedCarries(data_folder + kStagingPrefix);
}

}  // namespace

std::optional<CarryStop> CarryEarlierFolderOver(const std::string& earlier, const std::string& data_folder,
                                                const std::string& name) {
  const std::string folder = data_folder + name + '\\';
  if (plat::GetFileAttributes(folder) || !plat::GetFileAttributes(earlier)) {
    RemoveWhatEndedStartsLeft(data_folder);
    return std::nullopt;
  }
  const std::string what = "the saves and settings that an earlier version kept in " + LoggedPath(earlier);
  plat::CreateFolders(data_folder);
  std::optional<plat::WaitNotice> notice;
  const plat::ExclusiveLock lock(data_folder + kLockName, [&] {
    if (!notice) TellTheWait(data_folder, notice);
    return notice->KeepWaiting();
  });
  notice.reset();
  if (lock.Error() == ECANCELED) {
    plat::LogDiagnostic(what + " are not copied to " + LoggedPath(folder) +
                        ": the player gave up the wait for another start's copy, and the start ends; the earlier "
                        "folder is left as it was, and the next start tries again");
    return CarryStop{};
  }
  if (!lock.Holds()) {
    const std::vector<std::string> in_the_way = InTheWayOf(lock, data_folder);
    std::string named;
    for (const std::string& path : in_the_way) named += (named.empty() ? "" : " and ") + LoggedPath(path);
    plat::LogDiagnostic(what + " cannot be copied to " + LoggedPath(folder) + ": the lock " +
                        LoggedPath(data_folder + kLockName) + " cannot be taken (" + std::strerror(lock.Error()) +
                        ") for " + named + "; the earlier folder is left as it was, and the next start tries again");
    return CarryStop{in_the_way};
  }
  // Another start of the game carried it over while this one waited for the lock.
  if (plat::GetFileAttributes(folder) || !HoldsEnginesSettings(earlier, plat::PlainFilesIn(earlier))) {
    plat::RemoveEndedCarries(data_folder + kStagingPrefix);
    return std::nullopt;
  }
  const plat::CarriedFiles carried =
      plat::CarryPlainFiles(earlier, data_folder + kStagingPrefix, folder, kLargestCarriedFile);
  if (carried.placed_by_another) {
    plat::LogDiagnostic(what + " were copied to " + LoggedPath(folder) +
                        " by another start at the same time; the copies of this start are discarded");
    return std::nullopt;
  }
  if (!carried.failure.empty()) {
    plat::LogDiagnostic(what + " cannot be copied to " + LoggedPath(folder) + ": " + carried.failure +
                        (carried.claimed ? ", as another start took the copies of this one for those of a start that "
                                           "has ended, and put no folder in place"
                                         : "") +
                        "; the earlier folder is left as it was, and the next start tries again");
    if (carried.claimed) return CarryStop{{earlier}, true};
    // The folder of copies where it could not be removed; it is gone where it was.
    const std::string staging = plat::ToEnginePath(carried.staging + '/');
    return CarryStop{{!carried.staging.empty() && plat::GetFileAttributes(staging) ? staging : folder}};
  }
  plat::LogDiagnostic(what + " were copied to " + LoggedPath(folder) + " (" + std::to_string(carried.copied) + " of " +
                      std::to_string(carried.found) + " files; the earlier folder is left as it was" +
                      NamesLeftBehind(carried) + ")");
  return std::nullopt;
}
