// The share bundle: the walk over a card tree, the payloads, and the local files the
// payloads name (found, approved, read).
#include "Model/Services/Sharing/ShareBundler.hpp"
#include "Model/Services/Sharing/ShareLocalResources.hpp"

#include "SharingTestSupport.hpp"
#include "support/ScopedEnvironmentVariable.hpp"
#include "support/TestFolder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using tolvin::testing::TestFolder;
namespace fs = std::filesystem;

namespace {

// Builds small card trees over temporary project folders and checks what the share export makes of
// them. The export walks down from a root card, turns the cards into records, and rewrites local
// file references in their strings. In publish mode a reference becomes a numbered media URL and
// its file is entered in the context's mediaByKey, to be approved where needed and then read into
// the document. In preview mode it becomes a preview server URL and the map stays empty. Numbers
// are given in the order files are met, so the order of cards, and of calls sharing one context,
// decides the expected ids.
std::vector<std::string> titles(const std::vector<const CanvasCard*>& cards)
{
    std::vector<std::string> result;
    for (const auto* card : cards)
        result.push_back(card->card.title);
    return result;
}

// Looking up a key gives a pointer, hence the explicit operator[] call. Neither step checks for
// null, so the card must be a text card, and the reference returned is valid just as long as that
// card.
const AnyCodableValue& markdownOf(const ShareExportCard& card) { return *card.payload["richText"]->operator[]("markdown"); }

// A fresh context has no media yet, so the first file rewritten through it becomes media-0.
ShareBundlerContext publishContext(const fs::path& project)
{
    return { .projectURL = project, .localResourceStrategy = ShareBundlerLocalResourceStrategy::publishBundle };
}

} // namespace

TEST(SharingBundle, TheWalkIsPreOrderInCardListOrderAndVisitsEachCardOnce)
{
    // Children come in the card list's order, each folder's own children right after it;
    // a card under a text card is not shared, and chat cards stop the walk below them.
    const auto root = placed(folderCard("root"));
    const auto b = placed(textCard("b", "B"), root->id);
    const auto a = placed(folderCard("A"), root->id);
    const auto a1 = placed(textCard("a1", "A1"), a->id);
    const auto underText = placed(textCard("x", "under text"), b->id);
    const auto chat = placed(CardData::create(CardKind::chat, "chat"), a->id);
    // The list is out of order on purpose. A1 stands before its folder A but is still visited
    // after it, B precedes A because it is listed first, and the second entry for A adds nothing.
    const CanvasCardList cards { root, b, underText, a1, a, chat, a };
    EXPECT_THAT(titles(ShareBundler::collectShareableCards(*root, cards)), ::testing::ElementsAre("root", "B", "A", "A1"));

    // A parent cycle ends, each card once.
    auto x = CanvasCard(folderCard("X"), {});
    auto y = CanvasCard(folderCard("Y"), {}, x.id);
    // Y needs X's id when it is made, so the cycle can be closed only afterwards. The walk goes X,
    // Y, and stops on meeting X again.
    x.parentID = y.id;
    const CanvasCardList cycle { makeSharedCard(x), makeSharedCard(y) };
    EXPECT_THAT(titles(ShareBundler::collectShareableCards(x, cycle)), ::testing::ElementsAre("X", "Y"));

    // The root need not be in the list; a folder holding only chat cards is shared alone.
    const auto lonely = placed(folderCard("lonely"));
    // The root is passed separately from the list, which holds just its child here.
    const CanvasCardList chats { placed(CardData::create(CardKind::chat, "c"), lonely->id) };
    EXPECT_THAT(titles(ShareBundler::collectShareableCards(*lonely, chats)), ::testing::ElementsAre("lonely"));
}

