// Where a generation request goes and what it carries, how it is posted, and how the
// model's answer is read.
#include "ImageGenerationTestSupport.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "support/GoldenFile.hpp"
#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::geminiConfiguration;
using testing::jsonResponse;
using testing::proxyConfiguration;
using testing::RecordingTransport;

// The text must hold a JSON object, because the result is dereferenced without a check. A list or
// a bare number here would be a mistake in the test itself.
JsonObject object(std::string_view json)
{
    return *AnyCodableValue::parse(json).objectValue();
}

// The target as a golden text: address, header fields, then the body pretty-printed.
std::string describedTarget(const ImageGenerationTool::RequestTarget& target)
{
    std::string text = "POST " + target.url + "\n";
    for (const auto& [name, value] : target.headers)
        text += name + ": " + value + "\n";
    // The body is parsed and printed again, so the golden file doesn't depend on how the payload
    // was spaced, and a body that isn't JSON can't pass for a good one.
    return text + "\n" + *AnyCodableValue::parse(target.body).jsonString() + "\n";
}

// Stands for a request whose input has already been normalized. Leaving the ratio out gives a
// payload without one, which is how the proxied golden differs from the direct one's "4:5".
ImageGenerationTool::NormalizedRequest request(std::optional<std::string> aspectRatio = std::nullopt)
{
    return { .prompt = "A red fox", .aspectRatio = std::move(aspectRatio), .filenamePrefix = "generated-image" };
}

// Text first, then a reference image in the snake_case spelling, the same shape the whole-call
// test finds in a sent body.
const JsonArray parts { JsonObject { { "text", "A red fox" } },
    JsonObject { { "inline_data", JsonObject { { "mime_type", "image/png" }, { "data", "iVBORw0KGgo=" } } } } };

TEST(ImageGenerationRequest, BuildsTheDirectAndTheProxiedRequest)
{
    // The base address already names another model, a streaming method and a query. The golden
    // text pins what remains of them once the tool has put in its own model and method.
    const ImageGenerationTool direct(geminiConfiguration("https://generativelanguage.test/v1beta/models/other:streamGenerateContent?alt=sse"), std::nullopt);
    const auto payload = ImageGenerationTool::makePayload(request("4:5"), parts);
    // The last argument chooses the route: false for the direct address, true for the proxy. The
    // one before it is the credential for that route.
    testing::expectMatchesGolden(describedTarget(direct.resolveGenerationRequestTarget("gemini-3.1-flash-image-preview", payload, "test-key", false)),
        "Agent/ImageGeneration/direct-request.txt");

    const ImageGenerationTool proxied(proxyConfiguration(), std::nullopt);
    testing::expectMatchesGolden(describedTarget(proxied.resolveGenerationRequestTarget("gemini-3.1-flash-image-preview",
                                     ImageGenerationTool::makePayload(request(), parts), "proxy-secret", true)),
        "Agent/ImageGeneration/proxied-request.txt");

    // The proxy needs no credential, but its route key.
    const auto keyless = ImageGenerationTool(proxyConfiguration(std::nullopt), std::nullopt).resolveGenerationRequestTarget("m", payload, std::nullopt, true);
    // An absent credential must leave the header out altogether, not send it empty.
    EXPECT_FALSE(keyless.headers.contains("x-llm-proxy-key"));
    auto unrouted = proxyConfiguration();
    // Blanks count as no route key, so the check has to trim before it tests for emptiness.
    unrouted.proxyRouteKey = "  ";
    try {
        ImageGenerationTool(unrouted, std::nullopt).resolveGenerationRequestTarget("m", payload, "s", true);
        // Reached when nothing was thrown. Without it a call that wrongly succeeds would skip the
        // catch block and the test would pass.
        ADD_FAILURE();
    } catch (const ImageGenerationFailure& failure) {
        EXPECT_EQ(failure.code(), "missing_proxy_route_key");
        EXPECT_EQ(failure.message(), "Missing proxy_route_key for gemini_native provider.");
    }
    try {
        // The configuration of `direct` does hold a key, yet the call fails: what is judged is the
        // credential passed in, not the configured one.
        direct.resolveGenerationRequestTarget("m", payload, "", false);
        ADD_FAILURE();
    } catch (const ImageGenerationFailure& failure) {
        EXPECT_EQ(failure.code(), "missing_api_key");
    }
}

