// Preloaded (LD_PRELOAD) into the program a test starts, it makes the system answer as a kernel
// older than 5.8 does: statx tells no mount's number. MOUNT_IDS_WITHHELD names the other ways
// that are refused too: "handle" for name_to_handle_at (as on a file system without file
// handles), "fdinfo" for the descriptors' /proc/self/fdinfo files.
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static int Withheld(const char* way) {
  const char* withheld = getenv("MOUNT_IDS_WITHHELD");
  return withheld != NULL && strstr(withheld, way) != NULL;
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) {
  const long answer = syscall(SYS_statx, folder, path, flags, mask, status);
  if (answer == 0) status->stx_mask &= ~(unsigned int)STATX_MNT_ID;
  return (int)answer;
}

int name_to_handle_at(int folder, const char* path, struct file_handle* handle, int* mount, int flags) {
  if (Withheld("handle")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return (int)syscall(SYS_name_to_handle_at, folder, path, handle, mount, flags);
}

int open(const char* path, int flags, ...) {
  if (Withheld("fdinfo") && strncmp(path, "/proc/self/fdinfo/", 18) == 0) {
    errno = ENOENT;
    return -1;
  }
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  int (*next)(const char*, int, ...) = NULL;
  void* const symbol = dlsym(RTLD_NEXT, "open");
  memcpy(&next, &symbol, sizeof next);
  return next(path, flags, mode);
}
