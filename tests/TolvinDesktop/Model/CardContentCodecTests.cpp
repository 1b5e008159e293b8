// The content records' JSON: defaults, tolerances and the failures that fail a card.
#include "CardCodingTestSupport.hpp"
#include "CardSamples.hpp"

#include "Model/Models/CardData.hpp"
#include "Model/Models/DedicatedAgentAccentPreset.hpp"
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvin::desktop {
namespace {

using namespace testing;

// MARK: - Link cards and rows

TEST(CardCodecLink, AnObjectWithOnlyAURLReadsWithDefaults)
{
    // The expected record sets only url, so every other field is compared with the struct's own
    // default. Reading and plain construction must therefore keep the same defaults.
    const auto link = readBoard<LinkCardContent>(R"({"url":"https://example.com"})");
    EXPECT_EQ(link, (LinkCardContent { .url = "https://example.com" }));
    // The count covers keys written with their default values; an empty optional such as summary
    // adds no key. A new field that is always written raises this number.
    EXPECT_EQ(encodeBoard(link).objectValue()->size(), 18u);
    // An empty address is accepted as text here, whereas the image card rejects the same input.
    // Only leaving the key out fails.
    EXPECT_EQ(readBoard<LinkCardContent>(R"({"url":""})").url, "");
    EXPECT_EQ(decodingError<LinkCardContent>(R"({"note":"x"})")->codingPathText(), "url");
}

// Inside a link, an unknown name or a null falls back to remote. Matching is by exact case, so
// "Local" counts as unknown.
TEST(CardCodecLink, TheSourceReadsLeniently)
{
    EXPECT_EQ(readBoard<LinkCardContent>(R"({"url":"","source":"local"})").source, LinkCardSource::local);
    for (const char* source : { R"("Local")", R"("ftp")", "null" })
        EXPECT_EQ(readBoard<LinkCardContent>(std::string(R"({"url":"","source":)") + source + "}").source, LinkCardSource::remote) << source;
    // The fallback covers unknown text and null, not another JSON type: a number still fails, and
    // the error path names the field.
    EXPECT_EQ(decodingError<LinkCardContent>(R"({"url":"","source":1})")->codingPathText(), "source");
    // Standing alone, the source is strict.
    EXPECT_EQ(decodingError<LinkCardSource>(R"("Local")")->kind(), DecodingError::Kind::dataCorrupted);
}

// A null is treated like a missing key for fields with a default and for optionals. On writing, an
// empty optional leaves its key out instead of producing null.
TEST(CardCodecLink, NullsReadAsDefaultsAndAbsentFieldsStayUnwritten)
{
    const auto link = readBoard<LinkCardContent>(R"({"url":"u","currentImageIndex":null,"summary":null})");
    EXPECT_EQ(link.currentImageIndex, 0);
    EXPECT_FALSE(link.summary);
    EXPECT_FALSE(encodeBoard(link)["summary"]);
    // One bad element fails the whole link. Array positions appear in the path as "Index n",
    // counted from zero and joined to the keys with dots.
    EXPECT_EQ(decodingError<LinkCardContent>(R"({"url":"u","images":["not a url"]})")->codingPathText(), "images.Index 0");
    EXPECT_EQ(decodingError<LinkCardContent>(R"({"url":"u","rowItems":[{"id":"00000000-0000-4000-8000-000000000001","label":"A"}]})")->codingPathText(),
        "rowItems.Index 0.content");
}

// The flag has three states: absent, false and true. An explicit false must survive the round
// trip, so the writer tests for presence and not for truth.
TEST(CardCodecLink, RowsKeepTheirPlaceholderFlagAsWritten)
{
    const auto row = readBoard<CardRowItem>(R"({"id":"00000000-0000-4000-8000-000000000001","label":"A","content":{"keyValue":{"value":"x"}}})");
    EXPECT_FALSE(row.missingValuePlaceholder);
    EXPECT_FALSE(encodeBoard(row)["missingValuePlaceholder"]);
    const auto flagged = readBoard<CardRowItem>(R"({"id":"00000000-0000-4000-8000-000000000001","label":"A","missingValuePlaceholder":false,"content":{"keyValue":{"value":"x"}}})");
    EXPECT_EQ(*encodeBoard(flagged)["missingValuePlaceholder"], AnyCodableValue(false));

    // The copy differs from the row only in its id, which shows that identity takes part in
    // equality and not just the visible label and content.
    CardRowItem other = row;
    other.id = fixedId(5);
    EXPECT_NE(row, other);
}

TEST(CardCodecLink, RowContentNeedsExactlyOneCaseKey)
{
    EXPECT_EQ(readBoard<CardRowContent>(R"({"todo":{"isChecked":true},"extra":1})"), (CardRowContent { CardRowContent::Todo { true } }));
    for (const char* json : { R"({"todo":{"isChecked":true},"rating":{"value":1}})", "{}", R"({"other":{}})" }) {
        const auto error = decodingError<CardRowContent>(json);
        // The helper returns an empty optional when the text reads, so this assertion has to come
        // before the error is dereferenced.
        ASSERT_TRUE(error) << json;
        EXPECT_EQ(error->kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error->debugDescription(), "Invalid number of keys found, expected one.");
        // The path is empty because the fault lies with the object itself and not with a key
        // inside it.
        EXPECT_TRUE(error->codingPath().empty());
    }
    // Once the case is chosen its fields are strict, and the case key becomes the first part of
    // the path.
    EXPECT_EQ(decodingError<CardRowContent>(R"({"expandableList":{"items":[]}})")->codingPathText(), "expandableList.isExpanded");
}

TEST(CardCodecLink, RowsSummariseToOneLine)
{
    using Row = CardRowItem;
    // The row is taken by value, so the flag is set on a copy and the factory results stay usable
    // without it.
    const auto flagged = [](Row row) {
        row.missingValuePlaceholder = true;
        return row;
    };
    struct Case {
        Row row;
        const char* summary;
        bool placeholder;
    };
    // Flagged and unflagged versions of the same value sit side by side to separate the two
    // conditions. A rating of -1 is not zero, so it prints as "-1 stars" even when flagged.
    const Case cases[] {
        { flagged(Row::keyValue("Name", " \n")), "\u2014", true },
        { Row::keyValue("Name", " \n"), " \n", false },
        { Row::todo(false), "todo", false },
        { flagged(Row::todo(false)), "\u2014", true },
        { flagged(Row::todo(true)), "completed", false },
        { flagged(Row::rating(0)), "\u2014", true },
        { Row::rating(0), "0 stars", false },
        { Row::rating(1), "1 stars", false },
        { flagged(Row::rating(-1)), "-1 stars", false },
        { Row::expandableList("Tags", { "a", "b" }, true), "a, b", false },
        { Row::expandableList("Tags", {}, false), "", false },
        { flagged(Row::expandableList("Tags", {}, false)), "\u2014", true },
    };
    for (const auto& [row, summary, placeholder] : cases) {
        // The summary and the placeholder test must agree: in this table the dash is expected
        // exactly where the placeholder is true.
        EXPECT_EQ(row.displayValueSummary(), summary) << row.label;
        EXPECT_EQ(row.showsMissingValuePlaceholder(), placeholder) << row.label;
    }
    EXPECT_EQ(Row::todo(true).label, "Todo");
    EXPECT_EQ(Row::rating(3).label, "Rating");
    // Each factory call gives its row a new id, so two rows built from the same arguments are not
    // equal. Tests that compare rows have to reuse one object.
    EXPECT_NE(Row::todo(true).id, Row::todo(true).id);
}

TEST(CardCodecLink, RowOrderMatters)
{
    // Both rows are built once and used in both lists, so their ids match and the order is the
    // only difference left.
    const auto a = CardRowItem::keyValue("A", "1");
    const auto b = CardRowItem::keyValue("B", "2");
    EXPECT_NE((LinkCardContent { .rowItems = { a, b } }), (LinkCardContent { .rowItems = { b, a } }));
}

// MARK: - Image and video cards

TEST(CardCodecImage, AnObjectWithOnlyAURLReadsWithDefaults)
{
    // As with links, the expected value names only the url, so the other fields are checked
    // against the struct's defaults.
    const auto image = readBoard<ImageCardContent>(R"({"url":"https://example.com/a.png"})");
    EXPECT_EQ(image, (ImageCardContent { .url = "https://example.com/a.png" }));
    // The comparison covers order as well as names, so moving a field in the writer fails here.
    // The crop and the adjustments are optional and stay out until set.
    EXPECT_EQ(keysOf(encodeBoard(image)), (std::vector<std::string> { "url", "rotation", "flipHorizontal", "flipVertical", "drawings" }));
    EXPECT_EQ(decodingError<ImageCardContent>("{}")->codingPathText(), "url");
    EXPECT_EQ(decodingError<ImageCardContent>(R"({"url":""})")->debugDescription(), "Invalid URL string.");
    // The crop and the adjustments may be left out altogether, but once present they need all
    // their numbers; a partial object is not filled up with defaults.
    EXPECT_EQ(decodingError<ImageCardContent>(R"({"url":"u","cropRect":{"x":0,"y":0,"width":1}})")->codingPathText(), "cropRect.height");
    EXPECT_EQ(decodingError<ImageCardContent>(R"({"url":"u","adjustments":{"contrast":0,"saturation":0,"exposure":0}})")->codingPathText(),
        "adjustments.blur");
    // Adjustment values are not clamped on reading or on writing: 5.0 comes back as 5.0.
    const auto strong = readBoard<ImageCardContent::Adjustments>(R"({"contrast":5.0,"saturation":0,"exposure":0,"blur":0})");
    EXPECT_EQ(strong.contrast, 5.0);
    EXPECT_EQ(encodeBoard(strong)["contrast"]->numberValue(), 5.0);
}

// There are two ways to tidy a crop. The member normalizedRect always returns a rectangle, perhaps
// with no area, while the static normalized returns nothing when no area is left.
TEST(CardCodecImage, CropRectanglesStayInsideTheImage)
{
    using Crop = ImageCardContent::CropRect;
    // Reading keeps the stored width of 0.8, and clamping happens only on request. Starting at
    // 0.5, just 1 - 0.5 = 0.5 of the width fits inside the image.
    const auto stored = readBoard<Crop>(R"({"x":0.5,"y":0,"width":0.8,"height":1})");
    EXPECT_EQ(stored.width, 0.8);
    EXPECT_EQ(stored.normalizedRect(), Rect(0.5, 0, 0.5, 1));
    // Here a negative width becomes zero; it is not turned round into a rectangle on the other
    // side of the origin, as the static function does below.
    EXPECT_EQ((Crop { 0.2, 0.2, -0.4, 0.5 }).normalizedRect().size.width, 0);
    // Each NaN becomes 0, the y of -1 is raised to 0 and the width of 2 is cut to 1, so the result
    // holds no NaN for later geometry.
    EXPECT_EQ((Crop { std::nan(""), -1, 2, std::nan("") }).normalizedRect(), Rect(0, 0, 1, 0));

    // The results come from additions and subtractions such as -0.2 + 0.5, which need not equal
    // 0.3 bit for bit, hence the comparison with a small tolerance.
    const auto expectCrop = [](std::optional<Crop> crop, Crop expected) {
        // A failed assertion leaves only this lambda, which protects the dereferences below while
        // the test goes on to its next crop.
        ASSERT_TRUE(crop);
        EXPECT_DOUBLE_EQ(crop->x, expected.x);
        EXPECT_DOUBLE_EQ(crop->y, expected.y);
        EXPECT_DOUBLE_EQ(crop->width, expected.width);
        EXPECT_DOUBLE_EQ(crop->height, expected.height);
    };
    // The edges are clamped, not the origin alone: x runs from -0.2 to 0.3, so after clamping it
    // runs from 0 to 0.3 and the width shrinks from 0.5 to 0.3.
    expectCrop(Crop::normalized({ -0.2, 0.1, 0.5, 0.5 }), { 0, 0.1, 0.3, 0.5 });
    // These three have no area inside the image: the first starts beyond the right edge, the
    // second has zero width, and the third starts exactly on the edge at 1.0.
    EXPECT_FALSE(Crop::normalized({ 1.2, 0, 0.3, 0.3 }));
    EXPECT_FALSE(Crop::normalized({ 0.2, 0.2, 0, 0.3 }));
    EXPECT_FALSE(Crop::normalized({ 1.0, 0.0, 0.5, 0.5 }));
    EXPECT_EQ(Crop::normalized({ 0, 0, 1, 1 }), (Crop { 0, 0, 1, 1 }));
    // Negative sizes are turned round first: from 0.6 with a width of -0.2 the crop reaches 0.4,
    // giving origin 0.4 and size 0.2.
    expectCrop(Crop::normalized({ 0.6, 0.6, -0.2, -0.2 }), { 0.4, 0.4, 0.2, 0.2 });
}

// Points are stored as x, y, x, y in one array. Five numbers give two points and the last 0.5 is
// dropped without an error; a lone number gives no points.
TEST(CardCodecImage, StrokesAreFlatPairsOfNumbers)
{
    const auto odd = readBoard<ImageDrawingStroke>(R"({"color":"#FF0000","points":[0.1,0.2,0.3,0.4,0.5]})");
    EXPECT_EQ(odd.points, (std::vector<Point> { { 0.1, 0.2 }, { 0.3, 0.4 } }));
    EXPECT_EQ(odd.lineWidth, 3.0);
    EXPECT_TRUE(readBoard<ImageDrawingStroke>(R"({"color":"#FF0000","points":[0.1]})").points.empty());
    EXPECT_EQ(decodingError<ImageDrawingStroke>(R"({"points":[]})")->codingPathText(), "color");
    // Elements must be numbers, so points written as objects fail at their index in the flat
    // array.
    EXPECT_EQ(decodingError<ImageDrawingStroke>(R"({"color":"#000","points":[{"x":1,"y":2}]})")->codingPathText(), "points.Index 0");
    // The dropped number is gone for good: writing the stroke gives four numbers where five were
    // read.
    EXPECT_EQ(encodeBoard(odd)["points"]->serialized(), "[0.1,0.2,0.3,0.4]");
}

// Inside a card an unknown source type becomes local, although an unknown link source becomes
// remote. Read on its own, the same text raises an error.
TEST(CardCodecVideo, TheSourceTypeReadsLenientlyAndFlagsAreAlwaysWritten)
{
    const auto video = readBoard<VideoCardContent>(R"({"url":"https://example.com/v.mp4","sourceType":"youtube"})");
    EXPECT_EQ(video.sourceType, VideoCardContent::VideoSourceType::local);
    EXPECT_FALSE(video.autoplay || video.muted || video.looping);
    // The three flags are false and still written, unlike empty optionals, so the output has the
    // same keys whether they are on or off.
    EXPECT_EQ(keysOf(encodeBoard(video)), (std::vector<std::string> { "url", "sourceType", "autoplay", "muted", "looping" }));
    EXPECT_EQ(decodingError<VideoCardContent::VideoSourceType>(R"("youtube")")->kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(readBoard<VideoCardContent::VideoSourceType>(R"("remoteFile")"), VideoCardContent::VideoSourceType::remoteFile);
    // The extensions are lower case and have no leading dot. Comparing sets makes their order
    // irrelevant.
    EXPECT_EQ(VideoCardContent::supportedVideoExtensions(), (std::set<std::string> { "mp4", "mov", "m4v", "avi", "mkv", "webm" }));
}

// The host must be one of Instagram's, and the first path segment must be reel or reels in either
// case. The next segment is the shortcode, and what follows it is ignored.
TEST(CardCodecVideo, InstagramShortcodes)
{
    struct Case {
        const char* url;
        std::optional<std::string> shortcode;
    };
    // The accepted codes use letters, digits, underscore and hyphen. A dot or percent-encoded
    // markup gives no shortcode at all; the text is not cut down to its valid part.
    const Case cases[] {
        { "https://www.instagram.com/reel/Abc123/", "Abc123" },
        { "https://instagram.com/reels/Abc123", "Abc123" },
        { "https://m.instagram.com/REEL/Abc_1-2/extra", "Abc_1-2" },
        { "https://www.instagram.com/p/Abc123/", std::nullopt },
        { "https://www.instagram.com/reel/", std::nullopt },
        { "https://example.com/reel/Abc123/", std::nullopt },
        { "https://www.instagram.com/reel/Abc%22%3E%3Cscript%3E/", std::nullopt },
        { "https://www.instagram.com/reel/Ab.c/", std::nullopt },
    };
    for (const auto& [url, shortcode] : cases)
        EXPECT_EQ(VideoCardContent::extractInstagramShortcode(*Url::parse(url)), shortcode) << url;
}

TEST(CardCodecVideo, TheEmbedPageFramesTheReel)
{
    // The page is compared character by character, so spacing and attribute order in these two
    // pieces matter.
    const std::string head = "<html><head><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><style>*{margin:0;padding:0}body{background:#000;overflow:hidden}iframe{width:100%;height:100%;border:none}</style></head><body><iframe src=\"";
    const std::string tail = "/embed/\" allow=\"autoplay;fullscreen;encrypted-media\" allowfullscreen></iframe></body></html>";
    // The lengths are checked first, so an accidental edit to either literal is reported as such
    // before the full pages are compared.
    ASSERT_EQ(head.size(), 220u);
    ASSERT_EQ(tail.size(), 92u);
    EXPECT_EQ(VideoCardContent::generateInstagramEmbed("Abc123"), head + "https://www.instagram.com/reel/Abc123" + tail);
    // The shortcode is percent-encoded before it goes into the page: a space becomes %20 and a
    // quote %22, so a quote in the text does not end the src attribute.
    EXPECT_EQ(VideoCardContent::generateInstagramEmbed("a b\"<x>"), head + "https://www.instagram.com/reel/a%20b%22%3Cx%3E" + tail);
}

// MARK: - Chat cards and dedicated agents

TEST(CardCodecChat, OnlyTheConversationIsRequired)
{
    // The time must be taken before the read, because a missing updatedAt is filled with the
    // moment of reading. Only a lower bound can be checked.
    const Date before = std::chrono::system_clock::now();
    const auto chat = readBoard<ChatCardContent>(R"({"chat":{}})");
    EXPECT_FALSE(chat.summary);
    EXPECT_TRUE(chat.chat.messages.empty());
    EXPECT_EQ(chat.chat.title, "Chat");
    EXPECT_FALSE(chat.isInvisible);
    EXPECT_GE(chat.updatedAt, before);
    EXPECT_EQ(chat.draftText, "");
    EXPECT_TRUE(chat.draftImagePaths.empty());
    EXPECT_FALSE(chat.agentGuideMarkdown || chat.dedicatedAgent);
    EXPECT_EQ(keysOf(encodeBoard(chat)), (std::vector<std::string> { "chat", "isInvisible", "updatedAt", "draftText", "draftImagePaths" }));

    EXPECT_EQ(decodingError<ChatCardContent>("{}")->codingPathText(), "chat");
    // A null conversation fails although the object could be empty, because the field is required.
    // Fields with a default, such as isInvisible, accept null but not a wrong type.
    EXPECT_EQ(decodingError<ChatCardContent>(R"({"chat":null})")->kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodingError<ChatCardContent>(R"({"chat":{},"isInvisible":"yes"})")->codingPathText(), "isInvisible");
    EXPECT_FALSE(readBoard<ChatCardContent>(R"({"chat":{},"isInvisible":null})").isInvisible);
}

// The accent is kept as free text and not checked on reading. "teal" survives although no preset
// has that name, so code that wants a preset must handle an empty lookup.
TEST(CardCodecChat, DedicatedAgents)
{
    EXPECT_EQ(decodingError<DedicatedAgentMetadata>(R"({"handle":"a","inputModeRawValue":"codex_agent"})")->codingPathText(), "accentID");
    const auto agent = readBoard<DedicatedAgentMetadata>(R"({"handle":"a","displayName":null,"accentID":"teal","inputModeRawValue":"codex_agent"})");
    EXPECT_FALSE(agent.displayName);
    EXPECT_EQ(keysOf(encodeBoard(agent)), (std::vector<std::string> { "handle", "accentID", "inputModeRawValue" }));
    EXPECT_EQ(agent.accentID, "teal");
    EXPECT_FALSE(fromRawValue<DedicatedAgentAccentPreset>(agent.accentID));
    // Raw values match by exact case, so a capital letter is enough to miss the preset.
    EXPECT_FALSE(fromRawValue<DedicatedAgentAccentPreset>("Blue"));
    // The order of the presets is part of this check, not only which ones exist.
    EXPECT_EQ(allCases<DedicatedAgentAccentPreset>(),
        (std::array { DedicatedAgentAccentPreset::blue, DedicatedAgentAccentPreset::lightBlue, DedicatedAgentAccentPreset::green,
            DedicatedAgentAccentPreset::mint, DedicatedAgentAccentPreset::yellow, DedicatedAgentAccentPreset::orange,
            DedicatedAgentAccentPreset::pink, DedicatedAgentAccentPreset::purple }));
}

TEST(CardCodecChat, AccentColoursAreModelColours)
{
    // The fallback differs from every colour expected below, so a result shows plainly whether it
    // was used.
    const Rgba fallback { 0.5, 0.5, 0.5, 0.5 };
    const Rgba blue { 77 / 255.0, 120 / 255.0, 148 / 255.0, 1 };
    EXPECT_EQ(nsColor("#4d7894ff", fallback), blue);
    EXPECT_EQ(nsColor("4D7894FF", fallback), blue);
    // Six digits lead to the fallback, since this function wants the alpha too. "teal" does not:
    // it gives 215, 220, 228, the D7DCE4FF that RawCardColor puts in place of unreadable text.
    EXPECT_EQ(nsColor("#4D7894", fallback), fallback);
    EXPECT_EQ(nsColor("teal", fallback), (Rgba { 215 / 255.0, 220 / 255.0, 228 / 255.0, 1 }));

    const Rgba surface { 191 / 255.0, 221 / 255.0, 240 / 255.0, 1 };
    const Rgba highlight = tokenHighlightColor(DedicatedAgentAccentPreset::blue);
    // The highlight moves 28% of the way from the surface to the accent. In steps of 255, red goes
    // from 191 to 191 + (77 - 191) * 0.28 = 159.08.
    EXPECT_DOUBLE_EQ(highlight.red, surface.red + (blue.red - surface.red) * 0.28);
    EXPECT_DOUBLE_EQ(highlight.blue, surface.blue + (blue.blue - surface.blue) * 0.28);
    // Alpha is set separately and not mixed: both colours have alpha 1, so mixing would have given
    // 1.
    EXPECT_EQ(highlight.alpha, 0.98);
    EXPECT_EQ(palette(DedicatedAgentAccentPreset::purple).surfaceHex, "#CBB5E0FF");
}

// MARK: - Folders, groups and stacks

TEST(CardCodecFolder, TheEmptyObjectReadsAsAPlainFolder)
{
    // Reading an empty object and creating a new folder must agree, so a default changed in one
    // place has to change in the other.
    const auto folder = readBoard<FolderCardContent>("{}");
    EXPECT_EQ(folder, FolderCardContent::newFolder());
    EXPECT_EQ(folder.color, FolderColorPreset::blue().color);
    EXPECT_EQ(folder.groupColor, GroupColorPreset::gray().color);
    // The written keys mix camel case and snake case. Both spellings belong to the stored format
    // and cannot be evened out without losing existing values.
    EXPECT_EQ(keysOf(encodeBoard(folder)), (std::vector<std::string> { "nodeRole", "layout", "appearance", "color", "groupColor", "group_kind",
                                              "group_display_mode", "slide_layout_mode", "slideVersion" }));
}

// A grid layout makes the default role a group and the appearance transparent, but a stated role
// wins. An unknown layout reads as freeform and brings freeform's defaults.
TEST(CardCodecFolder, DefaultsFollowTheLayoutAndTheTemplate)
{
    struct Case {
        const char* json;
        FolderNodeRole role;
        FolderLayout layout;
        FolderAppearance appearance;
        GroupKind groupKind;
    };
    using enum FolderNodeRole;
    // The template key makes the kind slide by its presence, even when its text is empty. A valid
    // group_kind overrides that, while "poster" is unknown and falls back to slide. The spelling
    // groupKind is not read.
    const Case cases[] {
        { R"({"layout":"grid"})", group, FolderLayout::grid, FolderAppearance::transparent, GroupKind::regular },
        { R"({"layout":"grid","nodeRole":"folder"})", folder, FolderLayout::grid, FolderAppearance::transparent, GroupKind::regular },
        { R"({"layout":"diagonal"})", folder, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::regular },
        { R"({"slideTemplateId":""})", folder, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::slide },
        { R"({"slideTemplateId":"t","group_kind":"regular"})", folder, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::regular },
        { R"({"slideTemplateId":"t","group_kind":"poster"})", folder, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::slide },
        { R"({"groupKind":"slide"})", folder, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::regular },
        // The core library's spelling, read where the desktop key is absent.
        { R"({"node_role":"group"})", group, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::regular },
        { R"({"nodeRole":"folder","node_role":"group"})", folder, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::regular },
        { R"({"nodeRole":null,"node_role":"group"})", group, FolderLayout::freeform, FolderAppearance::opaque, GroupKind::regular },
    };
    for (const auto& [json, role, layout, appearance, groupKind] : cases) {
        SCOPED_TRACE(json);
        // This local name hides the enumerator folder that the using enum declaration brings in;
        // the table above still means the enumerator.
        const auto folder = readBoard<FolderCardContent>(json);
        EXPECT_EQ(folder.nodeRole, role);
        EXPECT_EQ(folder.layout, layout);
        EXPECT_EQ(folder.appearance, appearance);
        EXPECT_EQ(folder.groupKind, groupKind);
    }
    // The core spelling fills in only when the desktop key is absent, so 3 wins over 4. It is
    // never written back, and a round trip moves the value to the desktop key.
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"grid_columns":4})").gridColumnCount, 4);
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"gridColumnCount":3,"grid_columns":4})").gridColumnCount, 3);
    EXPECT_FALSE(encodeBoard(readBoard<FolderCardContent>(R"({"grid_columns":4,"node_role":"group"})"))["grid_columns"]);
}

TEST(CardCodecFolder, EnumerationsAreExactInsideAndStrictAlone)
{
    // This passes through the fallback: the raw value is "all_cards", and "allCards" is unknown
    // text that yields the default. The strict read at the end of the test shows the difference.
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"group_display_mode":"allCards"})").groupDisplayMode, GroupDisplayMode::allCards);
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"group_display_mode":"SLIDER"})").groupDisplayMode, GroupDisplayMode::allCards);
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"group_display_mode":"slider"})").groupDisplayMode, GroupDisplayMode::slider);
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"slide_layout_mode":"FIXED"})").slideLayoutMode, SlideLayoutMode::adaptive);
    EXPECT_EQ(readBoard<GroupDisplayMode>(R"("all_cards")"), GroupDisplayMode::allCards);
    EXPECT_EQ(decodingError<GroupDisplayMode>(R"("allCards")")->kind(), DecodingError::Kind::dataCorrupted);
}

