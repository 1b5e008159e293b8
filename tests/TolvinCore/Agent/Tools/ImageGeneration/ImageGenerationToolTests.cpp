// A whole `generate_image` call against a fake model: provider checks, references, the
// answer's images and the result.
#include "ImageGenerationTestSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

namespace fs = std::filesystem;
using testing::geminiConfiguration;
using testing::jsonResponse;
using testing::RecordingTransport;

// Builds one candidate with a padded text part followed by the images. Their data is inserted as
// given, so callers can pass text that doesn't decode. `extra` is JSON for the top-level grounding
// metadata, and an empty string leaves that key out.
std::string answerWithImages(const std::vector<std::pair<std::string, std::string>>& images, std::string extra = "")
{
    JsonArray parts { JsonObject { { "text", " Here it is. " } } };
    for (const auto& [type, data] : images)
        parts.push_back(JsonObject { { "inlineData", JsonObject { { "mimeType", type }, { "data", data } } }, { "thoughtSignature", "sig" } });
    JsonObject answer { { "candidates", JsonArray { JsonObject { { "content", JsonObject { { "parts", parts } } } } } } };
    if (!extra.empty())
        answer.set("groundingMetadata", AnyCodableValue::parse(extra));
    return AnyCodableValue(answer).serialized();
}

class ImageGenerationToolTest : public ::testing::Test {
protected:
    // Each call builds a new tool, but all of them share the fixture's transport, so requests from
    // several runs in one test add up in a single list.
    AnyCodableValue run(const LLMConfiguration& configuration, AnyCodableValue input)
    {
        ImageGenerationTool tool(configuration, project, transport.transport());
        return tool.run(input, context, {});
    }
    AnyCodableValue run(AnyCodableValue input) { return run(geminiConfiguration(), std::move(input)); }

    TemporaryDirectory folder;
    // Has to follow `folder`, from which it is initialized. The path is standardized because the
    // tests compare the paths in results as plain strings.
    fs::path project = FileSystem::standardized(folder.path());
    std::string answer = answerWithImages({ { "image/png", testing::base64(testing::pngImage()) } });
    // Reads `answer` when a request arrives, so a test can assign a new one before each run.
    RecordingTransport transport { [this](const HttpRequest&) { return jsonResponse(200, answer); } };
    std::vector<std::string> thoughts;
    // The identifier and the numbers 2 and 1 reappear in the file names as "...abcd-s2-a1". The
    // callback collects the lines the tool reports while it works.
    AgentToolContext context { *Uuid::fromString("00000000-0000-4000-8000-00000000ABCD"), 2, 1, {}, [this](const std::string& line) { thoughts.push_back(line); } };
};

TEST_F(ImageGenerationToolTest, WritesTheImageIntoTheDefaultFolder)
{
    const auto result = run(JsonObject { { "prompt", " a red square " }, { "aspect_ratio", "1:1" }, { "project_path", "/ignored" } });
    // Default prefix, the identifier in lowercase without dashes, "s2" and "a1" from the context,
    // then the image's position counted from 1.
    const std::string name = "generated-image-0000000000004000800000000000abcd-s2-a1-1.png";
    const fs::path file = project / ".tolvin/artifacts/generated-images" / name;
    // The whole result is compared: prompt and text come back trimmed, and the given
    // "project_path" has no effect on where the file goes.
    EXPECT_EQ(result, (JsonObject {
                          { "status", "ok" },
                          { "model", "gemini-3.1-flash-image-preview" },
                          { "prompt", "a red square" },
                          { "text", "Here it is." },
                          { "images",
                              JsonArray { JsonObject { { "path", file.string() },
                                  { "relative_path", ".tolvin/artifacts/generated-images/" + name },
                                  { "mime_type", "image/png" },
                                  { "size_bytes", int64_t(testing::pngImage().size()) },
                                  { "thought_signature", "sig" } } } },
                          { "sources", JsonArray {} },
                      }));
    // The decoded bytes are stored as they came, without encoding the image again.
    EXPECT_EQ(FileSystem::readFile(file), testing::pngImage());
    const auto sent = transport.requests().at(0);
    EXPECT_EQ(sent.url, "https://generativelanguage.test/v1beta/models/gemini-3.1-flash-image-preview:generateContent");
    EXPECT_EQ(sent.headers.value("x-goog-api-key"), "test-key");
    EXPECT_EQ(sent.timeout.count(), 120);
    // Compares the complete image configuration, so a further setting sent by default would fail
    // here.
    EXPECT_EQ(*(*AnyCodableValue::parse(sent.body)["generationConfig"])["imageConfig"], (JsonObject { { "aspectRatio", "1:1" } }));
}

