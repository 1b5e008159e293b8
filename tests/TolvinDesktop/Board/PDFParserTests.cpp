// The PDF reader on PDFs the tests make (cairo-pdf for whole pages, qpdf for objects):
// summaries, page drawing (sizes, rotation, crop boxes), embedded images through their
// filters and colour spaces, the reader's rules, the parse_pdf tool's paths and
// arguments, and its files in the project's "resources" folder.
#include "BoardTestSupport.hpp"
#include "support/desktop/PDFFixtures.hpp"

#include "Model/Agent/Tools/WorkspaceParsePDFTool.hpp"
#include "Model/Services/PDF/PDFDocumentParser.hpp"
#include "Model/Services/PDF/PDFDocumentParserError.hpp"
#include "Model/Services/PDF/PDFDocumentRules.hpp"
#include "Model/Services/PDF/PDFImageCandidate.hpp"
#include "Model/Services/PDF/PDFImageEncoding.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentMutationOutcome.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ImageCodec.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The tests go through the shared parser, the same instance the import tests render with.
const PDFDocumentParser& parser() { return PDFDocumentParser::shared(); }

// The RGBA of one pixel of an encoded image.
std::array<uint8_t, 4> pixel(const RasterImage& image, uint32_t x, uint32_t y)
{
    // Rows run from the top, four bytes to a pixel: (100, 300) in an image 200 wide starts at byte
    // (300 × 200 + 100) × 4 = 240,400. y is widened before the multiplication so that it is not
    // done in 32 bits. x and y must lie inside the image.
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return { image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3] };
}

// Alpha is part of the comparison, so a transparent pixel does not pass as white or black.
constexpr std::array<uint8_t, 4> white { 255, 255, 255, 255 };
constexpr std::array<uint8_t, 4> black { 0, 0, 0, 255 };
constexpr std::array<uint8_t, 4> red { 255, 0, 0, 255 };

// A failed decode is recorded with EXPECT and yields an empty image, because the ASSERT macros
// return without a value and cannot be used in a function that returns one.
RasterImage decoded(const std::string& bytes)
{
    auto image = ImageCodec::decodeFirstFrame(bytes);
    EXPECT_TRUE(image.has_value());
    return image.value_or(RasterImage {});
}

// Turns an exception into its text so that a message can be compared in one line. If nothing is
// thrown, the placeholder text fails the comparison and shows up in the test's output as the
// reason.
std::string errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// A small JPEG: a 4 × 4 surface of one colour.
std::string jpegBytes(double r, double g, double b)
{
    // The context is destroyed before encoding, since the drawing is done by then, but the surface
    // must live until its pixels have been encoded. The bytes returned no longer depend on it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, r, g, b);
    cairo_paint(context);
    cairo_destroy(context);
    auto bytes = PDFImageEncoding::jpeg(surface);
    cairo_surface_destroy(surface);
    // A failed encoding becomes an empty string, which the caller has to check for before using it
    // as a JPEG.
    return bytes.value_or("");
}

// Fixture for tests that call the parser directly on files in a temporary folder, with no board
// model. PDFParserTool below covers the same reader through the agent's tool.
class PDFParserFiles : public ::testing::Test {
protected:
    // Joins the path without creating anything, so it also serves for files that are meant to be
    // missing.
    fs::path file(const std::string& name) const { return folder.path() / name; }

    // A one-page document whose page names `xObjects` in its own resources.
    fs::path pageWithImages(const std::string& name, const std::function<std::vector<std::pair<std::string, PDFObject>>(PDFDocumentBuilder&)>& make)
    {
        // `make` receives the builder that writes the file, because qpdf objects belong to the
        // document they were made in. It runs before page() because the page's resource dictionary
        // needs the finished objects.
        PDFDocumentBuilder builder;
        const auto xObjects = make(builder);
        builder.page(100, 100, "", { { "/Resources", builder.xObjectResources(xObjects) } });
        builder.write(file(name));
        return file(name);
    }

    // Extracts from all pages; a test that wants chosen pages calls the parser itself.
    PDFEmbeddedImageExtractionResult extract(const fs::path& path, std::optional<int64_t> maxImages = std::nullopt)
    {
        return parser().extractEmbeddedImages(path, std::nullopt, maxImages);
    }

    tolvin::testing::TestFolder folder;
};

TEST_F(PDFParserFiles, InspectionSummarisesTheFirstTwentyPagesWithTextLabelsAndAttributes)
{
    CairoDocument document;
    // Fifty pages are well over the twenty summarised without a limit, which leaves 30 to be
    // counted as omitted.
    for (int i = 0; i < 50; ++i)
        document.pages.push_back({});
    document.pages[0].lines = { "Hello", "world" };
    document.pages[2].width = 2000;
    document.pages[2].height = 1000;
    // Each entry tries one rule: the title is trimmed, the empty keyword between two commas is
    // dropped, and an author of blanks counts as none.
    document.metadata = { { CAIRO_PDF_METADATA_TITLE, "  Deck  " }, { CAIRO_PDF_METADATA_KEYWORDS, "pdf, parsing,, test " },
        { CAIRO_PDF_METADATA_AUTHOR, "   " } };
    writeCairoPDF(file("deck.pdf"), document);
    // Set after writing, as this edits the finished file. The keys are page indexes from zero, and
    // each range runs up to the next key. Index 1 has a prefix without a number, "  iv  ", which
    // is trimmed; index 2 counts in decimals from 3; index 6 has a blank prefix, so page 7 is
    // labelled "7".
    setPageLabels(file("deck.pdf"), "0 << /S /D >> 1 << /P (  iv  ) >> 2 << /S /D /St 3 >> 6 << /P ( ) >>");

    // "sub" does not exist in the folder, so the ".." has to be resolved from the path's text and
    // not by walking the directories.
    const auto summary = parser().inspect(folder.path() / "sub" / ".." / "deck.pdf", std::nullopt, true);
    EXPECT_EQ(summary.resolvedPath, file("deck.pdf").string());
    EXPECT_EQ(summary.fileName, "deck.pdf");
    EXPECT_EQ(summary.pageCount, 50);
    EXPECT_EQ(summary.returnedPageCount, 20);
    EXPECT_EQ(summary.omittedPageCount, 30);
    ASSERT_EQ(summary.pages.size(), 20u);
    // The two lines of the page are joined by a single blank.
    EXPECT_EQ(summary.pages[0].textSnippet, "Hello world");
    EXPECT_EQ(summary.pages[1].label, "iv");
    EXPECT_EQ(summary.pages[1].textSnippet, std::nullopt) << "a page without text has no snippet";
    EXPECT_EQ(summary.pages[2].label, "3");
    EXPECT_EQ(summary.pages[6].label, "7") << "a blank label is the page number";
    EXPECT_EQ(summary.pages[2].width, 2000);
    EXPECT_EQ(summary.pages[2].height, 1000);
    EXPECT_EQ(summary.title, "Deck");
    EXPECT_EQ(summary.author, std::nullopt);
    EXPECT_THAT(summary.keywords, ElementsAre("pdf", "parsing", "test"));
    // The summary must survive the trip through JSON unchanged, including the values that are
    // absent. These are left out of the object, as the next check shows for the author.
    EXPECT_EQ(PDFDocumentSummary::fromJSON(summary.toJSON()), summary);
    EXPECT_FALSE(summary.toJSON().objectValue()->contains("author"));

    // The parser accepts a limit of 0 and returns no pages, with all 50 counted as omitted. The
    // parse_pdf tool is stricter and refuses max_pages 0 before it gets here.
    const auto limited = parser().inspect(file("deck.pdf"), 0, false);
    EXPECT_EQ(limited.returnedPageCount, 0);
    EXPECT_EQ(limited.omittedPageCount, 50);
    // Page 1 does have text; its snippet is missing because the last argument switches text off.
    EXPECT_EQ(parser().inspect(file("deck.pdf"), 3, false).pages[0].textSnippet, std::nullopt);
}