TEST(SharingBundle, BrowserCardsAreRefusedBeforeAnythingIsReadAndAChatRootSharesNothing)
{
    const TestFolder project;
    const auto root = placed(folderCard("root"));
    // This card names a file that does not exist. It gives the export a second reason to fail, so
    // the message shows which check runs first.
    const auto missing = placed(textCard("![](resources/missing.png)"), root->id);
    const auto f1 = placed(folderCard("f1"), root->id);
    const auto f2 = placed(folderCard("f2"), f1->id);
    const auto f3 = placed(folderCard("f3"), f2->id);
    // The browser card lies three folders down, so the search has to go through the whole folder
    // chain and not just the root's children.
    const auto browser = placed(CardData::create(CardKind::browser, "web", { .browserURL = "https://example.com" }), f3->id);
    const CanvasCardList cards { root, missing, f1, f2, f3, browser };
    // The result points to the very card held in the list, so identity is compared rather than
    // content.
    EXPECT_EQ(ShareBundler::unsupportedBrowserCard(*root, cards), browser.get());
    for (const auto mode : { ShareExportMode::publish, ShareExportMode::preview }) {
        EXPECT_EQ(messageOf([&] { ShareBundler::buildExport(*root, cards, project.path(), mode); }),
            "Browser cards cannot be previewed or published because shared pages run inside a web browser.");
    }
    // Under a card that is not a folder it is neither found nor shared.
    const auto text = placed(textCard("t"));
    // The search follows the same rule as the walk, which does not go below a text card, so a card
    // that would not be shared cannot block the export.
    EXPECT_EQ(ShareBundler::unsupportedBrowserCard(*text, { placed(CardData::create(CardKind::browser, "web"), text->id) }), nullptr);

    // A chat card is left out even as the root, which leaves nothing to export, and that is an
    // error rather than an empty document.
    const auto chat = placed(CardData::create(CardKind::chat, "chat"));
    EXPECT_EQ(messageOf([&] { ShareBundler::buildExport(*chat, { chat }, project.path(), ShareExportMode::publish); }),
        "No shareable cards found.");
    // Once the browser card is gone, the missing file is what fails.
    EXPECT_EQ(messageOf([&] { ShareBundler::buildExport(*root, { root, missing }, project.path(), ShareExportMode::preview); }),
        "Missing local media 'resources/missing.png' at '" + (project.path() / "resources/missing.png").string() + "'.");
}

TEST(SharingBundle, RecordsCarryTheBoardsValuesAndTitlesFallBackByMode)
{
    const TestFolder project;
    // This parent is in neither the card list nor the project. It stands for the board folder that
    // the shared root was taken from.
    const Uuid boardParent = Uuid::random();
    auto rootCard = CanvasCard(folderCard(""), { 12.5, -4 }, boardParent);
    rootCard.zIndex = 7;
    rootCard.actualWidth = 300;
    // Zero is a real height here and must come out as 0.0 rather than be dropped as if unset.
    rootCard.actualHeight = 0;
    const auto child = placed(textCard("hello"), rootCard.id);
    const CanvasCardList cards { child };

    // This document is kept for the checks further down. It was built before the title changes, so
    // its root still has the empty title.
    const auto published = ShareBundler::buildExport(rootCard, cards, project.path(), ShareExportMode::publish);
    EXPECT_EQ(published.title, "Shared Collection");
    EXPECT_EQ(ShareBundler::buildExport(rootCard, cards, project.path(), ShareExportMode::preview).title, "Preview");
    // The fallback applies to an empty title alone. Two spaces count as a title and are kept as
    // they are.
    rootCard.card.title = "  ";
    EXPECT_EQ(ShareBundler::buildExport(rootCard, cards, project.path(), ShareExportMode::publish).title, "  ");

    EXPECT_EQ(published.rootCardId, rootCard.id.uppercaseString());
    ASSERT_EQ(published.cards.size(), 2u);
    const AnyCodableValue record = published.cards[0].toJSON();
    // Both the set of keys and their order are checked, so a new or moved field in the record
    // fails here.
    EXPECT_EQ(record.objectValue()->keys(),
        (std::vector<std::string> { "id", "parentID", "title", "type", "payload", "position", "actualWidth", "actualHeight", "zIndex",
            "shadowEnabled" }));
    EXPECT_EQ(*record["parentID"], AnyCodableValue(boardParent.uppercaseString())) << "the root keeps its board parent";
    EXPECT_EQ(*record["type"], AnyCodableValue("folder"));
    EXPECT_EQ(*record["position"], AnyCodableValue(JsonObject { { "x", 12.5 }, { "y", -4.0 } }));
    EXPECT_EQ(*record["zIndex"], AnyCodableValue(7));
    EXPECT_EQ(*record["actualHeight"], AnyCodableValue(0.0));
    EXPECT_EQ(*published.cards[1].toJSON()["parentID"], AnyCodableValue(rootCard.id.uppercaseString()));
    EXPECT_EQ(markdownOf(published.cards[1]), AnyCodableValue("hello"));
    // The payload's keys are sorted at every level.
    const auto keys = published.cards[1].payload["richText"]->objectValue()->keys();
    EXPECT_TRUE(std::ranges::is_sorted(keys)) << ::testing::PrintToString(keys);

    const auto top = placed(textCard("top"));
    // A card without a parent still has the parentID key, with null as its value.
    EXPECT_TRUE(ShareBundler::buildExport(*top, {}, project.path(), ShareExportMode::publish).cards[0].toJSON()["parentID"]->isNull());
}

