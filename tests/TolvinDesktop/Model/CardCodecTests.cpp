// The card value and payload in every store's profile: golden JSON per kind, round trips,
// the payload's type key, failures that name their key, and cards that went through the
// core library's card storage.
#include "CardCodingTestSupport.hpp"
#include "CardSamples.hpp"
#include "support/GoldenFile.hpp"

#include "Agent/Workspace/Cards/StoredCardPayload.hpp"
#include "Model/Models/CardData.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace tolvin::desktop {
namespace {

using namespace testing;

// The loops below run over this list, so a new kind is covered by the golden, round trip and
// storage tests only once it is added here.
constexpr std::array allKinds { CardKind::link, CardKind::image, CardKind::chat, CardKind::richText, CardKind::html, CardKind::browser,
    CardKind::folder, CardKind::table, CardKind::video };

// The result is part of the golden file names, so changing a text here means renaming files. The
// switch has no default, which lets a compiler warn about an unhandled profile; inbox leaves
// through the break so that the function ends in a return.
std::string profileName(CardCodingProfile profile)
{
    switch (profile) {
    case CardCodingProfile::board: return "board";
    case CardCodingProfile::clipboard: return "clipboard";
    case CardCodingProfile::inbox: break;
    }
    return "inbox";
}

// Nine kinds in two profiles make eighteen golden files. The exact text is compared, so sampleCard
// has to give the same ids and dates on every run.
TEST(CardCodecGolden, EveryKindInTheBoardAndClipboardProfiles)
{
    for (const CardKind kind : allKinds) {
        for (const auto profile : { CardCodingProfile::board, CardCodingProfile::clipboard }) {
            SCOPED_TRACE(std::string(rawValue(kind)) + " " + profileName(profile));
            const std::string text = CardCoding::write(sampleCard(kind), profile);
            // The path is built from the kind's raw value and the profile, for example
            // "Desktop/Cards/link.board.json".
            tolvin::testing::expectMatchesGolden(text, "Desktop/Cards/" + std::string(rawValue(kind)) + "." + profileName(profile) + ".json");
        }
    }
}

// Goes through both routes, the value tree with encode and decode and the text with write and
// read. A mistake made the same way in both directions would still come back equal; the golden
// files are what catch that.
TEST(CardCodecGolden, EveryKindReadsBackEqualInEveryProfile)
{
    for (const CardKind kind : allKinds) {
        const CardData card = sampleCard(kind);
        for (const auto profile : { CardCodingProfile::board, CardCodingProfile::clipboard, CardCodingProfile::inbox }) {
            SCOPED_TRACE(std::string(rawValue(kind)) + " " + profileName(profile));
            // Decoding takes the kind from the payload, so a sample whose kind did not match its
            // payload would fail the comparisons below for a reason unrelated to the codec.
            EXPECT_EQ(card.kind, kind);
            EXPECT_EQ(CardCoding::decode<CardData>(CardCoding::encode(card, profile), profile), card);
            EXPECT_EQ(CardCoding::read<CardData>(CardCoding::write(card, profile), profile), card);
        }
    }
}

TEST(CardCodecGolden, ProfilesDifferInDatesAndLayout)
{
    const CardData chat = sampleCard(CardKind::chat);
    const auto board = CardCoding::encode(chat, CardCodingProfile::board);
    const auto clipboard = CardCoding::encode(chat, CardCodingProfile::clipboard);
    EXPECT_EQ(*(*board["payload"])["chat"]->operator[]("updatedAt"), AnyCodableValue("2024-03-05T10:22:30Z"));
    // The same moment as the text above, as a number: seconds since 2001-01-01 UTC. 8464 days of
    // 86400 seconds are 731289600, and 10:22:30 adds 37350, giving 731326950.
    EXPECT_EQ((*clipboard["payload"])["chat"]->operator[]("updatedAt")->numberValue(), 731326950.0);

    const std::string inbox = CardCoding::write(sampleCard(CardKind::browser), CardCodingProfile::inbox);
    // The inbox profile writes one line with its keys in alphabetical order. "payload" before
    // "shadowEnabled" is the telling pair, since a board card has them the other way round.
    EXPECT_EQ(inbox.find('\n'), std::string::npos);
    EXPECT_LT(inbox.find("\"id\""), inbox.find("\"kind\""));
    EXPECT_LT(inbox.find("\"kind\""), inbox.find("\"payload\""));
    EXPECT_LT(inbox.find("\"payload\""), inbox.find("\"shadowEnabled\""));

    // A fractional second in the board file does not read, as a board written elsewhere would not.
    const std::string fractional = R"({"id":"00000000-0000-4000-8000-000000000003","payload":{"type":"chat","chat":{"chat":{},"updatedAt":"2024-03-05T10:22:30.5Z"}}})";
    const auto error = decodingError<CardData>(fractional);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->codingPathText(), "payload.chat.updatedAt");
}

