// The attributes of a program this one starts: it gets the signals a program starts with, none
// blocked (this one blocks its end requests in every thread) and every one at its default (this
// one ignores SIGPIPE and SIGXFSZ); a hang-up ignored from the start (nohup) stays ignored, as
// this program never ignores it itself.
#pragma once

#include <spawn.h>

namespace plat {

class ChildStartAttributes {
 public:
  ChildStartAttributes();
  ~ChildStartAttributes();
  ChildStartAttributes(const ChildStartAttributes&) = delete;
  ChildStartAttributes& operator=(const ChildStartAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace plat
