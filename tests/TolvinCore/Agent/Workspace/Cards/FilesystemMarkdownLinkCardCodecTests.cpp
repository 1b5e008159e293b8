/*
 * Checks how link card documents turn into front-matter text and back, by comparing whole strings
 * rather than fragments wherever the layout matters. Encoding is covered in two forms: from a
 * document alone, and over an existing text whose unchanged lines have to survive. Decoding is
 * covered for the codec's own output, for looser hand-written variants and for texts it must
 * refuse. Small row builders and an error catcher keep the cases short; the tests share no state,
 * so their order does not matter.
 */
#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

using Codec = FilesystemMarkdownLinkCardCodec;
using Row = WorkspaceRowItem;

Row todoRow(std::string label, bool isChecked)
{
    return Row(std::move(label), "todo", std::nullopt, std::nullopt, Row::TodoPayload { isChecked }, std::nullopt);
}

Row listRow(std::string label, std::vector<std::string> items, bool isExpanded)
{
    return Row(std::move(label), "expandable_list", std::nullopt, Row::ExpandableListPayload { std::move(items), isExpanded }, std::nullopt, std::nullopt);
}

Row ratingRow(std::string label, int64_t value)
{
    return Row(std::move(label), "rating", std::nullopt, std::nullopt, std::nullopt, Row::RatingPayload { value });
}

// Turns the expected throw into a value, so that a test can look at kind and message. Only
// CodecError is caught; another exception type leaves the helper and fails the test by itself.
Codec::CodecError decodeError(std::string_view text)
{
    try {
        Codec::decode(text);
    } catch (const Codec::CodecError& error) {
        return error;
    }
    // ADD_FAILURE does not stop the test, so something must still be returned. The placeholder
    // equals an error that some cases expect, but the failure recorded here keeps such a case from
    // passing.
    ADD_FAILURE() << "decoded: " << text;
    return Codec::CodecError::missingFrontMatter();
}

TEST(FilesystemMarkdownLinkCardCodec, MinimalDocumentWritesSevenLines)
{
    // Only the url is set, so the expected text also pins the defaults. Source, image index and
    // template flag are written even at their default values, while the empty note, rows and image
    // lists and the absent summary and ratio leave no line.
    const FilesystemMarkdownLinkCardDocument document { .url = "https://example.com/a" };
    const std::string text = Codec::encode(document);
    EXPECT_EQ(text, "---\ntolvin-kind: link\nsource: remote\nurl: https://example.com/a\ncurrent-image-index: 0\nis-template: false\n---\n");
    EXPECT_EQ(Codec::decode(text), document);
}

TEST(FilesystemMarkdownLinkCardCodec, WritesEveryFieldInOrder)
{
    // Picks values that strain the layout: an empty url, a note with a line break and a trailing
    // space, a summary that starts like a list item, an item with a leading space, an empty list
    // and a negative index.
    const FilesystemMarkdownLinkCardDocument document {
        .source = "local",
        .url = "",
        .note = "first\nsecond ",
        .summary = "- dash",
        .richText = "# Body\n",
        .rowItems = { Row("Price", "$4"), todoRow("Done", true), ratingRow("Stars", 3), listRow("Tags", { "a", " b" }, true) },
        .availableFields = { Row("Empty", "") },
        .hiddenRowItems = { listRow("None", {}, false) },
        .images = { "https://i/1.png", "https://i/2.png" },
        .currentImageIndex = -1,
        .availableImages = { "https://i/3.png" },
        .heroImageAspectRatio = 2.0,
        .isTemplate = true,
    };
    // Indentation carries the nesting: rows start at two spaces, their fields at four, list items
    // and block text inside a row at six. An item's text begins right after "- ", so " b" becomes
    // "-  b" and keeps its own space. An empty value is a block holding one indented blank line,
    // which tells it apart from a key without a value. The ratio keeps its ".0", and the body
    // follows the closing line unchanged.
    const std::string expected = "---\n"
                                 "tolvin-kind: link\n"
                                 "source: local\n"
                                 "url: |\n"
                                 "  \n"
                                 "note: |\n"
                                 "  first\n"
                                 "  second \n"
                                 "summary: |\n"
                                 "  - dash\n"
                                 "row-items:\n"
                                 "  - label: Price\n"
                                 "    type: key_value\n"
                                 "    value: $4\n"
                                 "  - label: Done\n"
                                 "    type: todo\n"
                                 "    checked: true\n"
                                 "  - label: Stars\n"
                                 "    type: rating\n"
                                 "    rating: 3\n"
                                 "  - label: Tags\n"
                                 "    type: expandable_list\n"
                                 "    expanded: true\n"
                                 "    items:\n"
                                 "      - a\n"
                                 "      -  b\n"
                                 "available-fields:\n"
                                 "  - label: Empty\n"
                                 "    type: key_value\n"
                                 "    value: |\n"
                                 "      \n"
                                 "hidden-row-items:\n"
                                 "  - label: None\n"
                                 "    type: expandable_list\n"
                                 "    expanded: false\n"
                                 "    items:\n"
                                 "images:\n"
                                 "  - https://i/1.png\n"
                                 "  - https://i/2.png\n"
                                 "current-image-index: -1\n"
                                 "available-images:\n"
                                 "  - https://i/3.png\n"
                                 "hero-image-aspect-ratio: 2.0\n"
                                 "is-template: true\n"
                                 "---\n"
                                 "# Body\n";
    EXPECT_EQ(Codec::encode(document), expected);
    // Decodes the literal rather than the encoder's output, so a mistake made alike in both
    // directions cannot cancel out.
    EXPECT_EQ(Codec::decode(expected), document);
}