TEST(CardCodecCard, MissingKeysTakeTheirDefaults)
{
    // The smallest card that reads: an id, and a payload with its type and an empty content object
    // under that name.
    const auto card = readBoard<CardData>(R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":"browser","browser":{}}})");
    EXPECT_EQ(card.title, "");
    EXPECT_TRUE(card.shadowEnabled);
    EXPECT_FALSE(card.responsibleAgentChatId);
    EXPECT_EQ(card.kind, CardKind::browser);
    // An empty title and a default shadowEnabled are still written, while an unset
    // responsibleAgentChatId is left out. The comparison also fixes the key order.
    EXPECT_EQ(keysOf(encodeBoard(card)), (std::vector<std::string> { "id", "kind", "title", "shadowEnabled", "payload" }));

    // An explicit null in these three keys reads the same as a missing key.
    const auto nulls = readBoard<CardData>(R"({"id":"00000000-0000-4000-8000-000000000001","title":null,"shadowEnabled":null,"responsibleAgentChatId":null,"payload":{"type":"browser","browser":{}}})");
    EXPECT_EQ(nulls, card);

    auto hidden = card;
    // False is the value that differs from the default. If it were left out on writing, the card
    // would come back with its shadow on.
    hidden.shadowEnabled = false;
    EXPECT_EQ(readBoard<CardData>(CardCoding::write(hidden, CardCodingProfile::board)), hidden);
}