TEST_F(ImageGenerationToolTest, ReportsProviderProblemsBeforeTouchingAnything)
{
    auto chat = geminiConfiguration();
    chat.apiType = LLMConfiguration::APIType::chatCompletions;
    // A provider problem comes back as a result, not an exception. It has the same fields as other
    // results, with the trimmed prompt and empty lists, next to an error code and message.
    EXPECT_EQ(run(chat, JsonObject { { "prompt", " p " } }),
        (JsonObject { { "status", "error" }, { "error_code", "invalid_provider" },
            { "message", "generate_image requires a Gemini generateContent provider configuration." }, { "model", "gemini-3.1-flash-image-preview" },
            { "prompt", "p" }, { "text", "" }, { "images", JsonArray {} }, { "sources", JsonArray {} } }));
    auto local = geminiConfiguration();
    local.provider = LLMProvider::local;
    EXPECT_EQ(*run(local, JsonObject { { "prompt", "p" } })["message"], AnyCodableValue("generate_image requires a remote Gemini provider."));
    // A key of blanks counts as missing.
    EXPECT_EQ(*run(geminiConfiguration("https://g.test", "  "), JsonObject { { "prompt", "p" } })["error_code"], AnyCodableValue("missing_api_key"));
    // These two checks must stay ahead of the proxied run below, which does send a request and
    // write a file.
    EXPECT_FALSE(fs::exists(project / ".tolvin"));
    EXPECT_TRUE(transport.requests().empty());

    // Through the proxy no key of our own is needed.
    const auto proxied = run(testing::proxyConfiguration(std::nullopt), JsonObject { { "prompt", "p" } });
    EXPECT_EQ(*proxied["status"], AnyCodableValue("ok"));
    EXPECT_EQ(transport.requests().at(0).url, "http://127.0.0.1:8080/api/llm/proxy?region=eu");

    // An output folder outside the project is the caller's mistake and is thrown, unlike the
    // provider problems above.
    EXPECT_THROW(run(JsonObject { { "prompt", "p" }, { "output_dir", "../out" } }), AgentError);
}

TEST_F(ImageGenerationToolTest, StopsAtTheFirstReferenceThatFails)
{
    // Good files stand on both sides of the missing one, so the error must come from the middle
    // entry and the valid ones must not cause a request.
    FileSystem::writeFileAtomically(project / "a.png", testing::pngImage());
    FileSystem::writeFileAtomically(project / "c.png", testing::pngImage());
    const auto result = run(JsonObject { { "prompt", "p" }, { "reference_images", JsonArray { "a.png", "missing.png", "c.png" } }, { "output_dir", "out" } });
    EXPECT_EQ(*result["error_code"], AnyCodableValue("request_build_failed"));
    EXPECT_EQ(*result["message"], AnyCodableValue("Reference image file does not exist: " + (project / "missing.png").string()));
    EXPECT_TRUE(transport.requests().empty());
    // The output folder was made before the references were read.
    EXPECT_TRUE(fs::is_directory(project / "out"));

    // The blank entry is skipped without an error, which leaves three parts: the prompt and two
    // images. The failed run sent nothing, so this request is number 0.
    const auto sent = run(JsonObject { { "prompt", "p" }, { "reference_images", JsonArray { "a.png", " ", "c.png" } } });
    EXPECT_EQ(*sent["status"], AnyCodableValue("ok"));
    const auto parts = *(*(*AnyCodableValue::parse(transport.requests().at(0).body)["contents"])[0])["parts"];
    EXPECT_EQ(parts.arrayValue()->size(), 3u);
    // Index 1 is the first reference, as the prompt's text takes index 0.
    EXPECT_EQ(*parts[1], (JsonObject { { "inline_data", JsonObject { { "mime_type", "image/png" }, { "data", testing::base64(testing::pngImage()) } } } }));
}

