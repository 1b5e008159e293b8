/*
 * Tests how a captured page becomes a research preview, and when that preview replaces the one
 * already held. Small payloads, built inline or from fixture pages, go through the extractor, and
 * the resulting fields are read back by key. A page qualifies by citation tags or LaTeX markup;
 * others yield no preview, and reconciling then keeps the current one. The last test covers the
 * scoring that decides between two previews.
 */
#include "Data/Capture/LinkPreviewMetadataExtractor.hpp"

#include "HtmlFixture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::htmlFixture;

namespace {

// This one tag is enough to make a page qualify as research, so tests put it in front of the
// markup they are really about.
const std::string citationHead = R"h(<meta name="citation_title" content="T">)h";

NormalizedPayload payload(std::string html, std::string url = "https://journal.example.com/articles/deep")
{
    return NormalizedPayload { .url = std::move(url), .html = std::move(html) };
}

// Looks in the fields first and then in the extras, so tests need not know where a key is stored.
// A missing key and a value that is not text both read as "<absent>", which lets one comparison
// also express absence.
std::string text(const LinkPreview& preview, const std::string& key)
{
    const PropertyValue* value = preview.field(key) ? preview.field(key) : preview.extra(key);
    return value && value->textValue() ? *value->textValue() : "<absent>";
}

// A missing key gives an empty list, so this helper cannot tell an absent list from one that is
// present but empty.
std::vector<std::string> list(const LinkPreview& preview, const std::string& key)
{
    const PropertyValue* value = preview.field(key) ? preview.field(key) : preview.extra(key);
    return value && value->listPayload() ? *value->listPayload() : std::vector<std::string> {};
}

// Title, address and values are fixed, so two of these previews differ only in what the scoring
// test varies: category, number of fields and number of extras.
LinkPreview previewScoring(LPCategory category, int fields, int extras = 0)
{
    LinkPreview preview { .title = "P", .url = "https://x.org", .category = category };
    for (int i = 0; i < fields; ++i)
        preview.fields["f" + std::to_string(i)] = PropertyValue::text("v");
    for (int i = 0; i < extras; ++i)
        preview.extras["e" + std::to_string(i)] = PropertyValue::text("v");
    return preview;
}

} // namespace

TEST(LinkPreviewMetadataExtractor, ResearchPaperWithCitationTags)
{
    // The payload address carries a tracking parameter and the canonical address does not. The
    // preview is expected to report the canonical one.
    NormalizedPayload page = payload(htmlFixture("research-paper.html"), "https://journal.example.com/articles/deep?utm_source=x");
    page.canonical = "https://journal.example.com/articles/deep";
    page.title = "Deep Things | Journal of Examples";
    page.iconURL = "https://journal.example.com/favicon.ico";
    // Only the third image should survive. The first is 150 by 150; the second is as large as the
    // third but has a logo address, so size alone does not decide. With both dropped, no
    // additional images remain.
    page.images = {
        { .url = "https://journal.example.com/fig-small.png", .width = 150, .height = 150 },
        { .url = "https://journal.example.com/site-logo.png", .width = 800, .height = 600 },
        { .url = "https://journal.example.com/fig1.png", .width = 800, .height = 600, .alt = "Figure 1" },
    };
    const auto preview = LinkPreviewMetadataExtractor::preview(page);
    ASSERT_TRUE(preview);
    // This is not the payload's title, "Deep Things | Journal of Examples", so the title found in
    // the HTML takes precedence.
    EXPECT_EQ(preview->title, "Deep Things in Shallow Water");
    EXPECT_EQ(preview->summary, "We study deep things in shallow water & report results.");
    EXPECT_EQ(preview->url, "https://journal.example.com/articles/deep");
    EXPECT_EQ(preview->category, LPCategory::research);
    EXPECT_EQ(preview->confidence, 0.9);
    EXPECT_EQ(preview->subtags, (std::vector<std::string> { "research", "paper" }));
    EXPECT_EQ(preview->contextTags, std::vector<std::string> { "academic" });
    EXPECT_EQ(preview->source, (LPSource { .domain = "journal.example.com", .favicon = "https://journal.example.com/favicon.ico" }));
    EXPECT_EQ(preview->image, (LPImage { .url = "https://journal.example.com/fig1.png", .width = 800, .height = 600, .alt = "Figure 1" }));
    EXPECT_TRUE(preview->additionalImages.empty());

    EXPECT_EQ(list(*preview, "authors"), (std::vector<std::string> { "Jane Doe", "Ravi Kumar" }));
    EXPECT_EQ(text(*preview, "journal"), "Journal of Examples");
    EXPECT_EQ(text(*preview, "published"), "2024/01/15");
    EXPECT_EQ(text(*preview, "doi"), "10.1234/jex.2024.001");
    EXPECT_EQ(text(*preview, "abstract"), "We study deep things in shallow water & report results.");
    EXPECT_EQ(text(*preview, "institution"), "<absent>");
    EXPECT_EQ(text(*preview, "arxiv_id"), "<absent>");
    EXPECT_EQ(text(*preview, "code_url"), "https://github.com/example/deep");
    // The second data link differs only by tracking and fragment; the section link
    // points at the page itself; mail links are no article links.
    EXPECT_EQ(list(*preview, "links"), (std::vector<std::string> { "https://github.com/example/deep",
                                           "https://data.example.org/set?utm_source=paper", "https://doi.org/10.9999/other" }));

    // Sanitised, never the raw page with its scripts.
    ASSERT_TRUE(preview->sanitizedHTML);
    // The sanitised text opens with the payload's title, although the preview itself shows the
    // title from the HTML.
    EXPECT_TRUE(preview->sanitizedHTML->starts_with("<body>\nDeep Things | Journal of Examples We study deep things"));
    EXPECT_EQ(preview->sanitizedHTML->find("script"), std::string::npos);
    EXPECT_EQ(preview->sanitizedHTML->find("evil"), std::string::npos);
}