TEST(SharingBundle, LinkCardsWithAVisibleImageGetAHeroRatio)
{
    const TestFolder project;
    // The parameters are taken by value, so setting the link does not touch the caller's. A
    // missing heroImageAspectRatio key comes back as nullopt, which lets the cases below tell "no
    // ratio" from a number.
    const auto ratioOf = [&](CardCreationParameters parameters) -> std::optional<double> {
        parameters.link = "https://example.com";
        const auto card = placed(CardData::create(CardKind::link, "link", parameters));
        const auto document = ShareBundler::buildExport(*card, {}, project.path(), ShareExportMode::publish);
        const auto* ratio = document.cards[0].payload["link"]->operator[]("heroImageAspectRatio");
        return ratio ? ratio->numberValue() : std::nullopt;
    };
    // An image without a ratio of its own gets this default. The comparison is exact, so the
    // constant must keep its full precision.
    EXPECT_EQ(ratioOf({ .images = { "https://example.com/a.png" } }), 1.5007824726134584);
    EXPECT_EQ(ratioOf({ .images = { "https://example.com/a.png" }, .heroImageAspectRatio = 2.0 }), 2.0);
    // Hiding the image drops the ratio altogether, even though the card still has one to show.
    EXPECT_EQ(ratioOf({ .images = { "https://example.com/a.png" }, .isImageHidden = true }), std::nullopt);
    EXPECT_EQ(ratioOf({}), std::nullopt);
}

TEST(SharingBundle, MediaAreNumberedAsFilesAreFirstMetAndListedInTextOrder)
{
    const TestFolder project;
    const auto root = placed(folderCard("root"));
    CanvasCardList cards;
    // Eleven files are needed to tell text order from number order: with ten or fewer, media-0 to
    // media-9 sort the same both ways.
    for (int i = 0; i < 11; ++i) {
        project.write("resources/f" + std::to_string(i) + ".png", "png " + std::to_string(i));
        cards.push_back(placed(textCard("![](resources/f" + std::to_string(i) + ".png)"), root->id));
    }
    // The same file named again, by a file URL and by a resource URL, is the same item.
    cards.push_back(placed(textCard("<img src=\"file://" + (project.path() / "resources/f3.png").string()
                                    + "\"> tolvin-resource://resources/f3.png"),
        root->id));
    const auto document = ShareBundler::buildExport(*root, cards, project.path(), ShareExportMode::publish);
    std::vector<std::string> ids;
    for (const auto& media : document.media)
        ids.push_back(media.id);
    EXPECT_THAT(ids, ::testing::ElementsAre("media-0", "media-1", "media-10", "media-2", "media-3", "media-4", "media-5", "media-6",
                         "media-7", "media-8", "media-9"));
    // Index 2 holds media-10, because "media-10" sorts before "media-2" as text. An index into
    // this list is therefore not the media number.
    EXPECT_EQ(document.media[2].originalPath, "resources/f10.png");
    EXPECT_EQ(document.media[2].data, "png 10");
    // The size is in bytes: "png 10" has six.
    EXPECT_EQ(document.media[2].sizeBytes, 6);
    EXPECT_EQ(document.media[2].contentType, "image/png");
    // The root is record 0, so the card naming f3 is record 4, and the last card, which names f3
    // twice more, is record 12.
    EXPECT_EQ(markdownOf(document.cards[4]), AnyCodableValue("![](tolvin-share-media://media/media-3)"));
    EXPECT_EQ(markdownOf(document.cards[12]),
        AnyCodableValue("<img src=\"tolvin-share-media://media/media-3\"> tolvin-share-media://media/media-3"));

    // The preview mode reads nothing and lists nothing.
    EXPECT_TRUE(ShareBundler::buildExport(*root, cards, project.path(), ShareExportMode::preview).media.empty());
}

