// The signed description of the managed Python runtime: its version and the archives it
// comes in, each for one machine architecture and minimum system version.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct PythonRuntimeArchiveDescriptor {
    // The uname machine name it is built for ("x86_64"), or "universal"; any letter case.
    std::string arch;
    // An absolute path, a URL, or "bundle://" and a path in the application's resources.
    std::string url;
    // 64 hexadecimal digits, any letter case.
    std::string sha256;
    int64_t size = 0;
    // The oldest system version that runs it, as dotted numbers. The key keeps its name
    // "min_macos"; on Linux the version compared is the distribution's VERSION_ID.
    std::string minMacOS;
    // Base64 of a DER ECDSA P-256 signature over the archive's binary SHA-256 digest.
    std::string archiveSignature;
    // The interpreter's path inside the unpacked archive ("python/bin/python3").
    std::string pythonPath;

    AnyCodableValue toJSON() const;
    static PythonRuntimeArchiveDescriptor fromJSON(const AnyCodableValue& value);

    bool operator==(const PythonRuntimeArchiveDescriptor&) const = default;
};

struct PythonRuntimeManifest {
    // Names the runtime's folder and the status records ("3.11.2+debian12-venv").
    std::string runtimeVersion;
    std::vector<PythonRuntimeArchiveDescriptor> archives {};

    AnyCodableValue toJSON() const;
    // Every key required, other keys ignored. Throws DecodingError.
    static PythonRuntimeManifest fromJSON(const AnyCodableValue& value);

    bool operator==(const PythonRuntimeManifest&) const = default;
};

} // namespace tolvin