// Tolerance covers unknown names and nulls, not wrong types. For a colour, the text "teal" becomes
// the gray, null becomes the default blue and a number fails.
TEST(CardCodecFolder, WrongTypesFailAndColoursNormalise)
{
    for (const char* json : { R"({"is_dropbox":"yes"})", R"({"layout":1})", R"({"color":1})", R"({"slideVersion":"2"})",
             R"({"orderedChildIDs":["x"]})", R"({"slideUpdatedAt":"2024-03-05"})", R"({"slideSlotBindings":{"a":"b"}})" })
        EXPECT_TRUE(decodingError<FolderCardContent>(json)) << json;
    EXPECT_FALSE(readBoard<FolderCardContent>(R"({"is_dropbox":null})").isDropbox);
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"color":"teal"})").color.hex, "#D7DCE4FF");
    EXPECT_EQ(readBoard<FolderCardContent>(R"({"color":null})").color, FolderColorPreset::blue().color);

    // The flag is written only when true, so false and absent look the same in the output, unlike
    // a row's placeholder flag.
    FolderCardContent dropbox = FolderCardContent::newFolder();
    dropbox.isDropbox = true;
    EXPECT_EQ(*encodeBoard(dropbox)["is_dropbox"], AnyCodableValue(true));
    dropbox.isDropbox = false;
    EXPECT_FALSE(encodeBoard(dropbox)["is_dropbox"]);

    // The same children in another order make a different folder, so a plain reordering counts as
    // a change.
    FolderCardContent a = FolderCardContent::newFolder();
    a.orderedChildIDs = { fixedId(1), fixedId(2) };
    FolderCardContent b = a;
    b.orderedChildIDs = { fixedId(2), fixedId(1) };
    EXPECT_NE(a, b);
}

