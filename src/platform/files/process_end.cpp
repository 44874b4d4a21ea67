/*
 * Keeps a process-wide flag that only ever turns on, and ends the process without destructors or
 * exit handlers.
 */
#include "platform/files/process_end.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace plat {

namespace {

std::atomic<bool> g_ending{false};

}  // namespace

void AnnounceProcessEnd() { g_ending.store(true); }

bool IsProcessEnding() { return g_ending.load(); }

void EndProcessNow(int code) {
  // A null argument flushes every open output stream, whose buffered writes _exit would otherwise
  // drop.
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace plat