TEST(SharingBundle, StringsAreRewrittenAsWholeValuesOrByTheirTokens)
{
    const TestFolder project;
    const TestFolder outside;
    project.write("resources/a.png", "a");
    project.write("resources/b.png", "b");
    project.write("resources/my photo.png", "p");
    // Names from outside the project are rewritten for the bundle. The space and the brackets
    // become dashes and the one at the end is trimmed, so "My Photo (1).JPG" ends as
    // "My-Photo--1.JPG".
    const fs::path elsewhere = outside.write("My Photo (1).JPG", "jpg");
    // No character of "@@@" survives that rewriting, so the stem falls back to "asset" and the
    // extension is kept.
    const fs::path symbols = outside.write("@@@.txt", "t");
    // A name without an extension gets none, and no trailing dot either.
    const fs::path bare = outside.write("README", "r");
    // A deleted resource lies under this folder at its old relative path, which is how
    // resources/gone.png can still be found.
    project.write(".tolvin-control/deleted-resources/resources/gone.png", "tombstone");

    struct Case {
        std::string text;
        std::string expected;
    };
    // The rows share one context, so their order matters. The first row makes a.png media-0, later
    // rows naming it reuse that number, and each new file takes the next one. A value that is a
    // path as a whole is replaced along with the blanks around it; otherwise the paths inside the
    // text are replaced where they stand. Web addresses, data URLs, comments, "Resources/" with a
    // capital and absolute paths to no existing file stay unchanged.
    const std::vector<Case> cases {
        { "  resources/a.png\n", "tolvin-share-media://media/media-0" },
        { "![a](resources/a.png) and ![b](./resources/b.png)", "![a](tolvin-share-media://media/media-0) and ![b](tolvin-share-media://media/media-1)" },
        { "/resources/my%20photo.png", "tolvin-share-media://media/media-2" },
        { "https://example.com/resources/a.png", "https://example.com/resources/a.png" },
        { "see https://example.com/resources/a.png here", "see https://example.com/resources/a.png here" },
        { "tolvin-resource://resources/a.png", "tolvin-share-media://media/media-0" },
        { elsewhere.string(), "tolvin-share-media://media/media-3" },
        { (outside.path() / "nothing-here.png").string(), (outside.path() / "nothing-here.png").string() },
        { "// a comment", "// a comment" },
        { "/* css */", "/* css */" },
        { "/ spaced", "/ spaced" },
        { "Resources/a.png", "Resources/a.png" },
        { "resources/gone.png", "tolvin-share-media://media/media-4" },
        { "file://" + symbols.string(), "tolvin-share-media://media/media-5" },
        { bare.string(), "tolvin-share-media://media/media-6" },
        { "data:image/png;base64,AAAA", "data:image/png;base64,AAAA" },
    };
    ShareBundlerContext context = publishContext(project.path());
    for (const auto& entry : cases)
        EXPECT_EQ(ShareLocalResources::rewriteStringValue(entry.text, context), entry.expected) << entry.text;

    // The key is built from the place the file had on the board, not from where the deleted copy
    // lies now. readableFile holds that second path.
    const auto& gone = context.mediaByKey.at("resource:" + (project.path() / "resources/gone.png").string());
    EXPECT_EQ(gone.originalPath, "resources/gone.png") << "a tombstone keeps its board path";
    EXPECT_TRUE(gone.isTombstone);
    EXPECT_EQ(gone.readableFile, project.path() / ".tolvin-control/deleted-resources/resources/gone.png");
    // Files outside the project are keyed with "file:" and their absolute path. The media number
    // in the new name keeps two files with the same name apart.
    EXPECT_EQ(context.mediaByKey.at("file:" + elsewhere.string()).originalPath, "local-files/media-3-My-Photo--1.JPG");
    EXPECT_EQ(context.mediaByKey.at("file:" + symbols.string()).originalPath, "local-files/media-5-asset.txt");
    EXPECT_EQ(context.mediaByKey.at("file:" + bare.string()).originalPath, "local-files/media-6-README");
    EXPECT_EQ(context.mediaByKey.at("resource:" + (project.path() / "resources/my photo.png").string()).originalPath,
        "resources/my photo.png");

    // The preview mode points at the preview server: the board path for a file in place,
    // the tombstone's own path for a deleted one.
    ShareBundlerContext preview { .projectURL = project.path(), .localResourceStrategy = ShareBundlerLocalResourceStrategy::previewProxy };
    // The space in the file name is percent-encoded for the query, while the slashes stay as they
    // are.
    EXPECT_EQ(ShareLocalResources::rewriteStringValue("resources/my photo.png", preview),
        "/tolv-resource?project=" + project.path().string() + "&path=resources/my%20photo.png");
    EXPECT_EQ(ShareLocalResources::rewriteStringValue("resources/gone.png", preview),
        "/tolv-resource?file=" + (project.path() / ".tolvin-control/deleted-resources/resources/gone.png").string());
    EXPECT_TRUE(preview.mediaByKey.empty());
}

