// The attributes of a program this one starts: it gets the signals a program starts with, none
// blocked (this one blocks its end requests in every thread) and SIGPIPE's default (this one
// ignores it); a hang-up ignored from the start stays ignored.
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
