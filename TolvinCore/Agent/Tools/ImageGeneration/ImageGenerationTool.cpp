/*
 * Turns one tool call into one request to a Gemini image model and writes the returned images to
 * disk. `run` decodes the input and lets `normalize` refuse bad arguments by throwing; `generate`
 * then checks the provider, prepares the output directory, inlines the reference images, posts the
 * request and stores what comes back. Failures that `generate` catches become a response with
 * status "error", while cancellation passes through as an exception. Configuration, model choice
 * and transport are set in the constructor, and the request path only reads them.
 */
#include "Agent/Tools/ImageGeneration/ImageGenerationTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "LLM/BackendProxyEndpoint.hpp"
#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Becomes the notes of the tool spec. Nothing is enforced here: the rules it describes are applied
// by `normalize` and `generate`, so a change there has to be reflected in this text as well.
constexpr std::string_view notesText
    = "Uses gemini_native credentials. Supports text-to-image and image-to-image editing/composition through `reference_images`. Model tier is "
      "selected internally by provider config (not by tool input), so callers should stay model-agnostic. This tool generates exactly one image "
      "per call. For multiple outputs (for example left/right/back variants), make multiple generate_image calls and run them in parallel at the "
      "planner level. reference_images accepts mixed local/remote sources in one call (board-relative local paths, absolute local paths, file://, "
      "tolvin-resource://, data URIs, http/https) and preserves order. Unsupported reference MIME types are normalized to PNG before upload when "
      "possible. Use search tools for web discovery/grounding before generate_image when needed. If the workspace already has relevant media (for "
      "example selected image/item cards), pass those sources directly before running external discovery. When output_dir is omitted, outputs "
      "hidden Tolvin-managed artifacts under .tolvin/artifacts/generated-images. Use output_dir only when the user explicitly asks for "
      "user-visible project files.";

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : std::string(separator)) + part;
    return text;
}

// The cast drops any fraction. `std::to_string` on the double itself would print 30 as "30.000000"
// in the refusal message.
std::string wholeNumber(double value)
{
    return std::to_string(static_cast<long long>(value));
}

// "Image generation transport failed: …" and the like, from an error that is not ours.
ImageGenerationFailure wrapped(const std::exception& error, std::string code, std::string_view prefix)
{
    return ImageGenerationFailure(std::move(code), std::string(prefix) + ": " + error.what());
}

} // namespace

// `m_modelSelection` is computed from the member, because the parameter has been moved from by
// then. This relies on `m_configuration` being declared before it in the class, since members are
// initialized in declaration order. An empty `transport` is replaced by one over a non-persistent
// session; passing one in replaces all of this class's HTTP for the image request.
ImageGenerationTool::ImageGenerationTool(LLMConfiguration configuration, std::optional<fs::path> defaultWorkingDirectory, Transport transport)
    : m_configuration(std::move(configuration))
    , m_defaultWorkingDirectory(std::move(defaultWorkingDirectory))
    , m_modelSelection(imageModelSelection(m_configuration.imageGenerationModel))
    , m_transport(transport ? std::move(transport) : httpTransport(SecretSafeNetworking::nonPersistentSession()))
{
    // The parallel mode lets several calls of this tool overlap. `run` keeps its per-call state in
    // locals and works through const methods, which is what that mode depends on; a member changed
    // during a call would be shared between images.
    m_spec = AgentToolSpec {
        .name = "generate_image",
        .summary = "Generate new images or edit/composite existing images via `reference_images` with Gemini Nano Banana.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::vector<std::string> { "image_path", "images[*].path" },
        .examples = examples(),
        .notes = std::string(notesText),
        .execution = AgentToolExecutionMode::parallel,
    };
}

// Adapts a streaming client to a call that returns a complete response. The returned function
// shares ownership of the client, so the client lives as long as the transport does.
ImageGenerationTool::Transport ImageGenerationTool::httpTransport(std::shared_ptr<const HttpClient> client)
{
    return [client = std::move(client)](const HttpRequest& request, std::optional<size_t> maximumBodyBytes, std::stop_token stopToken) {
        HttpResponse response;
        // The callbacks write to `response` by reference and it is returned right afterwards, so
        // this depends on `stream` not returning before the body has ended. The head replaces the
        // whole response and must therefore come before the first bytes.
        client->stream(
            request, [&](const HttpResponse& head) { response = head; },
            [&](std::string_view bytes) {
                response.body.append(bytes);
                // The limit is tested after appending, so a body cut short is longer than the
                // limit and the caller can tell it from a complete one. With a limit of 10 and
                // chunks of 8 bytes, the second chunk brings it to 16 and stops the read. Without
                // a limit the body is read to its end.
                const bool isOverLimit = maximumBodyBytes && response.body.size() > *maximumBodyBytes;
                return isOverLimit ? HttpClient::BodyAction::stop : HttpClient::BodyAction::readMore;
            },
            std::move(stopToken));
        return response;
    };
}

