/*
 * Pins the rules that pick presentable images from a page and the URL helpers that clean and
 * resolve addresses. Most tests are tables of input and expected answer, with the input printed on
 * failure. The image rules build on one another: junk detection and the size limit filter
 * candidates, and a score based on area orders the rest. Junk is judged from the text of the
 * address, so the ranking test can use bare words in place of URLs.
 */
#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Model/URLTools.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(ImageHeuristicsTest, JunkTable)
{
    // Neighbouring rows mark where a rule stops. The word ads counts on its own but not inside
    // downloads. A name ending in .svg is junk in either case, yet hero.svg?v=2 passes because the
    // text no longer ends that way; icon.svg?v=2 is still caught by its word.
    const std::vector<std::pair<std::string_view, bool>> cases {
        { "https://e.com/img/bg.png", true },
        { "https://e.com/img/big-photo.jpg", false },
        { "https://e.com/media/company-logo-large.jpg", true },
        { "https://e.com/media/WebLogo.jpg", true },
        { "https://e.com/media/hero.jpg", false },
        { "https://e.com/static/icon.svg?v=2", true },
        { "https://e.com/static/hero.svg?v=2", false },
        { "https://e.com/static/hero.svg", true },
        { "https://e.com/static/HERO.SVG", true },
        { "https://e.com/p/1x1.gif", true },
        { "https://e.com/cookiebot/x.jpg", true },
        { "https://e.com/nav_arrow.png", true },
        { "https://e.com/canvas.png", false },
        { "https://e.com/downloads/photo.jpg", false },
        { "https://e.com/uploads/ads.jpg", true },
        // Text that is no URL is still judged by its words.
        { "not a url with logo", true },
        { "not a url", false },
    };
    for (const auto& [url, isJunk] : cases)
        EXPECT_EQ(ImageHeuristics::isProbablyJunk(url), isJunk) << url;
}

// A track path needs two matching parameters: action=conversion alone passes, but together with
// gclid it is junk, and action without a value does not count. Names and values ignore case, and
// the path is percent-decoded first, so %74rack reads as track.
TEST(ImageHeuristicsTest, TrackingEndpoints)
{
    // Paths and parameters without junk words, so only the tracking rule can fire.
    const std::vector<std::pair<std::string_view, bool>> cases {
        { "https://e.com/event/track?tag_version=2&user_session_id=1", true },
        { "https://e.com/event/track?GCLID=1&Advertiser_ID=2", true },
        { "https://e.com/event/track?gclid=1&action=Conversion", true },
        { "https://e.com/event/track?action=conversion", false },
        { "https://e.com/event/track?gclid=1&action", false },
        { "https://e.com/event/track", false },
        { "https://e.com/event/view?tag_version=2&user_session_id=1", false },
        { "https://e.com/event/%74rack?tag_version=2&user_session_id=1", true },
    };
    for (const auto& [url, isJunk] : cases)
        EXPECT_EQ(ImageHeuristics::isProbablyJunk(url), isJunk) << url;
}

TEST(ImageHeuristicsTest, IncompleteImageTransforms)
{
    // Pairs of resizing addresses, first without and then with the source picture. width=400/
    // carries nothing but options and is junk; adding photos/a.jpg names an image and makes it
    // acceptable.
    const std::vector<std::pair<std::string_view, bool>> cases {
        { "https://e.com/cdn-cgi/image/width=400/", true },
        { "https://e.com/cdn-cgi/image/width=400/photos/a.jpg", false },
        { "https://e.com/_next/image?w=640", true },
        { "https://e.com/_next/image?url=%2Fa.jpg&w=640", false },
        { "https://e.com/imgproxy/sig", true },
        { "https://e.com/imgproxy/sig/rs:fit:300/plain/a.jpg", false },
        { "https://e.com/unsafe/300x200", true },
        { "https://e.com/unsafe/300x200/e.com/a.jpg", false },
    };
    for (const auto& [url, isJunk] : cases)
        EXPECT_EQ(ImageHeuristics::isProbablyJunk(url), isJunk) << url;
}

TEST(ImageHeuristicsTest, TooSmallUsesStatedSidesThenTheUrlMarker)
{
    // Both sides must be known and below the limit. 150 by 120 is too small for 196, while 196 by
    // 10 passes because 196 is not below 196. A missing or zero side counts as unknown, which
    // never condemns an image.
    EXPECT_TRUE(ImageHeuristics::isTooSmall(150, 120, 196));
    EXPECT_FALSE(ImageHeuristics::isTooSmall(196, 10, 196));
    EXPECT_FALSE(ImageHeuristics::isTooSmall(150, std::nullopt, 196));
    EXPECT_FALSE(ImageHeuristics::isTooSmall(150, 0, 196));

    const auto image = [](std::string url, std::optional<double> w, std::optional<double> h) { return NormalizedImage { std::move(url), w, h, std::nullopt }; };
    // The marker can condemn an image whose stated sides pass: 800 by 600 is large enough, but
    // S-L140 says 140, which is below 196. Letter case does not matter.
    EXPECT_TRUE(ImageHeuristics::isTooSmall(image("https://i.e.com/images/g/x/S-L140.jpg", 800, 600), 196));
    EXPECT_FALSE(ImageHeuristics::isTooSmall(image("https://i.e.com/images/g/x/s-l1600.jpg", std::nullopt, std::nullopt), 196));
    EXPECT_FALSE(ImageHeuristics::isTooSmall(image("https://i.e.com/photo.jpg", std::nullopt, std::nullopt), 196));
    // Only the first marker counts, and it needs digits.
    EXPECT_FALSE(ImageHeuristics::isTooSmall(image("https://i.e.com/s-lx/s-l100.jpg", std::nullopt, std::nullopt), 196));
    // A marker of zero is treated as no size, just like a stated side of zero.
    EXPECT_FALSE(ImageHeuristics::isTooSmall(image("https://i.e.com/s-l0.jpg", std::nullopt, std::nullopt), 196));
}

