// Copying and pasting cards between projects, the resource paths they travel under, free
// placement, the paste of ordinary clipboard content and the pruning of resource files.
#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Kit/RTFText.hpp"
#include "Model/ViewModels/ProjectResourceReferences.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "BoardTestSupport.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using Refs = ProjectResourceReferences;

std::string readFile(const fs::path& path) { return FileSystem::readFile(path); }

// Lists one level only, sorted because directory_iterator gives no fixed order and the tests
// compare lists or index into them. The error_code overload does not throw on a folder that is
// missing, so that case yields an empty list.
std::vector<std::string> folderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// The measured size is set to 200 × 100 so that layout has a known box to work with; the centring
// test counts on these numbers.
CanvasCard imageCard(const Uuid& id, const std::string& url, Point position = {})
{
    CanvasCard card = makeCard({ .id = id, .kind = CardKind::image, .position = position });
    card.card.updatePayload([&](CardPayload& payload) { payload.as<ImageCardContent>()->url = url; });
    card.actualWidth = 200;
    card.actualHeight = 100;
    return card;
}

CanvasCard textCard(const Uuid& id, const std::string& markdown)
{
    CanvasCard card = makeCard({ .id = id, .kind = CardKind::richText });
    card.card.updatePayload([&](CardPayload& payload) { payload.as<RichTextCardContent>()->markdown = markdown; });
    return card;
}

// For image cards only: the payload pointer is dereferenced without a check.
std::string imageURL(const CanvasCard& card) { return card.card.payload.as<ImageCardContent>()->url; }

// Two projects, A and B, each with its canvas model, on one fake main loop.
class ClipboardTest : public BoardModelTest {
protected:
    // The model reaches the system clipboard through this hook alone in these tests. Catching the
    // JSON here lets a test decode exactly the text another project would receive.
    ClipboardTest()
    {
        model.hooks.writeCanvasCardsToPasteboard = [this](const std::string& json) { pasteboard = json; };
    }

    // Resets the history after the cards are set, so that undoLabelsOf later shows nothing but the
    // steps the test itself takes.
    void place(std::initializer_list<CanvasCard> placed)
    {
        CanvasCardList list;
        for (const auto& card : placed)
            list.push_back(makeSharedCard(card));
        model.setCards(std::move(list));
        model.history().reset();
    }

    // Goes the whole way through selection, encoding and decoding, so what it returns has survived
    // the text format. A failed decode is recorded but does not stop the test; callers that index
    // the result assert its size first. The captured text is not cleared beforehand, so a copy
    // that wrote nothing would decode the previous one.
    std::vector<CanvasClipboardCard> copy(const std::set<Uuid>& ids)
    {
        model.setSelectedCardIds(ids);
        model.copySelectedCardsToClipboard();
        auto cards = CanvasClipboardCard::decodeArray(pasteboard.value_or(""));
        EXPECT_TRUE(cards);
        return cards.value_or(std::vector<CanvasClipboardCard> {});
    }

    // Labels in stack order. Comparing the whole list proves both the name of a step and that the
    // operation made exactly one of them.
    std::vector<std::string> undoLabelsOf(const CanvasViewModel& board) const
    {
        std::vector<std::string> labels;
        for (const auto& entry : board.history().undoStack())
            labels.push_back(entry.label);
        return labels;
    }