const std::vector<std::string>& ImageGenerationTool::allowedAspectRatios()
{
    // Built and sorted once, on the first call. The order is by characters, not by value: '6'
    // sorts before ':', so "16:9" comes ahead of "1:1". The same order appears in the input schema
    // and in the refusal message.
    static const std::vector<std::string> ratios = [] {
        std::vector<std::string> sorted { "1:1", "2:3", "3:2", "3:4", "4:3", "4:5", "5:4", "9:16", "16:9", "21:9" };
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return ratios;
}

// Checks run in order and the first one that fails throws, so a request with several problems
// reports only one of them. What comes out is trimmed, within limits and has its defaults filled
// in, and `generate` doesn't check these things again.
ImageGenerationTool::NormalizedRequest ImageGenerationTool::normalize(const Request& request) const
{
    // Always throws, which is why the checks below need no return after calling it.
    const auto refuse = [](std::string message) { throw AgentError::invalidPlan(std::move(message)); };
    // Arguments of a batch or multi-image style of call are refused, not ignored, so the caller
    // learns what to do instead of getting a result that silently differs from the request.
    if (request.prompts)
        refuse("generate_image does not accept prompts. Make one generate_image call per requested image.");
    if (request.operationName)
        refuse("generate_image does not accept operation_name. Batch polling is not supported.");
    if (request.maxImages)
        refuse("generate_image does not accept max_images. It always generates a single image per call.");
    if (request.executionMode)
        refuse("generate_image does not accept execution_mode. Batch mode is not supported.");
    if (request.batchWaitSeconds)
        refuse("generate_image does not accept batch_wait_seconds. Batch mode is not supported.");
    // A missing prompt and one of only whitespace end up the same and are refused together.
    const std::string prompt = unicode::trimmingWhitespace(request.prompt.value_or(""));
    if (prompt.empty())
        refuse("generate_image requires a non-empty prompt.");
    // The length is counted in graphemes, so an emoji made of several code points counts as one
    // character. A prompt of exactly the maximum length is accepted.
    if (unicode::graphemeCount(prompt) > maximumPromptCharacters)
        refuse("generate_image prompt exceeds maximum length (" + std::to_string(maximumPromptCharacters) + " characters).");
    if (request.model)
        refuse("generate_image does not accept model. Image model selection is internal to provider config.");
    if (request.imageSize)
        refuse("generate_image does not accept image_size. Use aspect_ratio and rely on provider config for model-specific behavior.");
    if (request.useSearch)
        refuse("generate_image does not accept use_search. Use search tools before generate_image when external grounding is needed.");

    // Blank entries are dropped before the count is checked, so they don't use up the limit. The
    // remaining ones keep their order, which the tool's notes promise to the caller.
    std::vector<std::string> references;
    for (const auto& source : request.referenceImages.value_or(std::vector<std::string> {})) {
        auto trimmed = unicode::trimmingWhitespace(source);
        if (!trimmed.empty())
            references.push_back(std::move(trimmed));
    }
    if (references.size() > maximumReferenceImages)
        refuse("generate_image " + std::string(rawValue(m_modelSelection)) + " mode supports up to " + std::to_string(maximumReferenceImages)
            + " reference_images.");

    // A blank ratio is treated as if none had been given and leaves the choice to the service; any
    // other text must match an entry of the list exactly.
    const std::string aspectRatio = unicode::trimmingWhitespace(request.aspectRatio.value_or(""));
    const auto& ratios = allowedAspectRatios();
    if (!aspectRatio.empty() && std::find(ratios.begin(), ratios.end(), aspectRatio) == ratios.end())
        refuse("generate_image aspect_ratio must be one of: " + joined(ratios, ", ") + ".");
    // Written as a negated range test so that NaN is refused too, since both comparisons are false
    // for it. The two bounds themselves are allowed.
    if (request.timeoutSeconds && !(*request.timeoutSeconds >= minimumTimeoutSeconds && *request.timeoutSeconds <= maximumTimeoutSeconds))
        refuse("generate_image timeout_seconds must be in [" + wholeNumber(minimumTimeoutSeconds) + ", " + wholeNumber(maximumTimeoutSeconds) + "].");
    std::optional<std::string> outputDir;
    // Leaving out the directory selects the default location, so a blank one is refused here;
    // otherwise a mistaken value would be hard to tell from that choice.
    if (request.outputDir) {
        outputDir = unicode::trimmingWhitespace(*request.outputDir);
        if (outputDir->empty())
            refuse("generate_image output_dir cannot be empty.");
    }
    return NormalizedRequest {
        .prompt = prompt,
        .model = m_modelSelection,
        .referenceImages = std::move(references),
        .aspectRatio = aspectRatio.empty() ? std::nullopt : std::optional(aspectRatio),
        .outputDir = std::move(outputDir),
        .filenamePrefix = sanitizeFilenamePrefix(request.filenamePrefix),
        .timeoutSeconds = request.timeoutSeconds.value_or(defaultTimeoutSeconds),
    };
}

// Carries the same model and prompt fields as a success, so a reader handles one shape. `text` and
// `sources` are filled only for failures after the model has answered.
ImageGenerationTool::Response ImageGenerationTool::errorResponse(std::string code, std::string message, const std::string& prompt, std::string text,
    std::vector<GroundingSource> sources) const
{
    return Response {
        .status = "error",
        .errorCode = std::move(code),
        .message = std::move(message),
        .model = std::string(apiModelID(m_modelSelection)),
        .prompt = prompt,
        .text = std::move(text),
        .images = {},
        .sources = std::move(sources),
    };
}

AnyCodableValue ImageGenerationTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    // Errors from decoding and from `normalize` leave as exceptions; they concern the arguments,
    // and no response object is built for them.
    const NormalizedRequest request = normalize(decode<Request>(input));
    return fromEncodable(generate(request, context, std::move(stopToken)));
}

