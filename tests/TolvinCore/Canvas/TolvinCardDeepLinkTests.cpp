#include "Canvas/TolvinCardDeepLink.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvin;

namespace {

const Uuid card = *Uuid::fromString("0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10");

// Throws on text that is no URL, so an empty result of parse() can only mean that the deep link
// itself was refused.
Url url(const std::string& text)
{
    auto parsed = Url::parse(text);
    if (!parsed)
        throw std::invalid_argument("not a URL: " + text);
    return *parsed;
}

std::optional<TolvinCardDeepLink> parse(const std::string& text)
{
    return TolvinCardDeepLink::parse(url(text));
}

TEST(TolvinCardDeepLink, BuildsAndParsesTheDocumentedLink)
{
    const std::string text = "tolvin://open?project=file:///srv/board/&card_id=0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10&zoom=1.5";
    const TolvinCardDeepLink link(url("file:///srv/board/"), card, 1.5);
    EXPECT_EQ(link.absoluteString(), text);
    EXPECT_EQ(TolvinCardDeepLink::urlString(url("file:///srv/board/"), card, 1.5), text);
    EXPECT_EQ(TolvinCardDeepLink::url(url("file:///srv/board/"), card, 1.5), link.url());
    const auto parsed = parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, link);
    // Equal links must hash alike, or a hashed container would not find a parsed link again.
    EXPECT_EQ(hashValue(*parsed), hashValue(link));
    EXPECT_EQ(parsed->absoluteString(), text);
}

TEST(TolvinCardDeepLink, WritesOnlyThePartsItHas)
{
    const auto project = url("file:///srv/board/");
    EXPECT_EQ(TolvinCardDeepLink::urlString(project), "tolvin://open?project=file:///srv/board/");
    EXPECT_EQ(TolvinCardDeepLink::urlString(project, std::nullopt, 2.0), "tolvin://open?project=file:///srv/board/&zoom=2");
    EXPECT_EQ(TolvinCardDeepLink::urlString(project, card), "tolvin://open?project=file:///srv/board/&card_id=0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10");
}

TEST(TolvinCardDeepLink, ZoomIsWrittenWithoutAPointlessFraction)
{
    // Small and large values take the exponent form: 0.00001 becomes 1e-05.
    const std::pair<double, const char*> cases[] = {
        { 1.0, "1" }, { 1.5, "1.5" }, { 0.25, "0.25" }, { 2.50, "2.5" }, { 100.0, "100" }, { 0.00001, "1e-05" }, { 2.0, "2" }, { 0.75, "0.75" },
        // "+" is escaped, so that form decoders do not read it as a space.
        { 1.5e16, "1.5e%2B16" },
    };
    for (const auto& [zoom, text] : cases) {
        const auto link = TolvinCardDeepLink::urlString(url("file:///b/"), std::nullopt, zoom);
        EXPECT_EQ(link, std::string("tolvin://open?project=file:///b/&zoom=") + text) << text;
        // Exact comparison of doubles is meant: the written text must carry enough digits to read
        // back as the same value.
        EXPECT_EQ(parse(link)->zoom(), zoom) << text;
    }
}

TEST(TolvinCardDeepLink, EscapesTheProjectTextAgain)
{
    // The URL turns %26 into a plain "&" but keeps %20. Writing it as a query value then escapes
    // "%" to %25 and "&" to %26, which gives my%2520board%26co. One decoding of the query returns
    // my%20board&co.
    const auto project = url("file:///srv/my%20board%26co/");
    const auto text = TolvinCardDeepLink::urlString(project, card);
    EXPECT_EQ(text, "tolvin://open?project=file:///srv/my%2520board%26co/&card_id=0F2B6C9E-3D41-4A7B-9C15-7E2D8A4B6F10");
    const auto parsed = parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->projectURL().string(), "file:///srv/my%20board&co/");
    // The path is decoded once more than the URL text, so %20 becomes a space here.
    EXPECT_EQ(parsed->projectURL().filePath(), std::filesystem::path("/srv/my board&co/"));
}

