// The managed Python runtime's settings, read once from the environment.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Url.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct PythonRuntimeConfiguration {
    // Where the runtime manifest is read from; absent: the manifest built into the library.
    std::optional<Url> manifestURL {};
    // Where the manifest's detached signature is read from; absent: beside the manifest.
    std::optional<Url> manifestSignatureURL {};
    // Base64 of the DER SubjectPublicKeyInfo of the P-256 key that signs manifests and
    // archives; by default the key of this build.
    std::string manifestPublicKeyDERBase64 = std::string(builtInManifestPublicKeyDERBase64());
    // Every source must be a local file: no download is ever started.
    bool requireBundledRuntime = false;
    int64_t maxDownloadBytes = 700000000;
    double manifestFetchTimeoutSeconds = 15;
    double archiveDownloadTimeoutSeconds = 180;
    double archiveExtractTimeoutSeconds = 120;
    double healthcheckTimeoutSeconds = 10;
    // Without output, per package-installer run.
    double dependencyInstallTimeoutSeconds = 120;
    int64_t dependencyInstallRetries = 1;
    double dependencyInstallBackoffSeconds = 1;
    // Used when TOLVIN_PYTHON_MANAGED_RUNTIME is absent at the moment of use.
    bool defaultEnabled = true;
    // Used when TOLVIN_PYTHON_ALLOW_MODULE_INSTALL is absent at the moment of use.
    bool defaultDependencyInstallEnabled = false;

    // The settings of this process, from its environment.
    static PythonRuntimeConfiguration environmentDefault();
    // From `environment` and the keys of an application information dictionary (Linux
    // programs have none; the four settings that may come from one are looked up there
    // when the environment does not set them). Settings that do not parse fall back to
    // their defaults; negative retries and negative or NaN pauses become 0.
    static PythonRuntimeConfiguration environmentDefault(const EnvironmentMap& environment,
        const JsonObject& informationDictionary = {});

    // The Boolean rule of the settings: "1", "true", "yes", "y", "on" and "0", "false",
    // "no", "n", "off" in any case, with white space around; anything else is absent.
    static std::optional<bool> parseBoolean(std::string_view text);

    // The public key this build signs its runtime manifest and archives with.
    static std::string_view builtInManifestPublicKeyDERBase64();

    bool operator==(const PythonRuntimeConfiguration&) const = default;
};

} // namespace tolvin