TEST_F(PDFParserFiles, UnopenableFilesAreUnreadableAndAnEmptyDocumentSaysSo)
{
    writeCairoPDF(file("whole.pdf"), CairoDocument { { CairoPage {} } });
    const std::string whole = FileSystem::readFile(file("whole.pdf"));
    // The first 20 bytes still begin like a PDF but hold none of the objects or the
    // cross-reference table, so the file fails later than plain text does.
    folder.write("truncated.pdf", whole.substr(0, 20));
    folder.write("notes.pdf", "just some text, no PDF at all");
    PDFDocumentBuilder empty;
    // A document without pages can be opened. It gets a message of its own further down, unlike
    // the files that cannot be read at all.
    empty.write(file("empty.pdf"));

    // Damaged, foreign and missing files share one message, and inspecting and extracting report
    // it alike.
    for (const char* name : { "truncated.pdf", "notes.pdf", "missing.pdf" }) {
        const auto path = file(name);
        EXPECT_EQ(errorOf([&] { parser().inspect(path, std::nullopt, true); }), "Could not open PDF at " + path.string() + ".") << name;
        EXPECT_EQ(errorOf([&] { parser().extractEmbeddedImages(path, std::nullopt, std::nullopt); }), "Could not open PDF at " + path.string() + ".");
    }
    EXPECT_EQ(errorOf([&] { parser().renderAllPageImages(file("empty.pdf"), 512, PDFRenderedPageFormat::png); }),
        "PDF at " + file("empty.pdf").string() + " has no pages.");
    EXPECT_EQ(errorOf([&] { parser().extractEmbeddedImages(file("missing.pdf"), std::nullopt, 0); }),
        "max_images must be >= 1 when provided. Received 0.")
        << "the limit is checked before the file is opened";
}

TEST_F(PDFParserFiles, PagesRenderToTheLongestSideOnWhiteWithTheirBaseNames)
{
    // Page 1 is portrait and page 7 is twice as wide as high, so each side gets to be the longest
    // once. The blanks and brackets in the name are there for the base names below.
    writeCairoPDF(file("Q3 Report (final).pdf"), { { { 612, 792 }, {}, {}, {}, {}, {}, { 2000, 1000 } } });
    // One range of lower-case roman numerals from the first page on, which makes page 7 "vii".
    setPageLabels(file("Q3 Report (final).pdf"), "0 << /S /r >>");
    const auto portrait = parser().renderPageImage(file("Q3 Report (final).pdf"), 1, 1024, PDFRenderedPageFormat::png);
    // The longest side, 792, becomes 1024, and the width follows as 612 × 1024 / 792 = 791.27,
    // which ends up as 791.
    EXPECT_EQ(portrait.pixelWidth, 791);
    EXPECT_EQ(portrait.pixelHeight, 1024);
    EXPECT_EQ(portrait.sourceWidth, 612);
    // A blank and an opening bracket each become a hyphen, hence the double one, while the closing
    // bracket at the end is dropped. The page number is padded to three digits.
    EXPECT_EQ(portrait.suggestedBaseName, "Q3-Report--final-page-001");
    const RasterImage image = decoded(portrait.data);
    EXPECT_EQ(image.width, 791u);
    EXPECT_EQ(pixel(image, 5, 5), white) << "a page that draws nothing is opaque white";

    const auto landscape = parser().renderPageImage(file("Q3 Report (final).pdf"), 7, 300, PDFRenderedPageFormat::jpeg);
    // 2000 × 1000 scaled to a longest side of 300 gives a height of 150.
    EXPECT_EQ(landscape.pixelWidth, 300);
    EXPECT_EQ(landscape.pixelHeight, 150);
    EXPECT_EQ(landscape.label, "vii");
    EXPECT_EQ(landscape.suggestedBaseName, "Q3-Report--final-page-007");
    // These are the first bytes of a JPEG stream, so the format asked for is really what was
    // encoded.
    EXPECT_TRUE(landscape.data.starts_with("\xFF\xD8\xFF"));

    const auto path = file("Q3 Report (final).pdf");
    // 255 and 4097 lie just outside the permitted range on either side.
    EXPECT_EQ(errorOf([&] { parser().renderPageImage(path, 1, 255, PDFRenderedPageFormat::png); }),
        "longest_side_px must be between 256 and 4096. Received 255.");
    EXPECT_EQ(errorOf([&] { parser().renderPageImage(path, 8, 4097, PDFRenderedPageFormat::png); }),
        "Requested page 8 is out of range for a 7-page PDF.")
        << "the page is checked before the size";
    EXPECT_EQ(errorOf([&] { parser().renderAllPageImages(path, 4097, PDFRenderedPageFormat::png); }),
        "longest_side_px must be between 256 and 4096. Received 4097.");
    // 256 itself is still permitted, and each of the seven pages yields an image.
    EXPECT_EQ(parser().renderAllPageImages(path, 256, PDFRenderedPageFormat::png).size(), 7u);
}

