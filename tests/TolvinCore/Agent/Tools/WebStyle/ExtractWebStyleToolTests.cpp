// `extract_web_style` over a fake capture: input checks, capture failures, budgets and
// compaction, hydration and the golden response of a fixture page.
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"
#include "support/GoldenFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/stat.h>

namespace tolvin {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironmentVariable;

// Records what the tool asked of its capture and fetcher.
struct Calls {
    // Both fakes hold this lock while they write; the tests read the fields without it, once the
    // run has returned.
    std::mutex mutex;
    // Holds the address of each capture in call order, spelled as the tool passed it on, so its
    // size also tells whether a refused input got as far as a capture.
    std::vector<std::string> captured;
    // One inner list per fetch: the outer size counts the fetches, an inner size the addresses
    // asked for in one of them.
    std::vector<std::vector<std::string>> fetched;
    // The two limits are overwritten by each fetch, so they describe the latest one.
    double timeout = 0;
    int64_t maxBytes = 0;
};

// Sets the address, HTML and status alone. A screenshot or a computed style sample has to be added
// by the test, and a null status stands for a capture that reported none.
URLCaptureResult page(std::string html, std::optional<int> status = 200, std::string url = "https://site.test/")
{
    URLCaptureResult result;
    result.payload.url = std::move(url);
    result.payload.html = std::move(html);
    result.httpStatus = status;
    return result;
}

class ExtractWebStyleToolTest : public ::testing::Test {
protected:
    // The result and the stylesheets are copied into the fakes, so one tool gives the same answer
    // however often it runs. A null result plays a failed capture, an empty list a fetch that
    // brought nothing. Both fakes point back to the fixture through `this`, so a tool must not
    // outlive its test.
    ExtractWebStyleTool makeTool(std::optional<URLCaptureResult> result, std::vector<std::string> stylesheets = {})
    {
        return ExtractWebStyleTool(
            [this, result](const std::string& url, URLCaptureTarget target) {
                EXPECT_EQ(target, URLCaptureTarget::extractWebStyle);
                const std::lock_guard lock(calls.mutex);
                calls.captured.push_back(url);
                return result;
            },
            [this, stylesheets](const std::vector<std::string>& urls, double timeout, int64_t maxBytes) {
                const std::lock_guard lock(calls.mutex);
                calls.fetched.push_back(urls);
                calls.timeout = timeout;
                calls.maxBytes = maxBytes;
                return stylesheets;
            });
    }

    // Runs within one test share the fixture's context and so its run ID, which names the
    // screenshot folder.
    AnyCodableValue run(ExtractWebStyleTool& tool, AnyCodableValue input)
    {
        return tool.run(input, context, {});
    }

    // Returns the message so that the caller can compare the exact wording. Only AgentError is
    // caught; an exception of an unrelated type leaves the helper and fails the test by itself.
    std::string invalidPlanMessage(ExtractWebStyleTool& tool, AnyCodableValue input)
    {
        try {
            run(tool, std::move(input));
        } catch (const AgentError& error) {
            EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
            return error.message();
        }
        // Reached only when the run succeeded. The empty string returned next then fails the
        // caller's comparison too.
        ADD_FAILURE() << "no error";
        return {};
    }

