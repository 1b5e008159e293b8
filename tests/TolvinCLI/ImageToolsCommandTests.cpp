// `tolvin agent call generate_image` as an agent runs it, against an image model stub on
// loopback and a stand-in application that places the card.
#include "CLITestSupport.hpp"

#include "Platform/Base64.hpp"
#include "Platform/ImageCodec.hpp"
#include "support/LoopbackServer.hpp"

#include <set>

namespace tolvin::testing {
namespace {

std::string redSquarePNG()
{
    // Sixteen pixels of four bytes each give the 64 bytes, all zero at first. The loop sets only
    // red and alpha, so green and blue stay 0 and each pixel is opaque red.
    RasterImage image { 4, 4, std::vector<uint8_t>(64, 0) };
    for (size_t index = 0; index < image.rgba.size(); index += 4) {
        image.rgba[index] = 255;
        image.rgba[index + 3] = 255;
    }
    std::string png;
    ImageCodec::appendPNG(image, png);
    return png;
}

TEST(CLIImageTools, GenerateImageWritesTheModelsImageIntoTheBoard)
{
    const std::string png = redSquarePNG();
    // The handler runs on a server thread, so what it records is guarded.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> posted;
    const LoopbackServer model([&](httplib::Server& http) {
        // Only this path is served, so a request for another model would leave `posted` empty. The
        // configuration below says just "flash", and the program has to turn that into this model
        // name.
        http.Post("/v1beta/models/gemini-3.1-flash-image-preview:generateContent", [&](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(mutex);
                posted.emplace_back(request.get_header_value("x-goog-api-key"), request.body);
            }
            // The reply mixes a text part and an image part. The test expects both to be picked
            // out: the text in `text`, the decoded bytes in a file.
            const JsonObject answer { { "candidates",
                JsonArray { JsonObject { { "content",
                    JsonObject { { "parts",
                        JsonArray { JsonObject { { "text", "A red square." } },
                            JsonObject { { "inlineData",
                                JsonObject { { "mimeType", "image/png" }, { "data", Base64::encode(std::vector<uint8_t>(png.begin(), png.end())) } } } } } } } } } } } };
            response.set_content(AnyCodableValue(answer).serialized(), "application/json");
        });
    });

    const TemporaryDirectory board;
    const TemporaryDirectory settings;
    const auto configuration = settings.path() / "llm.json";
    FileSystem::writeFileAtomically(configuration, AnyCodableValue(JsonObject {
        { "providers", JsonObject { { "gemini_native", JsonObject {
            { "provider", "remote" },
            { "model", "gemini-3-flash-preview" },
            { "url", model.url("") },
            { "apiType", "gemini_generate_content" },
            { "apiKey", "stub-key" },
            { "imageGenerationModel", "flash" },
        } } } },
        { "defaults", JsonObject { { "primary", "gemini_native" }, { "agent", "gemini_native" } } },
    }).serialized());

    FakeDesktopRuntime application(board.path());
    // Answers with a fixed card id, so finding "CARD-1" in the output shows that it came from the
    // application's reply.
    application.on("create_cards", [](const RuntimeToolRequest& request) {
        return FakeDesktopRuntime::Reply::success(JsonObject { { "results", JsonArray { JsonObject { { "status", "ok" }, { "card_id", "CARD-1" } } } },
            { "echo", request.arguments } });
    });

    CLIProcess tolvin;
    tolvin.setEnvironment("Tolvin_LLM_CONFIG_PATH", configuration.string());
    // Keeps a proxy set in the surrounding environment from catching the requests to the loopback
    // stub.
    tolvin.setEnvironment("no_proxy", "127.0.0.1,localhost");
    // The prompt has a space at both ends on purpose; the body check further down expects "A red
    // square" without them.
    const auto run = tolvin.run({ "agent", "call", "generate_image", "--project", board.path().string(), "--args-json", R"({"prompt":" A red square "})" });
    ASSERT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;

