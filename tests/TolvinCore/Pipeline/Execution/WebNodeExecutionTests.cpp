/*
 * Drives the URL input node and the HTML parser node through execute() with rendering and
 * sanitising replaced by fakes, and compares complete outputs or error texts. A ScopedWebServices
 * object puts a set of service functions in place for the rest of its scope, so a test creates it
 * before the first execute() call that needs it. The URL tests follow an address from its template
 * text through the renderer into the JSON payload, and the parser tests start from such payload
 * JSON. The last test installs no services and so shows what the parser uses by default.
 */
#include "Data/Capture/HTMLSanitizer.hpp"
#include "Pipeline/Execution/ExecutableNode.hpp"
#include "Pipeline/InMemoryFileRegistry.hpp"
#include "Pipeline/PipelineError.hpp"
#include "TolvinCore/Pipeline/PipelineRunSupport.hpp"
#include "TolvinCore/Pipeline/PipelineTestSupport.hpp"
#include "Platform/Unicode.hpp"
#include "support/ErrorText.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::errorText;
using tolvin::testing::ScopedWebServices;
using tolvin::testing::testID;

namespace {

// Renders every address as a page that names it; records the addresses and time-outs.
struct FakeRenderer {
    std::vector<std::string> renderedURLs;
    std::vector<double> timeouts;

    PipelineWebServices services()
    {
        // The function keeps a pointer to this object, so the renderer has to outlive the services
        // made from it. The tests declare the renderer before their ScopedWebServices for that
        // reason, since locals are destroyed in reverse order.
        return { .renderPage = [this](const Url& url, std::chrono::duration<double> timeout) {
            renderedURLs.push_back(url.string());
            timeouts.push_back(timeout.count());
            // Only the address and title are filled in, which keeps the expected JSON down to url,
            // title and the images list.
            return NormalizedPayload { .url = url.string(), .title = "Page " + url.string() };
        } };
    }
};

URLInputNode urlNode(std::vector<std::string> urls)
{
    return { testID(1), "fetch", {}, std::move(urls) };
}

// Wraps the page in a body and pads its text with spaces, which the node trims.
SanitizedHTML fakeSanitize(std::string_view html)
{
    // The first member is the cleaned markup and the second the plain text, from which the parser
    // can make a summary.
    return { "<body>\n" + std::string(html) + "\n</body>", "  " + std::string(html) + "  " };
}

} // namespace

TEST(URLInputNodeRun, RendersTheResolvedAddressesInOrder)
{
    FakeRenderer renderer;
    const ScopedWebServices services(renderer.services());
    PipelineContext context;
    auto registry = std::make_shared<InMemoryFileRegistry>();
    // The registry entry fills {{files.host}} and the variable below fills {{var.slug}} in the
    // addresses.
    registry->set("host", "files.test");
    context.fileRegistry = registry;
    context.variables = { { "slug", NodeOutput::string("a") } };

    // With no addresses, or with nothing but blank ones, the node gives an empty output and does
    // not call the renderer.
    EXPECT_EQ(execute(urlNode({}), NodeOutput::empty(), context), NodeOutput::empty());
    EXPECT_EQ(execute(urlNode({ "  ", "\n" }), NodeOutput::empty(), context), NodeOutput::empty());
    EXPECT_TRUE(renderer.renderedURLs.empty());

    // The blank second entry is dropped and the first is trimmed and filled in, leaving one
    // address. One address gives a bare object, not an array of one. The string passed as the
    // node's input leaves no trace in the result.
    const auto single = execute(urlNode({ "  https://example.com/{{var.slug}} \n", "" }), NodeOutput::string("ignored"), context);
    EXPECT_EQ(single, NodeOutput::json(JsonObject { { "url", "https://example.com/a" }, { "title", "Page https://example.com/a" }, { "images", JsonArray {} } }));

    // Two entries give an array, and equal addresses are not merged: each one is rendered and has
    // its own element.
    const auto several = execute(urlNode({ "https://{{files.host}}/x", "https://{{files.host}}/x" }), NodeOutput::empty(), context);
    ASSERT_TRUE(several.jsonValue() && several.jsonValue()->isArray());
    EXPECT_EQ(several.jsonValue()->arrayValue()->size(), 2u);
    // The list covers every run above: one address from the single run and two from the double
    // run, with nothing added by the blank entries.
    EXPECT_EQ(renderer.renderedURLs, (std::vector<std::string> { "https://example.com/a", "https://files.test/x", "https://files.test/x" }));
    // The count is in seconds, so each page gets its own 18 seconds and the limit is not divided
    // among the addresses.
    EXPECT_EQ(renderer.timeouts, (std::vector<double> { 18, 18, 18 }));
}