TEST_F(ImageGenerationToolTest, SkipsUndecodableImagesButKeepsTheirPositions)
{
    // Three kinds of data: text that isn't base64, base64 whose bytes are no image, and a valid
    // GIF.
    answer = answerWithImages({ { "image/png", "not base64!" }, { "image/png", testing::base64("garbage") }, { "image/gif", testing::base64(testing::gifImage()) } },
        R"({"groundingChunks":[{"web":{"uri":"https://src.test","title":"Source"}}]})");
    const auto result = run(JsonObject { { "prompt", "p" }, { "filename_prefix", "fox" } });
    // Stops the test here on an error, as the lines below dereference the image list and its first
    // entry.
    ASSERT_EQ(*result["status"], AnyCodableValue("ok"));
    const auto& images = *(*result["images"]).arrayValue();
    ASSERT_EQ(images.size(), 1u);
    // The number is the image's place in the answer, so the third one is "-3" although it is the
    // only file written. The extension follows the GIF type.
    EXPECT_TRUE((*images[0]["path"]->stringValue()).ends_with("fox-0000000000004000800000000000abcd-s2-a1-3.gif"));
    EXPECT_EQ(*result["sources"], (JsonArray { JsonObject { { "title", "Source" }, { "url", "https://src.test" } } }));
    // Two images were dropped, but exactly one line is expected.
    EXPECT_EQ(thoughts, std::vector<std::string> { "Skipping invalid generated image output chunk." });
}

TEST_F(ImageGenerationToolTest, ReportsAnAnswerWithoutUsableImages)
{
    // The empty data is already dropped when the parts are read, while "====" gets through as a
    // part and fails to decode. That is why the message speaks of parts that weren't decodable
    // instead of no output.
    answer = answerWithImages({ { "image/png", "" }, { "image/png", "====" } });
    auto result = run(JsonObject { { "prompt", "p" } });
    EXPECT_EQ(*result["error_code"], AnyCodableValue("no_image_output"));
    EXPECT_EQ(*result["message"], AnyCodableValue("Gemini returned image parts but none were decodable. Review provider diagnostics in logs."));
    // The model's text is kept in an error result, since it may explain why there is no image.
    EXPECT_EQ(*result["text"], AnyCodableValue("Here it is."));
    EXPECT_EQ((*result["images"]).arrayValue()->size(), 0u);

    // Here there is no image part at all, so the message is built from the finish reason.
    answer = R"({"candidates":[{"finishReason":"IMAGE_SAFETY","content":{"parts":[{"text":"Sorry."}]}}]})";
    result = run(JsonObject { { "prompt", "p" } });
    EXPECT_EQ(*result["message"], AnyCodableValue("Gemini returned no image output (finish_reason=IMAGE_SAFETY)."));
    EXPECT_EQ(*result["text"], AnyCodableValue("Sorry."));

    // The transport still answers with status 200, so the cut-off JSON is reported as a decoding
    // problem and not as an API error.
    answer = "{\"error\":";
    result = run(JsonObject { { "prompt", "p" } });
    EXPECT_EQ(*result["error_code"], AnyCodableValue("decode_failed"));
}

TEST_F(ImageGenerationToolTest, DescribesItselfAsItsContractSays)
{
    // Describing the tool takes neither a project nor a transport.
    const ImageGenerationTool tool(geminiConfiguration(), std::nullopt);
    const auto spec = tool.spec();
    EXPECT_EQ(spec.name, "generate_image");
    EXPECT_EQ(spec.mediaOutputPaths, (std::vector<std::string> { "image_path", "images[*].path" }));
    EXPECT_EQ(spec.examples->size(), 3u);
    EXPECT_FALSE(spec.inputSchema->objectValue()->contains("required"));
    // Lists compare in order, so rearranging the ratios in the schema would fail here too.
    EXPECT_EQ(*(*(*spec.inputSchema)["properties"])["aspect_ratio"],
        (JsonObject { { "type", "string" }, { "enum", JsonArray { "16:9", "1:1", "21:9", "2:3", "3:2", "3:4", "4:3", "4:5", "5:4", "9:16" } },
            { "description", "Optional output aspect ratio." } }));
    EXPECT_EQ(*(*spec.outputSchema)["required"], (JsonArray { "status", "error_code", "message", "model", "prompt", "text", "images", "sources" }));
}

} // namespace
} // namespace tolvin
