# Installs the bundled Python runtime as `cmake --install` does and prepares it from there:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch prefix> -DTEST_EXECUTABLE=<AgentTests> -P CheckPythonRuntimeInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component PythonRuntime --prefix "${PREFIX}"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "TOLVIN_PYTHON_RUNTIME_INSTALLED_RESOURCES=${PREFIX}/share/tolvin"
    "${TEST_EXECUTABLE}" "--gtest_filter=BundledRuntime.InstalledTreeIsReadyOnTheBundledRoad"
  RESULT_VARIABLE result)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed Python runtime did not prepare (${result})")
endif()