TEST(URLInputNodeRun, FailuresEndTheNode)
{
    PipelineContext context;
    FakeRenderer renderer;
    const ScopedWebServices services(renderer.services());
    // The message quotes the address after trimming, and the check below shows that it was refused
    // before any rendering.
    EXPECT_EQ(errorText([&] { execute(urlNode({ " not a url " }), NodeOutput::empty(), context); }), "Invalid input: Invalid URL: not a url");
    EXPECT_TRUE(renderer.renderedURLs.empty());

    // This inner scope takes over from the recording renderer installed above until the test ends.
    const ScopedWebServices failing({ .renderPage = [](const Url&, std::chrono::duration<double>) -> NormalizedPayload {
        throw std::runtime_error("Navigation timeout");
    } });
    // The renderer's own message comes out without a prefix, and the failure ends the whole node
    // even though there are two addresses.
    EXPECT_EQ(errorText([&] { execute(urlNode({ "https://a.test", "https://b.test" }), NodeOutput::empty(), context); }), "Navigation timeout");
}

TEST(URLInputNodeRun, PayloadsKeepOnlyTheFieldsThatAreSet)
{
    // The payload mixes three situations: canonical is set but empty, title is not set at all, and
    // each image lacks some of its optional fields. An empty string must survive into the JSON,
    // while an unset field must leave no key behind.
    const ScopedWebServices services({ .renderPage = [](const Url&, std::chrono::duration<double>) {
        return NormalizedPayload {
            .url = "https://p.test/",
            .canonical = "",
            .html = "<p>x</p>",
            .images = { { .url = "https://p.test/a.png", .width = 300.0 }, { .url = "https://p.test/b.png", .height = 20.5, .alt = "b" } },
            .iconURL = "https://p.test/favicon.ico",
            .rawMeta = { { "og:title", "T" } },
        };
    } });
    PipelineContext context;
    const auto output = execute(urlNode({ "https://p.test/" }), NodeOutput::empty(), context);
    EXPECT_EQ(output, NodeOutput::json(JsonObject {
                          { "url", "https://p.test/" },
                          { "canonical", "" },
                          { "html", "<p>x</p>" },
                          { "iconURL", "https://p.test/favicon.ico" },
                          { "images", JsonArray { JsonObject { { "url", "https://p.test/a.png" }, { "width", 300.0 } },
                                          JsonObject { { "url", "https://p.test/b.png" }, { "height", 20.5 }, { "alt", "b" } } } },
                          { "rawMeta", JsonObject { { "og:title", "T" } } },
                      }));
}