TEST(TolvinCardDeepLink, ParsingAcceptsWhatItShould)
{
    struct Case {
        const char* query;
        std::optional<Uuid> card;
        std::optional<double> zoom;
    };
    // Of a repeated name the first value counts: with zoom=0.5&zoom=0 the second would be refused
    // if it were read. Blank card_id and zoom values count as absent, blanks around a value are
    // trimmed, and names are case-sensitive, so Zoom=0 is ignored.
    const Case cases[] = {
        { "project=file:///srv/board/", std::nullopt, std::nullopt },
        { "project=%20file:///srv/board/%0A", std::nullopt, std::nullopt },
        { "project=file:///srv/board/&project=file:///elsewhere/", std::nullopt, std::nullopt },
        { "zoom=3&card_id=0f2b6c9e-3d41-4a7b-9c15-7e2d8a4b6f10&project=file:///srv/board/", card, 3 },
        { "project=file:///srv/board/&card_id=&zoom=", std::nullopt, std::nullopt },
        { "project=file:///srv/board/&card_id=%20%20&zoom=%20", std::nullopt, std::nullopt },
        { "project=file:///srv/board/&card_id&zoom", std::nullopt, std::nullopt },
        { "project=file:///srv/board/&zoom=%202%20", std::nullopt, 2 },
        { "project=file:///srv/board/&zoom=0.5&zoom=0", std::nullopt, 0.5 },
        { "project=file:///srv/board/&Zoom=0&CARD_ID=x", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        const auto link = parse(std::string("tolvin://open?") + c.query);
        ASSERT_TRUE(link) << c.query;
        EXPECT_EQ(link->projectURL().string(), "file:///srv/board/") << c.query;
        EXPECT_EQ(link->cardID(), c.card) << c.query;
        EXPECT_EQ(link->zoom(), c.zoom) << c.query;
    }
    // Scheme and host ignore case, unlike the query names; a path and a fragment after the host
    // are ignored.
    EXPECT_TRUE(parse("TOLVIN://Open?project=file:///srv/board/"));
    EXPECT_TRUE(parse("tolvin://open/some/path?project=file:///srv/board/#fragment"));
}

TEST(TolvinCardDeepLink, ParsingRefusesEverythingElse)
{
    // A card_id or zoom that is present but malformed refuses the whole link instead of being
    // dropped. A first `project` without a value is not replaced by a later good one. The value
    // 1e999 is too large for a double.
    const char* cases[] = {
        "tolvin://open",
        "tolvin://open?",
        "tolvin://open?Project=file:///srv/board/",
        "tolvin://open?project",
        "tolvin://open?project=",
        "tolvin://open?project=%20%20",
        "tolvin://open?project&project=file:///srv/board/",
        "tolvin://open?project=/srv/board/",
        "tolvin://open?project=https://example.com/board/",
        "tolvin://close?project=file:///srv/board/",
        "tolvin:open?project=file:///srv/board/",
        "tolvin:///?project=file:///srv/board/",
        "https://open?project=file:///srv/board/",
        "open?project=file:///srv/board/",
        "tolvin://open?project=file:///srv/board/&card_id=not-a-uuid",
        "tolvin://open?project=file:///srv/board/&card_id=0F2B6C9E3D414A7B9C157E2D8A4B6F10",
        "tolvin://open?project=file:///srv/board/&zoom=0",
        "tolvin://open?project=file:///srv/board/&zoom=-1.5",
        "tolvin://open?project=file:///srv/board/&zoom=big",
        "tolvin://open?project=file:///srv/board/&zoom=nan",
        "tolvin://open?project=file:///srv/board/&zoom=inf",
        "tolvin://open?project=file:///srv/board/&zoom=1e999",
        "tolvin://open?project=file:///srv/board/&zoom=2x",
    };
    for (const char* text : cases)
        EXPECT_FALSE(parse(text)) << text;
}

TEST(TolvinCardDeepLink, ProjectFoldersAreNormalised)
{
    const TemporaryDirectory temporary;
    // The temporary directory may itself lie behind a symlink. Resolving it first keeps that out
    // of the expected text.
    const auto root = FileSystem::resolvingSymlinks(temporary.path());
    std::filesystem::create_directories(root / "real" / "board");
    std::filesystem::create_directory_symlink(root / "real", root / "alias");
    const std::string expected = "file://" + (root / "real" / "board").string() + "/";

    // The spellings go through a symlink, through a folder x that was never created, and back out
    // of the symlink with "..".
    for (const std::string& given : { root.string() + "/alias/board/", root.string() + "/real/./x/../board/", root.string() + "/alias/../real/board/" }) {
        const TolvinCardDeepLink link(url("file://" + given));
        EXPECT_EQ(link.projectURL().string(), expected) << given;
        const auto parsed = TolvinCardDeepLink::parse(link.url());
        ASSERT_TRUE(parsed) << given;
        EXPECT_EQ(parsed->projectURL().string(), expected) << given;
        // Here the spelling reaches parse() untouched, which shows that parsing normalises too and
        // not only the constructor.
        const auto reparsed = parse("tolvin://open?project=file://" + given);
        ASSERT_TRUE(reparsed) << given;
        EXPECT_EQ(reparsed->projectURL().string(), expected) << given;
    }
    // The trailing slash is kept as given: without one in the input there is none in the result.
    EXPECT_EQ(TolvinCardDeepLink(url("file://" + root.string() + "/real/board")).projectURL().string(), "file://" + (root / "real" / "board").string());
}

} // namespace
