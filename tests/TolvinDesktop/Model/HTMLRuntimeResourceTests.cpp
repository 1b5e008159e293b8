/*
 * Checks how the addresses of HTML card resources are read, written, judged in markup and finally
 * served from disk. The path tests call static functions of the handler and need no files, while
 * the last test builds a real folder with links and sends whole requests through serve. Tables
 * drive the larger tests, and a row that expects nullopt means refused when a URL is read, but
 * nothing to report when markup is checked.
 */
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"

#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

using Handler = HTMLCardAssetSchemeHandler;

// The served bytes and type, or the failure's text.
std::string served(Handler& handler, const std::string& url)
{
    // The result is a variant. The failure is tried first and returns early, so std::get below
    // throws and fails the test if neither alternative matches.
    auto result = handler.serve(url);
    if (const auto* failure = std::get_if<WebError>(&result)) {
        // Each failure must share this domain and code, which leaves the text as the only thing
        // that tells failures apart. EXPECT is needed because the ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_EQ(failure->domain(), "com.tolvin.desktop.htmlCardAssetScheme");
        EXPECT_EQ(failure->code(), 1);
        return std::string("error: ") + failure->what();
    }
    const auto& resource = std::get<PageResource>(result);
    return resource.mimeType + " " + resource.bytes;
}

} // namespace