TEST(CardCodecCard, TheKindFollowsThePayload)
{
    // A kind that disagrees, one that does not exist and a missing one all give the same card. The
    // key is not checked on reading, so "poster" is no error, and writing puts "link" back in its
    // place.
    for (const char* kind : { R"("kind":"video",)", R"("kind":"poster",)", "" }) {
        const auto card = readBoard<CardData>(std::string(R"({"id":"00000000-0000-4000-8000-000000000001",)") + kind
            + R"("payload":{"type":"link","link":{"url":"https://example.com"}}})");
        EXPECT_EQ(card.kind, CardKind::link) << kind;
        EXPECT_EQ(*encodeBoard(card)["kind"], AnyCodableValue("link"));
    }

    // A stored kind that disagrees with the payload never reaches a file.
    CardData mismatched = sampleCard(CardKind::browser);
    mismatched.kind = CardKind::video;
    const auto reread = readBoard<CardData>(CardCoding::write(mismatched, CardCodingProfile::board));
    EXPECT_EQ(reread.kind, CardKind::browser);
    // Equality includes the kind member itself, so the reread card differs from the mismatched one
    // although both hold the same payload.
    EXPECT_NE(reread, mismatched);
}

// Several cases hold two mistakes to fix the order of reading: with a bad id, title, shadowEnabled
// or chat id next to the unknown type "x", the earlier key is reported and not payload.type. The
// type itself is matched exactly, so "Link" and " link" are unknown.
TEST(CardCodecCard, FailuresNameTheirKey)
{
    struct Case {
        const char* json;
        const char* path;
        const char* description;
    };
    const Case cases[] {
        { R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":"x"}})", "payload.type", "Unknown payload type 'x'." },
        { R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":"Link","link":{"url":""}}})", "payload.type", "Unknown payload type 'Link'." },
        { R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":" link","link":{"url":""}}})", "payload.type", "Unknown payload type ' link'." },
        { R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":"table"}})", "payload.table", nullptr },
        { R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"link":{"url":""}}})", "payload.type", nullptr },
        { R"({"id":"00000000-0000-4000-8000-000000000001","payload":{"type":7}})", "payload.type", nullptr },
        { R"({"title":"no id","payload":null})", "id", nullptr },
        { R"({"id":"not-a-uuid","payload":{"type":"x"}})", "id", nullptr },
        { R"({"id":"00000000-0000-4000-8000-000000000001"})", "payload", nullptr },
        { R"({"id":"00000000-0000-4000-8000-000000000001","title":3,"payload":{"type":"x"}})", "title", nullptr },
        { R"({"id":"00000000-0000-4000-8000-000000000001","shadowEnabled":"yes","payload":{"type":"x"}})", "shadowEnabled", nullptr },
        { R"({"id":"00000000-0000-4000-8000-000000000001","responsibleAgentChatId":"nope","payload":{"type":"x"}})", "responsibleAgentChatId", nullptr },
    };
    for (const auto& [json, path, description] : cases) {
        SCOPED_TRACE(json);
        const auto error = decodingError<CardData>(json);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->codingPathText(), path);
        // A null description marks a case where only the path is fixed. The error kind and the
        // message are compared just for unknown types.
        if (description) {
            EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error->debugDescription(), description);
        }
    }

    // Read alone, the payload reports the type key itself.
    const auto payloadError = decodingError<CardPayload>(R"({"type":"x"})");
    ASSERT_TRUE(payloadError);
    // Paths start at the value being decoded, so the same mistake is "type" here and
    // "payload.type" inside a card.
    EXPECT_EQ(payloadError->codingPath(), std::vector<std::string> { "type" });
    EXPECT_EQ(payloadError->debugDescription(), "Unknown payload type 'x'.");
}