TEST(FilesystemMarkdownLinkCardCodec, RoundTripNormalisesRowsAndBlankValues)
{
    FilesystemMarkdownLinkCardDocument document {
        .source = " ",
        .url = "u",
        .summary = "  ",
        .richText = "a\r\nb",
        .rowItems = { Row("  padded  ", "Key-Value", Row::KeyValuePayload { "v" }, std::nullopt, Row::TodoPayload { true }, std::nullopt),
            Row("x", "custom", Row::KeyValuePayload { "kept" }, std::nullopt, std::nullopt, std::nullopt) },
        .heroImageAspectRatio = 1.7777777777777777,
    };
    // Only the result of both steps is compared, so the test does not say whether the writer or
    // the reader does the normalising.
    const auto read = Codec::decode(Codec::encode(document));
    EXPECT_EQ(read.source, "remote");
    EXPECT_FALSE(read.summary);
    EXPECT_EQ(read.richText, "a\nb");
    EXPECT_EQ(read.rowItems, (std::vector<Row> { Row("padded", "v"), Row("x", "kept") }));
    // Compared exactly, not approximately: the ratio must be written with enough digits to give
    // back the same double.
    EXPECT_EQ(read.heroImageAspectRatio, 1.7777777777777777);
}

TEST(FilesystemMarkdownLinkCardCodec, ValuesTheReaderWouldMistakeAreWrittenAsJSON)
{
    // Written plainly, these values would be read as something else: null as an empty value, a
    // quoted text as a JSON string without its quotes, and a line break as the end of the item.
    const FilesystemMarkdownLinkCardDocument document {
        .url = "\"quoted\"",
        .note = "null",
        .summary = " null ",
        .rowItems = { Row("line\nbreak", "\"v\""), Row("|", "null"), listRow("L", { "x\ny", "z" }, false) },
        .images = { "a\nb", "c" },
        .availableImages = { "cr\r" },
    };
    const std::string text = Codec::encode(document);
    EXPECT_NE(text.find("url: \"\\\"quoted\\\"\"\n"), std::string::npos);
    // One item with a line break moves the whole list into a JSON array on a single line; "c"
    // alone would have fitted the usual "- " form.
    EXPECT_NE(text.find("images: [\"a\\nb\",\"c\"]\n"), std::string::npos);
    EXPECT_EQ(Codec::decode(text), document);
}