    // The last JSON the model wrote, or no value while nothing has been copied. It stays until the
    // next copy, which lets a test paste the same cards a second time.
    std::optional<std::string> pasteboard;
    // Must stay above modelB: members are built in the order of declaration and the store needs
    // this path. Destruction runs the other way, so the model goes before its folder.
    tolvin::testing::TestFolder folderB;
    CanvasViewModel modelB { std::make_unique<ProjectStore>(folderB.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
};

// Checks the encoded text itself as well as the round trip. A round trip alone would still pass if
// the writer and the reader changed a key or the case of an id together, and other readers of the
// format would then break.
TEST(ClipboardFormat, WritesUpperCaseIdsPaddedBase64AndLeavesAbsentKeysOut)
{
    const Uuid id = *Uuid::fromString("abcdef01-0000-0000-0000-000000000010");
    CanvasClipboardCard card { id, CardData::create(CardKind::link, "Card", { .id = id }), { 1, 2 }, std::nullopt, 3, 0, 0,
        std::nullopt, std::map<std::string, ClipboardResourceBlob> { { "resources/a.png", { "ab" } }, { "resources/empty", { "" } } } };
    const std::string json = CanvasClipboardCard::encodeArray({ card });
    EXPECT_THAT(json, ::testing::HasSubstr(R"("id":"ABCDEF01-0000-0000-0000-000000000010")"));
    // "ab" is two bytes, 0x61 0x62, which split into the six-bit values 24, 22 and 8, that is Y, W
    // and I; one padding sign fills the group of four.
    EXPECT_THAT(json, ::testing::HasSubstr(R"("data":"YWI=")"));
    // An empty file keeps its entry with empty data, so it is not confused with a resource that
    // was never embedded.
    EXPECT_THAT(json, ::testing::HasSubstr(R"("data":"")"));
    EXPECT_THAT(json, ::testing::Not(::testing::HasSubstr("parentID")));
    EXPECT_THAT(json, ::testing::Not(::testing::HasSubstr("snapConstraints")));
    const auto decoded = CanvasClipboardCard::decodeArray(json);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->front(), card);

    // An undeclared key is ignored, a null optional reads as absent, lower-case ids read.
    std::string relaxed = json;
    // Replacing zero characters is an insertion in front of the zIndex key. The comma at the end
    // of the inserted text keeps the JSON well formed.
    relaxed.replace(relaxed.find(R"("zIndex")"), 0, R"("extra":[1],"parentID":null,)");
    // Lowers only the first eight digits of the first occurrence, which leaves an id of mixed
    // digits and letters that must still compare equal.
    relaxed.replace(relaxed.find("ABCDEF01"), 8, "abcdef01");
    const auto tolerant = CanvasClipboardCard::decodeArray(relaxed);
    ASSERT_TRUE(tolerant);
    EXPECT_FALSE(tolerant->front().parentID);
    EXPECT_EQ(tolerant->front().id, id);
}

// Decoding is all or nothing: a sound element beside a damaged one is not rescued, so a paste
// never brings in part of a set.
TEST(ClipboardFormat, OneBadElementMeansNoCards)
{
    const std::string good = CanvasClipboardCard::encodeArray({ CanvasClipboardCard { fixedId(1), CardData::create(CardKind::link, "A") } });
    // Strips the enclosing brackets, leaving one valid element that can be spliced into the
    // damaged arrays below.
    const std::string element = good.substr(1, good.size() - 2);
    // The cases are a second element with an unreadable id, a required key under another name, a
    // string among the coordinates, a sparse element whose base64 lacks its padding, and text that
    // is no JSON. The replaced lengths match the searched text: "zIndex" with its quotes is 8
    // characters, "position":[ is 12. Each replace works on a temporary copy, so element stays
    // intact for the next case.
    for (const std::string& bad : {
             "[" + element + ",{\"id\":\"nope\"}]",
             "[" + element + "," + std::string(element).replace(element.find("\"zIndex\""), 8, "\"zIndeks\"") + "]",
             "[" + std::string(element).replace(element.find("\"position\":["), 12, "\"position\":[\"x\",") + "]",
             std::string(R"([{"id":"00000000-0000-0000-0000-000000000001","embeddedResources":{"resources/a":{"data":"YW"}}}])"),
             std::string("not json"),
         })
        EXPECT_FALSE(CanvasClipboardCard::decodeArray(bad)) << bad;
    // An empty array is a valid result with no cards, distinct from the missing value that reports
    // a failure.
    EXPECT_EQ(CanvasClipboardCard::decodeArray("[]"), std::vector<CanvasClipboardCard> {});
}

// The expected values are decoded paths relative to the project, always below resources/; a
// missing value means the text is refused.
TEST(ClipboardResourcePaths, NormalisesEncodesAndRefuses)
{
    // Outer blanks and a single leading slash go, then percent escapes are decoded. Segments are
    // judged after decoding, so %2F yields a real separator, while the % in 100%.png has no two
    // hex digits behind it and stays literal. Refused are empty segments, "." and "..", a colon,
    // another case of the prefix, and the bare folder.
    const std::pair<std::string_view, std::optional<std::string>> table[] {
        { " /resources/img%20a.png ", "resources/img a.png" },
        { "resources/a%2Fb.png", "resources/a/b.png" },
        { "resources/100%.png", "resources/100%.png" },
        { "resources/cards/Notes 1/a b.png", "resources/cards/Notes 1/a b.png" },
        { "resources/", std::nullopt },
        { "resources/a//b.png", std::nullopt },
        { "resources//a.png", std::nullopt },
        { "resources/a/", std::nullopt },
        { "resources/./a.png", std::nullopt },
        { "resources/../a.png", std::nullopt },
        { "resources/a/../../x.png", std::nullopt },
        { "resources/c:d.png", std::nullopt },
        { "Resources/a.png", std::nullopt },
        { "//resources/a.png", std::nullopt },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(Refs::normalizedRelativeResourcePath(text), expected) << text;

    // The # has to become %23, since a plain # in a URL starts the fragment and would cut the file
    // name short.
    EXPECT_EQ(Refs::encodedRelativeResourceReference("resources/My File #1.png"), "resources/My%20File%20%231.png");
    EXPECT_EQ(Refs::tolvinResourceURLString("resources/My File #1.png"), "tolvin-resource://resources/My%20File%20%231.png");
    EXPECT_EQ(Refs::tolvinResourceURLString("/resources/a.png"), "tolvin-resource://resources/a.png");
    // A path without the resources/ prefix is put below it, while the leading slash in the case
    // above is not doubled.
    EXPECT_EQ(Refs::tolvinResourceURLString("x y"), "tolvin-resource://resources/x%20y");

    const fs::path project = "/p/Board";
    // A token carries its relative path within itself, so it resolves without a project folder. A
    // file URL needs the project to be made relative, which is why resolveResourceToken returns
    // nothing for one further down.
    EXPECT_EQ(Refs::resolveResourceToken("tolvin-resource://resources/My%20File.png"), "resources/My File.png");
    EXPECT_EQ(Refs::sourceRelativeResourcePath("tolvin-resource://resources/My%20File.png", project), "resources/My File.png");
    EXPECT_EQ(Refs::sourceRelativeResourcePath(*Url::parse("file:///p/Board/resources/sub/a.png"), project), "resources/sub/a.png");
    // The resources folder itself is not a resource; something must follow it.
    EXPECT_FALSE(Refs::sourceRelativeResourcePath(*Url::parse("file:///p/Board/resources"), project));
    EXPECT_FALSE(Refs::sourceRelativeResourcePath(*Url::parse("file:///p/Board/a.png"), project));
    // The text begins with the resources folder, but ".." leads back out to /p/Board/a.png, so a
    // plain prefix comparison would not be enough.
    EXPECT_FALSE(Refs::sourceRelativeResourcePath(*Url::parse("file:///p/Board/resources/../a.png"), project));
    EXPECT_FALSE(Refs::resolveResourceToken("file:///p/Board/resources/a.png"));
    EXPECT_TRUE(Refs::isFileReferenceString(" /tmp/x"));
    EXPECT_TRUE(Refs::isFileReferenceString("file:///tmp/x"));
    EXPECT_FALSE(Refs::isFileReferenceString("https://x.test/resources/a.png"));
}

// This set decides which files count as in use. The cases place a path in a field that counts and
// another in one that does not, so a search over the whole payload would fail here.
TEST(ClipboardResourcePaths, CardReferencesReadOnlyTheFieldsThatNameFiles)
{
    CardData html = CardData::create(CardKind::html, "H", { .htmlDocument = "<img src=\"tolvin-resource://resources/a.png\">" });
    // The saved state mentions a resource path as well, but only the reference in the document is
    // expected in the result.
    html.updatePayload([](CardPayload& payload) { payload.as<HTMLCardContent>()->persistedState = "resources/state.png"; });
    EXPECT_EQ(Refs::localResourcePathsReferenced(html, "/p"), std::set<std::string> { "resources/a.png" });

    CardData chat = CardData::create(CardKind::chat, "C");
    chat.updatePayload([](CardPayload& payload) {
        auto& content = *payload.as<ChatCardContent>();
        content.draftImagePaths = { "resources/draft.png" };
        content.chat.messages.push_back({});
        // Message text that merely mentions a path does not count, unlike the draft and sent image
        // lists. The sent path is absolute and is made relative to the project folder /p.
        content.chat.messages.back().text = "see resources/text.png";
        content.chat.messages.back().imagePaths = std::vector<std::string> { "/p/resources/sent.png" };
    });
    EXPECT_EQ(Refs::localResourcePathsReferenced(chat, "/p"), (std::set<std::string> { "resources/draft.png", "resources/sent.png" }));
}

// The reader is passed in as a function, so the test needs no disk and can count how often bytes
// are fetched.
TEST(ClipboardResourcePaths, CaptureEmbedsEachFileOnceAndDropsFileURLs)
{
    std::map<std::string, ClipboardResourceBlob> embedded;
    int reads = 0;
    const auto read = [&](const std::string& path) -> std::optional<std::string> {
        ++reads;
        return path == "resources/a.png" ? std::optional<std::string>("A") : std::nullopt;
    };
    // The first mention reads the file and stores it under resources/a.png; the one with a leading
    // slash normalises to the same key and is served from the map, so reads stays at 1. The file
    // URL is removed with the comma attached to it, which leaves two blanks after "and".
    EXPECT_EQ(Refs::captureAndNormalizeResourceReferences("See resources/a.png and file:///tmp/x.png, /resources/a.png", "/p", embedded, read),
        "See tolvin-resource://resources/a.png and  tolvin-resource://resources/a.png");
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(embedded.size(), 1u);
    // With no project resource beside it, the text comes back unchanged, file URL included.
    EXPECT_EQ(Refs::captureAndNormalizeResourceReferences("only file:///tmp/x.png", "/p", embedded, read), "only file:///tmp/x.png");
    // When the reader returns nothing, the reference stays as it was written.
    EXPECT_EQ(Refs::captureAndNormalizeResourceReferences("resources/missing.png", "/p", embedded, read), "resources/missing.png");
}

// The five cards cover a project file, a file outside the project, a file URL to nothing, a link
// card with mixed references, and a project reference whose file is absent. Each must leave the
// project in a form that still means something elsewhere.
TEST_F(ClipboardTest, CopyEmbedsProjectAndOutsideFilesAndRewritesReferences)
{
    folder.write("resources/My Photo.png", "photo");
    tolvin::testing::TestFolder outside;
    outside.write("shot.png", "outside");
    CanvasCard link = makeCard({ .id = fixedId(4) });
    link.card.updatePayload([&](CardPayload& payload) {
        auto& content = *payload.as<LinkCardContent>();
        // An absolute path with no file behind it: the copy is expected to hold an empty address
        // instead.
        content.url = "/home/someone/missing.txt";
        content.images = { "https://example.test/remote.png", "file:///nowhere/gone.png", "tolvin-resource://resources/My%20Photo.png" };
    });
    place({ imageCard(fixedId(1), Url::fromFilePath(folder.path() / "resources/My Photo.png").string()),
        imageCard(fixedId(2), Url::fromFilePath(outside.path() / "shot.png").string()), imageCard(fixedId(3), "file:///nowhere/gone.png"),
        link, imageCard(fixedId(5), "tolvin-resource://resources/missing.png") });

    const auto copied = copy({ fixedId(1), fixedId(2), fixedId(3), fixedId(4), fixedId(5) });
    ASSERT_EQ(copied.size(), 5u);
    // The card carries the percent-encoded reference while the map is keyed by the decoded path,
    // so a paste has to decode the one to find the other.
    EXPECT_EQ(imageURL({ copied[0].card, {} }), "resources/My%20Photo.png");
    EXPECT_EQ(copied[0].embeddedResources->at("resources/My Photo.png").data, "photo");
    // A file from outside is given a place below resources/ under its own name, so the receiving
    // project treats it like any other resource.
    EXPECT_EQ(imageURL({ copied[1].card, {} }), "resources/shot.png");
    EXPECT_EQ(copied[1].embeddedResources->at("resources/shot.png").data, "outside");
    // The picture cannot be read and its local path would mean nothing elsewhere, so a neutral
    // address replaces it. With nothing embedded, the map is absent and not merely empty.
    EXPECT_EQ(imageURL({ copied[2].card, {} }), "about:blank");
    EXPECT_FALSE(copied[2].embeddedResources);
    EXPECT_EQ(copied[3].card.link(), "");
    // The web address passes through untouched, the unreadable file URL is dropped from the list,
    // and the project image takes its encoded relative form.
    EXPECT_EQ(copied[3].card.images(), (std::vector<std::string> { "https://example.test/remote.png", "resources/My%20Photo.png" }));
    // A project reference is kept even though its file is missing; only file URLs to nothing are
    // blanked.
    EXPECT_EQ(imageURL({ copied[4].card, {} }), "tolvin-resource://resources/missing.png");

    // Nothing copyable leaves the clipboard alone.
    pasteboard = "before";
    model.setSelectedCardIds({});
    model.copySelectedCardsToClipboard();
    EXPECT_EQ(pasteboard, "before");
}

// Cutting is a copy followed by a deletion, and the order matters: the deletion may run only once
// the cards have been handed over.
TEST_F(ClipboardTest, CutCopiesThenDeletesAsOneStepAndNeverDeletesWhatItCouldNotCopy)
{
    place({ textCard(fixedId(1), "Keep me"), textCard(fixedId(2), "Cut me") });
    model.setSelectedCardIds({ fixedId(2) });
    model.cutSelectedCardsToClipboard();
    const auto cut = CanvasClipboardCard::decodeArray(pasteboard.value_or(""));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->size(), 1u);
    EXPECT_EQ(cut->front().id, fixedId(2));
    ASSERT_EQ(model.cards().size(), 1u);
    EXPECT_EQ(model.cards().front()->id, fixedId(1));
    // The copying half leaves no entry of its own, so a single undo brings the card back.
    EXPECT_EQ(undoLabelsOf(model), (std::vector<std::string> { "Delete Cards" }));
    model.undo();
    EXPECT_EQ(model.cards().size(), 2u);

    // Without a clipboard to take the cards, nothing is deleted.
    model.hooks.writeCanvasCardsToPasteboard = nullptr;
    model.setSelectedCardIds({ fixedId(2) });
    model.cutSelectedCardsToClipboard();
    EXPECT_EQ(model.cards().size(), 2u);
}

// Sets the limit one below the file's size, 63 against 64 bytes, and gives a directory a picture's
// name, so that neither the extension nor mere existence is enough for embedding.
TEST_F(ClipboardTest, CopyEmbedsOnlyRegularFilesWithinTheLimit)
{
    folder.write("resources/big.png", std::string(64, 'x'));
    fs::create_directories(folder.path() / "resources/dir.png");
    place({ imageCard(fixedId(1), Url::fromFilePath(folder.path() / "resources/big.png").string()),
        imageCard(fixedId(2), Url::fromFilePath(folder.path() / "resources/dir.png").string()) });
    model.clipboardResourceByteLimit = 63;
    const auto copied = copy({ fixedId(1), fixedId(2) });
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_FALSE(copied[0].embeddedResources);
    EXPECT_FALSE(copied[1].embeddedResources);
    EXPECT_EQ(imageURL({ copied[0].card, {} }), "about:blank");
}

// Project B already holds photo.png with other bytes and same.png with equal ones. The first must
// be kept and the incoming picture renamed; the second can simply be used. Two cards share the
// same photo and must end up sharing one new file.
TEST_F(ClipboardTest, PasteIntoAnotherProjectReusesEqualBytesAndNeverReplacesOthers)
{
    folder.write("resources/photo.png", "A photo");
    folder.write("resources/same.png", "same");
    folder.write("resources/a/b/c.png", "deep");
    const std::string photo = Url::fromFilePath(folder.path() / "resources/photo.png").string();
    place({ imageCard(fixedId(1), photo), imageCard(fixedId(2), photo, { 300, 0 }),
        imageCard(fixedId(3), Url::fromFilePath(folder.path() / "resources/same.png").string()),
        imageCard(fixedId(4), "resources/a/b/c.png") });
    folderB.write("resources/photo.png", "B photo");
    folderB.write("resources/same.png", "same");

    // copy runs on project A and leaves its JSON in pasteboard, which the paste back into A reads
    // again below.
    modelB.pasteCards(copy({ fixedId(1), fixedId(2), fixedId(3), fixedId(4) }), { 0, 0 });

    ASSERT_EQ(modelB.cards().size(), 4u);
    const fs::path resources = folderB.path() / "resources";
    EXPECT_EQ(readFile(resources / "photo.png"), "B photo");
    const auto names = folderEntries(resources);
    ASSERT_EQ(names.size(), 4u) << ::testing::PrintToString(names); // a, photo.png, photo-XXXXXXXX.png, same.png
    // In byte order "-" sorts before ".", so the renamed copy comes ahead of photo.png, at index 1
    // behind the folder a.
    const std::string renamed = names[1];
    EXPECT_THAT(renamed, ::testing::MatchesRegex("photo-[0-9A-F]{8}\\.png"));
    EXPECT_EQ(readFile(resources / renamed), "A photo");
    // Pasted cards hold a file URL to the canonical path, so the expected path is resolved too; a
    // temporary folder reached through a link would otherwise compare unequal.
    EXPECT_EQ(imageURL(*modelB.cards()[0]), Url::fromFilePath(fs::weakly_canonical(resources / renamed)).string());
    EXPECT_EQ(imageURL(*modelB.cards()[1]), imageURL(*modelB.cards()[0]));
    EXPECT_EQ(imageURL(*modelB.cards()[2]), Url::fromFilePath(fs::weakly_canonical(resources / "same.png")).string());
    EXPECT_EQ(readFile(resources / "a/b/c.png"), "deep");
    EXPECT_EQ(undoLabelsOf(modelB), std::vector<std::string> { "Paste Cards" });

    // Pasting back into A reuses every file.
    const auto before = folderEntries(folder.path() / "resources");
    // A's own files have the very bytes that were embedded, so each is recognised and no renamed
    // copy appears.
    model.pasteCards(CanvasClipboardCard::decodeArray(*pasteboard).value(), { 0, 0 });
    EXPECT_EQ(folderEntries(folder.path() / "resources"), before);
}

// Embedded names and bytes come from the clipboard, so the checks have to hold at writing time as
// well, whatever the copying side did.
TEST_F(ClipboardTest, PastedBlobsStayInsideResourcesAndWithinTheLimit)
{
    tolvin::testing::TestFolder outside;
    fs::create_directories(folderB.path() / "resources");
    // resources/x/a.png looks proper as text, but the link sends x out of the project. Only the
    // resolved location shows that.
    fs::create_directory_symlink(outside.path(), folderB.path() / "resources/x");
    // Uses the same path as the card's address and as the key of its blob, so the reference and
    // the bytes belong together.
    const auto card = [](int n, const std::string& path, std::string bytes) {
        CanvasClipboardCard clipboardCard { fixedId(n), imageCard(fixedId(n), path).card, {}, std::nullopt, 0, 200, 100 };
        clipboardCard.embeddedResources = std::map<std::string, ClipboardResourceBlob> { { path, { std::move(bytes) } } };
        return clipboardCard;
    };
    // Five bytes exceed the limit and are not written; exactly four are.
    modelB.clipboardResourceByteLimit = 4;
    modelB.pasteCards({ card(1, "resources/x/a.png", "1"), card(2, "resources/big.png", "12345"), card(3, "resources/ok.png", "1234") },
        { 0, 0 });
    EXPECT_TRUE(folderEntries(outside.path()).empty());
    EXPECT_FALSE(fs::exists(folderB.path() / "resources/big.png"));
    EXPECT_EQ(readFile(folderB.path() / "resources/ok.png"), "1234");
    // A blob that is not written does not stop its card from being pasted; the reference just
    // stays as it came.
    EXPECT_EQ(imageURL(*modelB.cards()[0]), "resources/x/a.png");
}

// Pastes a folder with two children and follows each id it mentions: ids inside the set must be
// mapped to the new cards, ids outside it must disappear.
TEST_F(ClipboardTest, PasteCentresTheSetAndRemapsFoldersInOneStep)
{
    CanvasCard group = makeCard({ .id = fixedId(1), .group = true });
    group.card.updatePayload([](CardPayload& payload) {
        auto& folder = *payload.as<FolderCardContent>();
        // Ids 9 and 8 belong to no card here. Id 9 stands between the real children and also
        // anchors the first stack, and the second stack consists of id 8 alone.
        folder.orderedChildIDs = { fixedId(2), fixedId(9), fixedId(3) };
        folder.groupStacks = { GroupStack { GroupStackAxis::horizontal, fixedId(9), { fixedId(2), fixedId(9), fixedId(3) }, 4 },
            GroupStack { GroupStackAxis::vertical, fixedId(8), { fixedId(8) }, 0 } };
        folder.activeChildID = fixedId(3);
    });
    group.actualWidth = 400;
    group.actualHeight = 300;
    CanvasCard first = imageCard(fixedId(2), "https://x.test/a.png", { 10, 20 });
    first.parentID = fixedId(1);
    CanvasCard second = makeCard({ .id = fixedId(3), .kind = CardKind::table, .position = { 100, 100 }, .parent = fixedId(1) });
    // A size of zero means the card was never measured, so the paste has to estimate one for the
    // box.
    second.actualWidth = 0;
    second.actualHeight = 0;
    second.card.responsibleAgentChatId = fixedId(7);
    second.snapConstraints = CardSnapConstraints {};
    place({ group, first, second });

    // Only the folder is selected; its children come along because it contains them.
    const auto copied = copy({ fixedId(1) });
    ASSERT_EQ(copied.size(), 3u);
    const Uuid other = Uuid::random();
    // An existing card at zIndex 50 gives the paste something to land above. syncMaxZIndex has to
    // follow setCards so that the model knows that height, and the history is cleared so the paste
    // is its only entry.
    modelB.setCards({ makeSharedCard(makeCard({ .id = other, .zIndex = 50 })) });
    modelB.syncMaxZIndex();
    modelB.history().reset();
    modelB.pasteCards(copied, { 1000, 2000 });

    ASSERT_EQ(modelB.cards().size(), 4u);
    const CanvasCard* pastedGroup = nullptr;
    std::map<Uuid, const CanvasCard*> children;
    // Sorts the pasted cards into the folder and its children by kind, so the test does not depend
    // on their order in the list.
    for (const auto& placed : modelB.cards()) {
        if (placed->id == other)
            continue;
        EXPECT_FALSE(placed->id == fixedId(1) || placed->id == fixedId(2) || placed->id == fixedId(3));
        EXPECT_FALSE(placed->card.responsibleAgentChatId);
        EXPECT_FALSE(placed->snapConstraints);
        if (placed->card.kind == CardKind::folder)
            pastedGroup = placed.get();
        else
            children[placed->id] = placed.get();
    }
    ASSERT_TRUE(pastedGroup);
    // The box of (0,0 400×300), (10,20 200×100) and (100,100 480×240, estimated) is
    // 0...580 × 0...340: its centre lands on the point.
    EXPECT_EQ(pastedGroup->position, (Point { 1000 - 290, 2000 - 170 }));
    const auto& content = *pastedGroup->card.payload.as<FolderCardContent>();
    ASSERT_EQ(content.orderedChildIDs.size(), 2u);
    for (const auto& child : content.orderedChildIDs)
        EXPECT_EQ(children.at(child)->parentID, pastedGroup->id);
    ASSERT_EQ(content.groupStacks.size(), 1u);
    EXPECT_EQ(content.groupStacks[0].orderedIds, content.orderedChildIDs);
    // The former anchor was not in the set, so the first remaining child takes over; the stack of
    // id 8 has no members left and is gone.
    EXPECT_EQ(content.groupStacks[0].anchorId, content.orderedChildIDs[0]);
    EXPECT_EQ(content.groupStacks[0].crossOffset, 4);
    EXPECT_EQ(content.activeChildID, content.orderedChildIDs[1]);
    const CanvasCard& table = *children.at(content.orderedChildIDs[1]);
    // For the table without a measured size the intended centre is remembered: half of the
    // estimated 480 × 240, so 240 to the right of and 120 below its position.
    EXPECT_EQ(modelB.pendingCenterById.at(table.id), (Point { table.position.x + 240, table.position.y + 120 }));

    // Only the outermost card is selected; the children belong to it.
    EXPECT_EQ(modelB.selectedCardIds(), std::set<Uuid> { pastedGroup->id });
    for (const auto& [id, child] : children)
        EXPECT_GT(child->zIndex, modelB.card(other)->zIndex);
    EXPECT_EQ(undoLabelsOf(modelB), std::vector<std::string> { "Paste Cards" });
    modelB.undo();
    EXPECT_EQ(modelB.cards().size(), 1u);
}

// The array could not come from a sound board: a and b name each other as parent, and twin repeats
// the id of a. Following the parents without a guard would never end, and mapping old ids to new
// ones one to one would give two cards the same id.
TEST_F(ClipboardTest, PasteOfOddArraysKeepsIdsUniqueAndBreaksParentLoops)
{
    CanvasClipboardCard a { fixedId(1), CardData::create(CardKind::folder, "A"), { 0, 0 }, fixedId(2), 0, 100, 100 };
    CanvasClipboardCard b { fixedId(2), CardData::create(CardKind::folder, "B"), { 0, 0 }, fixedId(1), 0, 100, 100 };
    CanvasClipboardCard twin = a;
    twin.parentID.reset();
    // The paste happens inside an open folder, which becomes the parent of the pasted cards once
    // the loop is broken.
    const Uuid folderShown = Uuid::random();
    modelB.setCards({ makeSharedCard(makeCard({ .id = folderShown, .kind = CardKind::folder })) });
    modelB.currentFolderId = folderShown;
    modelB.history().reset();

    modelB.pasteCards({ a, b, twin }, { 0, 0 });
    std::set<Uuid> ids;
    for (const auto& placed : modelB.cards()) {
        ids.insert(placed->id);
        if (placed->id != folderShown) {
            EXPECT_EQ(placed->parentID, folderShown);
        }
    }
    // The set swallows duplicates, so a size of four proves that the three pasted cards and the
    // open folder all have different ids.
    EXPECT_EQ(ids.size(), 4u);

    // An empty paste must not add an undo step that would undo nothing.
    modelB.pasteCards({}, { 0, 0 });
    EXPECT_EQ(undoLabelsOf(modelB), std::vector<std::string> { "Paste Cards" });
}

// Covers two searches: the general one, which answers beside the card already there, and the one
// for chats, which walks outward in rings from the wished point.
TEST_F(ClipboardTest, FreePlacementSearches)
{
    CanvasCard wide = makeCard({ .id = fixedId(1) });
    wide.actualWidth = 0;
    wide.actualHeight = 100;
    place({ wide });
    // The card lies at the origin with a width of zero, so the search must assume a width for it.
    // The answer sits 400 to its right, far from the point passed in.
    EXPECT_EQ(model.findNonOverlappingPosition(Point { 5000, 5000 }, std::nullopt), (Point { 400, 0 }));
    EXPECT_EQ(model.findNonOverlappingPosition(*model.cards()[0], fixedId(1)), (Point { 400, 0 }));

    // A chat wished onto a card takes the first free slot of the first ring, tried column by column.
    const std::pair<std::vector<Point>, Point> rings[] {
        { {}, { 0, 0 } },
        { { { 0, 0 } }, { -400, -280 } },
        { { { 0, 0 }, { -400, -280 } }, { -400, 0 } },
        { { { 0, 0 }, { -400, -280 }, { -400, 0 } }, { -400, 280 } },
        { { { 0, 0 }, { -400, -280 }, { -400, 0 }, { -400, 280 } }, { 0, -280 } },
        { { { 0, 0 }, { -400, -280 }, { -400, 0 }, { -400, 280 }, { 0, -280 } }, { 0, 280 } },
        { { { 0, 0 }, { -400, -280 }, { -400, 0 }, { -400, 280 }, { 0, -280 }, { 0, 280 } }, { 400, -280 } },
        { { { 0, 0 }, { -400, -280 }, { -400, 0 }, { -400, 280 }, { 0, -280 }, { 0, 280 }, { 400, -280 } }, { 400, 0 } },
        { { { 0, 0 }, { -400, -280 }, { -400, 0 }, { -400, 280 }, { 0, -280 }, { 0, 280 }, { 400, -280 }, { 400, 0 } }, { 400, 280 } },
    };
    for (const auto& [occupied, expected] : rings) {
        CanvasCardList cards;
        for (const Point origin : occupied) {
            CanvasCard card = makeCard({ .position = origin });
            card.actualWidth = 360;
            card.actualHeight = 240;
            cards.push_back(makeSharedCard(card));
        }
        // Replaces all cards, so nothing from the previous row occupies a slot.
        model.setCards(std::move(cards));
        EXPECT_EQ(model.findNonOverlappingChatPosition({ 0, 0 }), expected) << occupied.size();
    }
}

// Builds clipboard content without a system clipboard. The offered types follow the key order of
// the map, not the order in which a test writes them.
PasteboardSnapshot snapshot(std::map<std::string, std::string, std::less<>> data, std::optional<std::string> text = std::nullopt)
{
    PasteboardSnapshot pasteboard;
    // Has to run before the map is moved into the snapshot below, since the keys are copied from
    // it.
    for (const auto& [type, bytes] : data)
        pasteboard.offeredTypes.push_back(type);
    pasteboard.dataByType = std::move(data);
    pasteboard.plainText = std::move(text);
    return pasteboard;
}

// Text in any form beyond what a card's file may hold is refused with a reason and
// makes no card; at the limit it is pasted, and an address is never refused for the
// text beside it.
TEST_F(ClipboardTest, TextTooLargeForACardIsRefusedWithItsSize)
{
    const size_t limit = CanvasViewModel::maximumPastedTextBytes;
    const std::string tooLarge(limit + 1, 'a');
    // The limit applies to plain text, to HTML and to the program's own Markdown. In the third
    // case the short plain text does not help, because the oversized Markdown beside it still
    // counts.
    for (const auto& pasteboard : { snapshot({}, tooLarge), snapshot({ { "text/html", "<p>" + tooLarge + "</p>" } }),
             snapshot({ { std::string(ClipboardTypes::tolvinMarkdown), tooLarge } }, "short") }) {
        const auto refusal = CanvasViewModel::pasteRefusal(pasteboard);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->starts_with("The text on the clipboard is too large to paste as a card (8")) << *refusal;
        EXPECT_TRUE(refusal->ends_with("; at most 8 MB).")) << *refusal;
        // The paste itself refuses too, so a caller that never asked for the reason still gets no
        // card.
        EXPECT_FALSE(model.addCardFromClipboard(pasteboard, { 0, 0 }, false, true));
    }
    EXPECT_TRUE(model.cards().empty());

