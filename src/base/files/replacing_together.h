// Files written together at the end of the program (the settings, the persistent state, the
// read-text logs): on slow storage each sync of a file is what costs, and a program ended from
// outside (a log-off kills it seconds after asking) must not spend its seconds on one sync after
// another, leaving a file half replaced.
//
// While one lives on a thread, WriteFileReplacing on that thread writes each file's temporary
// file at once, without a sync, and the scope's end puts them all on the disk: one sync of each
// file system for every temporary file, then each renamed over its file in the order written,
// then one sync of each folder. A kill meanwhile leaves every old file whole; the temporary files
// it leaves are removed at the next start (RemoveStaleReplacingFiles). A file written twice in
// one scope is replaced once, by its last contents. A file that cannot be replaced is named in
// the log, its old contents kept.
//
// Scopes nest: an inner one adds its files to the outer one, which puts them on the disk.
#pragma once

#include <string>
#include <vector>

class ReplacingTogether {
 public:
  ReplacingTogether();
  ~ReplacingTogether();
  ReplacingTogether(const ReplacingTogether&) = delete;
  ReplacingTogether& operator=(const ReplacingTogether&) = delete;

  // The scope that takes the calling thread's writes, none outside one.
  static ReplacingTogether* OnThisThread();

  // The temporary file (an engine path) written for the file at `path` (an absolute engine path).
  void Add(std::string temp_path, std::string path);

 private:
  struct Replacement {
    std::string temp_path;
    std::string path;
  };

  void PutOnDisk();

  bool outermost_;
  std::vector<Replacement> replacements_;
};