// The left half of a 200 × 100 page red; the page turned by `rotation`.
fs::path turnedPage(PDFDocumentBuilder& builder, const fs::path& path, int rotation, const std::string& cropBox = "")
{
    std::map<std::string, PDFObject> entries { { "/Rotate", PDFObject::newInteger(rotation) } };
    if (!cropBox.empty())
        entries.emplace("/CropBox", builder.object(cropBox));
    // The page is stored lying down, 200 wide and 100 high, with the red square at the left.
    // /Rotate does not change these coordinates; it tells the reader how to show the page.
    builder.page(200, 100, "1 0 0 rg 0 0 100 100 re f", entries);
    builder.write(path);
    return path;
}

TEST_F(PDFParserFiles, TurnedPagesAreDrawnUprightWithTheirStoredSizes)
{
    PDFDocumentBuilder builder;
    const auto path = turnedPage(builder, file("turned.pdf"), 90);
    // Turned by 90 degrees, the page shows as 100 × 200, so a longest side of 400 makes it 200 ×
    // 400 pixels. The red half fills rows 0 to 199, with (100, 100) inside it and (100, 300) below
    // it.
    const auto page = parser().renderPageImage(path, 1, 400, PDFRenderedPageFormat::png);
    EXPECT_EQ(page.pixelWidth, 200);
    EXPECT_EQ(page.pixelHeight, 400);
    const RasterImage image = decoded(page.data);
    EXPECT_EQ(pixel(image, 100, 100), red) << "the page's left half is on top once turned clockwise";
    EXPECT_EQ(pixel(image, 100, 300), white);

    // A summary reports the size as stored, 200 × 100, and the rotation beside it. Whoever wants
    // the size as shown has to swap the sides for a quarter turn, as the rendering above does.
    const auto summary = parser().inspect(path, std::nullopt, false);
    EXPECT_EQ(summary.pages[0].width, 200);
    EXPECT_EQ(summary.pages[0].height, 100);
    EXPECT_EQ(summary.pages[0].rotation, 90);
}

TEST_F(PDFParserFiles, ACropBoxIsPlacedWhereItLiesInsideTheMediaBox)
{
    PDFDocumentBuilder builder;
    // The right half is visible; the page paints everything black.
    builder.page(200, 100, "0 0 0 rg 0 0 200 100 re f", { { "/CropBox", builder.object("[100 0 200 100]") } });
    builder.write(file("cropped.pdf"));
    const auto page = parser().renderPageImage(file("cropped.pdf"), 1, 400, PDFRenderedPageFormat::png);
    // The picture keeps the size of the whole media box, two pixels to a unit, instead of
    // shrinking to the crop box. The box starts at x = 100, which is pixel 200: pixel 100 falls
    // outside it and stays white, pixel 300 falls inside and is black.
    EXPECT_EQ(page.pixelWidth, 400);
    EXPECT_EQ(page.pixelHeight, 200);
    const RasterImage image = decoded(page.data);
    EXPECT_EQ(pixel(image, 100, 100), white) << "outside the crop box";
    EXPECT_EQ(pixel(image, 300, 100), black);
}

TEST_F(PDFParserFiles, ALogoOnTwoPagesIsOneImageWithTwoOccurrences)
{
    PDFDocumentBuilder builder;
    // Two pixels, red and blue. The length is given explicitly because the zero bytes would
    // otherwise end the string early.
    const auto logo = builder.image(2, 1, "/DeviceRGB", 8, std::string("\xFF\x00\x00\x00\x00\xFF", 6));
    const auto other = builder.image(1, 1, "/DeviceGray", 8, std::string("\x80", 1));
    builder.page(100, 100, "", { { "/Resources", builder.xObjectResources({ { "/Im0", logo } }) } });
    builder.page(100, 100, "", { { "/Resources", builder.xObjectResources({ { "/Im9", other } }) } });
    // Page 3 names the very object that page 1 uses, but under another name, so the two
    // occurrences differ in their paths.
    builder.page(100, 100, "", { { "/Resources", builder.xObjectResources({ { "/Logo", logo } }) } });
    builder.write(file("Q3 Report (final).pdf"));

    // The repeated 3 is dropped and the order asked for is kept: page 3 is searched first, then
    // page 1. Page 2 is not searched, which leaves its gray image out.
    const auto result = parser().extractEmbeddedImages(file("Q3 Report (final).pdf"), std::vector<int64_t> { 3, 1, 3 }, std::nullopt);
    EXPECT_EQ(result.pageCount, 3);
    EXPECT_EQ(result.occurrenceCount, 2);
    ASSERT_EQ(result.images.size(), 1u);
    const auto& image = result.images[0];
    // Occurrences stay in the order in which they were found, whereas pageNumbers() returns the
    // pages sorted.
    EXPECT_THAT(image.occurrences, ElementsAre(PDFEmbeddedImageOccurrence { 3, "page_003/Logo" }, PDFEmbeddedImageOccurrence { 1, "page_001/Im0" }));
    EXPECT_THAT(image.pageNumbers(), ElementsAre(1, 3));
    EXPECT_EQ(image.colorSpace, "DeviceRGB");
    // Raw samples are no image file by themselves, so they are decoded and written as a PNG.
    EXPECT_EQ(image.extractionMode, PDFEmbeddedImageExtractionMode::decodedPNG);
    EXPECT_EQ(image.suggestedBaseName, "Q3-Report--final-embedded-image-001");
    const RasterImage png = decoded(image.data);
    EXPECT_EQ(pixel(png, 0, 0), red);
    EXPECT_EQ(pixel(png, 1, 0), (std::array<uint8_t, 4> { 0, 0, 255, 255 }));

    // Without a page list the pages are searched in document order: the logo is found on page 1
    // and takes number 001, the gray pixel of page 2 takes 002, and page 3 adds an occurrence to
    // the logo.
    const auto all = parser().extractEmbeddedImages(file("Q3 Report (final).pdf"), std::nullopt, std::nullopt);
    ASSERT_EQ(all.images.size(), 2u);
    EXPECT_EQ(all.images[1].suggestedBaseName, "Q3-Report--final-embedded-image-002");
    // One page number out of range fails the whole call, although page 2 is valid.
    EXPECT_EQ(errorOf([&] { parser().extractEmbeddedImages(file("Q3 Report (final).pdf"), std::vector<int64_t> { 2, 0 }, std::nullopt); }),
        "Requested page 0 is out of range for a 3-page PDF.");
}