TEST(SharingBundle, TypesComeFromTheRegistryThenTheFallbackTable)
{
    struct Case {
        std::string name;
        std::string type;
    };
    // The extension is compared without regard to case, and an unknown or missing one gives
    // application/octet-stream. The paths under /x need not exist, because the type comes from the
    // name alone.
    for (const auto& [name, type] : std::vector<Case> {
             { "a.PNG", "image/png" },
             { "notes.MD", "text/markdown" },
             { "notes.markdown", "text/markdown" },
             { "table.csv", "text/csv" },
             { "clip.mov", "video/quicktime" },
             { "module.mjs", "application/javascript" },
             { "file.zzqx", "application/octet-stream" },
             { "no-extension", "application/octet-stream" },
         })
        EXPECT_EQ(ShareLocalResources::mimeType(fs::path("/x") / name), type) << name;
}

TEST(SharingBundle, CapturedPagesKeepTheirOwnFileURLsAndOnlyBoardResourcesAreTaken)
{
    const TestFolder project;
    const TestFolder outside;
    project.write("resources/a.png", "a");
    const fs::path secret = outside.write("secret.txt", "secret");
    // The page names two existing files, one outside the project by a file URL and one board
    // resource, so the difference in the result comes from the kind of reference.
    const std::string html = "<img src=\"file://" + secret.string() + "\"><img src=\"resources/a.png\">";
    const auto card = placed(CardData::create(CardKind::link, "page", { .link = "https://example.com", .sanitizedHTML = html }));
    // No approval hook is passed. Had the outside file been collected, the export would have been
    // refused for lack of approval, so its success also shows that the file was passed over.
    const auto document = ShareBundler::buildExport(*card, {}, project.path(), ShareExportMode::publish);
    EXPECT_EQ(*document.cards[0].payload["link"]->operator[]("sanitizedHTML"),
        AnyCodableValue("<img src=\"file://" + secret.string() + "\"><img src=\"tolvin-share-media://media/media-0\">"));
    // A single entry means the outside file is absent from the media list as well as left
    // unchanged in the HTML.
    ASSERT_EQ(document.media.size(), 1u);
    EXPECT_EQ(document.media[0].originalPath, "resources/a.png");
}