TEST(LinkPreviewMetadataExtractor, LaTeXRenderedPaper)
{
    // No canonical address is set here, so the preview keeps the payload's own address and the
    // arXiv identifier is read from it, version suffix included.
    NormalizedPayload page = payload(htmlFixture("latex-paper.html"), "https://arxiv.org/html/2401.01234v2");
    page.title = "[2401.01234] A LaTeX Paper";
    const auto preview = LinkPreviewMetadataExtractor::preview(page);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title, "A LaTeX Paper");
    EXPECT_EQ(preview->summary, "We present a paper written in LaTeX and rendered as HTML.");
    EXPECT_EQ(preview->url, "https://arxiv.org/html/2401.01234v2");
    EXPECT_EQ(preview->source.siteName, "arXiv");
    // Names keep the case the page gives them: "jane doe" is not capitalised.
    EXPECT_EQ(list(*preview, "authors"), (std::vector<std::string> { "jane doe", "Li Wei" }));
    EXPECT_EQ(text(*preview, "institution"), "University of Examples");
    EXPECT_EQ(text(*preview, "arxiv_id"), "2401.01234v2");
    EXPECT_EQ(text(*preview, "paper_type"), "Preprint");
    EXPECT_EQ(text(*preview, "journal"), "arXiv");
    EXPECT_EQ(text(*preview, "published"), "<absent>");
    EXPECT_EQ(list(*preview, "links"), std::vector<std::string> { "https://example.org/software/tool" });
    // The same link serves as a general link and as the code link, so being chosen as code does
    // not take it out of the list. Its host is not a code hosting service, so other hosts can
    // qualify too.
    EXPECT_EQ(text(*preview, "code_url"), "https://example.org/software/tool");
}

TEST(LinkPreviewMetadataExtractor, OnlyResearchPagesQualify)
{
    EXPECT_FALSE(LinkPreviewMetadataExtractor::preview(payload(htmlFixture("article.html"))));
    EXPECT_FALSE(LinkPreviewMetadataExtractor::preview(payload(" \n ")));
    EXPECT_FALSE(LinkPreviewMetadataExtractor::preview(NormalizedPayload { .url = "https://x.org" }));
    // The name of the meta tag is matched without regard to case.
    EXPECT_TRUE(LinkPreviewMetadataExtractor::preview(payload(R"h(<meta name="Citation_Title" content="X">)h")));

    // Qualifying through the bibliography alone: the title falls back to the payload's,
    // then to the address.
    NormalizedPayload bibliography = payload(R"h(<div class="ltx_bibliography"></div>)h", "https://x.org/p");
    auto preview = LinkPreviewMetadataExtractor::preview(bibliography);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title, "https://x.org/p");
    // Summary, site name and fields stay empty when the page offers nothing for them. Only the
    // title has a fallback.
    EXPECT_FALSE(preview->summary);
    EXPECT_FALSE(preview->source.siteName);
    EXPECT_TRUE(preview->fields.empty());
    bibliography.title = "Payload title";
    EXPECT_EQ(LinkPreviewMetadataExtractor::preview(bibliography)->title, "Payload title");
}

