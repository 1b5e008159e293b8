# Unity builds for cold builds (the `ci` preset: CMAKE_UNITY_BUILD, batches of
# CMAKE_UNITY_BUILD_BATCH_SIZE files of one target compiled as one translation unit).
#
# A sanitizer build spends most of its time on what every file repeats: the headers, and
# the standard library's templates instantiated over the same types. In a batch both are
# done once. The batches hold files of one target in the order CMake lists them, so a new
# file joins a batch by itself; files with their own compile definitions or options are
# compiled alone by CMake already.
#
# Files of one batch share a translation unit, so two helpers of the same name in
# anonymous namespaces clash there (a redefinition, or an ambiguous call when their
# parameters differ). Such a file is compiled alone, listed in the CMakeLists.txt that
# creates its target:
#   tolvin_compile_alone(<file>...)   paths relative to that CMakeLists.txt's folder
# Builds without unity batches (`debug`, `release`) compile every file on its own, so a
# file that only compiles beside the files of its batch (an include it forgot) still fails
# there.

# Source properties belong to the folder whose CMakeLists.txt creates the target: call
# this from there.
function(tolvin_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# GCC's -Wsubobject-linkage takes every file a translation unit includes for a header, so
# in a batch each file's own classes with members of anonymous-namespace types (coroutine
# frames among them) would be reported as if several files could see them. Builds without
# batches keep the warning for real headers.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