TEST(CardCodecFolder, GroupStacks)
{
    const GroupStack stack { GroupStackAxis::vertical, fixedId(1), { fixedId(1), fixedId(2) }, 4.5 };
    // The stack goes out to text and back with one profile, which checks that writer and reader
    // agree on every field.
    EXPECT_EQ(readBoard<GroupStack>(CardCoding::write(stack, CardCodingProfile::board)), stack);
    EXPECT_EQ(keysOf(encodeBoard(stack)), (std::vector<std::string> { "axis", "anchorId", "orderedIds", "crossOffset" }));

    // Negative and positive zero compare equal but have different bits. Their hashes must match
    // too, or a hashed container would hold two equal stacks as separate entries.
    GroupStack negativeZero = stack;
    negativeZero.crossOffset = -0.0;
    GroupStack zero = stack;
    zero.crossOffset = 0.0;
    EXPECT_EQ(negativeZero, zero);
    EXPECT_EQ(hashValue(negativeZero), hashValue(zero));
    GroupStack reordered = stack;
    reordered.orderedIds = { fixedId(2), fixedId(1) };
    EXPECT_NE(reordered, stack);

    // An unknown key is ignored and an empty list is accepted, even though the anchor then does
    // not appear among the ordered ids.
    EXPECT_TRUE(readBoard<GroupStack>(R"({"axis":"vertical","anchorId":"00000000-0000-4000-8000-000000000001","orderedIds":[],"crossOffset":0,"x":1})").orderedIds.empty());
    // The axis has no fallback, so a capital letter fails the stack, while a folder's own layout
    // turns unknown text into freeform.
    EXPECT_EQ(decodingError<GroupStack>(R"({"axis":"Vertical","anchorId":"00000000-0000-4000-8000-000000000001","orderedIds":[],"crossOffset":0})")->codingPathText(), "axis");
    EXPECT_EQ(decodingError<GroupStack>(R"({"axis":"vertical","anchorId":"00000000-0000-4000-8000-000000000001","orderedIds":[]})")->codingPathText(), "crossOffset");
}

