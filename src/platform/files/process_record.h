// A process as a lock names it, in a holder file or in the name of a folder it fills: what tells
// it from every other process there was, on this machine or another, and whether it has ended as
// far as this process can see.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct ProcessRecord {
  std::string machine;  // the machine's lasting id
  std::string boot;     // the machine's start, which a process number is one of
  std::string pid_space;  // the pid namespace its number is counted in
  std::string host;     // the host name, for the log alone: machines may share one
  pid_t pid = 0;
  // When it started, in clock ticks after the machine's start as the machine's first time
  // namespace counts it.
  unsigned long long start = 0;
};

// This process.
ProcessRecord ThisProcess();

// The record as a holder file keeps it, lines that end in a line end.
std::string RecordText(const ProcessRecord& process);
// Nothing for a record cut short or not a record; one of an earlier version, without the machine
// and the pid namespace, has them unknown.
std::optional<ProcessRecord> ParseRecordText(std::string_view text);

// The record as one word for a file name: no '/' and a few dozen bytes.
std::string RecordWord(const ProcessRecord& process);
std::optional<ProcessRecord> ParseRecordWord(std::string_view word);

// "process 123 on host".
std::string Described(const ProcessRecord& process);

enum class ProcessState { kRunning, kEnded, kUnseen };

// Whether `process` runs, seen from `self`: ended only when that is certain (the same machine
// started again since, or the same pid namespace has no such process, or has given its number to
// another, or has it as a zombie, or another pid namespace of the same start of the machine has
// no process left that `self` could miss); unseen when it is of another machine or of a pid
// namespace that may still hold it, or its record lacks what tells. Start times are compared as
// the machine's first time namespace counts them, whatever time namespaces the two are in.
ProcessState StateOf(const ProcessRecord& process, const ProcessRecord& self);

// For tests only: the folder whose files machine-id and boot_id name the machine and its start,
// in place of the system's; empty for those.
void SetMachineFilesForTests(std::string folder);

}  // namespace plat
