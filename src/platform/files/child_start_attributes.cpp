/*
 * Fills a posix_spawn attribute set as the header describes, with no signals blocked and all reset
 * to default except an inherited SIGHUP ignore; the destructor frees it.
 */
#include "platform/files/child_start_attributes.h"

#include <signal.h>

#include "platform/system/hang_ups.h"

namespace plat {

ChildStartAttributes::ChildStartAttributes() {
  posix_spawnattr_init(&attributes_);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes_, &none);
  sigset_t defaults;
  sigfillset(&defaults);
  if (HangUpsIgnored()) sigdelset(&defaults, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes_, &defaults);
  // Without these flags, posix_spawn applies neither the mask nor the default set given above.
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

ChildStartAttributes::~ChildStartAttributes() { posix_spawnattr_destroy(&attributes_); }

}  // namespace plat