TEST(ImageGenerationRequest, PutsTheModelUnderTheBaseAddressesVersion)
{
    // Pairs of base address and expected endpoint. Trailing slashes, a query, a "models/..." tail
    // and a ":method" suffix all fall away, and a base without a path gets "/v1beta". So
    // "/api/v2:streamGenerateContent" shrinks to "/api/v2" and then grows to
    // "/api/v2/models/m:generateContent".
    const std::vector<std::pair<std::string, std::string>> cases {
        { "https://g.test", "https://g.test/v1beta/models/m:generateContent" },
        { "https://g.test///", "https://g.test/v1beta/models/m:generateContent" },
        { "https://g.test/v1//", "https://g.test/v1/models/m:generateContent" },
        { "https://g.test/v1beta/models/x:batchGenerateContent?key=1", "https://g.test/v1beta/models/m:generateContent" },
        { "https://g.test/api/v2:streamGenerateContent", "https://g.test/api/v2/models/m:generateContent" },
    };
    for (const auto& [base, endpoint] : cases)
        EXPECT_EQ(ImageGenerationTool(geminiConfiguration(base), std::nullopt).endpointURLForGenerateContent("m"), endpoint) << base;
    // The helper itself supplies the default version for an empty path, which is what the bases
    // without a path rely on.
    EXPECT_EQ(ImageGenerationTool::trimmedBasePath(""), "/v1beta");
}

TEST(ImageGenerationRequest, PostsWithTheNoStorePolicyAndJudgesTheReply)
{
    // The responder captures this variable by reference, so assigning a new reply changes what the
    // same tool receives on its next post.
    HttpResponse reply = jsonResponse(200, R"({"candidates":[]})");
    const RecordingTransport transport([&](const HttpRequest&) { return reply; });
    const ImageGenerationTool tool(geminiConfiguration(), std::nullopt, transport.transport());
    const auto post = [&] {
        // The two phrases open the failure messages: the first when no reply arrived, the second
        // when the reply carried an error status.
        return tool.postJSON("https://g.test/x", "{}", HttpHeaders { { "x-goog-api-key", "k" } }, 42, "Image generation transport failed",
            "Gemini image generation failed", {});
    };
    EXPECT_EQ(post(), object(R"({"candidates":[]})"));
    const auto sent = transport.requests().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.timeout.count(), 42);
    // Compares the whole header set, so a header added by `postJSON` beyond these four would fail
    // here. The caller's key has to survive next to the three fixed ones.
    EXPECT_EQ(sent.headers, (HttpHeaders { { "Cache-Control", "no-store" }, { "Pragma", "no-cache" }, { "Content-Type", "application/json" }, { "x-goog-api-key", "k" } }));

    // Installs a reply, posts, and folds the failure into "code | message" so that one comparison
    // covers both. A post that doesn't throw yields "no failure", which matches none of the
    // expectations below.
    const auto failure = [&](int status, std::string body) {
        reply = jsonResponse(status, std::move(body));
        try {
            post();
        } catch (const ImageGenerationFailure& failure) {
            return failure.code() + " | " + failure.message();
        }
        return std::string("no failure");
    };
    // A list is valid JSON but not an object, so it is refused in the same way as text that
    // doesn't parse, even with status 200.
    EXPECT_EQ(failure(200, "[1]"), "decode_failed | Failed to decode Gemini image response.");
    EXPECT_EQ(failure(200, "not json"), "decode_failed | Failed to decode Gemini image response.");
    // With an empty body there is nothing to quote, and the status number has to serve as the
    // detail.
    EXPECT_EQ(failure(500, ""), "api_error | Gemini image generation failed: HTTP 500");
    // A numeric code is left out and the message stands alone, while the string code in the next
    // case is put before its message. The status word is passed over as long as there is a
    // message.
    EXPECT_EQ(failure(400, R"({"error":{"code":400,"message":"Bad prompt","status":"INVALID_ARGUMENT"}})"), "api_error | Gemini image generation failed: Bad prompt");
    EXPECT_EQ(failure(400, R"({"error":{"code":"E1","message":"Bad"}})"), "api_error | Gemini image generation failed: E1: Bad");
    EXPECT_EQ(failure(429, R"({"error":{"status":"RESOURCE_EXHAUSTED"}})"), "api_error | Gemini image generation failed: RESOURCE_EXHAUSTED");
    // A message outside an "error" object is used too, and untrimmed: one space from the separator
    // and two from the text give the three after the colon.
    EXPECT_EQ(failure(403, R"({"message":"  denied  "})"), "api_error | Gemini image generation failed:   denied  ");
    // With no field it recognises, the tool quotes the whole object. Keys come out sorted and the
    // slash escaped, so the expected text is in serialized form and not a copy of the body.
    EXPECT_EQ(failure(403, R"({"z":1,"a":"/x"})"), R"(api_error | Gemini image generation failed: {"a":"\/x","z":1})");
    EXPECT_EQ(failure(502, "<html>Bad gateway</html>"), "api_error | Gemini image generation failed: <html>Bad gateway</html>");

    // This transport throws in place of answering. `postJSON` must turn the `HttpError` into an
    // `ImageGenerationFailure`, or the exception would slip past the catch below.
    const ImageGenerationTool offline(geminiConfiguration(), std::nullopt,
        [](const HttpRequest&, std::optional<size_t>, std::stop_token) -> HttpResponse { throw HttpError(HttpError::Kind::cannotConnect, "refused"); });
    try {
        offline.postJSON("https://g.test/x", "{}", {}, 5, "Image generation transport failed", "p", {});
        ADD_FAILURE();
    } catch (const ImageGenerationFailure& failure) {
        EXPECT_EQ(failure.code(), "transport_failed");
        // The rest of the message comes from the HTTP error, so just the opening is pinned.
        EXPECT_TRUE(failure.message().starts_with("Image generation transport failed: ")) << failure.message();
    }
}