TEST(CardCodecFolder, ABadGroupStackFailsOnlyItsFolder)
{
    // Apart from their ids, the two cards differ only in the stack that lacks crossOffset, so the
    // error can come from nothing else.
    const std::string goodFolder = R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":"folder","folder":{"layout":"vertical"}}})";
    const std::string badFolder = R"({"id":"00000000-0000-4000-8000-000000000002","payload":{"type":"folder","folder":{"layout":"vertical",)"
                                  R"("groupStacks":[{"axis":"vertical","anchorId":"00000000-0000-4000-8000-000000000001","orderedIds":[]}]}}})";
    // No role is given, so the vertical layout supplies group here, as grid does in the defaults
    // test.
    EXPECT_EQ(readBoard<CardData>(goodFolder).payload.as<FolderCardContent>()->nodeRole, FolderNodeRole::group);
    const auto error = decodingError<CardData>(badFolder);
    ASSERT_TRUE(error);
    // The path follows the nesting from the card down to the missing number, which lets a reader
    // of the error find the exact stack.
    EXPECT_EQ(error->codingPathText(), "payload.folder.groupStacks.Index 0.crossOffset");
    EXPECT_EQ(error->kind(), DecodingError::Kind::keyNotFound);
    // In a list, the error names the card that holds the stack.
    EXPECT_EQ(decodingError<std::vector<CardData>>("[" + goodFolder + "," + badFolder + "]")->codingPathText(),
        "Index 1.payload.folder.groupStacks.Index 0.crossOffset");
}