TEST(FilesystemMarkdownLinkCardCodec, ReadsToleratedVariants)
{
    // Mixes CR LF line ends, quoted values, a blank line, inline JSON lists, a bare value where a
    // list is expected, odd letter case, an unknown key and a repeated key. None of these may
    // raise an error.
    const auto read = Codec::decode("---\r\n"
                                    "tolvin-kind: \"link\"\r\n"
                                    "url: https://a\r\n"
                                    "note: null\r\n"
                                    "summary: \"two\\nlines\"\r\n"
                                    "\r\n"
                                    "images: [\"x\", \"y\"]\r\n"
                                    "available-images: single\r\n"
                                    "row-items: [{\"label\":\"j\",\"value\":\"v\"}]\r\n"
                                    "hidden-row-items:\r\n"
                                    "  - label: L\r\n"
                                    "    type: Expandable-List\r\n"
                                    "    items: [\"i\"]\r\n"
                                    "  - type: stars\r\n"
                                    "    value: \"q\"\r\n"
                                    "current-image-index: +2\r\n"
                                    "is-template: TRUE\r\n"
                                    "hero-image-aspect-ratio: wide\r\n"
                                    "extra: ignored\r\n"
                                    "url: https://b\r\n"
                                    "---\r\n"
                                    "body\r\n");
    // When a key appears twice the last line wins, which matters again when a document is written
    // over an existing file.
    EXPECT_EQ(read.url, "https://b");
    EXPECT_EQ(read.note, "");
    EXPECT_EQ(read.summary, "two\nlines");
    EXPECT_EQ(read.images, (std::vector<std::string> { "x", "y" }));
    EXPECT_EQ(read.availableImages, std::vector<std::string> { "single" });
    EXPECT_EQ(read.rowItems, std::vector<Row> { Row("j", "v") });
    // A list row without "expanded" reads as collapsed. The unknown type "stars" gives a key-value
    // row, and its missing label becomes an empty text rather than an error.
    EXPECT_EQ(read.hiddenRowItems, (std::vector<Row> { listRow("L", { "i" }, false), Row("", "q") }));
    EXPECT_EQ(read.currentImageIndex, 2);
    EXPECT_TRUE(read.isTemplate);
    // "wide" is not a number, so the ratio is left absent while the rest of the document is still
    // read.
    EXPECT_FALSE(read.heroImageAspectRatio);
    EXPECT_EQ(read.richText, "body\n");
}

// A changed card written over its file as someone wrote it: only what changed is
// written anew.
TEST(FilesystemMarkdownLinkCardCodec, WritingOverAFileKeepsWhatDidNotChange)
{
    // Holds a repeated url and a key the document has no field for. Both are lost in the decoded
    // value, so the encoder can keep them only by working from the old text passed as its second
    // argument.
    const std::string written = "---\ntolvin-kind: link\nurl: https://example.com/a\nnote: First\nmy-key: kept\nurl: https://example.com/b\n---\nBody\n";
    const auto read = Codec::decode(written);
    EXPECT_EQ(Codec::encode(read, written), written);

    auto changed = read;
    changed.note = "Second";
    // The note line is replaced where it stands. Source, index and template flag are not added,
    // although encoding without the old text would write them, because their values still equal
    // what was read.
    EXPECT_EQ(Codec::encode(changed, written), "---\ntolvin-kind: link\nurl: https://example.com/a\nnote: Second\nmy-key: kept\nurl: https://example.com/b\n---\nBody\n");
    // The key read is the last of its lines; the earlier one goes with it.
    changed.url = "https://example.com/c";
    changed.isTemplate = true;
    changed.images = { "https://i/1.png" };
    // Keys new to the file go after the existing lines, here images and then is-template, just
    // before the closing line.
    EXPECT_EQ(Codec::encode(changed, written),
        "---\ntolvin-kind: link\nnote: Second\nmy-key: kept\nurl: https://example.com/c\nimages:\n  - https://i/1.png\nis-template: true\n---\nBody\n");
    // A note emptied leaves the front matter, as encode() leaves it out.
    changed = read;
    changed.note.clear();
    changed.richText = "New body";
    EXPECT_EQ(Codec::encode(changed, written), "---\ntolvin-kind: link\nurl: https://example.com/a\nmy-key: kept\nurl: https://example.com/b\n---\nNew body");

    // CR LF files stay CR LF, blocks and body included.
    const std::string crlf = "---\r\ntolvin-kind: link\r\nurl: u\r\nsummary: |\r\n  one\r\n  two\r\n---\r\nBody\r\n";
    // The decoded summary uses plain line feeds, so an unedited document has to be matched against
    // the old CR LF block without that difference counting as a change.
    auto edited = Codec::decode(crlf);
    EXPECT_EQ(edited.summary, "one\ntwo");
    EXPECT_EQ(Codec::encode(edited, crlf), crlf);
    edited.summary = "three";
    edited.richText += "more";
    // The new summary fits on one line, so the key and both of its block lines give way to a
    // single line. The appended "more" gets no line end, since the edited body has none there.
    EXPECT_EQ(Codec::encode(edited, crlf), "---\r\ntolvin-kind: link\r\nurl: u\r\nsummary: three\r\n---\r\nBody\r\nmore");

    // What is no link card document gives encode()'s own form.
    EXPECT_EQ(Codec::encode(read, "{\"url\": \"https://example.com/a\"}"), Codec::encode(read));
}

