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
    EXPECT_EQ(relative->percentEncodedQuery(), "");
}

TEST(UrlTest, RefusesTextThatIsNoReference)
{
    for (std::string_view text : { "http://a b.com/", "http://e.com/%zz", "http://e.com/é", " http://e.com", "http://e.com/a b", "ht tp://x" })
        EXPECT_FALSE(Url::parse(text)) << text;
}

TEST(UrlTest, QueryItemsDecodeAndKeepAbsentValuesApart)
{
    const auto url = Url::parse("/p?a=1&b&c=&%41=%2Fx+y&&d=e=f");
    const std::vector<Url::QueryItem> expected {
        { "a", "1" }, { "b", std::nullopt }, { "c", "" }, { "A", "/x+y" }, { "", std::nullopt }, { "d", "e=f" },
    };
    EXPECT_EQ(url->queryItems(), expected);
    EXPECT_EQ(url->percentEncodedQueryItems()->at(3).name, "%41");
    EXPECT_EQ(Url::parse("/p?")->queryItems(), std::vector<Url::QueryItem> {});
    EXPECT_FALSE(Url::parse("/p")->queryItems());

    auto edited = *Url::parse("http://e.com/p#f");
    edited.setQueryItems(std::vector<Url::QueryItem> { { "q", "a&b=c d+" }, { "flag", std::nullopt } });
    EXPECT_EQ(edited.string(), "http://e.com/p?q=a%26b%3Dc%20d%2B&flag#f");
    EXPECT_EQ(edited.queryItems()->front().value, "a&b=c d+");
    edited.setQueryItems(std::nullopt);
    EXPECT_EQ(edited.string(), "http://e.com/p#f");
}

TEST(UrlTest, ResolvesReferencesByTheRfcRules)
{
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

    const auto schemelessBase = *Url::parse("/blog/post");
    EXPECT_EQ(Url::resolve("img/a.png", schemelessBase)->string(), "/blog/img/a.png");
    EXPECT_EQ(Url::resolve("img/a.png", *Url::parse("//cdn.e.com/x/y"))->string(), "//cdn.e.com/x/img/a.png");
}

TEST(UrlTest, FileUrlsAndPaths)
{
    EXPECT_EQ(Url::parse("file:///tmp/a%20b.png")->filePath(), std::filesystem::path("/tmp/a b.png"));
    EXPECT_EQ(Url::parse("FILE://localhost/x")->filePath(), std::filesystem::path("/x"));
    EXPECT_FALSE(Url::parse("file://server/x")->filePath());
    EXPECT_FALSE(Url::parse("https://e.com/x")->filePath());
    EXPECT_FALSE(Url::parse("file:///bad%FF")->filePath());

    const Url url = Url::fromFilePath("/tmp/a b#?.png");
    EXPECT_EQ(url.string(), "file:///tmp/a%20b%23%3F.png");
    EXPECT_EQ(url.filePath(), std::filesystem::path("/tmp/a b#?.png"));
}

TEST(UrlTest, PercentCodingDetectsMalformedInput)
{
    EXPECT_EQ(Url::percentDecoded("a%2Fb%c3%a9"), "a/bé");
    for (std::string_view bad : { "%", "%2", "%zz", "%FF", "a%C3" })
        EXPECT_FALSE(Url::percentDecoded(bad)) << bad;
    EXPECT_EQ(Url::percentEncoded("a b/é~", Url::Component::path), "a%20b/%C3%A9~");
    EXPECT_EQ(Url::percentEncoded("a/b?c", Url::Component::unreserved), "a%2Fb%3Fc");
    EXPECT_EQ(Url::percentEncoded("a/b?c#", Url::Component::fragment), "a/b?c%23");
}

} // namespace
} // namespace tolvin
