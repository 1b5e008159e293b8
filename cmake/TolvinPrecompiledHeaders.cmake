# Precompiled headers for cold builds (the `ci` preset, TOLVIN_PRECOMPILED_HEADERS=ON).
#
# Nearly every file includes the same standard headers and the JSON value and coding
# headers of Platform/; parsing them again for each file is a large part of a cold build.
# With the option on, they are parsed once for the core library's folders and the
# command-line tool's commands (which share flags, so they share one precompiled header)
# and once for the test executables, which add GoogleTest.
#
# Builds without the option compile each file from its own includes only, so a file that
# forgets one still fails there; the option is meant for builds that are thrown away.
#
# ccache caches these compiles too: GCC's -fpch-preprocess leaves the header's #include in
# the preprocessed text ccache hashes (and ccache hashes the .gch itself; Clang's
# -include-pch names the .pch, which ccache hashes likewise), and the top-level
# CMakeLists.txt gives ccache the pch_defines,time_macros sloppiness it needs for them.
# Clang writes the header's time stamp into its .pch, which would give every build other
# bytes to hash: -fno-pch-timestamp leaves it out.
set(TOLVIN_PRECOMPILED_HEADER_OPTIONS $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>
  "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>")

set(TOLVIN_PRECOMPILED_STANDARD_HEADERS
  <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(TOLVIN_PRECOMPILED_CORE_HEADERS
  "${PROJECT_SOURCE_DIR}/TolvinCore/Platform/Error.hpp"
  "${PROJECT_SOURCE_DIR}/TolvinCore/Platform/AnyCodableValue.hpp"
  "${PROJECT_SOURCE_DIR}/TolvinCore/Platform/JsonCoding.hpp"
  "${PROJECT_SOURCE_DIR}/TolvinCore/Platform/Uuid.hpp"
  "${PROJECT_SOURCE_DIR}/TolvinCore/Platform/DateTime.hpp")
set(TOLVIN_PRECOMPILED_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# The core's shared precompiled header lives in a target of its own with the folders'
# flags, so that none of the folders' private libraries or definitions goes into it.
function(tolvin_add_core_precompiled_headers)
  if(NOT TOLVIN_PRECOMPILED_HEADERS)
    return()
  endif()
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/TolvinCorePrecompiledHeaders.cpp")
  file(CONFIGURE OUTPUT "${anchor}" CONTENT "// Builds the core's precompiled header.\n")
  add_library(TolvinCorePrecompiledHeaders OBJECT "${anchor}")
  target_include_directories(TolvinCorePrecompiledHeaders PRIVATE "${PROJECT_SOURCE_DIR}/TolvinCore")
  target_link_libraries(TolvinCorePrecompiledHeaders PRIVATE Threads::Threads)
  target_compile_options(TolvinCorePrecompiledHeaders PRIVATE ${TOLVIN_PRECOMPILED_HEADER_OPTIONS})
  target_precompile_headers(TolvinCorePrecompiledHeaders PRIVATE
    ${TOLVIN_PRECOMPILED_STANDARD_HEADERS} ${TOLVIN_PRECOMPILED_CORE_HEADERS})
endfunction()

# tolvin_use_precompiled_headers(<target> CORE | OWN [headers...] | TEST [headers...]
#                                | REUSE_FROM <test target>)
# CORE: the core's shared header; OWN: the same headers precompiled with the target's own
# flags (the desktop layers, whose definitions differ from the core's); TEST: a header of
# the target's own with GoogleTest. Further headers given to OWN or TEST are added (the
# desktop's board view model, which most of its files include and whose templates are then
# instantiated once);
# REUSE_FROM: another test executable's, for targets with the same flags (a header built
# with other definitions or code model is refused, and -Winvalid-pch says so).
function(tolvin_use_precompiled_headers target kind)
  if(NOT TOLVIN_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "CORE")
    target_precompile_headers(${target} REUSE_FROM TolvinCorePrecompiledHeaders)
  elseif(kind STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  elseif(kind STREQUAL "OWN")
    # C++ only: the desktop layers also compile generated C (their resources).
    foreach(header IN LISTS TOLVIN_PRECOMPILED_STANDARD_HEADERS TOLVIN_PRECOMPILED_CORE_HEADERS ARGN)
      string(REPLACE ">" "$<ANGLE-R>" header "${header}")
      target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  else()
    target_precompile_headers(${target} PRIVATE
      ${TOLVIN_PRECOMPILED_STANDARD_HEADERS} ${TOLVIN_PRECOMPILED_CORE_HEADERS}
      ${TOLVIN_PRECOMPILED_TEST_HEADERS} ${ARGN})
  endif()
  # A precompiled header that does not fit the file's flags is dropped silently otherwise.
  target_compile_options(${target} PRIVATE -Winvalid-pch ${TOLVIN_PRECOMPILED_HEADER_OPTIONS})
endfunction()