TEST(ImageGenerationRequest, TheKeyNeverFollowsARedirectElsewhere)
{
    // Declared before both servers and therefore destroyed after them, since the handlers use the
    // mutex and the list by reference.
    std::mutex mutex;
    std::vector<std::string> keysElsewhere;
    testing::LoopbackServer elsewhere([&](httplib::Server& routes) {
        routes.Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            // Adds an entry per header name even when the header is missing, because httplib then
            // returns an empty string. An empty list at the end thus shows that no POST arrived at
            // all, not merely that no key did.
            for (const char* name : { "x-goog-api-key", "x-llm-proxy-key" })
                keysElsewhere.push_back(request.get_header_value(name));
            response.set_content("{}", "application/json");
        });
    });
    testing::LoopbackServer model([&](httplib::Server& routes) {
        // Status 307 keeps the method and the body, so a client that followed it would POST again
        // and be seen by the other server's route.
        routes.Post(".*", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(elsewhere.url("/v1beta/models/m:generateContent"), 307); });
    });
    // Uses the real HTTP client, as redirects are handled beneath the transport and a recording
    // fake would prove nothing about them.
    const auto transport = ImageGenerationTool::httpTransport(std::make_shared<HttpClient>(HttpClient::Options { .proxy = "" }));
    const auto payload = ImageGenerationTool::makePayload(request(), parts);
    // The direct request carries "x-goog-api-key", the proxied one "x-llm-proxy-key".
    for (const bool useProxy : { false, true }) {
        const ImageGenerationTool tool(geminiConfiguration(model.url(useProxy ? "/api/llm/proxy" : "/v1beta")), std::nullopt, transport);
        const auto target = tool.resolveGenerationRequestTarget("m", payload, "secret-key", useProxy);
        try {
            tool.postJSON(target.url, target.body, target.headers, 30, "Image generation transport failed", "Gemini image generation failed", {});
            ADD_FAILURE() << "the redirect's reply was taken as the answer";
        } catch (const ImageGenerationFailure& failure) {
            // The redirect itself is judged as a failed reply. Had it been followed, the other
            // server's "{}" with status 200 would have been returned as an answer.
            EXPECT_EQ(failure.code(), "api_error") << failure.message();
        }
    }
    // Both servers are still alive here, so the list is read under the same lock the handler
    // takes.
    const std::lock_guard lock(mutex);
    EXPECT_TRUE(keysElsewhere.empty());
}

TEST(ImageGenerationAnswer, ReadsTextLeavingThoughtsOut)
{
    // Parts without a thought flag are joined by line breaks, empty ones add no line, and the
    // whole is trimmed: "  A " and "B" give "A \nB", with the inner blank kept. A candidate's own
    // "text" counts when no part gave text, and then just the first one. The string "true" is not
    // a thought flag, and candidates that aren't a list give nothing.
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"({})", "" },
        { R"({"candidates":{"a":1}})", "" },
        { R"({"candidates":[{"content":{"parts":[{"text":"  A "},{"text":"hidden","thought":true},{"text":""}]}},
            {"content":{"parts":[{"text":"B"}]},"text":"ignored"}]})",
            "A \nB" },
        { R"({"candidates":[{"text":"fallback"},{"text":"second"}]})", "fallback" },
        { R"({"candidates":[{"content":{"parts":[{"text":"x","thought":"true"}]}}]})", "x" },
    };
    for (const auto& [answer, text] : cases)
        EXPECT_EQ(ImageGenerationTool::extractText(object(answer)), text) << answer;
}