    // The address is what would be pasted here, so the size of the accompanying text does not
    // matter.
    EXPECT_FALSE(CanvasViewModel::pasteRefusal(snapshot({ { "text/uri-list", "https://example.test/\r\n" } }, tooLarge)));
    const std::string atLimit(limit, 'b');
    EXPECT_FALSE(CanvasViewModel::pasteRefusal(snapshot({}, atLimit)));
}

// Goes through the forms of clipboard content from the richest to the plainest. Each step pastes
// one card and inspects the last in the list, so the order of the steps does not affect the
// checks.
TEST_F(ClipboardTest, PasteboardOrderOnSnapshots)
{
    place({ makeCard({ .id = fixedId(1), .kind = CardKind::table }) });
    const std::string cards = *model.clipboardCardsJSON({ fixedId(1) });
    // Returns a copy of the card, so whatever is read through its payload pointer must be used
    // within the same expression.
    const auto lastCard = [&] { return model.cards().back()->card; };
    const std::string canvasType(ClipboardTypes::tolvinCanvasCards);

    ASSERT_TRUE(model.addCardFromClipboard(snapshot({ { canvasType, cards } }, "text"), { 0, 0 }, true, true));
    EXPECT_EQ(model.cards().size(), 2u);
    EXPECT_EQ(lastCard().kind, CardKind::table);

    // Dropping the opening bracket makes the JSON undecodable. The paste then falls back to the
    // plain text and trims it, and the user still gets a card.
    ASSERT_TRUE(model.addCardFromClipboard(snapshot({ { canvasType, cards.substr(1) } }, "  damaged  "), { 0, 0 }, true, true));
    EXPECT_EQ(lastCard().kind, CardKind::richText);
    EXPECT_EQ(lastCard().payload.as<RichTextCardContent>()->markdown, "damaged");

    ASSERT_TRUE(model.addCardFromClipboard(snapshot({}, " <https://example.test/page> "), { 0, 0 }, false, true));
    EXPECT_EQ(lastCard().kind, CardKind::link);
    EXPECT_EQ(lastCard().link(), "https://example.test/page");

    // A Markdown link with a mailto address does not become a link card; it stays text.
    ASSERT_TRUE(model.addCardFromClipboard(snapshot({}, "[mail](mailto:a@b.test)"), { 0, 0 }, false, true));
    EXPECT_EQ(lastCard().kind, CardKind::richText);

    ASSERT_TRUE(model.addCardFromClipboard(snapshot({}, "| A | B |\n|---|---|\n| 1 | 2 |\n"), { 0, 0 }, false, true));
    EXPECT_EQ(lastCard().kind, CardKind::table);
    EXPECT_FALSE(lastCard().payload.as<TableCardContent>()->showsRowHeaders);

    const std::string rtf = R"({\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0 Hello \b world\b0\par Caf\'e9 \u8364?}")";
    // The offered plain text becomes the Markdown, although the RTF itself says more, and the RTF
    // is stored byte for byte.
    ASSERT_TRUE(model.addCardFromClipboard(snapshot({ { "text/rtf", rtf } }, "Hello world"), { 0, 0 }, false, true));
    EXPECT_EQ(lastCard().payload.as<RichTextCardContent>()->markdown, "Hello world");
    EXPECT_EQ(lastCard().richTextRTFData(), std::vector<uint8_t>(rtf.begin(), rtf.end()));

    // With only HTML on offer the text is derived from it: inline tags vanish, a paragraph end
    // becomes a line break, and the content of the script is left out. An RTF form is generated as
    // well and must read back as the same text.
    ASSERT_TRUE(model.addCardFromClipboard(snapshot({ { "text/html", "<p>One <b>two</b></p><p>Three</p><script>x()</script>" } }), { 0, 0 }, false, true));
    EXPECT_EQ(lastCard().payload.as<RichTextCardContent>()->markdown, "One two\nThree");
    ASSERT_TRUE(lastCard().richTextRTFData());
    const auto htmlRTF = *lastCard().richTextRTFData();
    EXPECT_EQ(RTFText::plainText(std::string(htmlRTF.begin(), htmlRTF.end())), "One two\nThree");

    // Taken before the refused pastes, to show that a failure leaves no half-made card behind.
    const size_t count = model.cards().size();
    EXPECT_FALSE(model.addCardFromClipboard(snapshot({ { "text/rtf", rtf } }, ""), { 0, 0 }, false, true));
    EXPECT_FALSE(model.addCardFromClipboard(snapshot({ { "text/uri-list", "file:///nowhere/missing.png\r\n" } }), { 0, 0 }, false, true));
    EXPECT_EQ(model.cards().size(), count);
}