TEST_F(PDFParserFiles, TheImageLimitTruncatesAndRepeatsStillCount)
{
    // Each call makes a new object, and the sample is all that differs between them. Two calls
    // with the same value therefore give two objects with identical bytes.
    const auto gray = [](PDFDocumentBuilder& builder, char value) { return builder.image(1, 1, "/DeviceGray", 8, std::string(1, value)); };
    const auto distinct = pageWithImages("abc.pdf", [&](PDFDocumentBuilder& b) {
        return std::vector<std::pair<std::string, PDFObject>> { { "/A", gray(b, 1) }, { "/B", gray(b, 2) }, { "/C", gray(b, 3) } };
    });
    // The third image goes over the limit of two: it is left out and sets the truncated flag, but
    // its occurrence is still counted.
    const auto truncated = extract(distinct, 2);
    EXPECT_EQ(truncated.images.size(), 2u);
    EXPECT_TRUE(truncated.truncated);
    EXPECT_EQ(truncated.occurrenceCount, 3);

    const auto repeated = pageWithImages("aba.pdf", [&](PDFDocumentBuilder& b) {
        return std::vector<std::pair<std::string, PDFObject>> { { "/A", gray(b, 1) }, { "/B", gray(b, 2) }, { "/C", gray(b, 1) } };
    });
    // The limit counts distinct images, not objects. /C has the bytes of /A and joins it as a
    // second occurrence, so two images cover all three names and nothing is cut off.
    const auto merged = extract(repeated, 2);
    ASSERT_EQ(merged.images.size(), 2u);
    EXPECT_FALSE(merged.truncated);
    EXPECT_EQ(merged.occurrenceCount, 3);
    EXPECT_EQ(merged.images[0].occurrences.size(), 2u) << "byte-identical objects are one image";
}

TEST_F(PDFParserFiles, FormsAreWalkedOncePerPathAndASelfNamingFormEnds)
{
    const auto path = pageWithImages("form.pdf", [](PDFDocumentBuilder& b) {
        const auto image = b.image(1, 1, "/DeviceGray", 8, std::string(1, '\x40'));
        // The form has to exist before its own resources can name it. It is made first without
        // any, then entered as /Fm1 beside the image, and at last given that dictionary, which
        // closes the circle.
        auto form = b.stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>", "");
        auto resources = b.xObjectResources({ { "/Im0", image } });
        resources.getKey("/XObject").replaceKey("/Fm1", form);
        form.getDict().replaceKey("/Resources", resources);
        return std::vector<std::pair<std::string, PDFObject>> { { "/Fm1", form } };
    });
    const auto result = extract(path);
    ASSERT_EQ(result.images.size(), 1u);
    // The image is found once, inside the first entry into the form. A path such as
    // page_001/Fm1/Fm1/Im0 would mean that the walk had followed the form into itself.
    EXPECT_THAT(result.images[0].occurrences, ElementsAre(PDFEmbeddedImageOccurrence { 1, "page_001/Fm1/Im0" }));
}

