# The Python runtime the core library ships: a virtual environment of the system's own
# Python (with its Debian modules), left unpacked in <build>/share/tolvin/PythonRuntime and
# packed beside it, and a generated source file with the signed manifest that describes
# the archive and the public key that checks it. `cmake --install` puts both under
# <prefix>/share/tolvin/PythonRuntime (component PythonRuntime), where the runtime
# manager's bundled road finds them beside the installed library, whatever the prefix.
#
# Signing: TOLVIN_PYTHON_RUNTIME_SIGNING_KEY (cache or environment) names the release key
# of a packaging environment, a P-256 private key in PEM form. Without one, the build signs
# with a development key it generates once in <build>/python-runtime/; no private key is
# ever kept in the source tree.

option(TOLVIN_BUNDLE_PYTHON_RUNTIME "Build and install the bundled Python runtime" ON)
set(TOLVIN_PYTHON_RUNTIME_SIGNING_KEY "$ENV{TOLVIN_PYTHON_RUNTIME_SIGNING_KEY}" CACHE FILEPATH
  "P-256 private key (PEM) that signs the bundled Python runtime; empty: a development key made in the build tree")

function(tolvin_python_runtime_bundle target)
  set(resources "${PROJECT_BINARY_DIR}/share/tolvin")
  set(generated "${PROJECT_BINARY_DIR}/python-runtime/PythonRuntimeBuildConstants.cpp")

  if(NOT TOLVIN_BUNDLE_PYTHON_RUNTIME)
    file(GENERATE OUTPUT "${generated}" CONTENT
"// Written by cmake/TolvinPythonRuntimeBundle.cmake: this build bundles no Python runtime.
#include \"Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp\"

namespace tolvin {

const std::string_view PythonRuntimeBuildConstants::embeddedManifestText = \"\";
const std::string_view PythonRuntimeBuildConstants::embeddedManifestSignatureBase64 = \"\";
const std::string_view PythonRuntimeBuildConstants::manifestPublicKeyDERBase64 = \"\";
const std::string_view PythonRuntimeBuildConstants::buildTreeResourcesDirectory = \"${resources}\";

} // namespace tolvin
")
    target_sources(${target} PRIVATE "${generated}")
    return()
  endif()

  # Debian's interpreter, not one that a version manager put first on PATH.
  find_program(TOLVIN_SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(TOLVIN_OPENSSL NAMES openssl)
  if(NOT TOLVIN_SYSTEM_PYTHON3 OR NOT TOLVIN_OPENSSL)
    message(FATAL_ERROR "The bundled Python runtime needs /usr/bin/python3 (with python3-venv and python3-pil) "
      "and openssl: run scripts/install-deps, or configure with -DTOLVIN_BUNDLE_PYTHON_RUNTIME=OFF")
  endif()
  execute_process(COMMAND uname -m OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REAL_PATH "${TOLVIN_SYSTEM_PYTHON3}" python_binary)

  set(script "${PROJECT_SOURCE_DIR}/cmake/build-python-runtime-bundle.py")
  set(archive "${resources}/PythonRuntime/managed-python-${arch}.tar.gz")
  set(key_arguments --signing-key "${TOLVIN_PYTHON_RUNTIME_SIGNING_KEY}")
  set(key_depends "${TOLVIN_PYTHON_RUNTIME_SIGNING_KEY}")
  if(NOT TOLVIN_PYTHON_RUNTIME_SIGNING_KEY)
    set(key_arguments --signing-key "${PROJECT_BINARY_DIR}/python-runtime/development-signing-key.pem" --generate-key)
    set(key_depends "")
  endif()

  add_custom_command(
    OUTPUT "${generated}" "${archive}"
    COMMAND "${TOLVIN_SYSTEM_PYTHON3}" "${script}"
      --python "${TOLVIN_SYSTEM_PYTHON3}" --openssl "${TOLVIN_OPENSSL}" --arch "${arch}"
      --resources-dir "${resources}"
      ${key_arguments} --output-cpp "${generated}"
    DEPENDS "${script}" "${python_binary}" ${key_depends}
    COMMENT "Building the bundled Python runtime (managed-python-${arch})"
    VERBATIM)
  target_sources(${target} PRIVATE "${generated}")

  install(DIRECTORY "${resources}/PythonRuntime/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tolvin/PythonRuntime"
    USE_SOURCE_PERMISSIONS COMPONENT PythonRuntime)
endfunction()