TEST_F(ClipboardTest, PasteboardFilesImagesAndAddresses)
{
    tolvin::testing::TestFolder outside;
    outside.write("one.txt", "1");
    outside.write("two.txt", "2");
    // The text/uri-list format ends its lines with CRLF and treats a line starting with # as a
    // comment, so this list names two files and makes two cards.
    const std::string list = "# copied\r\n" + Url::fromFilePath(outside.path() / "one.txt").string() + "\r\n"
        + Url::fromFilePath(outside.path() / "two.txt").string() + "\r\n";
    ASSERT_TRUE(model.addCardFromClipboard(snapshot({ { "text/uri-list", list } }), { 100, 100 }, false, false));
    ASSERT_EQ(model.cards().size(), 2u);

    const std::string png = "\x89PNG bytes";
    // The listed file does not exist, so the paste moves on to the image data, and PNG is
    // preferred to TIFF. The bytes are saved below resources/ under a generated name with eight
    // hex digits.
    ASSERT_TRUE(model.addCardFromClipboard(
        snapshot({ { "text/uri-list", "file:///nowhere/gone.png\n" }, { "image/tiff", "tiff" }, { "image/png", png } }), { 0, 0 }, false, true));
    EXPECT_EQ(model.cards().back()->card.kind, CardKind::image);
    EXPECT_THAT(imageURL(*model.cards().back()), ::testing::MatchesRegex(".*/resources/dropped-image-[0-9A-F]{8}\\.png"));

    ASSERT_TRUE(model.addCardFromClipboard(snapshot({ { "text/uri-list", "https://example.test/x\n" } }, "ignored"), { 0, 0 }, false, true));
    EXPECT_EQ(model.cards().back()->card.link(), "https://example.test/x");

    // The whole text must be the address: a blank inside it or a second line makes it ordinary
    // text. The Markdown form is unwrapped to its target.
    EXPECT_EQ(PasteboardSnapshot::extractURLString("https://a.test/x y"), std::nullopt);
    EXPECT_EQ(PasteboardSnapshot::extractURLString("https://a.test/x\nmore"), std::nullopt);
    EXPECT_EQ(PasteboardSnapshot::extractURLString("[a](https://a.test/)"), "https://a.test/");
    // A type may carry parameters after a semicolon, which must not hide that it is plain text.
    EXPECT_TRUE(PasteboardSnapshot::isCanvasPaste(std::vector<std::string> { "text/plain;charset=utf-8" }));
    EXPECT_TRUE(PasteboardSnapshot::isCanvasPaste(std::vector<std::string> { "com.tolvin.canvas-cards" }));
    EXPECT_FALSE(PasteboardSnapshot::isCanvasPaste(std::vector<std::string> { "application/x-unknown" }));
}