TEST(CardCodecCard, OnlyTheNamedContentIsReadAndWritten)
{
    // The type selects which content key is read. The "link" object beside it is ignored, and it
    // is gone once the payload is written again.
    const auto payload = readBoard<CardPayload>(R"({"type":"image","image":{"url":"https://example.com/a.png"},"link":{"url":"x"}})");
    EXPECT_EQ(payload.kind(), CardKind::image);
    EXPECT_EQ(keysOf(encodeBoard(payload)), (std::vector<std::string> { "type", "image" }));

    // Ids are read in lowercase and written in uppercase, so a file with lowercase ids changes in
    // text, not in meaning, when it is saved.
    const auto card = readBoard<CardData>(R"({"id":"0000000a-0000-4000-8000-00000000000b","responsibleAgentChatId":"0000000a-0000-4000-8000-0000000000cd","payload":{"type":"browser","browser":{}}})");
    EXPECT_EQ(*encodeBoard(card)["id"], AnyCodableValue("0000000A-0000-4000-8000-00000000000B"));
    EXPECT_EQ(*encodeBoard(card)["responsibleAgentChatId"], AnyCodableValue("0000000A-0000-4000-8000-0000000000CD"));
}

TEST(CardCodecCard, EqualityAndHashingTakeEverything)
{
    const CardData card = sampleCard(CardKind::table);
    CardData retitled = card;
    retitled.title = "Other";
    EXPECT_NE(card, retitled);
    // Only the rule that equal cards hash alike is checked. Different cards may share a hash, so
    // no inequality is asserted.
    EXPECT_EQ(hashValue(card), hashValue(CardData(card)));
    // Runs over ordered pairs, 9 times 8, so the comparison is tried with either payload on the
    // left.
    for (const CardKind kind : allKinds) {
        for (const CardKind other : allKinds) {
            if (kind != other) {
                EXPECT_NE(sampleCard(kind).payload, sampleCard(other).payload);
            }
        }
    }
}

TEST(CardCodecCard, ANonFiniteNumberFailsTheWriteWithItsPath)
{
    struct Case {
        CardData card;
        const char* message;
    };
    CardData table = sampleCard(CardKind::table);
    table.payload.as<TableCardContent>()->fontSize = std::nan("");
    CardData link = sampleCard(CardKind::link);
    link.payload.as<LinkCardContent>()->heroImageAspectRatio = std::numeric_limits<double>::infinity();
    CardData image = sampleCard(CardKind::image);
    // Points are written as one flat list of numbers, x then y. Point 0 takes indices 0 and 1 and
    // point 1 takes 2 and 3, so the y of point 1 is reported as Index 3. The sample image needs a
    // drawing with at least two points for this.
    image.payload.as<ImageCardContent>()->drawings[0].points[1].y = -std::numeric_limits<double>::infinity();
    const Case cases[] {
        { table, "Unable to encode Double.nan directly in JSON. (at payload.table.fontSize)" },
        { link, "Unable to encode Double.infinity directly in JSON. (at payload.link.heroImageAspectRatio)" },
        { image, "Unable to encode -Double.infinity directly in JSON. (at payload.image.drawings.Index 0.points.Index 3)" },
    };
    for (const auto& [card, message] : cases) {
        for (const auto profile : { CardCodingProfile::board, CardCodingProfile::clipboard, CardCodingProfile::inbox }) {
            // EXPECT_THROW would not give access to the message, so the error is caught by hand.
            // ADD_FAILURE is reached only when the write returns without throwing.
            try {
                CardCoding::write(card, profile);
                ADD_FAILURE() << message;
            } catch (const EncodingError& error) {
                EXPECT_STREQ(error.what(), message);
            }
        }
    }
    // One bad card fails the write of the whole list, even when the card before it is fine.
    EXPECT_THROW(CardCoding::write(std::vector<CardData> { sampleCard(CardKind::link), table }, CardCodingProfile::board), EncodingError);
}

// MARK: - Cards stored by the core library

class CardCodecCoreBoardFile : public ::testing::Test {
protected:
    // A random folder name keeps tests that run at the same time from sharing or deleting each
    // other's files.
    void SetUp() override
    {
        m_project = std::filesystem::temp_directory_path() / ("tolvin-card-codec-" + Uuid::random().lowercaseString());
        FileSystem::createDirectories(m_project / "resources");
    }
    void TearDown() override { std::filesystem::remove_all(m_project); }

    // The payload as the core's storage writes it into a board file and resolves it again.
    AnyCodableValue throughCoreStorage(const AnyCodableValue& runtimePayload, const Uuid& id, StoredCardContentStorageMode mode)
    {
        // The plan splits the payload into the part that goes into the board and the side files.
        // Those are written before the payload is resolved, and resolving needs the same folder
        // and id to find them again. The board is turned into text and parsed in between, so the
        // value that returns has really been through JSON.
        const StoredCardWritePlan plan = StoredCardPayload::writePlan(runtimePayload, id, mode);
        plan.writeSidecarFiles(m_project, id);
        const JsonObject entry { { "id", id.toJSON() }, { "payload", plan.payload.asStoredRawValue() } };
        const AnyCodableValue board = JsonObject { { "entries", JsonArray { entry } } };
        const auto reread = AnyCodableValue::parse(board.serialized(JsonWriteOptions::pretty()));
        // This refers into the parsed board, which has to stay alive until the payload has been
        // resolved.
        const auto& storedPayload = *(*reread["entries"])[0]->operator[]("payload");
        return StoredCardPayload::fromRawStoredPayload(storedPayload).resolvedPayload(m_project, id).runtimePayload;
    }

    std::filesystem::path m_project;
};

TEST_F(CardCodecCoreBoardFile, EveryKindSurvivesTheCoreStorage)
{
    for (const CardKind kind : allKinds) {
        SCOPED_TRACE(std::string(rawValue(kind)));
        CardData card = sampleCard(kind);
        // Stored inline, a text card keeps no source; the side file names it instead.
        if (auto* text = card.payload.as<RichTextCardContent>())
            text->sourceURL.reset();
        // Only the payload travels through storage, with the id passed beside it, so payloads are
        // compared here and not whole cards.
        const auto runtime = throughCoreStorage(encodeBoard(card.payload), card.id, StoredCardContentStorageMode::inlined);
        EXPECT_EQ(CardCoding::decode<CardPayload>(runtime, CardCodingProfile::board), card.payload);
    }
    for (const CardKind kind : { CardKind::richText, CardKind::table, CardKind::html }) {
        SCOPED_TRACE(std::string(rawValue(kind)) + " in side files");
        CardData card = sampleCard(kind);
        if (auto* text = card.payload.as<RichTextCardContent>())
            text->sourceURL.reset();
        // A CSV side file is rectangular: short rows come back filled up.
        if (auto* table = card.payload.as<TableCardContent>())
            table->rows = { { "Ada", "10" }, { "Grace", "" } };
        const auto runtime = throughCoreStorage(encodeBoard(card.payload), card.id, StoredCardContentStorageMode::external);
        auto reread = CardCoding::decode<CardPayload>(runtime, CardCodingProfile::board);
        if (auto* text = reread.as<RichTextCardContent>()) {
            // Read from its side file, the text names that file as its source.
            EXPECT_TRUE(text->sourceURL && text->sourceURL->ends_with("/content.md")) << text->sourceURL.value_or("");
            // The name of the side file was checked just above. It is cleared so that the
            // comparison covers the rest of the content.
            text->sourceURL.reset();
        }
        EXPECT_EQ(reread, card.payload);
    }
}

TEST_F(CardCodecCoreBoardFile, TheCoreRecordsReadWithNothingLost)
{
    // Wraps a core record the way a payload is stored, with the type's name used twice: { "type":
    // "folder", "folder": { ... } }.
    const auto typed = [](std::string type, AnyCodableValue member) {
        return AnyCodableValue(JsonObject { { "type", type }, { type, std::move(member) } });
    };
    // Sends a core record through inline storage and decodes the result as a desktop payload. The
    // fixed id is enough because every call stores and resolves its own payload with it.
    const auto read = [&](std::string type, const AnyCodableValue& member) {
        return CardCoding::decode<CardPayload>(throughCoreStorage(typed(type, member), fixedId(7), StoredCardContentStorageMode::inlined),
            CardCodingProfile::board);
    };

    const WorkspaceFolderPayload folder { .summary = "Week", .layout = "grid", .nodeRole = "group", .gridColumns = 4, .groupKind = "slide",
        .isDropbox = true, .slideLayoutMode = "fixed", .slideTemplateId = "cover", .slideThemeId = "ink", .slideVersion = 2 };
    // The payload from read is a temporary that ends with this statement, so the content is copied
    // out. Binding a reference to it would leave it dangling.
    const auto folderContent = *read("folder", folder.toJSON()).as<FolderCardContent>();
    EXPECT_EQ(folderContent.summary, "Week");
    EXPECT_EQ(folderContent.layout, FolderLayout::grid);
    EXPECT_EQ(folderContent.nodeRole, FolderNodeRole::group);
    // The core record calls this gridColumns and the content gridColumnCount, so the two are
    // joined by the stored key and not by a shared member name.
    EXPECT_EQ(folderContent.gridColumnCount, 4);
    EXPECT_EQ(folderContent.groupKind, GroupKind::slide);
    EXPECT_TRUE(folderContent.isDropbox);
    EXPECT_EQ(folderContent.slideLayoutMode, SlideLayoutMode::fixed);
    EXPECT_EQ(folderContent.slideTemplateId, "cover");
    EXPECT_EQ(folderContent.slideThemeId, "ink");
    EXPECT_EQ(folderContent.slideVersion, 2);
    // The core record above sets no appearance, so this is the default the decoder fills in.
    EXPECT_EQ(folderContent.appearance, FolderAppearance::transparent);

    const WorkspaceTablePayload table { "Totals", { "A", "B" }, { { "1", "2" }, { "3" } }, true };
    // Stored inline, the short row { "3" } keeps its single cell, unlike in a CSV side file. The
    // members after the first four are not set by the core record and take their defaults, 15
    // among them.
    EXPECT_EQ(*read("table", table.toJSON()).as<TableCardContent>(),
        (TableCardContent { "Totals", { "A", "B" }, { { "1", "2" }, { "3" } }, true, false, {}, {}, 15, {} }));

    const WorkspaceBrowserPayload browser { "Site", "https://example.com/", "Example", "https://example.com/f.ico", "Failed" };
    EXPECT_EQ(*read("browser", browser.toJSON()).as<BrowserCardContent>(),
        (BrowserCardContent { "Site", "https://example.com/", "Example", "https://example.com/f.ico", "Failed" }));

    const WorkspaceImagePayload image { "https://example.com/a.png", "An image" };
    const auto imageContent = *read("image", image.toJSON()).as<ImageCardContent>();
    EXPECT_EQ(imageContent.url, image.url);
    EXPECT_EQ(imageContent.summary, image.summary);

    const WorkspaceVideoPayload video { "https://example.com/v.mp4", "remoteFile", "A video" };
    const auto videoContent = *read("video", video.toJSON()).as<VideoCardContent>();
    EXPECT_EQ(videoContent.url, video.url);
    // The core record holds the source type as text, and the decoder turns "remoteFile" into the
    // enum value.
    EXPECT_EQ(videoContent.sourceType, VideoCardContent::VideoSourceType::remoteFile);
    EXPECT_EQ(videoContent.summary, video.summary);

    WorkspaceHTMLPayload html { "Widget", "<p>hi</p>", "p{}", "1;", false, "{}",
        { WorkspaceHTMLPublicFunction { "go", "Go", "Run it.", "go", { "run" },
            { WorkspaceHTMLPublicFunctionParameter { "speed", "", WorkspaceHTMLPublicFunctionParameterType::number, false, {}, { "1" },
                WorkspaceHTMLPublicFunctionParameterFormat::multiplier } } } } };
    const auto htmlContent = *read("html", html.toJSON()).as<HTMLCardContent>();
    // The first member of the core record arrives as the summary.
    EXPECT_EQ(htmlContent.summary, "Widget");
    EXPECT_EQ(htmlContent.html, html.html);
    EXPECT_EQ(htmlContent.css, html.css);
    EXPECT_EQ(htmlContent.js, html.js);
    EXPECT_FALSE(htmlContent.allowRemoteAssets);
    EXPECT_EQ(htmlContent.persistedState, "{}");
    ASSERT_EQ(htmlContent.publicFunctions.size(), 1u);
    // The expected function comes from the direct conversion, so this checks that going through
    // storage and JSON gives the same result as converting the record in memory.
    EXPECT_EQ(htmlContent.publicFunctions[0], HTMLCardPublicFunction::fromWorkspaceFunction(html.publicFunctions[0]));

    WorkspaceLinkPayload link;
    link.source = WorkspaceLinkSource::local;
    link.url = "file:///home/user/a.pdf";
    link.note = "Note";
    link.summary = "Sum";
    link.richText = "Body";
    link.sanitizedHTML = "<p></p>";
    link.images = { "file:///home/user/a.png" };
    // The index lies beyond the single image in the list on purpose of the check below: it comes
    // back as 3, so reading does not clamp it to the images present.
    link.currentImageIndex = 3;
    link.availableImages = { "https://example.com/b.png" };
    link.isTemplate = true;
    const auto linkContent = *read("link", link.toJSON()).as<LinkCardContent>();
    EXPECT_EQ(linkContent.source, LinkCardSource::local);
    EXPECT_EQ(linkContent.url, link.url);
    EXPECT_EQ(linkContent.note, link.note);
    EXPECT_EQ(linkContent.summary, link.summary);
    EXPECT_EQ(linkContent.richText, link.richText);
    EXPECT_EQ(linkContent.sanitizedHTML, link.sanitizedHTML);
    EXPECT_EQ(linkContent.images, link.images);
    EXPECT_EQ(linkContent.currentImageIndex, 3);
    EXPECT_EQ(linkContent.availableImages, link.availableImages);
    EXPECT_TRUE(linkContent.isTemplate);
}

} // namespace
} // namespace tolvin::desktop