TEST(HTMLRuntimeResourcePath, ReadsTheRelativePathOfResourceURLs)
{
    // The scheme matches in any case, but the host must be exactly "resources". Query and fragment
    // are dropped, as are a doubled leading slash and a trailing space. Escapes are decoded more
    // than once: "a%2520b.png" becomes "a%20b.png" and then "a b.png", whereas the "%" left over
    // from "100%25.png" starts no valid escape and stays. Dot segments, a drive letter and a
    // second leading "resources" are refused, and "c%3A" shows that this holds for the decoded
    // text too.
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases {
        { "tolvin-resource://resources/images/a.png", "images/a.png" },
        { "TOLVIN-RESOURCE://resources/a.png", "a.png" },
        { "tolvin-resource://Resources/a.png", std::nullopt },
        { "tolvin-resource://resources", std::nullopt },
        { "tolvin-resource://resources/", std::nullopt },
        { "tolvin-resource://resources/resources/a.png", std::nullopt },
        { "tolvin-resource://resources/RESOURCES/a.png", std::nullopt },
        { "tolvin-resource://resources/a/../b.png", std::nullopt },
        { "tolvin-resource://resources/./b.png", std::nullopt },
        { "tolvin-resource://resources/c:/b.png", std::nullopt },
        { "tolvin-resource://resources/c%3A/b.png", std::nullopt },
        { "tolvin-resource://resources/a%2Fb.png", "a/b.png" },
        { "tolvin-resource://resources/a%2520b.png", "a b.png" },
        { "tolvin-resource://resources/100%25.png", "100%.png" },
        { "tolvin-resource://resources/a.png%20", "a.png" },
        { "tolvin-resource://resources//a.png?v=2", "a.png" },
        { "tolvin-resource://resources/my%20photo.png#top", "my photo.png" },
        // A NUL would cut the path short where the file is opened.
        { "tolvin-resource://resources/a.png%00.txt", std::nullopt },
        { "https://resources/a.png", std::nullopt },
        { "resources/a.png", std::nullopt },
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(Handler::resourceRelativePath(url), expected) << url;

    // Escaping works on UTF-8 bytes, so é becomes the two escapes %C3%A9. The "#" has to be
    // escaped, or the rest of the name would be read as a fragment.
    EXPECT_EQ(Handler::canonicalResourceURLString("images/my photo#1é.png"), "tolvin-resource://resources/images/my%20photo%231%C3%A9.png");
    EXPECT_EQ(Handler::canonicalResourceURLString("a!$&'()*+,-.:=@_~b"), "tolvin-resource://resources/a!$&'()*+,-.:=@_~b");
}

TEST(HTMLRuntimeResourcePath, ReportsTheFirstNonCanonicalBoardReference)
{
    // Ends the messages for references that have no canonical spelling to offer. The others name
    // the exact URL to use instead.
    const std::string hint = "Use canonical tolvin-resource://resources/<percent-encoded-relative-path>.";
    // The first three rows pass: web addresses, data URLs, anchors, empty values and other
    // relative names are left alone, and so are unquoted attributes, srcset and style. A resource
    // URL that can be read but is spelled differently gets its canonical form suggested, as when
    // %c3%a9 turns into %C3%A9, while a raw space makes it invalid. With two bad references in one
    // text, only the first is named.
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases {
        { R"(<img src="tolvin-resource://resources/a.png"><a href='https://x.org/resources/a.png'>)", std::nullopt },
        { R"(<img src="photo.png"><img src="data:image/png;base64,AA"><a href="#top"></a><img src="">)", std::nullopt },
        { R"html(<img src=resources/a.png><img srcset="resources/a.png 2x"><div style="background:url(resources/a.png)">)html", std::nullopt },
        { R"(<img src="TOLVIN-RESOURCE://resources/a.png">)",
            "Non-canonical board-local asset URL 'TOLVIN-RESOURCE://resources/a.png'. Use 'tolvin-resource://resources/a.png'." },
        { R"(<img src="tolvin-resource://resources//a.png">)",
            "Non-canonical board-local asset URL 'tolvin-resource://resources//a.png'. Use 'tolvin-resource://resources/a.png'." },
        { R"(<img src="tolvin-resource://resources/a.png?v=2">)",
            "Non-canonical board-local asset URL 'tolvin-resource://resources/a.png?v=2'. Use 'tolvin-resource://resources/a.png'." },
        { R"(<img src="tolvin-resource://resources/%c3%a9.png">)",
            "Non-canonical board-local asset URL 'tolvin-resource://resources/%c3%a9.png'. Use 'tolvin-resource://resources/%C3%A9.png'." },
        { R"(<img src="tolvin-resource://resources/my photo.png">)",
            "Invalid board-local asset URL 'tolvin-resource://resources/my photo.png'. " + hint },
        { R"(<img data-src=" file:///tmp/a.png ">)", "Unsupported local HTML asset reference 'file:///tmp/a.png'. " + hint },
        { R"(<img src="/tmp/a.png">)", "Unsupported local HTML asset reference '/tmp/a.png'. " + hint },
        { R"(<img src="~/a.png">)", "Unsupported local HTML asset reference '~/a.png'. " + hint },
        { "<img src=\"./resources/a.png\"><img src=\"resources/b.png\">", "Unsupported local HTML asset reference './resources/a.png'. " + hint },
        { "<img\nSRC =\n'Resources/b.png'>", "Unsupported local HTML asset reference 'Resources/b.png'. " + hint },
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(Handler::validateCanonicalBoardResourceReferences(html), expected) << html;
}

TEST(HTMLRuntimeResourcePath, ChoosesMIMETypes)
{
    // The extension is passed without its dot and in any case.
    EXPECT_EQ(Handler::mimeType("PNG"), "image/png");
    EXPECT_EQ(Handler::mimeType("css"), "text/css");
    EXPECT_EQ(Handler::mimeType("svg"), "image/svg+xml");
    // Unknown and empty extensions share the generic binary type, so a type is returned even then.
    EXPECT_EQ(Handler::mimeType("qqzzyx"), "application/octet-stream");
    EXPECT_EQ(Handler::mimeType(""), "application/octet-stream");
    // Both names are in common use for JavaScript, so either one is accepted.
    const std::string script = Handler::mimeType("mjs");
    EXPECT_TRUE(script == "application/javascript" || script == "text/javascript") << script;
}

TEST(HTMLRuntimeResourceServing, ServesFilesBelowTheResourcesFolderOnly)
{
    const tolvin::testing::TestFolder root;
    // The project sits one level below the root, which leaves room for a file outside the project
    // as well as one inside it but above its resources.
    const fs::path project = root.path() / "project";
    root.write("project/resources/images/my photo.png", "PNG");
    root.write("project/resources/style.css", "p{}");
    root.write("project/resources/data.qqzzyx", "?");
    root.write("project/secret.txt", "secret");
    root.write("outside.txt", "outside");
    // A folder is no file, so a request for it must fail just like one for a missing name.
    fs::create_directories(project / "resources/empty");
    fs::create_symlink(root.path() / "outside.txt", project / "resources/out.txt");
    // A relative target is resolved from the folder that holds the link, so this one points at
    // project/secret.txt.
    fs::create_symlink("../secret.txt", project / "resources/up.txt");
    // Here the way out is a folder in the middle of the requested path, so looking at the last
    // component alone would miss it.
    fs::create_symlink(root.path(), project / "resources/everything");
    fs::create_symlink("style.css", project / "resources/alias.css");

    // Paths compare element by element, so the equality below holds only if the handler removes
    // the "." and the trailing slash.
    Handler handler(project / "." / "");
    EXPECT_EQ(handler.resourcesRoot(), project / "resources");
    // The texts show which check stopped a request. A ".." in the URL is refused as an invalid
    // path, while a link that leads out has a valid path and is noticed only once it is resolved
    // on disk.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "tolvin-resource://resources/images/my%20photo.png", "image/png PNG" },
        { "tolvin-resource://resources/style.css", "text/css p{}" },
        { "tolvin-resource://resources/data.qqzzyx", "application/octet-stream ?" },
        // A link that stays inside is followed.
        { "tolvin-resource://resources/alias.css", "text/css p{}" },
        { "tolvin-resource://resources/out.txt", "error: Resource path escapes resources root." },
        { "tolvin-resource://resources/up.txt", "error: Resource path escapes resources root." },
        { "tolvin-resource://resources/everything/outside.txt", "error: Resource path escapes resources root." },
        { "tolvin-resource://resources/empty", "error: Resource file not found." },
        { "tolvin-resource://resources/missing.png", "error: Resource file not found." },
        { "tolvin-resource://Resources/style.css", "error: Invalid resource path." },
        { "tolvin-resource://resources/../secret.txt", "error: Invalid resource path." },
        { "https://resources/style.css", "error: Unsupported URL scheme." },
        { "", "error: Missing request URL." },
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(served(handler, url), expected) << url;
}