TEST(FilesystemMarkdownLinkCardCodec, FailsWithTheFirstError)
{
    using Kind = Codec::CodecError::Kind;
    struct Case {
        const char* text;
        Kind kind;
        const char* description;
    };
    // Error order matters as much as the kind. A stray line is reported even when a later line
    // names a wrong kind, so the lines are checked before the kind is judged. The opening line
    // must be exactly "---" at the very start: a trailing space or a blank line before it counts
    // as no front matter. In the last case the four spaces of a row's field are removed first, so
    // five spaces before "oops" are reported as one.
    const Case cases[] = {
        { "--- \ntolvin-kind: link\n---\n", Kind::missingFrontMatter, "Link markdown is missing required front matter." },
        { "\n---\ntolvin-kind: link\n---\n", Kind::missingFrontMatter, "Link markdown is missing required front matter." },
        { "---\ntolvin-kind: link\n", Kind::missingFrontMatter, "Link markdown is missing required front matter." },
        { "---\nurl: u\n---\n", Kind::unsupportedKind, "Markdown front matter is missing `tolvin-kind: link`." },
        { "---\ntolvin-kind: note\n---\n", Kind::unsupportedKind, "Unsupported markdown card kind 'note'." },
        { "---\nurl: u\n  stray\ntolvin-kind: note\n---\n", Kind::invalidFrontMatterLine, "Invalid front-matter line '  stray'." },
        { "---\ntolvin-kind: link\nno colon\n---\n", Kind::invalidFrontMatterLine, "Invalid front-matter line 'no colon'." },
        { "---\ntolvin-kind: link\n: empty key\n---\n", Kind::invalidFrontMatterLine, "Invalid front-matter line ': empty key'." },
        { "---\ntolvin-kind: link\nimages:\n  x\n---\n", Kind::invalidStringArray, "Invalid array value for front-matter key 'images'." },
        { "---\ntolvin-kind: link\nrow-items: [1]\n---\n", Kind::invalidRowItems, "Invalid row-item list for front-matter key 'row-items'." },
        { "---\ntolvin-kind: link\nrow-items: plain\n---\n", Kind::invalidRowItems, "Invalid row-item list for front-matter key 'row-items'." },
        { "---\ntolvin-kind: link\nrow-items:\n    label: x\n---\n", Kind::invalidRowItems, "Invalid row-item list for front-matter key 'row-items'." },
        { "---\ntolvin-kind: link\nrow-items:\n  - label: x\n    type: expandable_list\n    items:\n      x\n---\n", Kind::invalidStringArray,
            "Invalid array value for front-matter key 'row-items.items'." },
        { "---\ntolvin-kind: link\nrow-items:\n  - label: x\n     oops\n---\n", Kind::invalidFrontMatterLine, "Invalid front-matter line ' oops'." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto error = decodeError(c.text);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_STREQ(error.what(), c.description);
        // The optional form must give nothing for the same texts, instead of throwing.
        EXPECT_FALSE(Codec::decodeIfPresent(c.text));
    }
    // A missing kind is carried as nullopt and so stays apart from a kind with an unknown name.
    EXPECT_EQ(decodeError("---\nurl: u\n---\n"), Codec::CodecError::unsupportedKind(std::nullopt));
    // Equality looks at the kind of error too, not just at the key it names.
    EXPECT_NE(Codec::CodecError::invalidRowItems("k"), Codec::CodecError::invalidStringArray("k"));
}

} // namespace