TEST(HTMLParserNodeRun, CleansPayloadsAndFiltersImages)
{
    // Only the sanitiser is supplied, because the parser works on markup that is already in its
    // input and needs no renderer.
    const ScopedWebServices services({ .sanitizeHTML = fakeSanitize });
    PipelineContext context;
    const HTMLParserNode node { testID(1), "parse", {} };
    // The extra alt value shows that an image which passes the filter is handed on with its other
    // keys.
    const auto image = [](std::string url) { return AnyCodableValue(JsonObject { { "url", std::move(url) }, { "alt", "kept whole" } }); };
    // The fields cover the cleaning rules: a url that is not a string is dropped, an empty
    // siteName stays, an empty summary counts as missing, and rawMeta is not carried over. The
    // images mix addresses to keep with ones to refuse.
    const AnyCodableValue payload = JsonObject {
        { "url", 5 },
        { "title", "Title" },
        { "siteName", "" },
        { "summary", "" },
        { "html", std::string(300, 'w') },
        { "rawMeta", JsonObject { { "a", "b" } } },
        { "images", JsonArray {
            image("https://x.test/photo.PNG"),
            image("https://x.test/pic?fm=webp"),
            image("https://x.test/uploads/abc"),
            image("/images/a.jpg"),
            image("https://x.test/readme.txt"),
            image("ftp://x.test/images/a"),
            image("https://x.test/plain"),
            image("/images/noext"),
            JsonObject {},
            JsonObject { { "url", 1 } },
            "https://x.test/string.png",
        } },
    };
    const auto output = execute(node, NodeOutput::json(payload), context);
    // The 300 letters of text are trimmed of the fake's padding and cut to a summary of 260. The
    // images kept have an image extension in either case, a format in the query, or an uploads
    // path. The text file, the ftp address, the plain path, the relative path without an extension
    // and the entries without a usable url are gone.
    EXPECT_EQ(output, NodeOutput::json(JsonObject {
                          { "title", "Title" },
                          { "siteName", "" },
                          { "html", "<body>\n" + std::string(300, 'w') + "\n</body>" },
                          { "summary", std::string(260, 'w') },
                          { "images", JsonArray { image("https://x.test/photo.PNG"), image("https://x.test/pic?fm=webp"),
                                          image("https://x.test/uploads/abc"), image("/images/a.jpg") } },
                      }));

    // A summary that is not empty wins over one made from the text. Empty markup leaves no html
    // key, yet images is written as an empty list although the input had none.
    const auto kept = execute(node, NodeOutput::json(JsonObject { { "summary", "Own" }, { "html", "" } }), context);
    EXPECT_EQ(kept, NodeOutput::json(JsonObject { { "summary", "Own" }, { "images", JsonArray {} } }));
}

TEST(HTMLParserNodeRun, InputsOtherThanPayloadsFail)
{
    const ScopedWebServices services({ .sanitizeHTML = fakeSanitize });
    PipelineContext context;
    const HTMLParserNode node { testID(1), "parse", {} };
    const auto run = [&](NodeOutput input) { return errorText([&] { execute(node, input, context); }); };
    const std::string notJSON = "Invalid input: HTMLParser expects NormalizedPayload JSON from URL Input node";
    EXPECT_EQ(run(NodeOutput::empty()), "Invalid input: HTMLParser: No input connected. Connect a URL Input node.");
    // The kind of output is checked first, so a string output is refused even when its text is
    // JSON. JSON outputs get the other message, which applies when they hold no object to parse.
    EXPECT_EQ(run(NodeOutput::string("{}")), "Invalid input: HTMLParser expects NormalizedPayload from URL Input node");
    EXPECT_EQ(run(NodeOutput::array({})), "Invalid input: HTMLParser expects NormalizedPayload from URL Input node");
    EXPECT_EQ(run(NodeOutput::json("text")), notJSON);
    EXPECT_EQ(run(NodeOutput::json(JsonArray {})), notJSON);
    EXPECT_EQ(run(NodeOutput::json(JsonArray { 1, 2 })), notJSON);

    // Elements that are not objects are skipped as long as at least one object remains. The one
    // survivor still comes back inside an array, because the input was an array.
    const auto mixed = execute(node, NodeOutput::json(JsonArray { 1, JsonObject { { "url", "https://a.test" } } }), context);
    EXPECT_EQ(mixed, NodeOutput::json(JsonArray { JsonObject { { "url", "https://a.test" }, { "images", JsonArray {} } } }));

}

TEST(HTMLParserNodeRun, TheSystemSanitiserIsTheDefault)
{
    PipelineContext context;
    const std::string html = "<p>Hello <b>there</b></p><script>alert(1)</script><a href=\"https://l.test/\">link</a>";
    const auto output = execute(HTMLParserNode { testID(1), "parse", {} }, NodeOutput::json(JsonObject { { "html", html } }), context);
    // The expected value comes from the same sanitiser, so the test does not fix the exact markup
    // it produces. The search for a script tag at the end is the one check on its content.
    const auto expected = HTMLSanitizer::sanitize(html);
    EXPECT_EQ(*(*output.jsonValue())["html"], AnyCodableValue(expected.html));
    // The parser writes a summary only if the sanitised text has something left after trimming, so
    // the key's presence is compared with that condition.
    EXPECT_EQ(output.jsonValue()->objectValue()->contains("summary"), !unicode::trimmingWhitespace(expected.text).empty());
    EXPECT_EQ(expected.html.find("<script"), std::string::npos);
}
