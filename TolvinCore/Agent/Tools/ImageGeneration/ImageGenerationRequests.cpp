// The HTTP side of `generate_image`: where the request goes, its body, posting it, and
// reading text, grounding sources, images and the reasons for a missing image out of the
// model's answer, which is handled as plain JSON so that unknown fields are skipped.
#include "Agent/Tools/ImageGeneration/ImageGenerationTool.hpp"

#include "LLM/BackendProxyAuthorization.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <set>

namespace tolvin {

namespace {

// A missing key and a value of another type both give null, so callers treat a malformed member as
// an absent one and carry on. The result is a pointer to the object rather than a copy, so no
// subtree is duplicated while the answer is walked.
const JsonObject* objectMember(const JsonObject& object, std::string_view key)
{
    const AnyCodableValue* value = object.find(key);
    return value ? value->objectValue() : nullptr;
}

// The member when it is a list whose every element is an object.
const JsonArray* objectListMember(const JsonObject& object, std::string_view key)
{
    const AnyCodableValue* value = object.find(key);
    const JsonArray* list = value ? value->arrayValue() : nullptr;
    // A single element of another type makes the whole list count as absent. That guarantee lets
    // callers dereference `objectValue()` on each element without a check. `all_of` holds for an
    // empty range, so an empty list is returned as a list and not as null.
    if (!list || !std::all_of(list->begin(), list->end(), [](const AnyCodableValue& element) { return element.isObject(); }))
        return nullptr;
    return list;
}

const std::string* stringMember(const JsonObject& object, std::string_view key)
{
    const AnyCodableValue* value = object.find(key);
    return value ? value->stringValue() : nullptr;
}

// The candidates' content parts, in order.
template<typename Visit>
void forEachContentPart(const JsonObject& answer, Visit&& visit)
{
    // A candidate without usable content is skipped and the later ones are still visited. The
    // visitor sees only the part, so code that needs the candidate itself, as `extractText` does,
    // has to walk the list on its own.
    const JsonArray* candidates = objectListMember(answer, "candidates");
    if (!candidates)
        return;
    for (const AnyCodableValue& candidate : *candidates) {
        const JsonObject* content = objectMember(*candidate.objectValue(), "content");
        const JsonArray* parts = content ? objectListMember(*content, "parts") : nullptr;
        if (!parts)
            continue;
        for (const AnyCodableValue& part : *parts)
            visit(*part.objectValue());
    }
}

// Sorted keys give equal values the same text, whatever order the service sent the members in,
// which keeps error details and diagnostics comparable between calls.
std::string compactSorted(const AnyCodableValue& value)
{
    return value.serialized(JsonWriteOptions { .prettyPrinted = false, .sortedKeys = true, .escapeSlashes = true });
}

} // namespace

void ImageGenerationTool::debugLog(std::string_view line)
{
    static const Logger logger { "com.Tolvin.tools", "image-generation" };
    logger.notice("image_generation", { { "message", "[ImageGenerationTool] " + std::string(line) } });
}

// Chooses between two request shapes. Through the proxy, the base URL is used unchanged and the
// model name travels in the body next to the payload. Directly, the model name becomes part of the
// path and the body is the bare payload. A configuration that can't produce either one throws
// before anything is sent.
ImageGenerationTool::RequestTarget ImageGenerationTool::resolveGenerationRequestTarget(std::string_view modelID, const JsonObject& payload,
    const std::optional<std::string>& apiCredential, bool useProxy) const
{
    if (useProxy) {
        // A key of nothing but whitespace becomes empty here and is refused like a missing one.
        const std::string routeKey = unicode::trimmingWhitespace(m_configuration.proxyRouteKey.value_or(""));
        if (routeKey.empty())
            throw RuntimeFailure("missing_proxy_route_key", "Missing proxy_route_key for gemini_native provider.");
        const JsonObject envelope { { "route_key", routeKey }, { "model", modelID }, { "payload", payload } };
        return {
            .url = m_configuration.baseURL.string(),
            .headers = BackendProxyAuthorization::proxyRequestHeaders(apiCredential, std::nullopt),
            .body = encodeJSONBody(envelope),
        };
    }
    // The endpoint is resolved before the key is looked at, so with both wrong the caller hears
    // about the endpoint. `generate` already refuses a missing key on this path; the check below
    // keeps the dereference of `apiCredential` valid for other callers too.
    std::string url = requireGenerateEndpoint(modelID);
    if (!apiCredential || apiCredential->empty())
        throw RuntimeFailure("missing_api_key", "Missing API key for gemini_native provider.");
    return { .url = std::move(url), .headers = HttpHeaders { { "x-goog-api-key", *apiCredential } }, .body = encodeJSONBody(payload) };
}

std::string ImageGenerationTool::requireGenerateEndpoint(std::string_view modelID) const
{
    auto url = endpointURLForGenerateContent(modelID);
    if (!url)
        throw RuntimeFailure("invalid_endpoint", "Could not resolve Gemini endpoint URL.");
    return std::move(*url);
}

// Rebuilds the path from the configured base and gives nullopt when the result is no absolute URL.
// For example, a base path of "/v1beta/models/a:streamGenerateContent" and the model "b" give
// "/v1beta/models/b:generateContent".
std::optional<std::string> ImageGenerationTool::endpointURLForGenerateContent(std::string_view modelID) const
{
    Url endpoint = m_configuration.baseURL;
    // A query in the configured URL belonged to that address and must not be carried over to the
    // method called here.
    endpoint.setPercentEncodedQuery(std::nullopt);
    endpoint.setPercentEncodedPath(trimmedBasePath(endpoint.percentEncodedPath()) + "/models/" + std::string(modelID) + ":generateContent");
    std::string text = endpoint.string();
    // The assembled text is parsed again because the model name and the base come from
    // configuration; a result that lacks a scheme or a host is rejected here instead of in the
    // transport.
    const auto parsed = Url::parse(text);
    if (!parsed || !parsed->scheme() || !parsed->host())
        return std::nullopt;
    return text;
}

// Reduces a configured path to the part before "/models/", so that a base URL may be given either
// as a bare root or as a full method address.
std::string ImageGenerationTool::trimmedBasePath(std::string_view path)
{
    std::string base(path);
    // Each marker cuts at its first occurrence in what the earlier ones left. The three method
    // suffixes therefore matter only where "/models/" didn't already remove them:
    // "/v1/x:generateContent" becomes "/v1/x".
    for (std::string_view marker : { "/models/", ":generateContent", ":streamGenerateContent", ":batchGenerateContent" }) {
        if (const size_t found = base.find(marker); found != std::string::npos)
            base.resize(found);
    }
    // The caller appends "/models/", so a trailing slash left here would double it. A path of "/"
    // ends up empty and takes the default version below.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base.empty() ? "/v1beta" : base;
}

JsonObject ImageGenerationTool::makePayload(const NormalizedRequest& request, const JsonArray& parts)
{
    // `imageConfig` is added only for a requested ratio; without one the key is left out
    // altogether, not sent as null. The ratio has already been checked against the allowed list by
    // `normalize`.
    JsonObject generationConfig { { "responseModalities", JsonArray { "IMAGE" } } };
    if (request.aspectRatio)
        generationConfig.set("imageConfig", JsonObject { { "aspectRatio", *request.aspectRatio } });
    return JsonObject {
        { "contents", JsonArray { JsonObject { { "role", "user" }, { "parts", parts } } } },
        { "generationConfig", std::move(generationConfig) },
    };
}

std::string ImageGenerationTool::encodeJSONBody(const JsonObject& object)
{
    // Serialization can throw, and the rewrap gives that failure the same code whether the body is
    // a proxy envelope or a direct payload.
    try {
        return AnyCodableValue(object).serialized();
    } catch (const std::exception& error) {
        throw RuntimeFailure("request_encoding_failed", std::string("Failed to encode request payload: ") + error.what());
    }
}

// Builds the request and leaves sending and interpreting the answer to `sendJSONRequest`. The two
// prefixes only word the error messages: one for a request that got no answer, the other for an
// answer that reports failure.
JsonObject ImageGenerationTool::postJSON(const std::string& url, const std::string& body, const HttpHeaders& headers, double timeoutSeconds,
    std::string_view transportFailurePrefix, std::string_view apiErrorPrefix, std::stop_token stopToken) const
{
    HttpRequest request { .method = "POST", .url = url, .body = body, .timeout = std::chrono::duration<double>(timeoutSeconds) };
    // The key travels in "x-goog-api-key" or "x-llm-proxy-key", which libcurl would carry
    // to whatever host a redirect names.
    request.followsRedirectsAcrossOrigins = false;
    SecretSafeNetworking::applyNoStorePolicy(request);
    request.headers.set("Content-Type", "application/json");
    for (const auto& [name, value] : headers)
        request.headers.set(name, value);
    return sendJSONRequest(request, transportFailurePrefix, apiErrorPrefix, std::move(stopToken));
}

JsonObject ImageGenerationTool::sendJSONRequest(const HttpRequest& request, std::string_view transportFailurePrefix, std::string_view apiErrorPrefix,
    std::stop_token stopToken) const
{
    // Declared outside the try so that only the transport call is covered by it; decoding and API
    // errors thrown further down keep their own codes and are not relabelled as transport
    // failures.
    HttpResponse response;
    try {
        // The nullopt sets no limit on the body size, since an answer carries whole images as
        // base64 text.
        response = m_transport(request, std::nullopt, std::move(stopToken));
    } catch (const CancellationError&) {
        // Cancellation is passed on as it is. Handled as an ordinary error, it would reach the
        // caller as "transport_failed".
        throw;
    } catch (const std::exception& error) {
        throw RuntimeFailure("transport_failed", std::string(transportFailurePrefix) + ": " + error.what());
    }
    if (response.isSuccessful()) {
        // A successful status is not enough: the body must also be a JSON object, because the
        // extractors look up members by name. A bare list or an empty body fails with
        // "decode_failed".
        const auto parsed = parseJSONIfValid(std::string_view(response.body));
        if (!parsed || !parsed->isObject())
            throw RuntimeFailure("decode_failed", "Failed to decode Gemini image response.");
        return *parsed->objectValue();
    }
    // When the body yields no message the status stands in for it, for example "HTTP 503".
    const std::string detail = extractAPIErrorMessage(response.body).value_or("HTTP " + std::to_string(response.statusCode));
    throw RuntimeFailure("api_error", std::string(apiErrorPrefix) + ": " + detail);
}

// Picks the most telling text from an error body, going from the "error" object to a top-level
// "message" and last to the whole object as compact JSON. Gives nullopt for an empty body or one
// that is neither a JSON object nor valid UTF-8.
std::optional<std::string> ImageGenerationTool::extractAPIErrorMessage(std::string_view body)
{
    if (body.empty())
        return std::nullopt;
    const auto parsed = parseJSONIfValid(body);
    // A body that is not a JSON object, such as a plain-text or HTML page, is returned whole,
    // provided it is valid UTF-8 and can be put into a message.
    if (!parsed || !parsed->isObject())
        return unicode::isValidUTF8(body) ? std::optional(std::string(body)) : std::nullopt;
    const JsonObject& object = *parsed->objectValue();
    if (const JsonObject* error = objectMember(object, "error")) {
        // `firstString` accepts strings only, so a numeric code is passed over: {"code": 400,
        // "message": "bad ratio"} gives "bad ratio", while {"code": "E1", "message": "bad ratio"}
        // gives "E1: bad ratio".
        const auto code = firstString(*error, { "code" });
        const auto message = firstString(*error, { "message" });
        if (code && message)
            return *code + ": " + *message;
        if (message)
            return message;
        if (code)
            return code;
        if (const auto status = firstString(*error, { "status" }))
            return status;
    }
    if (const auto message = firstString(object, { "message" }))
        return message;
    try {
        return compactSorted(*parsed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The order of the keys is their preference. A blank value counts as missing and the next key is
// tried, but the text that is returned keeps its surrounding whitespace.
std::optional<std::string> ImageGenerationTool::firstString(const JsonObject& object, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const std::string* text = stringMember(object, key);
        if (text && !unicode::trimmingWhitespace(*text).empty())
            return *text;
    }
    return std::nullopt;
}

// Only a boolean true marks a part as a thought; an absent flag or one of another type leaves it
// as ordinary output.
bool ImageGenerationTool::isThoughtPart(const JsonObject& part)
{
    const AnyCodableValue* thought = part.find("thought");
    return thought && thought->boolValue() == true;
}

std::string ImageGenerationTool::extractText(const JsonObject& answer)
{
    const JsonArray* candidates = objectListMember(answer, "candidates");
    if (!candidates)
        return {};
    std::vector<std::string> texts;
    for (const AnyCodableValue& candidateValue : *candidates) {
        const JsonObject& candidate = *candidateValue.objectValue();
        const JsonObject* content = objectMember(candidate, "content");
        if (const JsonArray* parts = content ? objectListMember(*content, "parts") : nullptr) {
            for (const AnyCodableValue& part : *parts) {
                const std::string* text = stringMember(*part.objectValue(), "text");
                if (text && !text->empty() && !isThoughtPart(*part.objectValue()))
                    texts.push_back(*text);
            }
        }
        // `texts` spans all candidates so far, so a candidate's own "text" is used only while
        // nothing at all has been collected. If the first candidate gives "a" and the second has
        // just a direct "b", the result is "a".
        if (texts.empty()) {
            if (const std::string* text = stringMember(candidate, "text"); text && !text->empty())
                texts.push_back(*text);
        }
    }
    std::string joined;
    // Empty texts were never collected, so an empty `joined` can only mean the first one, and a
    // newline goes between texts but not in front.
    for (const auto& text : texts)
        joined += (joined.empty() ? "" : "\n") + text;
    return unicode::trimmingWhitespace(joined);
}

// Sources at the top level come first, then those of each candidate in order. A URL is listed
// once, and its first appearance decides both its position and its title.
std::vector<GroundingSource> ImageGenerationTool::extractGroundingSources(const JsonObject& answer)
{
    std::vector<GroundingSource> sources;
    std::set<std::string> seen;
    const auto append = [&](const std::string& url, std::optional<std::string> title) {
        std::string trimmed = unicode::trimmingWhitespace(url);
        // `insert` copies the string into `seen` and reports whether it was new; the original
        // stays intact and can be moved into the result below.
        if (trimmed.empty() || !seen.insert(trimmed).second)
            return;
        sources.push_back({ std::move(title), std::move(trimmed) });
    };
    const auto parseMetadata = [&](const JsonObject& metadata) {
        const JsonArray* chunks = objectListMember(metadata, "groundingChunks");
        if (!chunks)
            return;
        for (const AnyCodableValue& chunkValue : *chunks) {
            const JsonObject& chunk = *chunkValue.objectValue();
            // The "web" object is preferred. If it is there but holds no usable URL, control falls
            // through to the chunk's own members, which may still name one.
            if (const JsonObject* web = objectMember(chunk, "web")) {
                if (const auto url = firstString(*web, { "uri", "url" })) {
                    append(*url, firstString(*web, { "title", "name" }));
                    continue;
                }
            }
            if (const auto url = firstString(chunk, { "uri", "url" }))
                append(*url, firstString(chunk, { "title", "name" }));
        }
    };
    if (const JsonObject* metadata = objectMember(answer, "groundingMetadata"))
        parseMetadata(*metadata);
    if (const JsonArray* candidates = objectListMember(answer, "candidates")) {
        for (const AnyCodableValue& candidate : *candidates) {
            if (const JsonObject* metadata = objectMember(*candidate.objectValue(), "groundingMetadata"))
                parseMetadata(*metadata);
        }
    }
    return sources;
}

// Collects the images still in base64, in answer order; decoding and checking the bytes is left to
// `generate`. Snake-case member names are tried first, then the camel-case ones.
std::vector<ImageGenerationTool::ParsedImagePart> ImageGenerationTool::extractImageParts(const JsonObject& answer)
{
    std::vector<ParsedImagePart> images;
    forEachContentPart(answer, [&](const JsonObject& part) {
        // Images inside thought parts are not the model's final output and must not be written as
        // results.
        if (isThoughtPart(part))
            return;
        const JsonObject* inlineData = objectMember(part, "inline_data");
        if (!inlineData)
            inlineData = objectMember(part, "inlineData");
        if (!inlineData)
            return;
        const std::string* data = stringMember(*inlineData, "data");
        if (!data)
            return;
        std::string trimmedData = unicode::trimmingWhitespace(*data);
        if (trimmedData.empty())
            return;
        const std::string* type = stringMember(*inlineData, "mime_type");
        if (!type)
            type = stringMember(*inlineData, "mimeType");
        // A missing type is taken as PNG. Lowercasing comes before the prefix test, so "
        // IMAGE/JPEG " passes as "image/jpeg", and later code sees one spelling.
        const std::string mimeType = unicode::lowercased(unicode::trimmingWhitespace(type ? *type : "image/png"));
        if (!mimeType.starts_with("image/"))
            return;
        const std::string* signature = stringMember(part, "thought_signature");
        if (!signature)
            signature = stringMember(part, "thoughtSignature");
        images.push_back({ mimeType, std::move(trimmedData), signature ? std::optional(*signature) : std::nullopt });
    });
    return images;
}

// Copies only members that explain a missing image. Content parts are left out, which keeps
// generated text and base64 data from filling the log.
JsonObject ImageGenerationTool::noImageOutputDiagnostics(const JsonObject& answer)
{
    JsonObject diagnostics;
    for (std::string_view key : { "promptFeedback", "usageMetadata" }) {
        if (const AnyCodableValue* value = answer.find(key))
            diagnostics.set(std::string(key), *value);
    }
    if (const JsonArray* candidates = objectListMember(answer, "candidates")) {
        JsonArray summaries;
        for (size_t index = 0; index < candidates->size(); ++index) {
            const JsonObject& candidate = *(*candidates)[index].objectValue();
            // The index is recorded even when the candidate has none of the three members, so each
            // entry can still be matched to its candidate.
            JsonObject summary { { "index", int64_t(index) } };
            for (std::string_view key : { "finishReason", "finishMessage", "safetyRatings" }) {
                if (const AnyCodableValue* value = candidate.find(key))
                    summary.set(std::string(key), *value);
            }
            summaries.push_back(std::move(summary));
        }
        diagnostics.set("candidates", std::move(summaries));
    }
    return diagnostics;
}

std::optional<std::string> ImageGenerationTool::serializeDiagnosticsJSON(const AnyCodableValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    try {
        return compactSorted(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Both branches write a line, so a call without an image leaves a trace even when its diagnostics
// can't be turned into text.
void ImageGenerationTool::logNoImageOutputDiagnostics(const JsonObject& answer)
{
    if (const auto text = serializeDiagnosticsJSON(noImageOutputDiagnostics(answer)))
        debugLog("no_image_output diagnostics=" + *text);
    else
        debugLog("no_image_output diagnostics_unserializable=true");
}

// Builds the message the caller sees, for example "Gemini returned no image output
// (block_reason=SAFETY; finish_reason=STOP).". Details the answer lacks are left out, and with
// none at all a plain sentence is returned.
std::string ImageGenerationTool::noImageOutputMessage(const JsonObject& answer)
{
    std::vector<std::string> details;
    if (const JsonObject* feedback = objectMember(answer, "promptFeedback")) {
        if (const auto reason = firstString(*feedback, { "blockReason", "block_reason" }))
            details.push_back("block_reason=" + *reason);
    }
    if (const JsonArray* candidates = objectListMember(answer, "candidates")) {
        // The set removes repeats and sorts: candidates that end with STOP, SAFETY and STOP give
        // "SAFETY,STOP". Of the finish messages only the first usable one is kept.
        std::set<std::string> reasons;
        std::optional<std::string> finishMessage;
        for (const AnyCodableValue& candidate : *candidates) {
            if (const auto reason = firstString(*candidate.objectValue(), { "finishReason", "finish_reason" }))
                reasons.insert(*reason);
            if (!finishMessage)
                finishMessage = firstString(*candidate.objectValue(), { "finishMessage", "finish_message" });
        }
        if (!reasons.empty()) {
            std::string joined;
            for (const auto& reason : reasons)
                joined += (joined.empty() ? "" : ",") + reason;
            details.push_back("finish_reason=" + joined);
        }
        if (finishMessage)
            details.push_back("finish_message=" + *finishMessage);
    }
    if (details.empty())
        return "Gemini returned no image output.";
    std::string joined;
    for (const auto& detail : details)
        joined += (joined.empty() ? "" : "; ") + detail;
    return "Gemini returned no image output (" + joined + ").";
}

} // namespace tolvin
