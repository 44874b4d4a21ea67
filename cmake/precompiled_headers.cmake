# Precompiled headers: the standard headers most sources include, and for the test programs the
# test framework's header, are parsed once per build instead of once per source or batch.
# GCC takes a precompiled header only where the options that shape the headers match those it was
# made with, so one target made with the test programs' options makes it and every test program
# reuses it; a mismatch is a warning (-Winvalid-pch, which CMake adds), and so fails CI.
function(kestrune_precompile_test_headers)
  add_library(kestrune_test_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  kestrune_test_program_options(kestrune_test_headers)
  target_precompile_headers(kestrune_test_headers PRIVATE <gtest/gtest.h> <algorithm> <array> <cstdint>
                            <cstring> <filesystem> <functional> <memory> <optional> <string> <thread>
                            <utility> <vector>)
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM kestrune_test_headers)
  endforeach()
endfunction()

# The engine's, the tools' and the fuzz targets' sources: compiled each on its own (the clang build
# of CI), they spend most of their time parsing the standard headers, and a batch of them still a
# tenth. The sources compiled for AVX2 are compiled for another processor than the header was, and
# parse their headers themselves.
function(kestrune_precompile_engine_headers)
  add_library(kestrune_engine_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_precompile_headers(kestrune_engine_headers PRIVATE <algorithm> <array> <atomic> <cstdint> <cstring>
                            <functional> <memory> <mutex> <optional> <span> <string> <string_view> <utility>
                            <vector>)
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM kestrune_engine_headers)
  endforeach()
  set_source_files_properties(${KESTRUNE_AVX2_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