TEST(SharingBundle, FilesOutsideTheProjectAndDeletedOnesWaitForOneApproval)
{
    const TestFolder project;
    const TestFolder outside;
    project.write("resources/kept.png", "kept");
    project.write(".tolvin-control/deleted-resources/resources/old.png", "old");
    const fs::path photo = outside.write("photo.png", "before");
    const auto root = placed(folderCard("root"));
    // Of the three files, kept.png lies in place inside the project and needs no approval. The
    // deleted one and the outside one do.
    const CanvasCardList cards {
        placed(textCard("![](resources/kept.png) ![](resources/old.png)"), root->id),
        placed(textCard("![](file://" + photo.string() + ")"), root->id),
    };

    std::vector<std::vector<ShareFileApproval>> asked;
    EXPECT_EQ(messageOf([&] {
        ShareBundler::buildExport(*root, cards, project.path(), ShareExportMode::publish, [&](const auto& files) {
            asked.push_back(files);
            return false;
        });
    }),
        ShareExportError::unapprovedLocalFiles().what());
    // The hook is called once for the whole export with both files in one list, although they come
    // from different cards.
    ASSERT_EQ(asked.size(), 1u);
    // path is the name the user knows, the board path for a deleted resource and the absolute path
    // for an outside file. file is what would be read.
    EXPECT_EQ(asked[0],
        (std::vector<ShareFileApproval> {
            { .path = "resources/old.png", .file = project.path() / ".tolvin-control/deleted-resources/resources/old.png", .isDeletedResource = true },
            { .path = photo.string(), .file = photo, .isDeletedResource = false },
        }));
    EXPECT_EQ(messageOf([&] { ShareBundler::buildExport(*root, cards, project.path(), ShareExportMode::publish); }),
        ShareExportError::unapprovedLocalFiles().what())
        << "no approval hook refuses";

    // Nothing was read before the answer: what the file holds once approved is what goes.
    const auto document = ShareBundler::buildExport(*root, cards, project.path(), ShareExportMode::publish, [&](const auto&) {
        // The hook changes the photo while the question is open. Finding "after" in the document
        // shows that the read follows the answer; a read made earlier would give "before".
        FileSystem::writeFileAtomically(photo, "after");
        return true;
    });
    // Tokens of one text are rewritten from the last, so old.png is met first.
    ASSERT_EQ(document.media.size(), 3u);
    // old.png is media-0, kept.png is media-1 and the photo, from the second card, is media-2.
    EXPECT_EQ(document.media[0].data, "old");
    EXPECT_EQ(document.media[1].data, "kept");
    EXPECT_EQ(document.media[2].data, "after");
    EXPECT_EQ(document.media[2].originalPath, "local-files/media-2-photo.png");
}

TEST(SharingBundle, ALinkLeavingTheProjectIsRefusedAsUnreadable)
{
    const TestFolder project;
    const TestFolder outside;
    const fs::path secret = outside.write("secret.png", "secret");
    FileSystem::createDirectories(project.path() / "resources");
    // The link lies inside the project and its target exists, so the path looks like an ordinary
    // board resource until the link is followed.
    fs::create_symlink(secret, project.path() / "resources/link.png");
    const auto card = placed(textCard("![](resources/link.png)"));
    // The hook agrees to everything, so the refusal cannot come from a missing approval. The
    // message gives the link's own path, not the target's.
    EXPECT_EQ(messageOf([&] { ShareBundler::buildExport(*card, {}, project.path(), ShareExportMode::publish, [](const auto&) { return true; }); }),
        "Failed to read local media 'resources/link.png' at '" + (project.path() / "resources/link.png").string() + "'.");

    // A folder where a file should be is missing, not unreadable.
    FileSystem::createDirectories(project.path() / "resources/dir.png");
    // Here the whole text is the path, without Markdown around it, and it is still checked as a
    // file reference.
    const auto folderRef = placed(textCard("resources/dir.png"));
    EXPECT_EQ(messageOf([&] { ShareBundler::buildExport(*folderRef, {}, project.path(), ShareExportMode::publish); }),
        "Missing local media 'resources/dir.png' at '" + (project.path() / "resources/dir.png").string() + "'.");
}