TEST(LinkPreviewMetadataExtractor, FieldRules)
{
    // Authors: white space collapsed, case-insensitive duplicates dropped, first form wins.
    auto preview = LinkPreviewMetadataExtractor::preview(payload(
        R"h(<meta name="citation_author" content="Jane  Doe"><meta property="citation_author" name="x" content=" ">
            <div class="ltx_authors"><span class="ltx_personname">jane doe</span></div>)h"));
    EXPECT_EQ(list(*preview, "authors"), std::vector<std::string> { "Jane Doe" });

    // Builds 999 characters with a space at every index ending in 9, then a two-byte letter, for
    // 1000 characters in all. A cut at 900 ends on the space at index 899, and trimming it leaves
    // 899 characters. The summary's cut at 280 ends on the space at index 279 and leaves 279 in
    // the same way.
    std::string abstract1000;
    for (int i = 0; i < 999; ++i)
        abstract1000 += i % 10 == 9 ? ' ' : 'a';
    abstract1000 += "\u00e9";
    preview = LinkPreviewMetadataExtractor::preview(payload(citationHead + "<meta name=\"citation_abstract\" content=\"" + abstract1000 + "\">"));
    EXPECT_EQ(text(*preview, "abstract"), abstract1000.substr(0, 899));
    EXPECT_EQ(preview->summary, abstract1000.substr(0, 279));
    // Exactly 280 characters without a space come through whole, so the summary limit is
    // inclusive.
    const std::string abstract280(280, 'b');
    preview = LinkPreviewMetadataExtractor::preview(payload(citationHead + "<meta name=\"citation_abstract\" content=\"" + abstract280 + "\">"));
    EXPECT_EQ(preview->summary, abstract280);

    // In the first case the href is trimmed and loses its resolver prefix. In the second the first
    // DOI link has no "10." number, so its whole address is used and the valid link after it is
    // not tried. In the third the meta tag wins over the link.
    const std::vector<std::pair<std::string, std::string>> dois {
        { R"h(<a href=" https://doi.org/10.1000/xyz123 ">d</a>)h", "10.1000/xyz123" },
        { R"h(<a href="https://doi.org/abc">d</a><a href="https://doi.org/10.1/later">d</a>)h", "https://doi.org/abc" },
        { R"h(<meta name="citation_doi" content="10.5/meta"><a href="https://doi.org/10.1000/x">d</a>)h", "10.5/meta" },
    };
    for (const auto& [html, expected] : dois)
        EXPECT_EQ(text(*LinkPreviewMetadataExtractor::preview(payload(citationHead + html)), "doi"), expected) << html;
}

TEST(LinkPreviewMetadataExtractor, ArxivIdentifiers)
{
    struct Case {
        std::optional<std::string> canonical;
        std::string url;
        std::string expected;
    };
    // The canonical address is tried first, and the payload address only helps if that gives no
    // identifier, as in the last case. The older form with a subject prefix counts, and so does a
    // mirror on another host. "2401.123" has too few digits after the point and gives nothing.
    const std::vector<Case> cases {
        { "https://arxiv.org/abs/2401.01234v2", "https://x.org/", "2401.01234v2" },
        { std::nullopt, "https://mirror.example.org/pdf/hep-th/9901001", "hep-th/9901001" },
        { std::nullopt, "https://arxiv.org/abs/2401.123", "<absent>" },
        { "https://x.org/paper", "https://arxiv.org/abs/2312.00001", "2312.00001" },
    };
    for (const auto& [canonical, url, expected] : cases) {
        NormalizedPayload page = payload(citationHead, url);
        page.canonical = canonical;
        const auto preview = LinkPreviewMetadataExtractor::preview(page);
        EXPECT_EQ(text(*preview, "arxiv_id"), expected) << url;
        // The journal name follows from the identifier: with one found it is arXiv, without one it
        // is absent.
        EXPECT_EQ(text(*preview, "journal"), expected == "<absent>" ? "<absent>" : "arXiv") << url;
    }
}

TEST(LinkPreviewMetadataExtractor, LinksAndImagesAreBounded)
{
    // None of these three may appear in the result. The first resolves to the page itself, the
    // second is a script, and the third leads to a section through its fragment. The list must
    // therefore start at site1.
    std::string anchors = "<a href=\"/articles/deep#top\">self</a><a href=\"javascript:void(0)\">js</a><a href=\"/x/#sec\">s</a>";
    for (int i = 1; i <= 12; ++i)
        anchors += "<a href=\"https://site" + std::to_string(i) + ".example/\">l</a>";
    // As the thirteenth usable link this falls outside the list of 12, yet it is still found as
    // the code link. The search for code is thus not limited to the listed links, and a subdomain
    // of gitlab.com counts.
    anchors += "<a href=\"https://tools.gitlab.com/p\">code</a>";
    NormalizedPayload page = payload(citationHead + "<body>" + anchors + "</body>");
    // These images have no dimensions, and an unknown size does not rule an image out. Of the
    // seven, p1 becomes the main image, p2 to p6 the additional ones, and p7 is dropped.
    for (int i = 1; i <= 7; ++i)
        page.images.push_back({ .url = "https://img.example/p" + std::to_string(i) + ".jpg" });
    const auto preview = LinkPreviewMetadataExtractor::preview(page);
    ASSERT_TRUE(preview);
    const auto links = list(*preview, "links");
    ASSERT_EQ(links.size(), 12u);
    EXPECT_EQ(links.front(), "https://site1.example/");
    EXPECT_EQ(text(*preview, "code_url"), "https://tools.gitlab.com/p");
    EXPECT_EQ(preview->image->url, "https://img.example/p1.jpg");
    ASSERT_EQ(preview->additionalImages.size(), 5u);
    EXPECT_EQ(preview->additionalImages.back().url, "https://img.example/p6.jpg");
}

TEST(LinkPreviewMetadataExtractor, PreferringTheExtractedPreview)
{
    using C = LPCategory;
    struct Case {
        LinkPreview current;
        LinkPreview extracted;
        bool expected;
    };
    // The scores fit three points per field, one per extra and one for the research category: one
    // research field gives 3 + 1 = 4. A generic preview gives way to any higher research score, a
    // research one only to a clear lead: 5 against 3 is not enough, 6 against 3 is. The first and
    // last cases do not turn on points: an extracted preview that is not research is refused, and
    // a current article is kept.
    const std::vector<Case> cases {
        { previewScoring(C::generic, 0), previewScoring(C::generic, 5), false },
        { previewScoring(C::generic, 1), previewScoring(C::research, 1), true },   // 3 < 4
        { previewScoring(C::generic, 1, 1), previewScoring(C::research, 1), false }, // 4 = 4
        { previewScoring(C::research, 0, 2), previewScoring(C::research, 1, 1), false }, // 5 against 3
        { previewScoring(C::research, 0, 2), previewScoring(C::research, 1, 2), true },  // 6 against 3
        { previewScoring(C::article, 0), previewScoring(C::research, 5), false },
    };
    for (size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(LinkPreviewMetadataExtractor::shouldPreferExtractedPreview(cases[index].current, cases[index].extracted), cases[index].expected) << index;

    // With no fields, this current preview loses to any research extraction. It survives the
    // article page only because that page yields no preview at all.
    const LinkPreview current = previewScoring(C::generic, 0);
    const LinkPreview kept = LinkPreviewMetadataExtractor::reconciledPreview(current, payload(htmlFixture("article.html")));
    EXPECT_EQ(kept.toJSON(), current.toJSON());
    const LinkPreview replaced = LinkPreviewMetadataExtractor::reconciledPreview(current, payload(citationHead));
    EXPECT_EQ(replaced.category, C::research);
}
