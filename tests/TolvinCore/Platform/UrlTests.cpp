/*
 * Checks Url from parsing to rebuilding: components, query items, reference resolution, file
 * paths, percent coding and origins. Parsing keeps the text as written, and decoded values are
 * worked out on request, so an unedited URL prints back unchanged. Parts that are absent are kept
 * apart from parts that are present but empty.
 */
#include "Platform/Url.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(UrlTest, SplitsComponentsAndJoinsThemBackUnchanged)
{
    const auto url = Url::parse("HTTPS://user@Example.com:8080/a%20b/c?x=1&y#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "HTTPS");
    EXPECT_EQ(url->authority(), "user@Example.com:8080");
    // The host leaves out the user and the port, and its case is kept. The brackets of an IPv6
    // address stay with it.
    EXPECT_EQ(url->host(), "Example.com");
    EXPECT_EQ(url->percentEncodedPath(), "/a%20b/c");
    EXPECT_EQ(url->path(), "/a b/c");
    EXPECT_EQ(url->percentEncodedQuery(), "x=1&y");
    EXPECT_EQ(url->percentEncodedFragment(), "frag");
    EXPECT_EQ(url->string(), "HTTPS://user@Example.com:8080/a%20b/c?x=1&y#frag");

    EXPECT_EQ(Url::parse("http://[::1]:80/")->host(), "[::1]");
    const auto relative = Url::parse("../img/a.png?");
    ASSERT_TRUE(relative);
    EXPECT_FALSE(relative->scheme());
    EXPECT_FALSE(relative->authority());
    // The lone "?" gives a query that is present and empty, unlike a URL without one.
    EXPECT_EQ(relative->percentEncodedQuery(), "");
}

TEST(UrlTest, RefusesTextThatIsNoReference)
{
    // Parsing refuses such text and does not repair it: spaces, a "%" without two hex digits, and
    // raw characters beyond ASCII.
    for (std::string_view text : { "http://a b.com/", "http://e.com/%zz", "http://e.com/é", " http://e.com", "http://e.com/a b", "ht tp://x" })
        EXPECT_FALSE(Url::parse(text)) << text;
}

TEST(UrlTest, QueryItemsDecodeAndKeepAbsentValuesApart)
{
    // An item splits at its first "=", so "d=e=f" has the value "e=f". A plus sign stays a plus,
    // and the gap in "&&" counts as an item with an empty name and no value.
    const auto url = Url::parse("/p?a=1&b&c=&%41=%2Fx+y&&d=e=f");
    const std::vector<Url::QueryItem> expected {
        { "a", "1" }, { "b", std::nullopt }, { "c", "" }, { "A", "/x+y" }, { "", std::nullopt }, { "d", "e=f" },
    };
    EXPECT_EQ(url->queryItems(), expected);
    EXPECT_EQ(url->percentEncodedQueryItems()->at(3).name, "%41");
    // A "?" with nothing after it gives an empty list, while no "?" at all gives no list.
    EXPECT_EQ(Url::parse("/p?")->queryItems(), std::vector<Url::QueryItem> {});
    EXPECT_FALSE(Url::parse("/p")->queryItems());

    auto edited = *Url::parse("http://e.com/p#f");
    edited.setQueryItems(std::vector<Url::QueryItem> { { "q", "a&b=c d+" }, { "flag", std::nullopt } });
    // The plus is written as %2B, so that readers which take "+" for a space still get the right
    // value.
    EXPECT_EQ(edited.string(), "http://e.com/p?q=a%26b%3Dc%20d%2B&flag#f");
    EXPECT_EQ(edited.queryItems()->front().value, "a&b=c d+");
    // Passing no list removes the "?" as well, and the fragment survives both edits.
    edited.setQueryItems(std::nullopt);
    EXPECT_EQ(edited.string(), "http://e.com/p#f");
}

TEST(UrlTest, ResolvesReferencesByTheRfcRules)
{
    // The last segment, "d;p", is dropped before a relative path is joined. "../../g" climbs from
    // /b/c/ to the root, and the extra ".." in "../../../g" has nowhere further to go. A reference
    // with its own scheme comes back as it stands.
    const auto base = *Url::parse("http://a/b/c/d;p?q");
    const std::vector<std::pair<std::string_view, std::string_view>> cases {
        { "g", "http://a/b/c/g" }, { "./g", "http://a/b/c/g" }, { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" }, { "//g", "http://g" }, { "?y", "http://a/b/c/d;p?y" },
        { "#s", "http://a/b/c/d;p?q#s" }, { "../../g", "http://a/g" }, { "../../../g", "http://a/g" },
        { "https://x/./y", "https://x/./y" },
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(Url::resolve(reference, base)->string(), expected) << reference;
    EXPECT_FALSE(Url::resolve("a b", base));

    // A base without a scheme is allowed; the result then lacks one too, but keeps the authority
    // if the base has it.
    const auto schemelessBase = *Url::parse("/blog/post");
    EXPECT_EQ(Url::resolve("img/a.png", schemelessBase)->string(), "/blog/img/a.png");
    EXPECT_EQ(Url::resolve("img/a.png", *Url::parse("//cdn.e.com/x/y"))->string(), "//cdn.e.com/x/img/a.png");
}

TEST(UrlTest, FileUrlsAndPaths)
{
    EXPECT_EQ(Url::parse("file:///tmp/a%20b.png")->filePath(), std::filesystem::path("/tmp/a b.png"));
    EXPECT_EQ(Url::parse("FILE://localhost/x")->filePath(), std::filesystem::path("/x"));
    // An empty host or localhost means this machine. Another host has no local path, and neither
    // does a path whose decoded bytes are not UTF-8.
    EXPECT_FALSE(Url::parse("file://server/x")->filePath());
    EXPECT_FALSE(Url::parse("https://e.com/x")->filePath());
    EXPECT_FALSE(Url::parse("file:///bad%FF")->filePath());

    // "#" and "?" have to be encoded, or the rest of the file name would be read as a fragment or
    // a query.
    const Url url = Url::fromFilePath("/tmp/a b#?.png");
    EXPECT_EQ(url.string(), "file:///tmp/a%20b%23%3F.png");
    EXPECT_EQ(url.filePath(), std::filesystem::path("/tmp/a b#?.png"));
}

TEST(UrlTest, PercentCodingDetectsMalformedInput)
{
    EXPECT_EQ(Url::percentDecoded("a%2Fb%c3%a9"), "a/bé");
    // Decoding fails as a whole for a cut-off or non-hex escape, and also when the decoded bytes
    // are not valid UTF-8, as with the lone %C3.
    for (std::string_view bad : { "%", "%2", "%zz", "%FF", "a%C3" })
        EXPECT_FALSE(Url::percentDecoded(bad)) << bad;
    // The component decides what may stay: "/" is kept in a path and a fragment but encoded as
    // unreserved text, and "#" is encoded even in a fragment.
    EXPECT_EQ(Url::percentEncoded("a b/é~", Url::Component::path), "a%20b/%C3%A9~");
    EXPECT_EQ(Url::percentEncoded("a/b?c", Url::Component::unreserved), "a%2Fb%3Fc");
    EXPECT_EQ(Url::percentEncoded("a/b?c#", Url::Component::fragment), "a/b?c%23");
}

TEST(UrlTest, ServiceRequestsEncodeQueryValuesStrictlyAndPathSegmentsWhole)
{
    Url url = *Url::parse("https://api.example.com/res/v1/?old=1");
    url.appendPath("web/search");
    // Replaces the old query. Characters such as ":" and "/" are encoded too, though a query could
    // hold them as they are.
    url.setStrictlyEncodedQueryItems({ { "q", "c++ site:a.b/c?d=e&f#g" }, { "count", "5" }, { "flag", std::nullopt }, { "é", "~-._" } });
    EXPECT_EQ(url.string(), "https://api.example.com/res/v1/web/search?q=c%2B%2B%20site%3Aa.b%2Fc%3Fd%3De%26f%23g&count=5&flag&%C3%A9=~-._");
    EXPECT_EQ((*url.queryItems())[0].value, "c++ site:a.b/c?d=e&f#g");

    const struct {
        const char* base;
        const char* path;
        const char* expected;
    } joins[] = {
        { "https://h", "2/tweets", "https://h/2/tweets" },
        { "https://h/", "2/tweets", "https://h/2/tweets" },
        { "https://h/api", "/2/tweets", "https://h/api/2/tweets" },
        { "https://h/api//", "web/search", "https://h/api//web/search" },
    };
    for (const auto& join : joins) {
        Url joined = *Url::parse(join.base);
        joined.appendPath(join.path);
        EXPECT_EQ(joined.string(), join.expected) << join.base;
    }

    Url user = *Url::parse("https://api.x.com/2/users/by/username");
    // A segment is encoded whole, its slashes included, so "../a" stays one segment and cannot
    // climb out of the path.
    user.appendPathSegment("../a/b?c#d %");
    EXPECT_EQ(user.string(), "https://api.x.com/2/users/by/username/..%2Fa%2Fb%3Fc%23d%20%25");
}

TEST(UrlTest, OriginsCompareSchemeHostAndPortWithDefaultPorts)
{
    // Scheme and host are lowercased, the user is left out and the default port is filled in, so
    // equal origins compare equal as text.
    EXPECT_EQ(Url::parse("HTTPS://Api.Example.com/x?y")->origin(), "https://api.example.com:443");
    EXPECT_EQ(Url::parse("http://me:pw@h:8080/")->origin(), "http://h:8080");
    EXPECT_EQ(Url::parse("http://h/")->origin(), Url::parse("http://h:80/a")->origin());
    EXPECT_NE(Url::parse("http://127.0.0.1:1/")->origin(), Url::parse("http://127.0.0.1:2/")->origin());
    EXPECT_EQ(Url::parse("http://[::1]:9/")->port(), 9);
    // A relative reference and a file URL have no origin, so callers must handle an empty result.
    EXPECT_FALSE(Url::parse("/relative")->origin());
    EXPECT_FALSE(Url::parse("file:///tmp/x")->origin());
}

} // namespace
} // namespace tolvin