// The steps go from cheap to costly: configuration checks first, then the directory, then the
// reference images, and last the paid request. An early failure therefore leaves nothing written
// and sends nothing.
AnyCodableValue ImageGenerationTool::generate(const NormalizedRequest& request, const AgentToolContext& context, std::stop_token stopToken) const
{
    const std::string modelID(apiModelID(m_modelSelection));
    // Logs the length of the prompt, not its text.
    debugLog("run start prompt_chars=" + std::to_string(unicode::graphemeCount(request.prompt)) + " refs="
        + std::to_string(request.referenceImages.size()) + " model=" + modelID);
    for (size_t index = 0; index < request.referenceImages.size(); ++index)
        debugLog("reference_images[" + std::to_string(index) + "]=" + displayedSource(request.referenceImages[index]));

    const auto failed = [&](std::string code, std::string message, std::string text = {}, std::vector<GroundingSource> sources = {}) {
        return fromEncodable(errorResponse(std::move(code), std::move(message), request.prompt, std::move(text), std::move(sources)));
    };
    if (m_configuration.apiType != LLMConfiguration::APIType::geminiGenerateContent)
        return failed("invalid_provider", "generate_image requires a Gemini generateContent provider configuration.");
    if (m_configuration.provider != LLMProvider::remote)
        return failed("invalid_provider", "generate_image requires a remote Gemini provider.");
    // Trimming can leave a credential that is present but empty, so the check below has to test
    // for both cases.
    const auto credential = m_configuration.apiKey ? std::optional(unicode::trimmingWhitespace(*m_configuration.apiKey)) : std::nullopt;
    // Through the proxy a missing key is accepted here, because the request is identified by its
    // route key; a direct call can't be made without one.
    const bool useProxy = BackendProxyEndpoint::isTrustedProxyURL(m_configuration.baseURL);
    if (!useProxy && (!credential || credential->empty()))
        return failed("missing_api_key", "Missing API key for gemini_native provider.");

    const fs::path workingDirectory = resolveWorkingDirectory();
    const fs::path outputDirectory = resolveOutputDirectory(request.outputDir, workingDirectory);
    try {
        // Created before any network traffic, so that a location which can't be written is
        // reported before a generation has been spent on it.
        FileSystem::createDirectories(outputDirectory);
    } catch (const std::exception& error) {
        return failed("output_directory_create_failed", std::string("Failed creating output directory: ") + error.what());
    }

    // The prompt is the first part and the images follow in the caller's order, so wording such as
    // "the second image" matches what was passed in.
    JsonArray parts { JsonObject { { "text", request.prompt } } };
    for (const auto& source : request.referenceImages) {
        try {
            // One reference that can't be loaded ends the call, as an image made without it would
            // not be what was asked for. The full timeout is handed to each reference and again to
            // the final request, so it bounds the steps and not the whole call.
            const auto image = inlineImageData(source, request.timeoutSeconds, workingDirectory, stopToken);
            const std::vector<uint8_t> bytes(image.data.begin(), image.data.end());
            parts.push_back(JsonObject { { "inline_data", JsonObject { { "mime_type", image.mimeType }, { "data", Base64::encode(bytes) } } } });
        } catch (const ImageGenerationFailure& failure) {
            // A typed failure keeps its own code, cancellation is passed on, and anything else
            // becomes "request_build_failed".
            return failed(failure.code(), failure.message());
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            return failed("request_build_failed", std::string("Failed preparing image request: ") + error.what());
        }
    }

    JsonObject answer;
    try {
        const JsonObject payload = makePayload(request, parts);
        RequestTarget target;
        // The inner try separates building the request from sending it. Typed failures such as a
        // missing route key pass through with their codes, and other exceptions are labelled as
        // encoding errors. The outer handler turns typed failures into a response and doesn't
        // catch cancellation, which leaves the method.
        try {
            target = resolveGenerationRequestTarget(modelID, payload, credential, useProxy);
        } catch (const ImageGenerationFailure&) {
            throw;
        } catch (const std::exception& error) {
            throw wrapped(error, "request_encoding_failed", "Failed to encode request payload");
        }
        answer = postJSON(target.url, target.body, target.headers, request.timeoutSeconds, "Image generation transport failed",
            "Gemini image generation failed", stopToken);
    } catch (const ImageGenerationFailure& failure) {
        return failed(failure.code(), failure.message());
    }

    // Text and sources are read before looking for images because a model that declines often
    // explains itself in words, and the error response below hands that explanation on.
    std::string text = extractText(answer);
    std::vector<GroundingSource> sources = extractGroundingSources(answer);
    const auto imageParts = extractImageParts(answer);
    if (imageParts.empty()) {
        logNoImageOutputDiagnostics(answer);
        return failed("no_image_output", noImageOutputMessage(answer), std::move(text), std::move(sources));
    }

    std::vector<GeneratedImage> images;
    // A part that can't be decoded or normalized is skipped and the others are still used; a
    // failed write ends the call with an error.
    for (size_t index = 0; index < imageParts.size(); ++index) {
        const auto& part = imageParts[index];
        const std::string position = "output_part[" + std::to_string(index) + "]";
        debugLog(position + " mime=" + part.mimeType + " base64_chars=" + std::to_string(part.data.size()));
        const auto decoded = Base64::decode(part.data);
        if (!decoded) {
            debugLog(position + " strict_base64_decode_failed");
            continue;
        }
        // Decoding can succeed and yield no bytes. This is logged apart from malformed base64, so
        // the log tells the two causes apart.
        if (decoded->empty()) {
            debugLog(position + " decoded_empty");
            continue;
        }
        debugLog(position + " decoded_bytes=" + std::to_string(decoded->size()));
        // Normalizing may change the format, so from here on the file extension, the reported type
        // and the size come from `normalized` and no longer from the part.
        auto normalized = normalizeGeneratedOutputImageData(std::string(decoded->begin(), decoded->end()), part.mimeType);
        if (!normalized) {
            // The handler is optional, and calling an empty one would throw.
            if (context.thinkingHandler)
                context.thinkingHandler("Skipping invalid generated image output chunk.");
            debugLog(position + " normalize_generated_output_failed");
            continue;
        }
        // The index is the part's position in the answer, not the number of images kept. If part 0
        // is skipped, the file for the next one is still named with index 1, which matches
        // "output_part[1]" in the log.
        const fs::path file = outputDirectory / makeDeterministicFilename(request.filenamePrefix, context, int64_t(index), fileExtension(normalized->mimeType));
        try {
            FileSystem::writeFileAtomically(file, normalized->data);
        } catch (const std::exception& error) {
            return failed("write_failed", std::string("Failed writing image artifact: ") + error.what(), std::move(text), std::move(sources));
        }
        images.push_back(GeneratedImage {
            .path = file.string(),
            .relativePath = relativize(file, workingDirectory),
            .mimeType = normalized->mimeType,
            .sizeBytes = int64_t(normalized->data.size()),
            .thoughtSignature = part.thoughtSignature,
        });
    }
    // Differs from the earlier case: the answer did contain image parts, but none survived
    // decoding. Success therefore means at least one file was written.
    if (images.empty()) {
        logNoImageOutputDiagnostics(answer);
        return failed("no_image_output", "Gemini returned image parts but none were decodable. Review provider diagnostics in logs.", std::move(text),
            std::move(sources));
    }
    // `errorCode` and `message` stay unset on success; the output schema lists both as nullable.
    return fromEncodable(Response {
        .status = "ok",
        .model = modelID,
        .prompt = request.prompt,
        .text = std::move(text),
        .images = std::move(images),
        .sources = std::move(sources),
    });
}

