// The plain files at the top of a folder: regular files without an execute bit, reached with no
// link as the folder's last name nor as their own. What the engine carries from one folder to
// another without letting a link or a program come along.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// Their names, as the engine names them; none when the folder is a link or cannot be opened.
std::vector<std::string> PlainFilesIn(std::string_view engine_folder);

// What the plain file `name` of the folder holds; nothing when it is not one, cannot be read,
// or holds more than `limit` bytes (which are then not read).
std::optional<std::vector<std::uint8_t>> ReadPlainFile(std::string_view engine_folder, std::string_view name,
                                                       std::size_t limit);

// Why an entry of the folder was not copied.
enum class LeftBehind { kTooLarge, kExecutable, kNotPlain, kUnreadable };

struct CarriedFiles {
  std::size_t found = 0;   // the entries of the earlier folder
  std::size_t copied = 0;  // the files that the new folder holds as it takes its name
  std::vector<std::pair<LeftBehind, std::string>> left;  // the names of the entries not copied, with why
  std::string staging;  // the host path of the folder the copies were made in
  std::string failure;  // in UTF-8, what failed and why; empty when `to` stands
  // Another start made `to` while this one copied: this start's copies are gone, and `to` is that
  // start's.
  bool placed_by_another = false;
  // Another start took this one's folder of copies away (claimed it for one left by a start that
  // has ended) and put no folder in place.
  bool claimed = false;
};

// Copies them into the new folder `to`, whole or not at all; the other entries are left behind
// and named. The copies are made in a folder of this start's own beside it, named `staging_prefix`,
// a dot and the process that makes it (never a name another start uses at the same time), each
// with its contents, permission bits and last-write time; the folder takes the permission bits of
// `engine_folder`, all is put on the disk at once, and that folder alone (by what it is, not by
// its name) is renamed to `to`, never over a folder of that name, and counted once it has the
// name; the folder that holds them is put on the disk last. A file that holds more than `largest`
// bytes, or comes to while it is copied, is left behind, its copy removed. Before it copies, it
// claims and empties what starts that have ended left beside it (see RemoveEndedCarries), and
// removes those claims only at its end, once its folder has taken its name or its copy failed.
// After a failure this start's folder of copies is gone, and `to` not made by this start; where
// another start claimed it while this one still copied into it, the claim is that start's to
// remove, and this start waits a few seconds at most, while the claim stands and that start runs,
// for that start's folder to take the name `to`, and gives way to it. The folders that hold `to`
// are made when missing.
CarriedFiles CarryPlainFiles(std::string_view engine_folder, std::string_view staging_prefix, std::string_view to,
                             std::uint64_t largest);

// Whether folders of copies that starts which have ended left stand beside `staging_prefix`: named
// after a process that has ended (its own, or one it claimed), or the one an earlier version made
// under the prefix itself.
bool EndedCarriesStand(std::string_view staging_prefix);

// Removes them with all they hold (a mount within them is left as it is, and so is all of one
// where the mounts cannot be told apart), each only once this start has claimed it: renamed it to
// a name of its own, its own folder of copies' name, a dot and a number, which the start that made
// it, should it run all the same, never renames to the new folder; such a start finds its folder
// gone and fails. It stops once it has taken about a second, and leaves the rest, a claim it was
// emptying included, to later starts. One that cannot be claimed or removed whole is told in the
// log and left: a later start removes it once the start that claimed it has ended. Called under
// the lock the copies are made under.
void RemoveEndedCarries(std::string_view staging_prefix);

// For tests only, so that they can end the process at every step of CarryPlainFiles or fail one
// as a full disk does: called before each file it copies, with the number of files copied
// before it, and before the rename, with the number of files copied. An errno it answers fails
// that step with that reason; 0 lets it go on. Empty (the default) for none.
void SetCarryFaultForTests(std::function<int(std::size_t step)> fault);

// For tests only, so that they can hold a start where another may go on with a folder of copies
// it took for one left by a start that has ended: called once such a folder is claimed, before
// anything of it is removed. Empty (the default) for none.
void SetClaimPauseForTests(std::function<void()> pause);

// For tests only: answers, in place of the clock, whether a removal of what starts that have ended
// left has had its time, once it has removed `removed` entries. Empty (the default) for the clock.
void SetSweepBoundForTests(std::function<bool(std::size_t removed)> bound);

}  // namespace plat
