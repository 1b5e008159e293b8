// Where the manifest, its signature and the archives are read from, and bundled runtime
// mode, in which all of them must be local files.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeLog.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

std::optional<std::string> PythonRuntimeManager::embeddedManifestData()
{
    if (PythonRuntimeBuildConstants::embeddedManifestText.empty())
        return std::nullopt;
    return std::string(PythonRuntimeBuildConstants::embeddedManifestText);
}

std::string PythonRuntimeManager::embeddedManifestSignatureText()
{
    return std::string(PythonRuntimeBuildConstants::embeddedManifestSignatureBase64);
}

std::string PythonRuntimeManager::loadManifestData(const PythonRuntimeVerifier& verifier, std::stop_token stop) const
{
    const auto& log = pythonRuntimeLogger();
    if (!m_config.manifestURL) {
        log.info("managed_runtime_manifest_source", { { "message", "managed-runtime manifest-source=embedded" } });
        if (!m_host.embeddedManifest)
            throw PythonRuntimeError::misconfigured("Embedded managed runtime manifest is missing.");
        verifier.verifyManifest(*m_host.embeddedManifest, m_host.embeddedManifestSignature);
        return *m_host.embeddedManifest;
    }
    const auto& manifestURL = *m_config.manifestURL;
    if (m_config.requireBundledRuntime && !manifestURL.isFileURL())
        throw PythonRuntimeError::misconfigured("Bundled runtime mode requires local manifest source. Remote manifest URLs are disabled.");
    log.info("managed_runtime_manifest_source", { { "message", "managed-runtime manifest-source=remote url=" + manifestURL.string() } });
    const auto signatureURL = resolveManifestSignatureURL(manifestURL);
    if (m_config.requireBundledRuntime && !signatureURL.isFileURL())
        throw PythonRuntimeError::misconfigured("Bundled runtime mode requires local manifest signature source.");
    auto manifest = fetchData(manifestURL, m_config.manifestFetchTimeoutSeconds,
        std::min<int64_t>(m_config.maxDownloadBytes, 2000000), stop);
    const auto signature = fetchData(signatureURL, m_config.manifestFetchTimeoutSeconds, 64000, stop);
    verifier.verifyManifest(manifest, signature);
    return manifest;
}

Url PythonRuntimeManager::resolveManifestSignatureURL(const Url& manifestURL) const
{
    if (m_config.manifestSignatureURL)
        return *m_config.manifestSignatureURL;
    const auto& path = manifestURL.percentEncodedPath();
    const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const size_t dot = path.rfind('.');
    // "name.json" has an extension; ".hidden", "name." and "name" have none.
    const bool hasExtension = dot != std::string::npos && dot > nameStart && dot + 1 < path.size();
    auto signature = manifestURL;
    signature.setPercentEncodedPath((hasExtension ? path.substr(0, dot) : path) + ".sig");
    return signature;
}

Url PythonRuntimeManager::archiveURL(std::string_view url) const
{
    const auto trimmed = unicode::trimmingWhitespace(url);
    if (trimmed.starts_with('/'))
        return Url::fromFilePath(trimmed);
    constexpr std::string_view bundlePrefix = "bundle://";
    if (trimmed.starts_with(bundlePrefix)) {
        const auto rest = trimmed.substr(bundlePrefix.size());
        const auto relative = unicode::trimmingWhitespace(Url::percentDecoded(rest).value_or(rest));
        if (relative.empty() || !m_host.resourcesDirectory)
            throw PythonRuntimeError::badArchiveURL(std::string(url));
        return Url::fromFilePath(PythonRuntimePaths::appending(*m_host.resourcesDirectory, relative));
    }
    if (auto parsed = Url::parse(trimmed))
        return *parsed;
    throw PythonRuntimeError::badArchiveURL(std::string(url));
}

void PythonRuntimeManager::enforceBundledRuntimePolicy(const std::optional<Url>& manifestURL, const Url& archiveLocation) const
{
    if (!m_config.requireBundledRuntime)
        return;
    if (manifestURL && !manifestURL->isFileURL())
        throw PythonRuntimeError::misconfigured("Bundled runtime mode requires manifestURL to reference a local file.");
    if (!archiveLocation.isFileURL())
        throw PythonRuntimeError::misconfigured("Bundled runtime mode requires archive URLs to reference app-bundled files.");
}

} // namespace tolvin