AnyCodableValue ImageGenerationTool::inputSchema()
{
    // The allowed ratios are passed in under the name the "$ref" uses, so the schema offers the
    // same list that `normalize` checks against. Arguments that `normalize` refuses outright, such
    // as `model` and `image_size`, are not offered here.
    JsonArray ratios;
    for (const auto& ratio : allowedAspectRatios())
        ratios.emplace_back(ratio);
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "prompt": {"type": "string", "description": "Single image generation/editing instruction. Exactly one image is produced per call."},
            "reference_images": {
                "type": "array",
                "items": {"type": "string"},
                "description": "Optional ordered reference images for editing/composition. Supports mixed sources in one request: board-relative local paths, absolute local paths, file:// URLs, tolvin-resource:// URLs, data URIs, and http(s) URLs. Unsupported local/reference MIME types are normalized to PNG when possible."
            },
            "aspect_ratio": {"type": "string", "enum": {"$ref": "ratios"}, "description": "Optional output aspect ratio."},
            "output_dir": {
                "type": "string",
                "description": "Optional user-visible output directory. Must remain inside working directory. Omit to use hidden Tolvin-managed artifacts."
            },
            "filename_prefix": {"type": "string", "description": "Optional prefix for generated artifact file names."},
            "timeout_seconds": {"type": "number", "description": "Request timeout in seconds."}
        }
    })",
        { { "ratios", ratios } });
}