    const auto result = AnyCodableValue::parse(run.standardOutput);
    EXPECT_EQ(*result["status"], AnyCodableValue("ok"));
    EXPECT_EQ(*result["created_card_ids"], (JsonArray { "CARD-1" }));
    EXPECT_EQ(*result["text"], AnyCodableValue("A red square."));
    const auto& image = *(*result["images"])[0];
    const std::string relative = *image["relative_path"]->stringValue();
    // Only the start and end of the file name are fixed here; the part between them is left open.
    EXPECT_TRUE(relative.starts_with(".tolvin/artifacts/generated-images/generated-image-")) << relative;
    EXPECT_TRUE(relative.ends_with("-s0-a1-1.png")) << relative;
    EXPECT_EQ(*image["path"], AnyCodableValue((board.path() / relative).string()));
    // Compares the bytes, not just the picture, so decoding and encoding the image again on the
    // way could fail the test.
    EXPECT_EQ(FileSystem::readFile(board.path() / relative), png);

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, "stub-key");
    EXPECT_EQ(*(*(*(*AnyCodableValue::parse(posted[0].second)["contents"])[0])["parts"])[0], (JsonObject { { "text", "A red square" } }));
    // The application was asked to place the written file as an image card.
    const auto requests = application.requests();
    // Looks the command up by name, because the application may have received other requests
    // around it.
    const auto create = std::find_if(requests.begin(), requests.end(), [](const auto& request) { return request.command == "create_cards"; });
    ASSERT_NE(create, requests.end());
    EXPECT_EQ(*(*(*create->arguments["cards"])[0])["url"], *image["path"]);
}

// `analyze_image` is offered only to an agent whose own model cannot see images.
TEST(CLIImageTools, OffersImageAnalysisToAgentsThatCannotSee)
{
    const TemporaryDirectory board;
    const TemporaryDirectory settings;
    // Each call overwrites the same configuration file and then runs the program, so the calls
    // must follow one another. The Gemini provider stays the same in each, which leaves the
    // agent's model as the only difference.
    const auto toolNames = [&](std::string_view agentModel) {
        const auto configuration = settings.path() / "llm.json";
        FileSystem::writeFileAtomically(configuration, AnyCodableValue(JsonObject {
            { "providers", JsonObject {
                { "gemini_native", JsonObject { { "provider", "remote" }, { "model", "gemini-3-flash-preview" }, { "url", "https://g.test/v1beta" },
                    { "apiType", "gemini_generate_content" }, { "apiKey", "k" } } },
                { "text_only", JsonObject { { "provider", "remote" }, { "model", agentModel }, { "url", "https://t.test/v1" },
                    { "apiType", "responses" }, { "apiKey", "k" } } },
            } },
            { "defaults", JsonObject { { "primary", "text_only" }, { "agent", "text_only" } } },
        }).serialized());
        CLIProcess tolvin;
        tolvin.setEnvironment("Tolvin_LLM_CONFIG_PATH", configuration.string());
        const auto run = tolvin.run({ "agent", "list-tools", "--json", "--project", board.path().string() });
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        std::set<std::string> names;
        const auto listed = AnyCodableValue::parse(run.standardOutput);
        for (const auto& tool : *(*listed["tools"]).arrayValue())
            names.insert(*tool["name"]->stringValue());
        return names;
    };
    // The provider is called "text_only" in both runs and keeps its API type, so the differing
    // answers must come from the model name.
    const auto blind = toolNames("plain-text-model");
    EXPECT_TRUE(blind.contains("analyze_image"));
    EXPECT_TRUE(blind.contains("generate_image"));
    EXPECT_TRUE(blind.contains("extract_web_style"));
    const auto seeing = toolNames("gemini-3-pro");
    EXPECT_FALSE(seeing.contains("analyze_image"));
    EXPECT_TRUE(seeing.contains("generate_image"));
}

} // namespace
} // namespace tolvin::testing
