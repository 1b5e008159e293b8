// `download_file`: saves an http(s) file, or copies a local one named by a file URL, into
// the working directory (the project folder), by default under
// ".tolvin/artifacts/downloads".
#pragma once

#include "Agent/AgentTool.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

class HttpClient;

// Declared serial. Input errors throw AgentError::invalidPlan (or the decoder's error)
// before anything is written; failures of the transfer come back as a result with
// "status" "error", an "error_code" and a "message".
//
// Files land whole or not at all: the body streams into a hidden temporary file in the
// destination folder, which is renamed into place at the end. A transfer stops as soon as
// it passes "max_bytes", so no body is ever held in memory. The destination must stay in
// the working directory after symbolic links are resolved, must not be a folder, and a
// download follows redirects to http and https only.
class DownloadFileTool final : public AgentTool {
public:
    static constexpr double defaultTimeoutSeconds = 30;
    static constexpr double maximumTimeoutSeconds = 300;
    static constexpr int64_t defaultMaxBytes = 52428800;
    static constexpr int64_t maximumMaxBytes = 524288000;
    static constexpr std::string_view userAgent = "TolvinAgent/1.0";
    static constexpr std::string_view artifactFolder = ".tolvin/artifacts/downloads";

    // Without a session, downloads go through HttpClient::shared().
    explicit DownloadFileTool(std::optional<std::filesystem::path> defaultWorkingDirectory, std::shared_ptr<const HttpClient> session = nullptr);

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // The lower-cased media type of a "Content-Type" header without its parameters, else
    // the type the path's extension names, else "application/octet-stream".
    static std::string inferMimeType(const std::filesystem::path& path, const std::optional<std::string>& contentTypeHeader);
    // The last path component with every character outside [A-Za-z0-9._-] replaced by
    // "_" (one per Unicode scalar); "download-<UUID>.bin" when that leaves nothing usable.
    static std::string sanitizedFilename(std::string_view lastPathComponent);

private:
    AgentToolSpec m_spec;
    std::optional<std::filesystem::path> m_defaultWorkingDirectory;
    std::shared_ptr<const HttpClient> m_session;
};

} // namespace tolvin
