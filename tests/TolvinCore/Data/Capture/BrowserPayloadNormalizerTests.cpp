/*
 * Checks how a browser capture becomes a normalized page: its address, its texts, its icon and
 * above all which images it keeps. The tests build small HTML pages, pass them to
 * normalizedPayload and compare the image list, order included. Addresses in the capture's images
 * member act as hints and come ahead of the images found in the HTML. The list is then narrowed to
 * a family, meaning images whose addresses share a path or an identifier, picked by the hints or
 * by the subject of the page.
 */
#include "Data/Capture/BrowserPayloadNormalizer.hpp"

#include "CaptureTestSupport.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::imageURLs;

namespace {

// The size of 800 by 1000 is large enough for an image to be listed. The fallback test writes its
// 50 by 50 images by hand because they must not be.
std::string img(const std::string& src, const std::string& extra = "")
{
    return "<img src=\"" + src + "\" width=\"800\" height=\"1000\"" + (extra.empty() ? "" : " " + extra) + ">";
}

std::string page(const std::string& head, const std::string& body)
{
    return "<html><head>" + head + "</head><body>" + body + "</body></html>";
}

} // namespace

TEST(BrowserPayloadNormalizer, NothingWithoutHTMLOrAnAddress)
{
    const std::string html = page("", "<p>text</p>");
    // Both HTML and a usable address are needed. HTML of nothing but whitespace counts as missing,
    // and a second argument that is no address either can't stand in for the first.
    EXPECT_FALSE(BrowserPayloadNormalizer::normalizedPayload({ .url = "https://example.com/" }));
    EXPECT_FALSE(BrowserPayloadNormalizer::normalizedPayload({ .url = "https://example.com/", .html = " \n\t " }));
    EXPECT_FALSE(BrowserPayloadNormalizer::normalizedPayload({ .url = "not a url", .html = html }));
    EXPECT_FALSE(BrowserPayloadNormalizer::normalizedPayload({ .url = "", .html = html }));
    EXPECT_FALSE(BrowserPayloadNormalizer::normalizedPayload({ .url = "not a url", .html = html }, "also not one"));

    // The second argument takes over when the capture's own address is unusable. It is cleaned in
    // the same way: utm_source and the fragment go, id=1 stays.
    const auto payload = BrowserPayloadNormalizer::normalizedPayload({ .url = "not a url", .html = html },
        "https://example.com/p?utm_source=x&id=1#frag");
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->url, "https://example.com/p?id=1");
}

TEST(BrowserPayloadNormalizer, AssemblesThePageFromTheCapture)
{
    const BrowserIngestionPayload capture {
        .url = "https://shop.example.com/items/lamp?utm_campaign=c#reviews",
        .title = "Payload title is never used",
        .html = "\n  " + page(R"(<title>Desk Lamp</title><meta name="description" content="A lamp."><link rel="icon" href="/favicon.ico">)",
                          img("/img/lamp.jpg")) + "  \n",
        .selection = BrowserIngestionPayload::Selection { .text = "  picked words \n" },
    };
    const auto payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    // The campaign parameter and the fragment are gone. The head names neither a canonical address
    // nor a site, so the cleaned address and its host fill those members.
    EXPECT_EQ(payload->url, "https://shop.example.com/items/lamp");
    EXPECT_EQ(payload->canonical, "https://shop.example.com/items/lamp");
    EXPECT_EQ(payload->siteName, "shop.example.com");
    EXPECT_EQ(payload->title, "Desk Lamp");
    // The selected text, trimmed, comes before the description in the head.
    EXPECT_EQ(payload->summary, "picked words");
    // The HTML loses the whitespace around it and is otherwise kept as captured.
    EXPECT_EQ(payload->html, unicode::trimmingWhitespace(*capture.html));
    EXPECT_EQ(imageURLs(*payload), std::vector<std::string> { "https://shop.example.com/img/lamp.jpg" });
    EXPECT_EQ(payload->images[0].width, 800);
    // With no logo named in the page, its image is used, although the head offers an icon.
    EXPECT_EQ(payload->logoURL, "https://shop.example.com/img/lamp.jpg");
    EXPECT_EQ(payload->iconURL, "https://shop.example.com/favicon.ico");

    // A selection of blanks counts as none, so the summary falls back to the description.
    BrowserIngestionPayload blankSelection = capture;
    blankSelection.selection = BrowserIngestionPayload::Selection { .text = " " };
    EXPECT_EQ(BrowserPayloadNormalizer::normalizedPayload(blankSelection)->summary, "A lamp.");
}

TEST(BrowserPayloadNormalizer, KeepsEveryImageWithoutHintsOrSubject)
{
    // No hints, no title and a last path component without letters or digits: nothing
    // to narrow by, so the de-duplicated list stays as it is.
    const std::string body = img("https://a.example.com/x/y/1.jpg") + img("https://b.example.com/p/q/2.jpg") + img("https://a.example.com/x/y/1.jpg");
    const auto payload = BrowserPayloadNormalizer::normalizedPayload({ .url = "https://example.com/--/", .html = page("", body) });
    ASSERT_TRUE(payload);
    EXPECT_EQ(imageURLs(*payload), (std::vector<std::string> { "https://a.example.com/x/y/1.jpg", "https://b.example.com/p/q/2.jpg" }));
}