// Repaired: the walk entered one level of recursion per nested form, with no limit, and
// copied the set of forms on its path at each: 20,000 nested forms crashed it. Forms that
// name the same forms over and over made a million paths of twenty levels of two, each
// preparing its images again (3.5 s for a 4 KB file). Forms nest 32 deep at most now, and
// once a page has entered 4096 forms a form is walked by one path only.
TEST_F(PDFParserFiles, FormsNestedDeepOrNamedOverAndOverAreWalkedInBoundedTime)
{
    // Makes a form whose resources name the given objects; both documents below nest such forms
    // from the inside out, each new form wrapping the last.
    const auto form = [](PDFDocumentBuilder& b, const std::vector<std::pair<std::string, PDFObject>>& inside) {
        auto made = b.stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>", "");
        made.getDict().replaceKey("/Resources", b.xObjectResources(inside));
        return made;
    };
    const auto deep = pageWithImages("deep.pdf", [&](PDFDocumentBuilder& b) {
        const auto far = b.image(1, 1, "/DeviceGray", 8, std::string(1, '\x10'));
        // This image lies on the page itself, next to the chain. Finding it shows that giving up
        // on the chain does not end the search of the page.
        const auto near = b.image(1, 1, "/DeviceGray", 8, std::string(1, '\x20'));
        PDFObject inner = form(b, { { "/Im0", far } });
        for (int level = 0; level < 5'000; ++level)
            inner = form(b, { { "/Fm", inner } });
        return std::vector<std::pair<std::string, PDFObject>> { { "/Fm", inner }, { "/Near", near } };
    });
    const auto deepResult = extract(deep);
    ASSERT_EQ(deepResult.images.size(), 1u) << "the image 5,000 forms down is out of reach";
    EXPECT_THAT(deepResult.images[0].occurrences, ElementsAre(PDFEmbeddedImageOccurrence { 1, "page_001/Near" }));

    const auto wide = pageWithImages("wide.pdf", [&](PDFDocumentBuilder& b) {
        PDFObject inner = form(b, { { "/Im0", b.image(1, 1, "/DeviceGray", 8, std::string(1, '\x30')) } });
        // Each level names the level below twice, so twenty levels lead to the innermost image by
        // 2^20, or 1,048,576, paths while the file holds just 21 forms.
        for (int level = 0; level < 20; ++level)
            inner = form(b, { { "/A", inner }, { "/B", inner } });
        return std::vector<std::pair<std::string, PDFObject>> { { "/Fm", inner } };
    });
    const auto wideResult = extract(wide);
    ASSERT_EQ(wideResult.images.size(), 1u);
    // The bounds are loose on purpose of the check: more than 20 shows that repeated forms still
    // count as occurrences, and the upper one lies far below the number of paths. The exact count
    // depends on where the walk stops following repeats.
    EXPECT_GT(wideResult.occurrenceCount, 20);
    EXPECT_LT(wideResult.occurrenceCount, 8192) << "not one per path of 2^20";
    // The first path follows /A at each of the twenty levels. It passes through 21 forms, which is
    // within the depth limit of 32, so the image is reached.
    EXPECT_EQ(wideResult.images[0].occurrences.front().resourcePath, "page_001/Fm/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/A/Im0");
}

TEST_F(PDFParserFiles, UnusableImageObjectsAreSkippedNeverReadPast)
{
    const auto path = pageWithImages("skipped.pdf", [](PDFDocumentBuilder& b) {
        // /Mask is a stencil and not a picture. /Short needs 2 bytes for each row of 9 one-bit
        // samples, 4 in all, and has 3. /Huge declares 6 × 2^60 bytes and holds 16. /ShortTable
        // promises colours 0 to 3, which take 12 bytes, and lists 3. /NoSpace has no colour space,
        // and /Fax holds two bytes that are no usable fax data.
        return std::vector<std::pair<std::string, PDFObject>> {
            { "/Mask", b.image(1, 1, "/DeviceGray", 1, std::string(1, '\0'), "/ImageMask true") },
            { "/SelfNamed", b.image(1, 1, "/CS0", 8, std::string(1, '\0')) },
            { "/Short", b.image(9, 2, "/DeviceGray", 1, std::string(3, '\0')) },
            { "/Huge", b.image(1 << 30, 1 << 30, "/DeviceRGB", 16, std::string(16, '\0')) },
            { "/ShortTable", b.image(1, 1, "[/Indexed /DeviceRGB 3 <FF0000>]", 8, std::string(1, '\0')) },
            { "/NoSpace", b.stream("<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 >>", std::string(1, '\0')) },
            { "/Fax", b.encodedStream("<< /Subtype /Image /Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 >>", "xx", "/CCITTFaxDecode") },
            { "/NotAnImage", b.stream("<< /Subtype /PS >>", "") },
        };
    });
    // Makes the page's /CS0 resource a name for itself, so looking up the colour space of
    // /SelfNamed would go round forever without a stop. The result goes into a second file, and
    // that is the one searched.
    rewriteFirstPageResource(path, file("skipped2.pdf"), "/ColorSpace", "<< /CS0 /CS0 >>");

    const auto result = extract(file("skipped2.pdf"));
    EXPECT_TRUE(result.images.empty());
    // Seven of the eight objects count as skipped. /NotAnImage has another subtype, so it does not
    // count as an image at all. Skipping leaves no occurrence and does not set the truncated flag,
    // which is about the limit.
    EXPECT_EQ(result.skippedCount, 7);
    EXPECT_EQ(result.occurrenceCount, 0);
    EXPECT_FALSE(result.truncated);
}

TEST_F(PDFParserFiles, SamplesDecodeThroughBitDepthsDecodeArraysAndColourSpaces)
{
    struct Case {
        std::string name;
        int width;
        std::string colorSpace;
        int bits;
        // Samples for both rows, as the test makes each image two rows high.
        std::string samples;
        std::string extra;
        std::string label;
        // The expected pixels from the left of the first row. It may be shorter than the image is
        // wide: /OneBit lists three of its nine.
        std::vector<std::array<uint8_t, 4>> row;
        // The colour space is [/ICCBased <stream with /N 3>] instead.
        bool icc = false;
    };
    // /OneBit starts with 0x80, binary 10000000, so one white pixel is followed by black ones.
    // /Decode [1 0] turns 0 into white and 255 into black, while an array of one number is ignored
    // and the samples keep their usual meaning. The /Indexed samples 0 and 1 pick the table's two
    // colours, FF0000 and 00FF00.
    const std::vector<Case> cases {
        // 9 one-bit samples take 2 bytes a row; the second row's bits must not be read as the first's.
        { "/OneBit", 9, "/DeviceGray", 1, std::string("\x80\x80\xFF\xFF", 4), "", "DeviceGray", { white, black, black } },
        { "/Inverted", 2, "/DeviceGray", 8, std::string("\x00\xFF\x00\xFF", 4), "/Decode [1 0]", "DeviceGray", { white, black } },
        { "/OneNumberDecode", 2, "/DeviceGray", 8, std::string("\x00\xFF\x00\xFF", 4), "/Decode [1]", "DeviceGray", { black, white } },
        { "/Indexed", 2, "[/Indexed /DeviceRGB 1 <FF000000FF00>]", 8, std::string("\x00\x01\x00\x01", 4), "", "Indexed(DeviceRGB)",
            { red, { 0, 255, 0, 255 } } },
        { "/Cmyk", 1, "/DeviceCMYK", 8, std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF", 8), "", "DeviceCMYK", { black } },
        { "/Separation", 1, "[/Separation /Spot /DeviceCMYK 0]", 8, std::string("\x00\xFF\xFF\x00\x00\xFF\xFF\x00", 8), "",
            "Separation(DeviceCMYK)", { red } },
        { "/Sixteen", 1, "/DeviceGray", 16, std::string("\xFF\xFF\xFF\xFF", 4), "", "DeviceGray", { white } },
        { "/ICC", 1, "/DeviceRGB", 8, std::string("\xFF\x00\x00\xFF\x00\x00", 6), "", "ICCBased(DeviceRGB)", { red }, true },
    };
    // The cases write the same file one after another, each replacing the last, so the name in the
    // messages is what tells them apart.
    for (const auto& c : cases) {
        const auto path = pageWithImages("samples.pdf", [&](PDFDocumentBuilder& b) {
            auto image = b.image(c.width, 2, c.colorSpace, c.bits, c.samples, c.extra);
            // A PDF stream has to be an object of its own and cannot be written inside the colour
            // space's text, so the array is put together here and replaces the one the image was
            // made with. The stream's content is no real profile; the expected red follows from
            // its three components being read as RGB.
            if (c.icc) {
                auto space = PDFObject::newArray();
                space.appendItem(b.object("/ICCBased"));
                space.appendItem(b.stream("<< /N 3 >>", "profile"));
                image.getDict().replaceKey("/ColorSpace", space);
            }
            return std::vector<std::pair<std::string, PDFObject>> { { c.name, image } };
        });
        const auto result = extract(path);
        ASSERT_EQ(result.images.size(), 1u) << c.name;
        EXPECT_EQ(result.images[0].colorSpace, c.label) << c.name;
        const RasterImage image = decoded(result.images[0].data);
        // The size is asserted before any pixel is read, because pixel() relies on coordinates
        // inside the image.
        ASSERT_EQ(image.width, static_cast<uint32_t>(c.width)) << c.name;
        ASSERT_EQ(image.height, 2u) << c.name;
        for (size_t x = 0; x < c.row.size(); ++x)
            EXPECT_EQ(pixel(image, static_cast<uint32_t>(x), 0), c.row[x]) << c.name << " x " << x;
    }
    // Nine one-bit samples fill 9 bits and are rounded up to 2 whole bytes.
    EXPECT_EQ(PDFSampleLayout({ 9, 1, 1, 1 }).bytesPerRow(), 2);
    // With 2^40 in both directions there is no usable size, and the layout says so with an empty
    // value instead of a number that has wrapped round.
    EXPECT_EQ(PDFSampleLayout({ int64_t { 1 } << 40, int64_t { 1 } << 40, 16, 4 }).bytesPerRow(), std::nullopt);
}

TEST_F(PDFParserFiles, JpegStreamsPassThroughUnchangedBehindOtherFilters)
{
    const std::string jpeg = jpegBytes(0, 0.5, 1);
    // jpegBytes() returns an empty string when encoding fails, and comparing with that further
    // down would prove nothing.
    ASSERT_FALSE(jpeg.empty());
    PDFDocumentBuilder builder;
    // Both streams are stored already encoded. The first names a colour space that its page does
    // not define. The second holds the same JPEG compressed once more, and its filters are undone
    // from left to right: Flate first, which leaves the JPEG.
    auto plain = builder.encodedStream("<< /Subtype /Image /Width 4 /Height 4 /ColorSpace /Missing /BitsPerComponent 8 >>", jpeg, "/DCTDecode");
    auto behindFlate = builder.encodedStream("<< /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", deflated(jpeg),
        "[/FlateDecode /DCTDecode]");
    builder.page(100, 100, "", { { "/Resources", builder.xObjectResources({ { "/A", plain } }) } });
    builder.page(100, 100, "", { { "/Resources", builder.xObjectResources({ { "/B", behindFlate } }) } });
    builder.write(file("jpeg.pdf"));

    // Page 2 is searched by itself first, because in the whole document its image merges into that
    // of page 1 and its own filters and colour space no longer show.
    const auto second = parser().extractEmbeddedImages(file("jpeg.pdf"), std::vector<int64_t> { 2 }, std::nullopt);
    ASSERT_EQ(second.images.size(), 1u);
    // Only the Flate layer is taken off. The JPEG comes out byte for byte, without being decoded
    // and compressed again.
    EXPECT_EQ(second.images[0].data, jpeg);
    EXPECT_THAT(second.images[0].filterNames, ElementsAre("FlateDecode", "DCTDecode"));
    EXPECT_EQ(second.images[0].colorSpace, "DeviceRGB");

    const auto result = extract(file("jpeg.pdf"));
    ASSERT_EQ(result.images.size(), 1u) << "the same JPEG behind Flate is the same image";
    EXPECT_EQ(result.images[0].occurrences.size(), 2u);
    const auto& image = result.images[0];
    EXPECT_EQ(image.data, jpeg);
    EXPECT_EQ(image.format, PDFEmbeddedImageFileFormat::jpeg);
    EXPECT_EQ(image.sourceDataFormat, PDFEmbeddedImageSourceFormat::jpeg);
    EXPECT_EQ(image.extractionMode, PDFEmbeddedImageExtractionMode::copiedOriginal);
    // The merged image keeps the description of the occurrence found first, which is page 1: one
    // filter and no colour space, although page 2 names DeviceRGB.
    EXPECT_THAT(image.filterNames, ElementsAre("DCTDecode"));
    EXPECT_EQ(image.colorSpace, std::nullopt) << "an unresolvable colour space only leaves the label out";
}

TEST(PDFParserRules, SnippetsKeywordsLabelsPagesAndNames)
{
    // Runs of blanks and line breaks shrink to one blank and the ends are trimmed. The next check
    // counts the paragraph separator U+2029 as white space too, so nothing is left of that text.
    EXPECT_EQ(PDFDocumentRules::normalizedTextSnippet(" Hello \n\n world "), "Hello world");
    EXPECT_EQ(PDFDocumentRules::normalizedTextSnippet(" \n\t\u2029 "), std::nullopt);
    // Text over 220 characters is cut there and gets an ellipsis on top, 221 characters in all;
    // text of exactly 220 stays as it is.
    EXPECT_EQ(PDFDocumentRules::normalizedTextSnippet(std::string(300, 'a')), std::string(220, 'a') + "\u2026");
    EXPECT_EQ(PDFDocumentRules::normalizedTextSnippet(std::string(220, 'a')), std::string(220, 'a'));
    EXPECT_THAT(PDFDocumentRules::keywords("pdf, parsing,, test "), ElementsAre("pdf", "parsing", "test"));
    // A label of white space alone gives way to the page number.
    EXPECT_EQ(PDFDocumentRules::pageDisplayLabel(" \n", 7), "7");

    // No list means every page, while an empty list means none, so the two must not be confused.
    // Repeats are dropped in favour of the first mention, and the order asked for is kept.
    EXPECT_THAT(PDFDocumentRules::resolveTargetPageNumbers(std::nullopt, 5), ElementsAre(1, 2, 3, 4, 5));
    EXPECT_THAT(PDFDocumentRules::resolveTargetPageNumbers(std::vector<int64_t> { 3, 1, 3 }, 5), ElementsAre(3, 1));
    EXPECT_TRUE(PDFDocumentRules::resolveTargetPageNumbers(std::vector<int64_t> {}, 5).empty());
    // The error names the first bad number in the order of the list: 6, not the smaller 0 after
    // it.
    EXPECT_EQ(errorOf([] { PDFDocumentRules::resolveTargetPageNumbers(std::vector<int64_t> { 6, 0 }, 5); }),
        "Requested page 6 is out of range for a 5-page PDF.");

    // Letters and digits of any script stay, and each other character becomes a hyphen without
    // runs being merged. Separators at the ends are trimmed, and a name with nothing left becomes
    // "pdf". Just the last extension is removed, so "report.final.pdf" keeps "final". The emoji
    // gives one hyphen, not one for each of its four bytes.
    const std::vector<std::pair<std::string, std::string>> names {
        { "Q3 Report (final).pdf", "Q3-Report--final" },
        { "report.final.pdf", "report-final" },
        { "___.pdf", "pdf" },
        { " .pdf", "pdf" },
        { "Café Ωμέγα 報告.pdf", "Café-Ωμέγα-報告" },
        { "deck\U0001F680v2.pdf", "deck-v2" },
    };
    for (const auto& [file, name] : names)
        EXPECT_EQ(PDFDocumentRules::sanitizedBaseName(file), name) << file;
    EXPECT_EQ(PDFDocumentRules::threeDigits(7), "007");
    // The number is padded to three digits but not cut to them.
    EXPECT_EQ(PDFDocumentRules::threeDigits(1234), "1234");
    // This is the SHA-256 digest of "abc" in lower-case hexadecimal, so byte-identical images
    // share a fingerprint.
    EXPECT_EQ(PDFImageCandidates::fingerprint("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PDFParserPaths, PDFPathsResolveInEveryFormAndResourceURLsStayInResources)
{
    tolvin::testing::TestFolder folder;
    // The project is a folder inside the temporary one, which leaves room for a path beside it,
    // needed for relativePath() below.
    const fs::path project = folder.path() / "board";
    // Four bytes are enough as content, because resolving looks at the path and the file's
    // existence and does not open the PDF.
    folder.write("board/resources/docs/guide.pdf", "%PDF");
    folder.write("board/resources/docs/a b.pdf", "%PDF");
    folder.write("board/outside.pdf", "%PDF");
    folder.write("board/notes.pdf.txt", "x");
    folder.write("board/UPPER.PDF", "%PDF");
    // A directory with the right extension, to show that the name alone does not make it a PDF
    // file.
    FileSystem::createDirectories(project / "folder.pdf");
    const auto resolve = [&](const std::string& raw) { return WorkspaceParsePDFTool::resolvePDFURL(raw, project); };
    const auto message = [&](const std::string& raw) { return errorOf([&] { resolve(raw); }); };

    // Blanks and line breaks around the path are dropped, and a relative path starts from the
    // project.
    EXPECT_EQ(resolve(" resources/docs/guide.pdf\n"), project / "resources/docs/guide.pdf");
    EXPECT_EQ(resolve("file://" + (project / "outside.pdf").string()), project / "outside.pdf");
    EXPECT_EQ(resolve((project / "outside.pdf").string()), project / "outside.pdf");
    // The scheme and the host may be in capitals, and %20 in the path is read as a blank.
    EXPECT_EQ(resolve("TOLVIN-RESOURCE://RESOURCES/docs/a%20b.pdf"), project / "resources/docs/a b.pdf");
    // A plain path may leave "resources" and still name a file of the project. A resource URL may
    // not, as the checks further down show.
    EXPECT_EQ(resolve("resources/../outside.pdf"), project / "outside.pdf");
    EXPECT_EQ(resolve("UPPER.PDF"), project / "UPPER.PDF");
    EXPECT_EQ(message(""), "Invalid plan: pdf_path is required.");
    // The file exists, so it is its extension that is refused, and with a message different from
    // the one for a missing file.
    EXPECT_EQ(message("notes.pdf.txt"), "Invalid plan: pdf_path must point to a .pdf file.");
    EXPECT_EQ(message("folder.pdf"), "Invalid plan: pdf_path must resolve to an existing local PDF file.");
    EXPECT_EQ(message("https://example.com/guide.pdf"), "Invalid plan: pdf_path must resolve to an existing local PDF file.");
    EXPECT_EQ(message("tolvin-resource://resources/"), "Invalid plan: pdf_path must resolve to an existing local PDF file.");
    // A resource URL whose path leaves "resources" is no resource URL, escaped or not.
    EXPECT_EQ(WorkspaceParsePDFTool::resolveTolvinResourceURL("tolvin-resource://resources/../outside.pdf", project), std::nullopt);
    // %2E is an escaped dot. Two steps up from "docs" lead to the project's outside.pdf, which
    // does exist, so the refusal comes from leaving "resources" and not from a missing file. The
    // next check escapes the percent sign as well: %252E becomes %2E and, decoded again, a dot.
    EXPECT_EQ(WorkspaceParsePDFTool::resolveTolvinResourceURL("tolvin-resource://resources/docs/%2E%2E/%2E%2E/outside.pdf", project), std::nullopt);
    EXPECT_EQ(WorkspaceParsePDFTool::resolveTolvinResourceURL("tolvin-resource://resources/docs/%252E%252E/%252E%252E/outside.pdf", project),
        std::nullopt);
    // "resources" is the one host accepted; the same path under another host names nothing.
    EXPECT_EQ(WorkspaceParsePDFTool::resolveTolvinResourceURL("tolvin-resource://other/docs/guide.pdf", project), std::nullopt);
    // Once refused as a resource URL, the text does not get a second chance as an ordinary path.
    EXPECT_EQ(message("tolvin-resource://resources/docs/%2E%2E/%2E%2E/outside.pdf"),
        "Invalid plan: pdf_path must resolve to an existing local PDF file.");

    EXPECT_EQ(WorkspaceParsePDFTool::relativePath(project / "resources/x.png", project), "resources/x.png");
    // "board2" begins with the same letters as "board" but is a different folder, so comparing the
    // paths as plain text would be wrong. The project folder itself has no relative path either.
    EXPECT_EQ(WorkspaceParsePDFTool::relativePath(folder.path() / "board2/x.png", project), std::nullopt);
    EXPECT_EQ(WorkspaceParsePDFTool::relativePath(project, project), std::nullopt);
}

// Runs the parse_pdf tool as the agent would, on JSON input, with a board model whose project is
// the inherited `folder`. Files written there can be named by a relative pdf_path.
class PDFParserTool : public BoardModelTest {
protected:
    // Starts the tool's coroutine and turns the pump until a value or an error arrives. The tool
    // is a local of this function and has to outlive its coroutine, which holds because the
    // function waits for the end.
    AnyCodableValue call(AnyCodableValue input)
    {
        WorkspaceParsePDFTool tool(model);
        std::optional<AnyCodableValue> result;
        std::exception_ptr error;
        pump.scheduler().start(
            tool.run(std::move(input), AgentToolContext(Uuid::random(), 0, 1, Date(), {})), [&](AnyCodableValue value) { result = std::move(value); },
            [&](std::exception_ptr thrown) { error = thrown; });
        pump.runUntil([&] { return result || error; });
        // Rethrowing hands the tool's error to failure(), which reads its text, or to
        // EXPECT_THROW.
        if (error)
            std::rethrow_exception(error);
        return *result;
    }

    // The input is moved out of the lambda's reach, which works because errorOf() calls its body
    // once.
    std::string failure(AnyCodableValue input) { return errorOf([&] { call(std::move(input)); }); }

    fs::path writeReport()
    {
        // Seven pages, of which the last is portrait with a known size and the only one given text
        // here. None has an embedded image.
        writeCairoPDF(folder.path() / "Q3 Report (final).pdf", { { {}, {}, {}, {}, {}, {}, { 612, 792, { "Seven" } } } });
        return folder.path() / "Q3 Report (final).pdf";
    }
};

TEST_F(PDFParserTool, RenderSavesANamedFileInResourcesAndArgumentsAreCheckedInOrder)
{
    writeReport();
    const AnyCodableValue output = call(JsonObject { { "operation", "render_page_image" }, { "pdf_path", "Q3 Report (final).pdf" }, { "page_number", 7 } });
    EXPECT_EQ(*output["status"]->stringValue(), "ok");
    EXPECT_EQ(*output["message"]->stringValue(), "Rendered PDF page image.");
    const AnyCodableValue& page = *output["rendered_page"];
    // No size was asked for, so 1600 is the tool's default for the longest side, which is the
    // height on this portrait page.
    EXPECT_EQ(*page["pixel_height"]->intValue(), 1600);
    const std::string relative = *page["relative_path"]->stringValue();
    // Eight hexadecimal digits follow the parser's base name, so the test matches a pattern
    // instead of a fixed name.
    EXPECT_TRUE(std::regex_match(relative, std::regex("resources/Q3-Report--final-page-007-[0-9A-F]{8}\\.png"))) << relative;
    EXPECT_TRUE(fs::exists(folder.path() / relative));

    const auto jpeg = call(JsonObject { { "operation", "render_page_image" }, { "pdf_path", "Q3 Report (final).pdf" }, { "page_number", 1 },
        { "image_format", "jpeg" }, { "longest_side_px", 256 } });
    // The file's extension is ".jpg" while the reported format is spelled "jpeg", as in the
    // argument.
    EXPECT_TRUE((*jpeg["rendered_page"])["path"]->stringValue()->ends_with(".jpg"));
    EXPECT_EQ(*(*jpeg["rendered_page"])["format"]->stringValue(), "jpeg");

    // Adds a path that resolves, so that the failures below come from the argument under test and
    // not from the path.
    const auto with = [](JsonObject object) {
        object.set("pdf_path", "Q3 Report (final).pdf");
        return AnyCodableValue(std::move(object));
    };
    EXPECT_EQ(failure(with({ { "operation", "render_page_image" }, { "page_number", 0 } })),
        "Invalid plan: page_number is required for render_page_image and must be >= 1.");
    EXPECT_EQ(failure(with({ { "operation", "render_page_image" }, { "page_number", 1 }, { "longest_side_px", 4097 } })),
        "Invalid plan: longest_side_px must be between 256 and 4096.");
    EXPECT_EQ(failure(with({ { "operation", "inspect" }, { "max_pages", 0 } })), "Invalid plan: max_pages must be >= 1 when provided.");
    // The tool refuses an empty list, although PDFDocumentRules would take it as a request for no
    // pages. Leaving the argument out is the way to ask for all.
    EXPECT_EQ(failure(with({ { "operation", "extract_embedded_images" }, { "page_numbers", JsonArray {} } })),
        "Invalid plan: page_numbers must contain at least one page number when provided.");
    EXPECT_EQ(failure(with({ { "operation", "extract_embedded_images" }, { "page_numbers", JsonArray { 3, 0 } } })),
        "Invalid plan: page_numbers values must all be >= 1.");
    EXPECT_EQ(failure(with({ { "operation", "extract_embedded_images" }, { "max_images", 0 } })),
        "Invalid plan: max_images must be >= 1 when provided.");
    EXPECT_EQ(failure(JsonObject { { "operation", "render_page_image" }, { "pdf_path", "missing.pdf" }, { "page_number", 0 } }),
        "Invalid plan: pdf_path must resolve to an existing local PDF file.")
        << "the path is reported before the page";
    // Operation names are matched with their case. An unknown one fails while the input is
    // decoded, hence the different type of error.
    EXPECT_THROW(call(with({ { "operation", "Inspect" } })), DecodingError);

    // A PDF without images is a valid result with a count of 0, not an error.
    const auto extracted = call(with({ { "operation", "extract_embedded_images" } }));
    EXPECT_EQ(*extracted["message"]->stringValue(), "Extracted 0 embedded images.");
    EXPECT_EQ(*(*extracted["embedded_image_summary"])["extracted_count"]->intValue(), 0);
}

TEST_F(PDFParserTool, ImportReportsTheGroupAndItsPagesAndAOnePagePDFAsOneCard)
{
    writeCairoPDF(folder.path() / "three.pdf", CairoDocument { { CairoPage {}, CairoPage {}, CairoPage {} } });
    writeCairoPDF(folder.path() / "one.pdf", CairoDocument { { CairoPage {} } });
    // The title is padded to show that the tool's import trims it as the board's does, and the
    // small size keeps rendering cheap.
    const auto three = call(JsonObject { { "operation", "import_slider_group" }, { "pdf_path", "three.pdf" }, { "longest_side_px", 256 },
        { "position", JsonObject { { "x", 840 }, { "y", 420 } } }, { "group_title", " Deck " } });
    EXPECT_EQ(*three["message"]->stringValue(), "Imported PDF into slider group.");
    // Three page cards and their group make the 4 that recurs in this summary; the one-page import
    // below reports 1 in the same places.
    EXPECT_EQ(AgentMutationSummary::fromJSON(*three["mutation"]), (AgentMutationSummary { 4, 4, 0, 4, true }));
    const AnyCodableValue& group = *three["imported_group"];
    EXPECT_EQ(*group["group_title"]->stringValue(), "Deck");
    EXPECT_EQ(group["page_card_ids"]->arrayValue()->size(), 3u);
    EXPECT_EQ(*(*three["mutation_outcome"])["status"]->stringValue(), "applied");
    // The reported id must be that of a card really on the board, so it is looked up in the model.
    const auto groupId = *Uuid::fromString(*group["group_id"]->stringValue());
    EXPECT_EQ(model.card(groupId)->card.title, "Deck");

    const auto one = call(JsonObject { { "operation", "import_slider_group" }, { "pdf_path", "one.pdf" }, { "longest_side_px", 256 } });
    EXPECT_EQ(*one["message"]->stringValue(), "Imported one-page PDF as an image card.");
    EXPECT_EQ(AgentMutationSummary::fromJSON(*one["mutation"]), (AgentMutationSummary { 1, 1, 0, 1, true }));
    const AnyCodableValue& card = *one["imported_group"];
    EXPECT_EQ(*card["page_count"]->intValue(), 1);
    // As in the board's own import, the single card stands for both the group and its page, so a
    // caller can use group_id in either case.
    EXPECT_EQ(*(*card["page_card_ids"]->arrayValue())[0].stringValue(), *card["group_id"]->stringValue());

    // The import keeps to the same size range, and gives the same message, as rendering a single
    // page.
    EXPECT_EQ(failure(JsonObject { { "operation", "import_slider_group" }, { "pdf_path", "one.pdf" }, { "longest_side_px", 5000 } }),
        "Invalid plan: longest_side_px must be between 256 and 4096.");
}

} // namespace
} // namespace tolvin::desktop::testing