// Every field is required and the ones that may have no value are nullable, so a success and an
// error have the same set of keys. This has to stay in step with the fields of `Response`,
// `GeneratedImage` and `GroundingSource`.
AnyCodableValue ImageGenerationTool::outputSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "status": {"type": "string", "enum": ["ok", "error"]},
            "error_code": {"type": ["string", "null"]},
            "message": {"type": ["string", "null"]},
            "model": {"type": "string"},
            "prompt": {"type": "string"},
            "text": {"type": "string"},
            "images": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "path": {"type": "string"},
                        "relative_path": {"type": ["string", "null"]},
                        "mime_type": {"type": "string"},
                        "size_bytes": {"type": "integer"},
                        "thought_signature": {"type": ["string", "null"]}
                    },
                    "required": ["path", "relative_path", "mime_type", "size_bytes", "thought_signature"]
                }
            },
            "sources": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {"title": {"type": ["string", "null"]}, "url": {"type": "string"}},
                    "required": ["title", "url"]
                }
            }
        },
        "required": ["status", "error_code", "message", "model", "prompt", "text", "images", "sources"]
    })");
}

// Covers the main forms of a call: a prompt alone, one board-relative image, and an absolute path
// mixed with a remote URL. The ratios used must be in the allowed list, or the example itself
// would be refused.
JsonArray ImageGenerationTool::examples()
{
    return {
        JsonObject { { "prompt", "A luminous paper-cut icon of a tiny observatory on a white background." }, { "aspect_ratio", "1:1" } },
        JsonObject {
            { "prompt", "Place the provided mission insignia onto a weathered astronaut-helmet poster." },
            { "reference_images", JsonArray { "insignia.png" } },
            { "aspect_ratio", "4:5" },
        },
        JsonObject {
            { "prompt", "Combine the selected canyon landscape and weather-radar overlay into a dramatic forecast poster." },
            { "reference_images", JsonArray { "/absolute/path/to/canyon-photo.jpg", "https://docs.example.com/images/radar-overlay.png" } },
            { "aspect_ratio", "3:4" },
        },
    };
}

} // namespace tolvin