TEST(ImageGenerationAnswer, ReadsInlineImagesOfEitherSpelling)
{
    // Type and data are trimmed and the type is lowercased. Parts are dropped for a type that
    // isn't an image, for a thought flag or for blank data, and a part without a type comes out as
    // "image/png". The last candidate mixes the spellings: its "mime_type" is a number, so
    // "mimeType" is read instead.
    const auto parts = ImageGenerationTool::extractImageParts(object(R"({"candidates":[
        {"content":{"parts":[
            {"inline_data":{"mime_type":" IMAGE/JPEG ","data":" /9j/ "},"thought_signature":"sig-1"},
            {"inlineData":{"mimeType":"image/webp","data":"UklG"},"thoughtSignature":"sig-2"},
            {"inlineData":{"data":"iVBO"}},
            {"inlineData":{"mimeType":"application/octet-stream","data":"AAAA"}},
            {"inlineData":{"mimeType":"image/png","data":"iVBO"},"thought":true},
            {"inlineData":{"mimeType":"image/png","data":"   "}},
            {"text":"caption"}]}},
        {"content":{"parts":[{"inline_data":{"mime_type":7,"mimeType":"image/gif","data":"R0lG"}}]}}]})"));
    // The order of the answer is kept across candidates, which matters because image positions end
    // up in file names.
    EXPECT_EQ(parts, (std::vector<ImageGenerationTool::ParsedImagePart> {
                         { "image/jpeg", "/9j/", "sig-1" },
                         { "image/webp", "UklG", "sig-2" },
                         { "image/png", "iVBO", std::nullopt },
                         { "image/gif", "R0lG", std::nullopt },
                     }));
}

TEST(ImageGenerationAnswer, MergesGroundingSourcesByAddress)
{
    // The answer's own metadata is read before the candidates'. A "web" entry without an address
    // gives way to the chunk's own fields, which is how "B" gets its address and name, and a blank
    // address drops the chunk.
    const auto sources = ImageGenerationTool::extractGroundingSources(object(R"({
        "groundingMetadata":{"groundingChunks":[{"web":{"uri":"https://a.test","title":"A"}},{"web":{"url":" https://a.test ","title":"Again"}}]},
        "candidates":[{"groundingMetadata":{"groundingChunks":[
            {"web":{"title":"no address"},"uri":"https://b.test","name":"B"},
            {"web":{"uri":"  "}},
            {"url":"https://c.test"},
            {"web":{"uri":"https://a.test"}}]}}]})"));
    EXPECT_EQ(sources, (std::vector<GroundingSource> { { "A", "https://a.test" }, { "B", "https://b.test" }, { std::nullopt, "https://c.test" } }));
}

TEST(ImageGenerationAnswer, ExplainsAMissingImage)
{
    // Finish reasons are made unique and sorted, so B, A, B reads "A,B", while only the first
    // finish message is kept. Blank values are left out, and with no detail at all the parentheses
    // go too.
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"({})", "Gemini returned no image output." },
        { R"({"candidates":[{"finishReason":"B"},{"finish_reason":"A"},{"finishReason":"B","finishMessage":"first"},{"finish_message":"second"}],
            "promptFeedback":{"blockReason":"SAFETY"}})",
            "Gemini returned no image output (block_reason=SAFETY; finish_reason=A,B; finish_message=first)." },
        { R"({"promptFeedback":{"block_reason":"OTHER"},"candidates":[{"finishReason":" "}]})", "Gemini returned no image output (block_reason=OTHER)." },
    };
    for (const auto& [answer, message] : cases)
        EXPECT_EQ(ImageGenerationTool::noImageOutputMessage(object(answer)), message) << answer;

    const auto answer = object(R"({"usageMetadata":{"total":3},"candidates":[{"finishReason":"STOP","safetyRatings":[],
        "content":{"parts":[{"inlineData":{"mimeType":"image/png","data":"SECRETPIXELS"}}]}}]})");
    // The diagnostics keep the usage, finish reason and safety ratings and number the candidates
    // from 0. The content is dropped, since it holds the image data.
    EXPECT_EQ(ImageGenerationTool::noImageOutputDiagnostics(answer),
        object(R"({"usageMetadata":{"total":3},"candidates":[{"index":0,"finishReason":"STOP","safetyRatings":[]}]})"));
    std::vector<std::string> lines;
    {
        const testing::ScopedEnvironmentVariable level("TOLVIN_LOG", "notice");
        // The sink refers to `lines` and is gone at the end of the block, before the list is read.
        // The environment variable is restored there as well.
        const ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
        ImageGenerationTool::logNoImageOutputDiagnostics(answer);
    }
    // Must be an ASSERT: the next checks index the first line and would read past an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[ImageGenerationTool] no_image_output diagnostics={"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("SECRETPIXELS"), std::string::npos);
}

} // namespace
} // namespace tolvin
