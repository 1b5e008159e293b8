// Shared pieces of the managed Python runtime's tests: signing keys made with OpenSSL,
// fake interpreters and archives, signed manifests, and managers over temporary folders.
#pragma once

#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"
#include "Platform/Base64.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/Process.hpp"
#include "support/ExecutableFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvin::testing {

namespace fs = std::filesystem;

// Runs a helper program of the tests and returns its standard output; fails the test
// (by throwing) when it does not exit 0.
inline std::string runTool(const std::string& executable, std::vector<std::string> arguments, std::string input = {})
{
    ProcessOptions options { .executable = executable, .arguments = std::move(arguments) };
    if (!input.empty()) {
        options.standardInput = ProcessInput::bytes;
        options.stdinBytes = std::move(input);
    }
    const auto result = Process::runToCompletion(options);
    if (!result.status.isSuccess())
        throw std::runtime_error(executable + " failed: " + result.standardError);
    return result.standardOutput;
}

inline std::string base64(std::string_view bytes)
{
    return Base64::encode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A P-256 key pair made with the openssl command, once per test process.
class TestSigningKey {
public:
    static const TestSigningKey& shared()
    {
        static const TestSigningKey key;
        return key;
    }
    // A second, unrelated key.
    static const TestSigningKey& other()
    {
        static const TestSigningKey key;
        return key;
    }

    const std::string& publicKeyDERBase64() const { return m_publicKey; }

    // The DER signature of SHA-256(message).
    std::string signDER(std::string_view message) const
    {
        return runTool("/usr/bin/openssl", { "dgst", "-sha256", "-sign", m_privateKey.string() }, std::string(message));
    }
    std::string signBase64(std::string_view message) const { return base64(signDER(message)); }

private:
    TestSigningKey()
        : m_folder("tolvin-python-key")
        , m_privateKey(m_folder.path() / "key.pem")
    {
        runTool("/usr/bin/openssl", { "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", m_privateKey.string() });
        m_publicKey = base64(runTool("/usr/bin/openssl", { "pkey", "-in", m_privateKey.string(), "-pubout", "-outform", "DER" }));
    }

    TemporaryDirectory m_folder;
    fs::path m_privateKey;
    std::string m_publicKey;
};

// A shell script that answers the version probe with `version` (and exits `status`).
inline std::string fakeInterpreterScript(std::string_view version, int status = 0)
{
    return "#!/bin/sh\necho '" + std::string(version) + "'\nexit " + std::to_string(status) + "\n";
}

// A .tar.gz with `python/bin/python3` answering `version`, made with tar.
inline fs::path makeRuntimeArchive(const fs::path& folder, std::string_view name, std::string_view version = "3.12.12")
{
    const TemporaryDirectory tree("tolvin-python-tree");
    writeExecutable(tree.path() / "python" / "bin" / "python3", fakeInterpreterScript(version));
    const auto archive = folder / name;
    runTool("/usr/bin/tar", { "-czf", archive.string(), "-C", tree.path().string(), "python" });
    return archive;
}

// The descriptor of `archive`, signed with `key`.
inline PythonRuntimeArchiveDescriptor describeArchive(const fs::path& archive, std::string url,
    const TestSigningKey& key = TestSigningKey::shared())
{
    const auto bytes = FileSystem::readFile(archive);
    const auto digest = sha256(bytes);
    return {
        .arch = "x86_64",
        .url = std::move(url),
        .sha256 = sha256Hex(bytes),
        .size = static_cast<int64_t>(bytes.size()),
        .minMacOS = "12",
        .archiveSignature = key.signBase64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())),
        .pythonPath = "python/bin/python3",
    };
}

inline std::string manifestText(const std::string& runtimeVersion, const std::vector<PythonRuntimeArchiveDescriptor>& archives)
{
    return PythonRuntimeManifest { runtimeVersion, archives }.toJSON().serialized();
}

inline Date fixedDate()
{
    return DateTime::fromTimeIntervalSinceReferenceDate(790000000.5);
}

inline const HttpClient& loopbackHttpClient()
{
    static const HttpClient client(HttpClient::Options { .proxy = "" });
    return client;
}

// A manager over a temporary base folder, with a fake machine (x86_64, OS version 12), a
// fixed date, a test environment and the test key.
class ManagerFixture {
public:
    ManagerFixture()
        : m_base("tolvin-python-base")
        , m_resources("tolvin-python-resources")
        , m_environment(std::make_shared<EnvironmentMap>(EnvironmentMap { { "PATH", "/usr/bin:/bin" } }))
    {
        config.manifestPublicKeyDERBase64 = TestSigningKey::shared().publicKeyDERBase64();
        config.dependencyInstallBackoffSeconds = 0;
        host.environment = [environment = m_environment] { return *environment; };
        host.now = fixedDate;
        host.httpClient = &loopbackHttpClient();
        host.processRunner = PythonExecProcessRunner({ .terminationGrace = std::chrono::milliseconds(200),
            .drainAfterExit = std::chrono::seconds(2) });
        host.resourcesDirectory = m_resources.path();
        host.machineName = [] { return std::string("x86_64"); };
        host.operatingSystemVersion = [] { return std::optional<std::string>("12"); };
        host.embeddedManifest.reset();
        host.embeddedManifestSignature.clear();
    }

    const fs::path& base() const { return m_base.path(); }
    const fs::path& resources() const { return m_resources.path(); }
    EnvironmentMap& environment() { return *m_environment; }

    // The built-in manifest of the manager, signed with the test key.
    void embedManifest(const std::string& text)
    {
        host.embeddedManifest = text;
        host.embeddedManifestSignature = TestSigningKey::shared().signBase64(text);
    }

    std::unique_ptr<PythonRuntimeManager> make() const
    {
        return std::make_unique<PythonRuntimeManager>(config, PythonRuntimePaths(m_base.path()), host);
    }

    PythonRuntimeConfiguration config;
    PythonRuntimeManager::Host host;

private:
    TemporaryDirectory m_base;
    TemporaryDirectory m_resources;
    std::shared_ptr<EnvironmentMap> m_environment;
};

} // namespace tolvin::testing

#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"
#include "Platform/SystemInfo.hpp"

namespace tolvin::testing {

// The interpreter of the runtime this build bundled, unpacked in its build tree; absent
// when the build bundles none.
inline std::optional<fs::path> buildTreeBundledInterpreter()
{
    const auto path = fs::path(std::string(PythonRuntimeBuildConstants::buildTreeResourcesDirectory)) / "PythonRuntime"
        / ("managed-python-" + SystemInfo::machineHardwareName()) / "python" / "bin" / "python3";
    if (PythonRuntimeBuildConstants::embeddedManifestText.empty() || !fs::exists(path))
        return std::nullopt;
    return path;
}

} // namespace tolvin::testing