TEST(ClipboardRTF, ReadsTextAndWritesEscapedParagraphs)
{
    EXPECT_EQ(RTFText::plainText(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Times;}}{\*\generator x;}{\info{\title T}}\f0 a\{b\}\\c\tab d\line e\'e9\uc2\u8364xxf\par})"),
        "a{b}\\c\td\ne\u00e9\u20acf\n");
    EXPECT_EQ(RTFText::plainText("plain"), std::nullopt);
    EXPECT_EQ(RTFText::plainText("{\\rtf1 never closed"), std::nullopt);
    const std::string text = "Line {1}\\\n\tCafé 😀";
    EXPECT_EQ(RTFText::plainText(RTFText::fromPlainText(text)), text);
}

// Deleting cards moves files nobody uses any more into a tombstones folder below .tolvin-control,
// at the same relative path, which is what lets undo bring them back. The test follows one file
// through deletion, undo, redo and a conflict.
TEST_F(ClipboardTest, DeletionPrunesToTombstonesAndUndoRestores)
{
    folder.write("resources/img/a.png", "a");
    folder.write("resources/shared.png", "s");
    folder.write("resources/cards/note/content.md", "# note");
    const fs::path tombstones = CanvasViewModel::deletedResourceTombstonesDirectoryURL(folder.path());
    // A leftover at the very place the deleted file will go. The newer file must replace it, or
    // undo would restore the wrong bytes.
    folder.write(".tolvin-control/deleted-resources/resources/img/a.png", "older");
    // Card 3 names shared.png in token form and is not deleted, so the file stays in use even
    // though card 2 goes; the two spellings have to count as one path.
    place({ imageCard(fixedId(1), "resources/img/a.png"), imageCard(fixedId(2), "resources/shared.png"),
        imageCard(fixedId(3), "tolvin-resource://resources/shared.png"), textCard(fixedId(4), "see resources/cards/note/content.md") });

    model.deleteCardsWithHistory({ fixedId(1), fixedId(2), fixedId(4) });
    EXPECT_FALSE(fs::exists(folder.path() / "resources/img/a.png"));
    EXPECT_EQ(readFile(tombstones / "resources/img/a.png"), "a");
    EXPECT_TRUE(fs::exists(folder.path() / "resources/shared.png"));
    EXPECT_TRUE(fs::exists(folder.path() / "resources/cards/note/content.md"));

    // Makes sure the parent folder is gone, so undo has to create it again before moving the file
    // back.
    fs::remove(folder.path() / "resources/img");
    model.undo();
    EXPECT_EQ(readFile(folder.path() / "resources/img/a.png"), "a");
    // Once its last file has been restored, the emptied tombstones folder goes too.
    EXPECT_FALSE(fs::exists(tombstones));

    model.redo();
    EXPECT_EQ(readFile(tombstones / "resources/img/a.png"), "a");
    EXPECT_FALSE(fs::exists(folder.path() / "resources/img/a.png"));

    // A file written at the path meanwhile keeps its tombstone where it is.
    folder.write("resources/img/a.png", "new");
    // Undo does not overwrite the new file. Both versions survive, the new one in resources and
    // the deleted one among the tombstones.
    model.undo();
    EXPECT_EQ(readFile(folder.path() / "resources/img/a.png"), "new");
    EXPECT_EQ(readFile(tombstones / "resources/img/a.png"), "a");

    // Resetting clears the tombstones but leaves the control folder itself in place.
    model.resetProject();
    EXPECT_FALSE(fs::exists(tombstones));
    EXPECT_TRUE(fs::exists(folder.path() / ".tolvin-control"));
}

