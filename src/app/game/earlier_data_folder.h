// The folder in which an earlier version kept a game's saves and settings: the desktop's data
// folder itself, before the games' folders moved into the engine's own. Carried over into the
// game's new folder once, whole or not at all, when it is the engine's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest file carried over. The engine's saves are a 22 KB header and the packed state of
// the script's variables, a few hundred KB at the most; its settings files a few hundred bytes;
// what scripts write beside them is of the same scale. 64 MiB is far above all of them, and
// keeps a first start from copying, unasked, whatever large file lies in the folder.
inline constexpr std::uint64_t kLargestCarriedFile = std::uint64_t{64} << 20;

// Why a start cannot go on: the paths that stood in the way of the copy, for the box that says
// the game's folder could not be made (the file in the way of the lock, and the folder of copies
// left by the start that still holds it, whose end cannot be seen from here; or the folder the
// copies were made in where it could not be removed, else the new folder), none when the player
// gave the wait up; or, with `copies_again`, the earlier folder, whose copies another start took
// away at the same time: the box says that the next start copies it again.
struct CarryStop {
  std::vector<std::string> in_the_way;
  bool copies_again = false;
};

// Copies the plain files of `earlier` into the new folder `name` of the engine's data folder
// `data_folder` (engine paths ending with a backslash) when that folder is missing and `earlier`
// holds a settings file as the engine writes it, and says in the log what was done, or why nothing
// was. Starts of games at once take turns: each holds a lock in the engine's data folder from
// before it looks for the new folder until that stands, so a start that waited finds it whole and
// copies nothing; should two hold it at once all the same, each copies into a folder of its own
// and the folder of the one that renames its copies first stands. A wait of a few seconds is told
// to the player in a notice that stays while it lasts, from which the player may give the start
// up. Nothing in the data folder is made before the lock is held but the data folder itself. Every
// start that holds the lock first removes the folders of copies that starts which have ended left
// there, and a start with nothing to copy takes the lock only to remove such folders, when it
// finds any. When the copy failed, why the start cannot go on: the new folder is not made,
// `earlier` is as it was, and the next start tries again.
std::optional<CarryStop> CarryEarlierFolderOver(const std::string& earlier, const std::string& data_folder,
                                                const std::string& name);