TEST(ImageHeuristicsTest, Scores)
{
    EXPECT_EQ(ImageHeuristics::score(std::nullopt, std::nullopt, std::nullopt), 256000);
    // The score starts from the area and is halved for very long shapes: 1000 by 100 is 100000 and
    // scores 50000, whether the ratio is passed or left out. At ratio 2, 500 by 250 keeps its full
    // 125000.
    EXPECT_EQ(ImageHeuristics::score(1000, 100, 10), 50000);
    EXPECT_EQ(ImageHeuristics::score(1000, 100, std::nullopt), 50000);
    EXPECT_EQ(ImageHeuristics::score(500, 250, 2), 125000);
    EXPECT_EQ(ImageHeuristics::score(std::nullopt, std::nullopt, 1.5), 240000);
    // A stated zero side scores 0, whereas unknown sides get a middling default, so an image of
    // unknown size can outrank a small known one.
    EXPECT_EQ(ImageHeuristics::score(100, 0, std::nullopt), 0);
}

TEST(ImageHeuristicsTest, RankingDropsJunkPrefersLargeImagesAndIsStable)
{
    const auto image = [](std::string url, double w, double h) { return NormalizedImage { std::move(url), w, h, std::nullopt }; };
    const auto urls = [](const std::vector<NormalizedImage>& images) {
        std::vector<std::string> result;
        for (const auto& image : images)
            result.push_back(image.url);
        return result;
    };
    const std::vector<NormalizedImage> mixed { image("a100", 100, 100), image("site-logo", 900, 900), image("b800", 800, 600), image("c400", 400, 400) };
    // a100 is dropped because larger candidates exist, and site-logo goes despite its 900 by 900
    // size because junk is removed whatever its area.
    EXPECT_EQ(urls(ImageHeuristics::rankedDisplayCandidates(mixed)), (std::vector<std::string> { "b800", "c400" }));
    // When all candidates are small they are kept rather than leaving nothing, largest first:
    // 15000 before 10000.
    EXPECT_EQ(urls(ImageHeuristics::rankedDisplayCandidates({ image("a", 100, 100), image("b", 150, 100) })), (std::vector<std::string> { "b", "a" }));
    // Equal scores must keep page order, so the sort has to be stable.
    EXPECT_EQ(urls(ImageHeuristics::rankedDisplayCandidates({ image("first", 500, 500), image("second", 500, 500) })), (std::vector<std::string> { "first", "second" }));
    // Junk is not brought back when nothing else remains, unlike small images.
    EXPECT_TRUE(ImageHeuristics::rankedDisplayCandidates({ image("logo", 500, 500) }).empty());
    EXPECT_TRUE(ImageHeuristics::rankedDisplayCandidates({}).empty());
}

TEST(URLToolsTest, NormalizeDropsFragmentAndTrackingItemsOnly)
{
    // What is kept stays byte for byte: the case of scheme and host, %2F and the valueless a. An
    // emptied query loses its question mark too. Text that does not parse, even just for a leading
    // space, comes back untouched with its fragment.
    const std::vector<std::pair<std::string_view, std::string_view>> cases {
        { "https://e.com/p?utm_source=x&id=7#top", "https://e.com/p?id=7" },
        { "https://e.com/p?UTM_Medium=x", "https://e.com/p" },
        { "https://e.com/p?fbclid=1&GCLID=2&yclid=3&igshid=4&msclkid=5", "https://e.com/p?msclkid=5" },
        { "HTTPS://E.com/Path/?b=%2F&a", "HTTPS://E.com/Path/?b=%2F&a" },
        { "https://e.com/p?", "https://e.com/p" },
        { "https://e.com/p#", "https://e.com/p" },
        { "not a url#frag", "not a url#frag" },
        { " https://e.com/p#x", " https://e.com/p#x" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(URLTools::normalize(input), expected) << input;
}

TEST(URLToolsTest, ResolveKeepsAbsoluteUrlsAndResolvesTheRest)
{
    const Url page = *Url::parse("https://e.com/blog/post");
    EXPECT_EQ(URLTools::resolve("/img/a.png", page), "https://e.com/img/a.png");
    EXPECT_EQ(URLTools::resolve("a.png", page), "https://e.com/blog/a.png");
    EXPECT_EQ(URLTools::resolve("//cdn.e.com/a.png", page), "https://cdn.e.com/a.png");
    // An absolute address is returned as written; its ./ segment is not collapsed.
    EXPECT_EQ(URLTools::resolve("http://other.com/./x", page), "http://other.com/./x");
    EXPECT_EQ(URLTools::resolve("data:image/png;base64,AAAA", page), "data:image/png;base64,AAAA");
    EXPECT_FALSE(URLTools::resolve("a b.png", page));
    EXPECT_FALSE(URLTools::resolve("", page));
    // A base without a host is accepted and gives a result without a host.
    EXPECT_EQ(URLTools::resolve("a.png", *Url::parse("/blog/post")), "/blog/a.png");
}

} // namespace
} // namespace tolvin