TEST(BrowserPayloadNormalizer, ASingleHintedImageWinsForItsFamily)
{
    // Numeric identifiers split families under one path; a year never does.
    const std::string body = img("https://cdn.example.com/models/123456/b.jpg") + img("https://cdn.example.com/models/654321/c.jpg")
        + img("https://cdn.example.com/models/2023/d.jpg") + img("https://cdn.example.com/models/123456/e.jpg");
    // The blank second entry is no hint, so a.jpg counts as a single one and decides the family.
    const BrowserIngestionPayload capture {
        .url = "https://agency.example.com/board",
        .html = page("", body),
        .images = std::vector<std::string> { "https://cdn.example.com/models/123456/a.jpg", " " },
    };
    const auto payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    // The identifier 123456 joins b.jpg and e.jpg to the hint. The image under 654321 belongs to
    // another family, and the one under 2023 doesn't share the identifier either.
    EXPECT_EQ(imageURLs(*payload), (std::vector<std::string> { "https://cdn.example.com/models/123456/a.jpg",
                                  "https://cdn.example.com/models/123456/b.jpg", "https://cdn.example.com/models/123456/e.jpg" }));
    // The hint is known by its address alone, so it has no width, unlike images read from a tag.
    EXPECT_EQ(payload->images[0].width, std::nullopt);
}

TEST(BrowserPayloadNormalizer, AYearIsNoEntityToken)
{
    // Both images share the year with the hint. If 2023 counted as an identifier, c.jpg would join
    // the family as well; instead the folder "photos" decides and b.jpg alone is added.
    const std::string body = img("https://cdn.example.com/2023/photos/b.jpg") + img("https://cdn.example.com/2023/other/c.jpg");
    const BrowserIngestionPayload capture {
        .url = "https://example.com/news",
        .html = page("", body),
        .images = std::vector<std::string> { "https://cdn.example.com/2023/photos/a.jpg" },
    };
    const auto payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    EXPECT_EQ(imageURLs(*payload), (std::vector<std::string> { "https://cdn.example.com/2023/photos/a.jpg", "https://cdn.example.com/2023/photos/b.jpg" }));
}

TEST(BrowserPayloadNormalizer, TheSubjectsFamilyWinsByItsSurroundings)
{
    // The title's leading name next to the portfolio images anchors their family; the
    // related strip below scores nothing.
    const std::string body = R"(<div class="portfolio">Jane Doe )" + img("https://img.example.com/jane/set/1.jpg")
        + img("https://img.example.com/jane/set/2.jpg") + "</div>" + R"(<div class="related">Others )"
        + img("https://img.example.com/others/set/3.jpg") + img("https://img.example.com/others/set/4.jpg") + "</div>";
    // There are no hints, so the subject has to decide. Both groups have the same host, image size
    // and folder depth; they differ in the first folder and in the text and class around them.
    const BrowserIngestionPayload capture {
        .url = "https://agency.example.com/talent/jane-doe",
        .html = page("<title>Jane Doe | Agency</title>", body),
    };
    const auto payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    EXPECT_EQ(imageURLs(*payload), (std::vector<std::string> { "https://img.example.com/jane/set/1.jpg", "https://img.example.com/jane/set/2.jpg" }));
}

TEST(BrowserPayloadNormalizer, FallsBackToHintedFamiliesWhenTheLeaderHasNoListedImage)
{
    // The anchored family's images are too small to be listed, so the hinted family is
    // kept instead, but only when enough of it is left.
    const std::string small = R"(<div class="portfolio">Jane Doe <img src="https://img.example.com/small/set/1.jpg" width="50" height="50">)"
                              R"(<img src="https://img.example.com/small/set/2.jpg" width="50" height="50"></div>)";
    // These two are large enough to be listed. The first belongs to the family of the hints set
    // below, the second to another.
    const std::string listed = img("https://cdn.example.com/h/set/3.jpg") + img("https://cdn.example.com/o/set/5.jpg");
    // Not const, because the hints are replaced twice below while the HTML stays the same.
    BrowserIngestionPayload capture {
        .url = "https://agency.example.com/talent/jane-doe",
        .html = page("<title>Jane Doe | Agency</title>", small + listed),
        .images = std::vector<std::string> { "https://cdn.example.com/h/set/1.jpg", "https://cdn.example.com/h/set/2.jpg" },
    };
    auto payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    // The hinted family has three listed images, the two hints and 3.jpg. That is enough to narrow
    // the list, so 5.jpg is dropped.
    EXPECT_EQ(imageURLs(*payload), (std::vector<std::string> { "https://cdn.example.com/h/set/1.jpg", "https://cdn.example.com/h/set/2.jpg",
                                  "https://cdn.example.com/h/set/3.jpg" }));

    // Two hints (one of them no address), one image of their families: fewer than two,
    // so the whole list stays.
    capture.images = std::vector<std::string> { "https://cdn.example.com/q/zz/9.jpg", "not an address" };
    payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    // The entry that is no address forms no family, which leaves 9.jpg as the one match where two
    // are needed. The four entries stay, that text among them.
    EXPECT_EQ(imageURLs(*payload), (std::vector<std::string> { "https://cdn.example.com/q/zz/9.jpg", "not an address",
                                  "https://cdn.example.com/h/set/3.jpg", "https://cdn.example.com/o/set/5.jpg" }));

    // One hint: one image of its family is enough.
    capture.images = std::vector<std::string> { "https://cdn.example.com/q/zz/9.jpg" };
    payload = BrowserPayloadNormalizer::normalizedPayload(capture);
    ASSERT_TRUE(payload);
    // With a single hint the number needed falls from two to one. The hint matches its own family,
    // so it remains alone and the page's own images are dropped.
    EXPECT_EQ(imageURLs(*payload), std::vector<std::string> { "https://cdn.example.com/q/zz/9.jpg" });
}