TEST(SharingBundle, ExternalDescriptorsAreReadFromInsideTheProjectOnly)
{
    const TestFolder project;
    const TestFolder outside;
    project.write("resources/notes.md", "# Notes");
    const fs::path elsewhere = outside.write("secret.md", "secret");
    const auto card = placed(textCard("inline"));
    // A table's side file lies in the card's own folder.
    const std::string tablePath = "resources/cards/" + card->id.uppercaseString() + "/table.csv";
    project.write(tablePath, "a,b\n1,2\n");
    // The default mode is spelled "External" and the table below uses "external". Both are
    // resolved, so the case of the mode does not matter.
    const auto descriptor = [](std::string path, std::string mode = "External") {
        return AnyCodableValue(JsonObject { { "mode", mode }, { "path", std::move(path) }, { "encoding", "utf-8" } });
    };
    // The content is wrapped the way a stored card holds it: the type names the kind, and the
    // content sits under a key of that same name.
    const auto resolve = [&](CardKind kind, JsonObject content) {
        const std::string name(rawValue(kind));
        return ShareBundler::inlineExternalSources(JsonObject { { "type", name }, { name, std::move(content) } }, *card, kind, project.path());
    };

    const auto text = resolve(CardKind::richText, JsonObject { { "markdownSource", descriptor("resources/notes.md") } });
    EXPECT_EQ(*text.find("richText")->operator[]("markdown"), AnyCodableValue("# Notes"));
    const auto table = resolve(CardKind::table,
        JsonObject { { "dataSource", AnyCodableValue(JsonObject { { "mode", "external" }, { "format", "csv" }, { "path", tablePath },
                                                        { "encoding", "utf-8" }, { "headerRow", true } }) } });
    // With headerRow set, the first line "a,b" becomes the columns and "1,2" the only row. Cells
    // stay strings, even when they look like numbers.
    EXPECT_EQ(*table.find("table")->operator[]("columns"), AnyCodableValue(JsonArray { "a", "b" }));
    EXPECT_EQ(*table.find("table")->operator[]("rows"), AnyCodableValue(JsonArray { AnyCodableValue(JsonArray { "1", "2" }) }));
    // The named file exists, but the inline mode keeps it from being read, so the payload comes
    // back exactly as it went in.
    const JsonObject inlineOnly { { "markdownSource", descriptor("resources/notes.md", "inline") } };
    EXPECT_EQ(resolve(CardKind::richText, inlineOnly), (JsonObject { { "type", "richText" }, { "richText", inlineOnly } }));

    EXPECT_EQ(messageOf([&] { resolve(CardKind::html, JsonObject { { "cssSource", descriptor("resources/missing.css") } }); }),
        "Missing external card content at 'resources/missing.css'.");
    // This path would resolve to x.js inside the project, yet the ".." in it is enough for a
    // refusal. The file does not exist either, so the path is checked before the file is looked
    // for.
    EXPECT_EQ(messageOf([&] { resolve(CardKind::html, JsonObject { { "jsSource", descriptor("notes/../x.js") } }); }),
        "External card content path 'notes/../x.js' is not inside the current project.");
    // The file exists, and an absolute path outside the project is still refused. Unlike media,
    // this kind of source has no approval step.
    EXPECT_EQ(messageOf([&] { resolve(CardKind::richText, JsonObject { { "markdownSource", descriptor(elsewhere.string()) } }); }),
        "External card content path '" + elsewhere.string() + "' is not inside the current project.")
        << "never read without the user's approval";
    // Just a part of the text is compared, because an empty path is reported in the storage's
    // wording rather than the bundler's.
    EXPECT_THAT(messageOf([&] { resolve(CardKind::richText, JsonObject { { "markdownSource", descriptor("") } }); }),
        ::testing::HasSubstr("is missing `path`")) << "the storage's own error";
}

TEST(SharingBundle, HomePathsNameExistingFilesOnly)
{
    const TestFolder project;
    const TestFolder home;
    // HOME has to be set before the rewriting below, which expands "~" from it. Declared after the
    // folder, this object is destroyed before it.
    const tolvin::testing::ScopedEnvironmentVariable homeVariable("HOME", home.path().string());
    const fs::path picture = home.write("Pictures/pic.png", "pic");
    ShareBundlerContext context = publishContext(project.path());
    EXPECT_EQ(ShareLocalResources::rewriteStringValue("~/Pictures/pic.png", context), "tolvin-share-media://media/media-0");
    // A home path to no existing file is left as plain text. A missing resources/ path in a card
    // makes the export fail instead.
    EXPECT_EQ(ShareLocalResources::rewriteStringValue("~/Pictures/none.png", context), "~/Pictures/none.png");
    // The key holds the expanded absolute path, not the text with "~", so the lookup has to use
    // the real location.
    const auto& media = context.mediaByKey.at("file:" + picture.string());
    EXPECT_EQ(media.originalPath, "local-files/media-0-pic.png");
    // A path under the home folder counts as outside the project, like one given in full.
    EXPECT_TRUE(media.isOutsideProject);
}
