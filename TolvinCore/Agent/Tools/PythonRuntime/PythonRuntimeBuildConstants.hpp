// What the build fixed about the runtime it bundles: the signed manifest of the archive it
// packed, the manifest's signature, the key that verifies both, and where the bundle lies.
// The values come from a source file the build writes (cmake/TolvinPythonRuntimeBundle.cmake).
#pragma once

#include <string_view>

namespace tolvin {

struct PythonRuntimeBuildConstants {
    PythonRuntimeBuildConstants() = delete;

    // One line of compact JSON describing the bundled archive; empty when the build made
    // no bundle.
    static const std::string_view embeddedManifestText;
    // Base64 of the DER ECDSA P-256 signature over embeddedManifestText's bytes.
    static const std::string_view embeddedManifestSignatureBase64;
    // Base64 of the DER SubjectPublicKeyInfo of the signing key.
    static const std::string_view manifestPublicKeyDERBase64;
    // The resource folder the build stages the bundle in ("<build>/share/tolvin"), used
    // when the library runs from its build tree. An installed library finds its bundle
    // beside itself (PythonRuntimeManager::Host::defaultResourcesDirectory).
    static const std::string_view buildTreeResourcesDirectory;
};

} // namespace tolvin
