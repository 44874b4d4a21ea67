#!/usr/bin/env bash
# Builds the tests of the threaded parts (application, base services, platform layer, sound, the
# movie libraries' decoding, a movie drawing into a window) with ThreadSanitizer and runs them: unit
# tests directly, window tests under Xvfb. Only these test programs are built, so only their tests
# are listed; of the scene's and the demo's window tests, only those where a movie's thread draws
# into a window and the demo's run on its game thread (KESTRUNE_THREAD_SANITIZED_* in
# CMakeLists.txt). CMAKE_OPTIONS adds options of the
# build (CI's warnings as errors, say). The third argument does one step only: "build" or "test";
# the arguments after it name more targets to build (CI builds the benchmarks here).
set -euo pipefail
build_dir=${1:-build-threads}
jobs=${2:-$(nproc)}
step=${3:-all}
more_targets=("${@:4}")
if [ "$step" != test ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$build_dir" -G Ninja -DKESTRUNE_THREAD_SANITIZE=ON ${CMAKE_OPTIONS:-}
  cmake --build "$build_dir" -j "$jobs" --target kestrune app_unit_tests base_unit_tests platform_unit_tests \
    sound_unit_tests app_gui_tests platform_gui_tests scene_gui_tests demo_gui_tests demo movie_library_unit_tests \
    "${more_targets[@]}"
fi
if [ "$step" != build ]; then
  suppressions="$(pwd)/scripts/thread-sanitizer-suppressions.txt"
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions ${TSAN_OPTIONS:-}"
  # The options the tests give a run whose display is lost: the later suppressions count.
  export KESTRUNE_DISPLAY_LOST_TSAN_OPTIONS="$TSAN_OPTIONS suppressions=$(pwd)/scripts/thread-sanitizer-display-lost.txt"
  (cd "$build_dir" && ctest --output-on-failure --timeout 600 -j "$jobs" -L unit)
  # The window tests that count frames are slow enough under this sanitizer that many displays
  # side by side starve them: two at a time.
  bash scripts/run-gui-tests.sh "$build_dir" "$((jobs < 2 ? jobs : 2))"
fi
