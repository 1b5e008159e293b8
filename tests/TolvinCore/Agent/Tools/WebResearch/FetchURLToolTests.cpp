// `fetch_url` over a fake content fetcher: the character budget, the verdicts it passes
// on, the result's shape and its log line.
#include "WebResearchTestSupport.hpp"

#include "Agent/Tools/WebResearch/FetchURLTool.hpp"
#include "Platform/Log.hpp"
#include "support/GoldenFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

namespace tolvin::testing {
namespace {

// Canned page content is fed to FetchURLTool so that its clipping, refusals and logging can be
// checked without a network. A test fills content, calls fetch, which wraps the fake's callable in
// a new tool, and then inspects the result or the recorded urls. The callable holds a pointer to
// the fake, so the fake must outlive it, and a change to content takes effect on the next call.
// The callable also checks the capture target and timeout whenever it is invoked.
struct FakeFetcher {
    URLValidatedFetchContent content;
    std::vector<std::string> urls;

    FetchURLTool::ContentFetcher function()
    {
        return [this](std::string_view url, URLCaptureTarget target, double timeout, std::stop_token) {
            EXPECT_EQ(target, URLCaptureTarget::fetchURL);
            EXPECT_EQ(timeout, 12.0);
            urls.emplace_back(url);
            return content;
        };
    }
};

// Builds a page with a passing verdict. The images are listed out of alphabetical order so that
// sorting them would show up in a test.
URLValidatedFetchContent page(std::string text, std::optional<std::string> html = std::nullopt)
{
    return { .validation = { .isValid = true, .normalizedURL = "https://example.com/page", .httpStatus = 200, .message = "URL validated." },
        .text = std::move(text), .html = std::move(html), .images = { "https://example.com/b.png", "https://example.com/a.png" } };
}

AnyCodableValue fetch(FakeFetcher& fetcher, AnyCodableValue input)
{
    return FetchURLTool(fetcher.function()).run(input, AgentToolContext::forIsolatedCall(), {});
}

TEST(FetchURLTool, ClipsTextAndHTMLToTheCharacterBudget)
{
    // The budget defaults to 12000 and is clamped to 500 through 40000: 499 rises to 500, and
    // 40001 drops to 40000. Zero and negative values also become 500 instead of being refused.
    const struct {
        AnyCodableValue maxChars;
        size_t budget;
    } budgets[] = { { AnyCodableValue(), 12000 }, { 0, 500 }, { -5, 500 }, { 499, 500 }, { 500, 500 }, { 40001, 40000 }, { 1000000, 40000 } };
    // Longer than the largest budget, so text is cut in all rows. The letters take one byte each,
    // which lets size() count characters.
    FakeFetcher fetcher { page(std::string(50000, 'a')) };
    for (const auto& testCase : budgets) {
        JsonObject input { { "url", "https://example.com/page" } };
        // A null in the table means the key is left out altogether, which is how the default is
        // reached.
        if (!testCase.maxChars.isNull())
            input.set("max_chars", testCase.maxChars);
        const auto result = fetch(fetcher, input);
        EXPECT_EQ((*result["text"]).stringValue()->size(), testCase.budget);
        EXPECT_EQ(*result["truncated"], AnyCodableValue(true));
        EXPECT_EQ(*result["total_chars"], AnyCodableValue(50000));
    }

    // Characters are what a reader sees: a letter with a combining accent is one.
    std::string accented;
    for (int index = 0; index < 600; ++index)
        accented += "e\xCC\x81";
    fetcher.content = page(accented, "<p>" + std::string(900, 'h') + "</p>");
    const auto clipped = fetch(fetcher, JsonObject { { "url", "https://example.com/page" }, { "max_chars", 500 } });
    EXPECT_EQ(*clipped["total_chars"], AnyCodableValue(600));
    // Each visible character is one byte for the letter plus two for the accent, so 500 characters
    // take 1500 bytes. A cut by bytes or code points would give another size or split a pair.
    EXPECT_EQ((*clipped["text"]).stringValue()->size(), 500u * 3);
    EXPECT_EQ((*clipped["html"]).stringValue()->size(), 500u);

    // Text exactly at the budget is not truncated. The HTML is still cut from 800 to 500, so the
    // flag speaks for the text alone.
    fetcher.content = page(std::string(500, 'x'), std::string(800, 'h'));
    const auto exact = fetch(fetcher, JsonObject { { "url", "https://example.com/page" }, { "max_chars", 500 } });
    EXPECT_EQ(*exact["truncated"], AnyCodableValue(false));
    EXPECT_EQ(*exact["total_chars"], AnyCodableValue(500));
    EXPECT_EQ((*exact["html"]).stringValue()->size(), 500u);
    EXPECT_EQ(*exact["images"], AnyCodableValue(JsonArray { "https://example.com/b.png", "https://example.com/a.png" }));
}

TEST(FetchURLTool, PassesTheVerdictOnAndLeavesAbsentPartsOut)
{
    FakeFetcher fetcher { page("") };
    EXPECT_EQ(invalidPlanMessage([&] { fetch(fetcher, JsonObject { { "url", "  \n" } }); }), "fetch_url requires a valid url.");
    EXPECT_TRUE(fetcher.urls.empty());
    // An absent url fails while the input is decoded, with a different exception from the one for
    // a blank url.
    EXPECT_THROW(fetch(fetcher, JsonObject { { "max_chars", 5 } }), DecodingError);

    // For a failed verdict the tool passes on the fetcher's own message instead of wording one
    // itself.
    fetcher.content = { .validation = { .isValid = false, .httpStatus = 404, .errorCode = "url_http_error", .message = "URL returned HTTP status 404." } };
    EXPECT_EQ(invalidPlanMessage([&] { fetch(fetcher, JsonObject { { "url", " https://example.com/gone " } }); }), "URL returned HTTP status 404.");
    EXPECT_EQ(fetcher.urls.back(), "https://example.com/gone");

    // A passing verdict with empty text still counts as a failure, even though the page has
    // images.
    fetcher.content = page("");
    EXPECT_EQ(invalidPlanMessage([&] { fetch(fetcher, JsonObject { { "url", "https://example.com/empty" } }); }), "fetch_url could not retrieve content.");

    // With no normalized URL, the trimmed input address is reported instead. The text keeps its
    // spaces, so total_chars is 2 + 5 + 2 = 9, and the absent html gets no key.
    fetcher.content = { .validation = { .isValid = true, .message = "URL validated." }, .text = "  short  " };
    EXPECT_EQ(fetch(fetcher, JsonObject { { "url", " https://example.com/raw " } }),
        AnyCodableValue::parse(R"({"url":"https://example.com/raw","text":"  short  ","images":[],"truncated":false,"total_chars":9})"));
}

TEST(FetchURLTool, LogsOneLineWithTheAddressesQueryValuesHidden)
{
    const ScopedEnvironmentVariable level("TOLVIN_LOG", "info");
    std::vector<std::string> lines;
    // Declared after lines, so it is destroyed first and the sink never outlives the vector it
    // writes to.
    const ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    FakeFetcher fetcher { page("text") };
    fetch(fetcher, JsonObject { { "url", "https://example.com/a?token=secret&page=2" } });
    // Asserted, because the next checks index the first line.
    ASSERT_EQ(lines.size(), 1u);
    // The parameter names stay readable while both values are replaced, including the harmless
    // page number, so hiding does not depend on the name.
    EXPECT_NE(lines[0].find("[Tolvin][fetch_url] method=shadowWebview url=https://example.com/a?token=<redacted>&page=<redacted>"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("secret"), std::string::npos);
}

TEST(FetchURLTool, SpecMatchesItsGoldenFile)
{
    expectMatchesGolden(*FetchURLTool().spec().toJSON().jsonString(), "Agent/WebResearch/fetch_url.spec.json");
}

} // namespace
} // namespace tolvin::testing