// MARK: - Colours

TEST(CardCodecColor, HexTextNormalises)
{
    // Outer whitespace and every # are removed, then six or eight hex digits are required and put
    // in upper case. Seven digits, a foreign letter or an inner space gives the gray instead of an
    // error.
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] {
        { "  #aabbcc\n", "#AABBCC" }, { "aabbccdd", "#AABBCCDD" }, { "##AA#BBCC", "#AABBCC" }, { "#abc", "#D7DCE4FF" },
        { "#AABBCCD", "#D7DCE4FF" }, { "#GGHHII", "#D7DCE4FF" }, { "AA BBCC", "#D7DCE4FF" }, { "", "#D7DCE4FF" },
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(RawCardColor(text).hex, hex) << text;
        // Normalising an already normal value must change nothing, or a stored colour could shift
        // each time it is read and written.
        EXPECT_EQ(RawCardColor::normalizedHex(hex), hex);
    }
    EXPECT_EQ(readBoard<RawCardColor>(R"("#ff0000")").hex, "#FF0000");
    EXPECT_EQ(encodeBoard(RawCardColor("#ff0000")), AnyCodableValue("#FF0000"));
    EXPECT_EQ(decodingError<RawCardColor>("1")->kind(), DecodingError::Kind::typeMismatch);
}

// Unlike the constructor, this step does not demand that every character is a hex digit; it checks
// the length and then reads as far as it can.
TEST(CardCodecColor, ResolvedColoursReadSixOrEightCharactersAndFallBackToGray)
{
    struct Case {
        std::string_view hex;
        Rgba color;
    };
    // This gray is not the D7DCE4FF that the constructor substitutes: it is used when the stored
    // text cannot be resolved.
    constexpr Rgba gray { 0.67, 0.67, 0.67, 1 };
    // "12G456" passes as six characters, but reading stops at G with 0x12, which lands in blue. In
    // "0x1234" the prefix is skipped, so 0x1234 gives green 0x12 and blue 0x34.
    const Case cases[] = {
        { "#FF000080", { 1, 0, 0, 128 / 255.0 } },
        { " 00FF00 ", { 0, 1, 0, 1 } },
        { "#D7DCE4FF", { 215 / 255.0, 220 / 255.0, 228 / 255.0, 1 } },
        // The length is the text's; the number stops at the first other character.
        { "12G456", { 0, 0, 0x12 / 255.0, 1 } },
        { "0x1234", { 0, 0x12 / 255.0, 0x34 / 255.0, 1 } },
        { "#FFF", gray },
        { "zzzzzz", gray },
        { "", gray },
    };
    for (const auto& [hex, color] : cases) {
        RawCardColor raw;
        // The field is set directly because the constructor would normalise the text and replace
        // the odd cases before they could be resolved.
        raw.hex = std::string(hex);
        EXPECT_EQ(raw.resolvedNSColor(), color) << hex;
    }
}

// Names are trimmed and compared without regard to case, and hex text is accepted as well. Where
// the constructor would substitute gray, parse returns nothing, so a caller can tell a bad colour
// from a real one.
TEST(CardCodecColor, ParsingTakesPresetNamesOrHex)
{
    const auto& names = GroupColorPreset::colorByName();
    for (const char* text : { "warmGray", "WarmGray", "warmgray", "  WARMGRAY \n" })
        EXPECT_EQ(RawCardColor::parse(text, names), RawCardColor("#DDD6CCFF")) << text;
    EXPECT_EQ(RawCardColor::parse("ff8800", names), RawCardColor("#FF8800"));
    EXPECT_EQ(RawCardColor::parse("#ff8800aa", names)->hex, "#FF8800AA");
    EXPECT_EQ(RawCardColor::parse("transparent", names)->hex, "#00000000");
    // An inner space is not removed, so "Warm Gray" misses the preset "warmGray". "teal" is
    // neither a group colour nor hex.
    for (const char* text : { "Warm Gray", "teal", "#ff88", "  " })
        EXPECT_FALSE(RawCardColor::parse(text, names)) << text;
}

TEST(CardCodecColor, Palettes)
{
    ASSERT_EQ(FolderColorPreset::all().size(), 5u);
    EXPECT_EQ(FolderColorPreset::all().front(), FolderColorPreset::blue());
    EXPECT_EQ(FolderColorPreset::gray().color.hex, "#6B717BFF");
    ASSERT_EQ(GroupColorPreset::all().size(), 12u);
    EXPECT_EQ(GroupColorPreset::all().front(), GroupColorPreset::transparent());
    EXPECT_EQ(GroupColorPreset::all().back().displayName, "White");
    // The map is as large as the list, so no two presets share a key once their names are in lower
    // case.
    EXPECT_EQ(GroupColorPreset::colorByName().size(), 12u);
    EXPECT_EQ(GroupColorPreset::colorByName().at("lightblue").hex, "#C5E3EEFF");
}

// MARK: - Rich text, HTML, table and browser cards

TEST(CardCodecRichText, OnlyTheMarkdownIsRequired)
{
    // An empty text is valid and equals a default record; a missing key, a null and a number each
    // fail.
    const auto text = readBoard<RichTextCardContent>(R"({"markdown":""})");
    EXPECT_EQ(text, RichTextCardContent {});
    EXPECT_EQ(keysOf(encodeBoard(text)), (std::vector<std::string> { "markdown", "fontScale" }));
    EXPECT_EQ(decodingError<RichTextCardContent>("{}")->codingPathText(), "markdown");
    EXPECT_EQ(decodingError<RichTextCardContent>(R"({"markdown":null})")->kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodingError<RichTextCardContent>(R"({"markdown":1})")->kind(), DecodingError::Kind::typeMismatch);
    // Neither value is judged on reading: a negative scale stays as it is, and sourceURL is plain
    // text that need not parse as an address.
    EXPECT_EQ(readBoard<RichTextCardContent>(R"({"markdown":"","fontScale":-2})").fontScale, -2);
    EXPECT_EQ(readBoard<RichTextCardContent>(R"({"markdown":"","sourceURL":"not an address"})").sourceURL, "not an address");
    EXPECT_EQ(decodingError<RichTextCardContent>(R"({"markdown":"","backgroundColor":{"red":1,"green":1,"blue":1}})")->codingPathText(),
        "backgroundColor.opacity");
    // The data is Base64 text. Characters outside that alphabet count as corrupt data and not as a
    // wrong type, because the value is still a string.
    const auto badRTF = decodingError<RichTextCardContent>(R"({"markdown":"","rtfData":"%%%"})");
    EXPECT_EQ(badRTF->kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(badRTF->codingPathText(), "rtfData");

    const auto rtf = readBoard<RichTextCardContent>(R"({"markdown":"","rtfData":"AAEC/w=="})");
    // The four bytes include 0 and 255, so the data is handled as binary and not as text, and it
    // is written back with its padding.
    EXPECT_EQ(rtf.rtfData, (std::vector<uint8_t> { 0, 1, 2, 255 }));
    EXPECT_EQ(*encodeBoard(rtf)["rtfData"], AnyCodableValue("AAEC/w=="));
    // Changing one byte in a copy makes the records unequal, so the formatted data counts in
    // equality beside the markdown.
    RichTextCardContent changed = rtf;
    changed.rtfData->back() = 254;
    EXPECT_NE(changed, rtf);
}

TEST(CardCodecHTML, DefaultsAndLenientParameters)
{
    const auto html = readBoard<HTMLCardContent>(R"({"html":"<p></p>"})");
    EXPECT_EQ(html, (HTMLCardContent { .html = "<p></p>" }));
    EXPECT_EQ(keysOf(encodeBoard(html)), (std::vector<std::string> { "html", "css", "js", "allow_remote_assets", "public_functions" }));
    EXPECT_FALSE(readBoard<HTMLCardContent>(R"({"html":"","allow_remote_assets":false})").allowRemoteAssets);

    // "date" and "Plain" are unknown, so both fields take their defaults and the result equals a
    // parameter given only a name. A number in the same place still fails, as the nested path
    // below shows.
    const auto parameter = readBoard<HTMLCardPublicFunctionParameter>(R"({"name":"n","type":"date","format":"Plain"})");
    EXPECT_EQ(parameter, (HTMLCardPublicFunctionParameter { .name = "n" }));
    EXPECT_EQ(keysOf(encodeBoard(parameter)), (std::vector<std::string> { "name", "description", "type", "required", "aliases", "value_options", "format" }));
    EXPECT_EQ(decodingError<HTMLCardContent>(R"({"html":"","public_functions":[{"id":"a","name":"b","js_function":"c","parameters":[{"name":"x","type":1}]}]})")
                  ->codingPathText(),
        "public_functions.Index 0.parameters.Index 0.type");
    EXPECT_EQ(decodingError<HTMLCardPublicFunction>(R"({"id":"a","name":"b"})")->codingPathText(), "js_function");
    const auto function = readBoard<HTMLCardPublicFunction>(R"({"id":"a","name":"b","js_function":"c"})");
    EXPECT_TRUE(function.description.empty() && function.aliases.empty() && function.parameters.empty());
}

TEST(CardCodecHTML, CoreFunctionsConvert)
{
    // These records are filled by position, so the order of their fields matters. The last braces
    // stand for an empty parameter list, which must convert to an empty list.
    WorkspaceHTMLPublicFunction core { "id", "Name", "Does it.", "run", { "go" }, {} };
    EXPECT_TRUE(HTMLCardPublicFunction::fromWorkspaceFunction(core).parameters.empty());
    core.parameters = { { "a", "", WorkspaceHTMLPublicFunctionParameterType::boolean, false, {}, {}, WorkspaceHTMLPublicFunctionParameterFormat::percentage },
        { "b", "d", WorkspaceHTMLPublicFunctionParameterType::integer, true, { "bee" }, { "1" }, WorkspaceHTMLPublicFunctionParameterFormat::ordinalIndex } };
    const auto converted = HTMLCardPublicFunction::fromWorkspaceFunction(core);
    ASSERT_EQ(converted.parameters.size(), 2u);
    // The second parameter gives every field a value, so one that the conversion forgot would show
    // up as a difference.
    EXPECT_EQ(converted.parameters[1], (HTMLCardPublicFunctionParameter { "b", "d", HTMLCardPublicFunctionParameterType::integer, true,
                                           { "bee" }, { "1" }, HTMLCardPublicFunctionParameterFormat::ordinalIndex }));
    // The errors are built directly from text so that the wording can be checked without a failing
    // conversion.
    EXPECT_STREQ(HTMLCardPublicFunctionConversionError::unsupportedParameterFormat("fraction").what(),
        "Unsupported HTML public-function parameter format 'fraction'.");
    EXPECT_STREQ(HTMLCardPublicFunctionConversionError::unsupportedParameterType("date").what(),
        "Unsupported HTML public-function parameter type 'date'.");
}

TEST(CardCodecTable, DefaultsAndRaggedRows)
{
    const auto table = readBoard<TableCardContent>(R"({"columns":["A"],"rows":[["x"]]})");
    EXPECT_EQ(table, (TableCardContent { .columns = { "A" }, .rows = { { "x" } } }));
    // Comparing the full text fixes the key order, the defaults and the fact that empty lists are
    // written as [].
    EXPECT_EQ(encodeBoard(table).serialized(),
        R"({"columns":["A"],"rows":[["x"]],"showsRowHeaders":false,"usesManualSize":false,"columnWidths":[],"rowHeights":[],"fontSize":15,"rowColors":[]})");
    EXPECT_EQ(readBoard<TableCardContent>(R"({"columns":[],"rows":[],"fontSize":null,"showsRowHeaders":null})").fontSize, 15);
    // Columns and rows are required and must not be null, and cells must be strings. Fields with a
    // default accept null, as the line above shows, but not another type.
    for (const char* json : { R"({"columns":[]})", R"({"columns":[],"rows":null})", R"({"columns":[1],"rows":[]})",
             R"({"columns":[],"rows":[],"fontSize":"12"})", R"({"columns":[],"rows":[],"rowColors":"red"})" })
        EXPECT_TRUE(decodingError<TableCardContent>(json)) << json;
    // Rows of three cells and one cell under two columns come back unchanged: nothing is padded or
    // cut. Code that walks a table must not assume that a row is as long as the header.
    const std::string ragged = R"({"columns":["A","B"],"rows":[["1","2","3"],["4"]],"columnWidths":[1,2,3]})";
    EXPECT_EQ(readBoard<TableCardContent>(encodeBoard(readBoard<TableCardContent>(ragged)).serialized()).rows,
        (std::vector<std::vector<std::string>> { { "1", "2", "3" }, { "4" } }));
    EXPECT_EQ(readBoard<TableCardContent>(ragged).columnWidths.size(), 3u);
    EXPECT_EQ(readBoard<TableCardContent>(R"({"rows":[],"columns":[]})"), readBoard<TableCardContent>(R"({"columns":[],"rows":[]})"));
}

// The address is written even when empty, while the other fields appear only once set. Optional
// does not mean lenient: a number as page title fails.
TEST(CardCodecBrowser, EverythingIsOptional)
{
    const auto browser = readBoard<BrowserCardContent>("{}");
    EXPECT_EQ(browser, BrowserCardContent {});
    EXPECT_EQ(encodeBoard(browser).serialized(), R"({"current_url":""})");
    EXPECT_EQ(decodingError<BrowserCardContent>(R"({"page_title":1})")->codingPathText(), "page_title");
}

TEST(CardCodecBrowser, AddressesNormalise)
{
    struct Case {
        const char* text;
        const char* address;
    };
    // A bare host gets https, but plain localhost and loopback addresses with a port get http. An
    // address that already has a scheme keeps its spelling, including its capitals.
    const Case cases[] {
        { "  example.com\n", "https://example.com" },
        { "localhost", "http://localhost" },
        { "127.0.0.1:8080/app", "http://127.0.0.1:8080/app" },
        { "[::1]:3000", "http://[::1]:3000" },
        { "localhost/app", "https://localhost/app" },
        { "HTTP://Example.COM/Path", "HTTP://Example.COM/Path" },
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(BrowserCardURLNormalizer::normalize(text).string(), address) << text;

    struct Failure {
        const char* text;
        BrowserCardURLNormalizationError expected;
    };
    const Failure failures[] {
        { " \n", BrowserCardURLNormalizationError::empty() },
        { "ftp://example.com", BrowserCardURLNormalizationError::unsupportedScheme("ftp") },
        { "FTP://example.com", BrowserCardURLNormalizationError::unsupportedScheme("ftp") },
        { "https://", BrowserCardURLNormalizationError::invalidURL() },
        { "localhost:3000", BrowserCardURLNormalizationError::unsupportedScheme("localhost") },
    };
    for (const auto& [text, expected] : failures) {
        try {
            BrowserCardURLNormalizer::normalize(text);
            // This line is reached only when nothing was thrown, so an address that is accepted by
            // mistake does not pass unnoticed.
            ADD_FAILURE() << text;
        } catch (const BrowserCardURLNormalizationError& error) {
            EXPECT_EQ(error, expected) << text;
            EXPECT_STREQ(error.what(), expected.what());
        }
    }
    EXPECT_STREQ(BrowserCardURLNormalizationError::unsupportedScheme("ftp").what(), "Browser cards support http and https URLs, not ftp.");
}

TEST(CardCodecBrowser, LocalDevelopmentAddresses)
{
    for (const char* url : { "http://localhost:3000/", "https://LOCALHOST", "http://127.4.5.6", "http://0.0.0.0:8000", "http://[::1]:5173" })
        EXPECT_TRUE(BrowserCardURLNormalizer::isLocalDevelopmentURL(*Url::parse(url))) << url;
    for (const char* url : { "http://example.com", "file:///tmp/index.html", "http:/path", "ftp://localhost", "http://128.0.0.1" })
        EXPECT_FALSE(BrowserCardURLNormalizer::isLocalDevelopmentURL(*Url::parse(url))) << url;
}

} // namespace
} // namespace tolvin::desktop
