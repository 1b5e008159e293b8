// The `generate_image` tool: one image per call from a prompt and up to 14 reference
// images, through a Gemini generateContent image model (directly with a key, or through
// the hosted LLM proxy), written into the board folder.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/ImageGeneration/ImageGenerationRecords.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/Http.hpp"
#include "Platform/Url.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Immutable after creation; calls may run in parallel. Invalid input throws
// AgentError::invalidPlan ("generate_image …"); every later failure is a result with
// status "error", a snake_case "error_code" and a "message".
//
// Local reference files are read only when they are regular files inside the working
// folder once symbolic links are resolved (the board's own files, as the image-source rules
// allow for tools that send images away); anything else is refused, never read.
class ImageGenerationTool final : public AgentTool {
public:
    using Request = ImageGenerationRequest;
    using NormalizedRequest = ImageGenerationNormalizedRequest;
    using Response = ImageGenerationResponse;
    using RuntimeFailure = ImageGenerationFailure;

    // Sends one request and answers the reply, whatever its status; throws when no reply
    // came. With `maximumBodyBytes` it may stop reading once the body holds more than that,
    // so the caller sees a body over the limit without the rest having been read.
    using Transport = std::function<HttpResponse(const HttpRequest& request, std::optional<size_t> maximumBodyBytes, std::stop_token stopToken)>;

    // Where and what a generation request posts.
    struct RequestTarget {
        std::string url {};
        HttpHeaders headers {};
        std::string body {};
    };

    // One inline image of the model's answer, not yet decoded.
    struct ParsedImagePart {
        // Lower case, "image/…".
        std::string mimeType {};
        // Base64 as received, trimmed.
        std::string data {};
        std::optional<std::string> thoughtSignature {};

        bool operator==(const ParsedImagePart&) const = default;
    };

    static constexpr size_t maximumPromptCharacters = 32000;
    static constexpr size_t maximumReferenceImages = 14;
    static constexpr double defaultTimeoutSeconds = 120;
    static constexpr double minimumTimeoutSeconds = 5;
    static constexpr double maximumTimeoutSeconds = 600;
    static constexpr size_t maximumImageBytes = 20971520;
    static constexpr double maximumDownloadSeconds = 60;
    static constexpr std::string_view defaultOutputFolder = ".tolvin/artifacts/generated-images";
    static constexpr std::string_view defaultFilenamePrefix = "generated-image";

    // Without a transport, requests go through SecretSafeNetworking's session.
    ImageGenerationTool(LLMConfiguration configuration, std::optional<std::filesystem::path> defaultWorkingDirectory, Transport transport = {});

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // A transport over `client`, streaming bodies so that a capped one stops early.
    static Transport httpTransport(std::shared_ptr<const HttpClient> client);

    // Validation, in the order of its checks; throws AgentError::invalidPlan.
    NormalizedRequest normalize(const Request& request) const;
    ImageModelSelection modelSelection() const { return m_modelSelection; }
    Response errorResponse(std::string code, std::string message, const std::string& prompt, std::string text = {},
        std::vector<GroundingSource> sources = {}) const;

    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
    static JsonArray examples();
    // "1:1", "2:3", … in plain character order.
    static const std::vector<std::string>& allowedAspectRatios();

    // The request to the model (ImageGenerationRequests.cpp).

    RequestTarget resolveGenerationRequestTarget(std::string_view modelID, const JsonObject& payload, const std::optional<std::string>& apiCredential,
        bool useProxy) const;
    std::string requireGenerateEndpoint(std::string_view modelID) const;
    // The base address's version prefix, "/models/<id>:generateContent", no query.
    std::optional<std::string> endpointURLForGenerateContent(std::string_view modelID) const;
    static std::string trimmedBasePath(std::string_view path);
    static JsonObject makePayload(const NormalizedRequest& request, const JsonArray& parts);
    static std::string encodeJSONBody(const JsonObject& object);
    JsonObject postJSON(const std::string& url, const std::string& body, const HttpHeaders& headers, double timeoutSeconds,
        std::string_view transportFailurePrefix, std::string_view apiErrorPrefix, std::stop_token stopToken) const;
    JsonObject sendJSONRequest(const HttpRequest& request, std::string_view transportFailurePrefix, std::string_view apiErrorPrefix,
        std::stop_token stopToken) const;

