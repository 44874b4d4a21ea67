// Putting what was written on the disk for files written together: one sync of each file system
// for all their contents, and one sync of each folder for the names renamed into it, instead of
// a sync of each file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Puts on the disk what was written to the files at these engine paths, with one sync of each
// file system that holds them (which puts that file system's other writes there too). False
// when one of them cannot be opened or synced.
bool SyncFileSystemsOf(const std::vector<std::string>& engine_paths);

// Puts the entries of the folder that holds the file at an engine path on the disk (a name
// renamed into it). False when it cannot.
bool SyncFolderOf(std::string_view engine_path);

}  // namespace plat