// Repaired: with the control folder (or its tombstones' folder) a symbolic link, a deleted
// card's resource was moved out of the project, and clearing the tombstones removed what
// the link named. The resource now stays where it is and nothing there is touched.
TEST_F(ClipboardTest, ALinkedTombstonesFolderKeepsResourcesInTheProject)
{
    // First the control folder itself is the link, then only the folder one level below it, so
    // checking just one of the two levels would not pass.
    for (const std::string link : { ".tolvin-control", ".tolvin-control/deleted-resources" }) {
        SCOPED_TRACE(link);
        tolvin::testing::TestFolder outside;
        outside.write("resources/img/kept.png", "theirs");
        // Gives each pass a clean start. If the path is a link, remove_all takes the link and
        // leaves its target alone.
        fs::remove_all(folder.path() / ".tolvin-control");
        // For the first case this is the project folder, which exists already; for the second it
        // creates a real control folder to hold the link.
        fs::create_directories((folder.path() / link).parent_path());
        fs::create_symlink(outside.path(), folder.path() / link);
        folder.write("resources/img/a.png", "a");
        place({ imageCard(fixedId(1), "resources/img/a.png") });

        model.deleteCardsWithHistory({ fixedId(1) });
        EXPECT_EQ(readFile(folder.path() / "resources/img/a.png"), "a");
        // Clearing the tombstones is the second way through the link, so the file that was outside
        // beforehand is checked after it.
        model.resetProject();
        EXPECT_EQ(readFile(outside.path() / "resources/img/kept.png"), "theirs");
        EXPECT_FALSE(fs::exists(outside.path() / "resources/img/a.png"));
        // Removes the link only, while the folder it names still exists; outside is destroyed at
        // the end of each pass.
        fs::remove(folder.path() / link);
    }
}