    // Reading the answer.

    static std::optional<std::string> extractAPIErrorMessage(std::string_view body);
    static std::string extractText(const JsonObject& answer);
    static std::vector<GroundingSource> extractGroundingSources(const JsonObject& answer);
    static std::vector<ParsedImagePart> extractImageParts(const JsonObject& answer);
    static bool isThoughtPart(const JsonObject& part);
    // The first of `keys` holding a string that is not blank, as received.
    static std::optional<std::string> firstString(const JsonObject& object, std::initializer_list<std::string_view> keys);
    static JsonObject noImageOutputDiagnostics(const JsonObject& answer);
    static std::optional<std::string> serializeDiagnosticsJSON(const AnyCodableValue& value);
    static void logNoImageOutputDiagnostics(const JsonObject& answer);
    static std::string noImageOutputMessage(const JsonObject& answer);
    // "[ImageGenerationTool] " + line, through the log.
    static void debugLog(std::string_view line);

    // Reference images and output files (ImageGenerationReferences.cpp).

    std::filesystem::path resolveWorkingDirectory() const;
    // Inside the working folder also once symbolic links of the deepest existing folder
    // are resolved; throws AgentError::invalidPlan otherwise.
    static std::filesystem::path resolveOutputDirectory(const std::optional<std::string>& requestedPath, const std::filesystem::path& workingDirectory);
    InlineImageData inlineImageData(std::string_view source, double timeoutSeconds, const std::filesystem::path& workingDirectory,
        std::stop_token stopToken = {}) const;
    static std::optional<std::filesystem::path> localFileURL(std::string_view source, const std::filesystem::path& workingDirectory);
    static std::optional<std::string> projectRelativePath(std::string_view source);
    static InlineImageData inlineLocalImage(const std::filesystem::path& file, const std::filesystem::path& workingDirectory);
    InlineImageData inlineRemoteImage(const Url& url, double timeoutSeconds, std::stop_token stopToken = {}) const;
    static std::optional<InlineImageData> parseDataURI(std::string_view source);
    static std::optional<std::string> normalizedImageMimeType(const std::optional<std::string>& mimeType);
    static std::optional<std::string> detectMimeType(std::string_view data);
    static std::optional<std::string> mimeTypeFromURLPath(std::string_view path);
    static std::optional<std::string> mimeTypeOfFile(const std::filesystem::path& file, std::string_view data);
    static bool isDecodableImageData(std::string_view data);
    static std::optional<std::string> transcodeImageToPNG(std::string_view data, std::string_view sourceLabel);
    static InlineImageData normalizeReferenceImageData(std::string data, std::string_view mimeType, std::string_view sourceLabel);
    static std::optional<InlineImageData> normalizeGeneratedOutputImageData(std::string data, std::string_view mimeType);
    static std::string fileExtension(std::string_view mimeType);
    static std::string sanitizeFilenamePrefix(const std::optional<std::string>& prefix);
    static std::string makeDeterministicFilename(std::string_view prefix, const AgentToolContext& context, int64_t index, std::string_view fileExtension);
    static bool isWithin(const std::filesystem::path& base, const std::filesystem::path& candidate);
    static std::optional<std::string> relativize(const std::filesystem::path& output, const std::filesystem::path& workingDirectory);
    // A source as messages and log lines show it: a data URI cut to a short prefix.
    static std::string displayedSource(std::string_view source);

private:
    AnyCodableValue generate(const NormalizedRequest& request, const AgentToolContext& context, std::stop_token stopToken) const;

    AgentToolSpec m_spec;
    LLMConfiguration m_configuration;
    std::optional<std::filesystem::path> m_defaultWorkingDirectory;
    ImageModelSelection m_modelSelection;
    Transport m_transport;
};

} // namespace tolvin
