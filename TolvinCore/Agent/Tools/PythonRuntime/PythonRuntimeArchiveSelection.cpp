// The manifest's decoding, the choice of an archive for this machine and the checks of a
// downloaded archive.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Sha256Hasher.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <fstream>

namespace tolvin {

namespace fs = std::filesystem;

PythonRuntimeManifest PythonRuntimeManager::decodeManifest(std::string_view data)
{
    PythonRuntimeManifest manifest;
    try {
        manifest = PythonRuntimeManifest::fromJSON(AnyCodableValue::parse(data));
    } catch (const Error& error) {
        throw PythonRuntimeError::manifestInvalid(error.what());
    }
    if (unicode::trimmingWhitespace(manifest.runtimeVersion).empty())
        throw PythonRuntimeError::manifestInvalid("runtime_version must be non-empty.");
    if (manifest.archives.empty())
        throw PythonRuntimeError::manifestInvalid("archives must be non-empty.");
    return manifest;
}

PythonRuntimeArchiveDescriptor PythonRuntimeManager::selectArchive(const PythonRuntimeManifest& manifest) const
{
    const auto machine = m_host.machineName();
    const auto machineLowercased = unicode::lowercased(machine);
    std::vector<const PythonRuntimeArchiveDescriptor*> candidates;
    for (const auto& archive : manifest.archives) {
        const auto arch = unicode::lowercased(archive.arch);
        if (arch == machineLowercased || arch == "universal")
            candidates.push_back(&archive);
    }
    if (candidates.empty())
        throw PythonRuntimeError::unsupportedArchitecture(machine);
    for (const auto* candidate : candidates) {
        if (isCurrentOSCompatible(candidate->minMacOS))
            return *candidate;
    }
    // Name the oldest system some candidate would run on; minimums that read as no
    // version at all can never be met and are named only when nothing else is left.
    const PythonRuntimeArchiveDescriptor* oldest = nullptr;
    for (const auto* candidate : candidates) {
        const auto version = parseOSVersion(candidate->minMacOS);
        if (version && (!oldest || compareOSVersion(*version, *parseOSVersion(oldest->minMacOS)) < 0))
            oldest = candidate;
    }
    throw PythonRuntimeError::unsupportedMacOS((oldest ? oldest : candidates.front())->minMacOS);
}

bool PythonRuntimeManager::isCurrentOSCompatible(std::string_view minVersion) const
{
    const auto minimum = parseOSVersion(minVersion);
    if (!minimum)
        return false;
    // A system that names no version counts as the oldest one.
    const auto running = parseOSVersion(m_host.operatingSystemVersion().value_or("0")).value_or(OSVersion {});
    return compareOSVersion(running, *minimum) >= 0;
}

std::optional<PythonRuntimeManager::OSVersion> PythonRuntimeManager::parseOSVersion(std::string_view text)
{
    const auto trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    std::vector<int64_t> pieces;
    std::string_view rest = trimmed;
    while (!rest.empty()) {
        const size_t end = rest.find('.');
        const auto piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (piece.empty())
            continue;
        pieces.push_back(NumberText::parseInteger(piece).value_or(0));
    }
    if (pieces.empty())
        return std::nullopt;
    pieces.resize(std::max<size_t>(pieces.size(), 3), 0);
    return OSVersion { pieces[0], pieces[1], pieces[2] };
}

int PythonRuntimeManager::compareOSVersion(const OSVersion& a, const OSVersion& b)
{
    for (size_t index = 0; index < a.size(); ++index) {
        if (a[index] != b[index])
            return a[index] < b[index] ? -1 : 1;
    }
    return 0;
}

std::string PythonRuntimeManager::sha256Hex(const Path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw PythonRuntimeError::io("Cannot open archive for hashing at " + file.string());
    Sha256Hasher hasher;
    std::string chunk(1 << 20, '\0');
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        hasher.update(std::string_view(chunk.data(), static_cast<size_t>(stream.gcount())));
    }
    if (stream.bad())
        throw PythonRuntimeError::io("Cannot read archive for hashing at " + file.string());
    return hexString(hasher.finish());
}

void PythonRuntimeManager::verifyArchive(const Path& archive, const PythonRuntimeArchiveDescriptor& descriptor,
    const PythonRuntimeVerifier& verifier)
{
    std::error_code error;
    const auto size = fs::file_size(archive, error);
    if (error)
        throw FileSystemError("read the size of", archive, error);
    const auto actualSize = static_cast<int64_t>(size);
    if (actualSize != descriptor.size) {
        throw PythonRuntimeError::archiveVerificationFailed(
            "size mismatch expected=" + std::to_string(descriptor.size) + " actual=" + std::to_string(actualSize));
    }
    const auto actual = sha256Hex(archive);
    const auto expected = unicode::lowercased(descriptor.sha256);
    if (actual != expected)
        throw PythonRuntimeError::archiveVerificationFailed("sha256 mismatch expected=" + expected + " actual=" + actual);
    verifier.verifyArchiveDigest(actual, descriptor.archiveSignature);
}

} // namespace tolvin