// Calls the pruning directly with paths a deletion would hardly produce, and checks that each file
// concerned is still there.
TEST_F(ClipboardTest, PruningNeverLeavesTheResourcesFolderNorTakesFoldersStillInUse)
{
    tolvin::testing::TestFolder outside;
    outside.write("x.png", "outside");
    fs::create_directories(folder.path() / "resources");
    fs::create_directory_symlink(outside.path(), folder.path() / "resources/link");
    folder.write("resources/dir/kept.png", "k");
    folder.write("x.png", "beside");
    place({ imageCard(fixedId(1), "resources/dir/kept.png") });
    // The paths lead out through a link, lead out through "..", name a folder whose file a card
    // still uses, and name a folder this test never creates.
    model.pruneUnreferencedProjectResources({ "resources/link/x.png", "resources/../x.png", "resources/dir", "resources/cards" });
    EXPECT_TRUE(fs::exists(outside.path() / "x.png"));
    EXPECT_TRUE(fs::exists(folder.path() / "x.png"));
    EXPECT_TRUE(fs::exists(folder.path() / "resources/dir/kept.png"));

    // A folder no card uses goes as a whole, and the thumbnails cached inside it with it.
    folder.write("resources/gone/a.png", "g");
    // Two cached thumbnails, one inside the folder about to go and one in a folder that stays.
    // Only the first entry may be dropped, since it would point to a removed file, so one of the
    // two remains.
    model.generatedFileThumbnailResourceURLByExtension["txt"] = fs::weakly_canonical(folder.path() / "resources/gone/a.png");
    model.generatedFileThumbnailResourceURLByExtension["pdf"] = fs::weakly_canonical(folder.path() / "resources/dir/kept.png");
    model.pruneUnreferencedProjectResources({ "resources/gone" });
    EXPECT_FALSE(fs::exists(folder.path() / "resources/gone"));
    EXPECT_EQ(model.generatedFileThumbnailResourceURLByExtension.size(), 1u);
}

} // namespace
} // namespace tolvin::desktop::testing