    // Must stay declared before cacheHome, whose initializer reads this path. Members are
    // destroyed in reverse order, so the variable is given up before the directory is.
    TemporaryDirectory cache;
    ScopedEnvironmentVariable cacheHome { "XDG_CACHE_HOME", cache.path().string() };
    AgentToolContext context = AgentToolContext::forIsolatedCall();
    Calls calls;
};

TEST_F(ExtractWebStyleToolTest, NormalisesTheAddressOrRefusesIt)
{
    auto tool = makeTool(page("<style>a{color:#fff}</style>"));
    // White space around the address is cut off and a missing scheme becomes https. An address
    // that already has a scheme is passed on as typed, capitals included.
    run(tool, JsonObject { { "url", "  site.test/a/b \n" } });
    run(tool, JsonObject { { "url", "HTTP://Site.Test/X" } });
    EXPECT_EQ(calls.captured, (std::vector<std::string> { "https://site.test/a/b", "HTTP://Site.Test/X" }));

    // A wrong scheme and a blank address get the same message. They are refused before the
    // capture, which is why the count at the end of the test is still two.
    for (std::string_view url : { "ftp://site.test/", "", "   ", "mailto://x" })
        EXPECT_EQ(invalidPlanMessage(tool, JsonObject { { "url", url } }), "extract_web_style requires a valid http(s) url.") << url;
    // A missing url or a max_items of the wrong type fails earlier, while the input is decoded,
    // and so with another error type. The text "3" is not converted to a number.
    EXPECT_THROW(run(tool, JsonObject { { "max_items", 3 } }), DecodingError);
    EXPECT_THROW(run(tool, JsonObject { { "url", "https://x" }, { "max_items", "3" } }), DecodingError);
    EXPECT_EQ(calls.captured.size(), 2u);
}

TEST_F(ExtractWebStyleToolTest, FailsOnPagesItCannotReadAndWritesNoScreenshotThen)
{
    const std::string screenshot = "data:image/png;base64,iVBORw0KGgo=";
    auto missing = makeTool(std::nullopt);
    EXPECT_EQ(invalidPlanMessage(missing, JsonObject { { "url", "https://x.test" } }), "extract_web_style could not capture page content.");
    // These two statuses fail the run although the page has HTML. The statuses 500 and 403 further
    // down do not: their page is analysed and the status is reported.
    for (int status : { 404, 410 }) {
        auto gone = makeTool(page("<p>gone</p>", status));
        EXPECT_EQ(invalidPlanMessage(gone, JsonObject { { "url", "https://x.test" } }),
            "extract_web_style URL returned HTTP status " + std::to_string(status) + ".");
    }
    // HTML of nothing but white space counts as none. The screenshot is there to give the folder
    // check below its meaning: a tool that stored the picture before looking at the HTML would
    // leave a Tolvin folder behind.
    auto blank = page(" \n ");
    blank.screenshotDataURL = screenshot;
    auto empty = makeTool(blank);
    EXPECT_EQ(invalidPlanMessage(empty, JsonObject { { "url", "https://x.test" } }), "extract_web_style could not retrieve HTML for style extraction.");
    EXPECT_FALSE(fs::exists(cache.path() / "Tolvin"));

    for (int status : { 500, 403 }) {
        auto failing = makeTool(page("<p>x</p>", status));
        EXPECT_EQ(*run(failing, JsonObject { { "url", "https://x.test" } })["http_status"], AnyCodableValue(status));
    }
    // Without a status the key is left out of the response, not written as null.
    auto withoutStatus = makeTool(page("<p>x</p>", std::nullopt));
    EXPECT_FALSE(run(withoutStatus, JsonObject { { "url", "https://x.test" } }).objectValue()->contains("http_status"));
}

TEST_F(ExtractWebStyleToolTest, KeepsListsAndTextsWithinTheirBudgets)
{
    // Builds 30 rules, from `x{color:#100000;margin:1px}` to `x{color:#100029;margin:30px}`. Every
    // colour and margin is distinct, so a list shorter than 30 has been cut by a limit and not by
    // merging equal values.
    std::string css = "<style>";
    for (int index = 0; index < 30; ++index)
        css += "x{color:#" + std::to_string(100000 + index) + ";margin:" + std::to_string(index + 1) + "px}";
    auto tool = makeTool(page(css + "</style>"));
    const auto listSize = [&](AnyCodableValue input) {
        const auto result = run(tool, std::move(input));
        return (*(*(*result["tokens"])["palette"])["all"]).arrayValue()->size();
    };
    // max_items is held between 3 and 20, and null means the default of 8. The wide max_chars
    // keeps these three runs out of the compact pass, which shortens lists on its own.
    EXPECT_EQ(listSize(JsonObject { { "url", "https://x.test" }, { "max_items", 1 }, { "max_chars", 20000 } }), 3u);
    EXPECT_EQ(listSize(JsonObject { { "url", "https://x.test" }, { "max_items", 50 }, { "max_chars", 20000 } }), 20u);
    EXPECT_EQ(listSize(JsonObject { { "url", "https://x.test" }, { "max_items", nullptr }, { "max_chars", 20000 } }), 8u);

    // Over budget: one compact pass, marked truncated, with the first pass's length.
    const auto compact = run(tool, JsonObject { { "url", "https://x.test" }, { "max_items", 20 }, { "max_chars", 100 } });
    EXPECT_EQ(*compact["truncated"], AnyCodableValue(true));
    EXPECT_GT(*(*compact["total_chars"]).intValue(), 1200);
    // The compact pass overrides the max_items of 20 asked for: 30 different margins are
    // available, yet 4 are listed.
    EXPECT_EQ((*(*(*compact["tokens"])["spacing"])["values"]).arrayValue()->size(), 4u);
    // Both limits count graphemes, not bytes, so an ellipsis at a cut takes one place although it
    // is three bytes long in UTF-8.
    EXPECT_LE(unicode::graphemeCount(*(*compact["summary"]).stringValue()), 180u);
    EXPECT_LE(unicode::graphemeCount(*(*compact["css_snippet"]).stringValue()), 240u);

    // Within budget: the first pass, with its own length.
    const auto fitting = run(tool, JsonObject { { "url", "https://x.test" }, { "max_items", 3 } });
    EXPECT_EQ(*fitting["truncated"], AnyCodableValue(false));
    // The length is itself a field of the response, so it is measured while that field is still 0
    // and filled in afterwards. The test repeats this: it decodes the answer, sets the field back
    // to 0 and measures again.
    const auto response = ExtractWebStyleTool::Response::fromJSON(fitting);
    auto first = response;
    first.totalChars = 0;
    EXPECT_EQ(response.totalChars, ExtractWebStyleTool::encodedLength(first));
    EXPECT_LE(response.totalChars, 6000);
}

TEST_F(ExtractWebStyleToolTest, HydratesThinPagesFromTheirLinkedStylesheets)
{
    std::string links;
    for (int index = 0; index < 15; ++index)
        links += "<link rel=stylesheet href=/s" + std::to_string(index) + ".css>";
    // One inline declaration makes the page thin enough for its links to be fetched. This fetcher
    // returns nothing, so the response has to rest on that declaration alone.
    auto nothingFetched = makeTool(page(links + "<p style='color:#111'>x</p>"));
    const auto plain = run(nothingFetched, JsonObject { { "url", "https://site.test" } });
    const auto& coverage = *plain["coverage"];
    // The count covers all 15 links while the listed addresses stop at 12. The fetcher still gets
    // all 15, so the cut concerns the response only.
    EXPECT_EQ(*coverage["external_stylesheet_count"], AnyCodableValue(15));
    EXPECT_EQ((*coverage["external_stylesheet_urls"]).arrayValue()->size(), 12u);
    EXPECT_EQ(*coverage["hydrated_external_stylesheet_count"], AnyCodableValue(0));
    // An assertion, because the next lines index the first fetch and must not run when there was
    // none.
    ASSERT_EQ(calls.fetched.size(), 1u);
    EXPECT_EQ(calls.fetched[0].size(), 15u);
    EXPECT_EQ(calls.fetched[0][0], "https://site.test/s0.css");
    EXPECT_EQ(calls.timeout, 10.0);
    EXPECT_EQ(calls.maxBytes, 380000);
    EXPECT_EQ((*plain["limitations"]).arrayValue()->back(),
        AnyCodableValue("External stylesheets are linked, but linked CSS files are not inlined in captured HTML."));

    auto fetched = makeTool(page(links + "<p style='color:#111'>x</p>"), { "a{color:#222}", "b{color:#222;margin:4px}" });
    const auto hydrated = run(fetched, JsonObject { { "url", "https://site.test" } });
    EXPECT_EQ(*(*hydrated["coverage"])["hydrated_external_stylesheet_count"], AnyCodableValue(2));
    // One inline declaration, one from the first stylesheet and two from the second make 4. The
    // colour #222 occurs twice among them and therefore leads the palette before #111.
    EXPECT_EQ(*(*hydrated["coverage"])["declaration_count"], AnyCodableValue(4));
    EXPECT_EQ(*(*(*(*hydrated["tokens"])["palette"])["all"])[0], (JsonObject { { "value", "#222" }, { "count", 2 } }));
    EXPECT_EQ((*hydrated["limitations"]).arrayValue()->back(), AnyCodableValue("Fetched 2/15 linked stylesheet(s); remaining styles may be missing."));

    // A page without links is never hydrated.
    calls.fetched.clear();
    auto unlinked = makeTool(page("<p>x</p>"));
    run(unlinked, JsonObject { { "url", "https://site.test" } });
    EXPECT_TRUE(calls.fetched.empty());
}

TEST_F(ExtractWebStyleToolTest, AnswersWithTheCapturedAddressAndTheScreenshot)
{
    // The captured address is no valid URL and has to come back unchanged, query included. The
    // "site" in the image's file name therefore comes from the requested address.
    auto captured = page("<style>a{color:#fff}</style>", 200, "not a url?utm_source=x");
    captured.screenshotDataURL = "data:image/png;base64,iVBORw0KGgo=";
    auto tool = makeTool(captured);
    const auto result = run(tool, JsonObject { { "url", "https://site.test" } });
    EXPECT_EQ(*result["url"], AnyCodableValue("not a url?utm_source=x"));
    const fs::path folder = cache.path() / "Tolvin/tmp/tolvin/extract_web_style" / context.runID.lowercaseString();
    EXPECT_EQ(*result["screenshot"],
        (JsonObject { { "image_path", (folder / "extract-web-style-site.png").string() }, { "mime_type", "image/png" }, { "source", "webview_viewport" } }));
    // The file holds the bytes that the base64 part of the data address decodes to, not its text.
    EXPECT_EQ(FileSystem::readFile(folder / "extract-web-style-site.png"), std::string("\x89PNG\r\n\x1A\n", 8));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must be the owner's
    // alone. The folder two levels up is checked as well, since setting the mode on the innermost
    // one would not cover it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((cache.path() / "Tolvin/tmp/tolvin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ExtractWebStyleToolTest, DescribesItselfAsItsContractSays)
{
    const auto spec = makeTool(std::nullopt).spec();
    EXPECT_EQ(spec.name, "extract_web_style");
    EXPECT_EQ(spec.mediaOutputPaths, std::vector<std::string> { "screenshot.image_path" });
    EXPECT_EQ(spec.execution, AgentToolExecutionMode::parallel);
    EXPECT_EQ(*(*spec.inputSchema)["required"], (JsonArray { "url" }));
    const auto& output = *spec.outputSchema;
    EXPECT_EQ((*output["required"]).arrayValue()->size(), 13u);
    // The schema allows null here, although the tool leaves the key out when it has no status.
    EXPECT_EQ(*(*(*output["properties"])["http_status"])["type"], (JsonArray { "integer", "null" }));
    EXPECT_EQ(*(*(*(*output["properties"])["tokens"])["properties"])["motion"], (JsonObject {
        { "type", "object" },
        { "properties", JsonObject { { "durations", JsonObject { { "type", "array" }, { "items", ExtractWebStyleTool::valueCountSchema() } } },
                            { "easings", JsonObject { { "type", "array" }, { "items", ExtractWebStyleTool::valueCountSchema() } } } } },
        { "required", JsonArray { "durations", "easings" } },
    }));
    EXPECT_EQ(*(*(*ExtractWebStyleTool::semanticSchema()["properties"])["background_conflicts_with_histogram"])["type"], AnyCodableValue("boolean"));
}

TEST_F(ExtractWebStyleToolTest, AnswersAFixturePageAsRecorded)
{
    const auto html = FileSystem::readFile(testing::fixturePath("Agent/WebStyle/style-page.html"));
    // The captured address differs from the requested one by scheme, query and fragment, so the
    // recorded response also fixes how that address is reported.
    auto captured = page(html, 200, "https://studio.test/work?utm_medium=x#top");
    captured.computedStyleSnapshot = WebStyleComputedSnapshot::fromJSON(
        AnyCodableValue::parse(FileSystem::readFile(testing::fixturePath("Agent/WebStyle/style-page-sample.json"))));
    // Well covered: its two linked stylesheets are listed, not fetched.
    auto tool = makeTool(captured);
    const auto result = run(tool, JsonObject { { "url", "studio.test/work" } });
    // Compares the whole response, so a change to wording, order or a count anywhere in the
    // extraction shows up here and needs the recorded file to be looked at again.
    testing::expectMatchesGolden(*result.jsonString(), "Agent/WebStyle/style-page-response.json");
    EXPECT_TRUE(calls.fetched.empty());
}

TEST(ExtractWebStyleRecords, LeaveAbsentPartsOutAndRequireTheRest)
{
    EXPECT_EQ(ExtractWebStyleTool::Screenshot {}.toJSON(), AnyCodableValue(JsonObject {}));
    // The flag is the one part without an absent state, so it is written even when all else is
    // left out.
    EXPECT_EQ(ExtractWebStyleSemantic {}.toJSON(), (JsonObject { { "background_conflicts_with_histogram", false } }));
    auto response = ExtractWebStyleResponse { .url = "https://x" }.toJSON();
    EXPECT_FALSE(response.objectValue()->contains("http_status"));
    // An empty screenshot is still written, as an empty object, whereas a missing status is not
    // written at all.
    EXPECT_TRUE(response.objectValue()->contains("screenshot"));
    EXPECT_EQ(ExtractWebStyleResponse::fromJSON(response), ExtractWebStyleResponse { .url = "https://x" });
    // A record built in code starts with a default total_chars, but decoding does not fall back to
    // it: the key must be there.
    response.objectValue()->erase("total_chars");
    EXPECT_THROW(ExtractWebStyleResponse::fromJSON(response), DecodingError);
    EXPECT_EQ(ExtractWebStyleRequest::fromJSON(JsonObject { { "url", "x" }, { "max_items", nullptr } }), ExtractWebStyleRequest { .url = "x" });
}

TEST(WebStyleComputedSnapshotRecord, CodesItsCamelCaseFormStrictly)
{
    EXPECT_EQ(WebStyleComputedSnapshot {}.toJSON(),
        (JsonObject { { "declarations", JsonArray {} }, { "cssVariables", JsonArray {} }, { "semanticRoles", JsonArray {} }, { "sampledNodeCount", 0 } }));
    const auto decode = [](std::string_view json) { return WebStyleComputedSnapshot::fromJSON(AnyCodableValue::parse(json)); };
    // A null viewport width reads as absent, an unknown key is ignored, and a role needs no more
    // than its selector.
    EXPECT_EQ(decode(R"({"declarations":[],"cssVariables":[],"semanticRoles":[{"selector":"body"}],"sampledNodeCount":3,"viewportWidth":null,"x":1})")
                  .semanticRoles,
        std::vector<WebStyleComputedSnapshot::SemanticRole> { { .selector = "body" } });
    // In turn: a missing list, a role without a selector, a count given as text, and the keys in
    // snake case.
    for (std::string_view json : {
             R"({"declarations":[],"semanticRoles":[],"sampledNodeCount":0})",
             R"({"declarations":[],"cssVariables":[],"semanticRoles":[{}],"sampledNodeCount":0})",
             R"({"declarations":[{"property":"a","value":"b","count":"1"}],"cssVariables":[],"semanticRoles":[],"sampledNodeCount":0})",
             R"({"declarations":[],"css_variables":[],"semantic_roles":[],"sampled_node_count":0})",
         })
        EXPECT_THROW(decode(json), DecodingError) << json;
    // Equality takes the order of the declarations into account, not just which ones there are.
    const WebStyleComputedSnapshot a { .declarations = { { "a", "1", 1 }, { "b", "2", 1 } } };
    const WebStyleComputedSnapshot b { .declarations = { { "b", "2", 1 }, { "a", "1", 1 } } };
    EXPECT_NE(a, b);
}

} // namespace
} // namespace tolvin
