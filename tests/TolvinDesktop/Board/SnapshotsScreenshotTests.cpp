// The control channel's "screenshot" command on a canvas model with a fake window picture
// and the real card painters and encoders: the request's rules, the files it writes, the
// canvas put back after a board capture, and cards drawn alone against goldens.
#include "BoardTestSupport.hpp"

#include "Model/Components/LinkCardLayout.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"
#include "Render/Snapshot/CardScreenshotCapturer.hpp"
#include "Render/Snapshot/SnapshotImageEncoder.hpp"
#include "TolvinDesktop/Render/BitmapComparison.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

// A file shorter than count gives a shorter string rather than an exception, because substr clamps
// its length. An empty or cut-off picture therefore shows up as a failed comparison in the calling
// test.
std::string fileHead(const fs::path& file, size_t count)
{
    return FileSystem::readFile(file).substr(0, count);
}

// Builds an opaque reddish picture, four bytes to a pixel. The buffer starts zeroed, so the loop
// sets just red and alpha and leaves green and blue at 0. The cast to size_t comes first so that
// the byte count is not computed in 32 bits; 20 by 12 gives 960 bytes.
RasterImage solidImage(uint32_t width, uint32_t height)
{
    RasterImage image { width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0) };
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 200;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// Goes through the request's pure steps without a service: parsing, choosing the mode, resolving
// card ids, then the format and output path helpers.
TEST(SnapshotsScreenshotRequest, ModesTargetsFormatsAndRefusals)
{
    const Uuid onBoard = fixedId(7);
    // Stands in for the board: one id exists and any other well-formed id counts as unknown. That
    // is how the rows tell invalid_card_id (not an id at all) from card_not_found.
    const auto isOnBoard = [&](const Uuid& id) { return id == onBoard; };
    const std::string valid = onBoard.lowercaseString();
    struct Case {
        AnyCodableValue arguments;
        SnapshotMode mode;
        std::string error; // empty: the targets resolve
        size_t targets = 0;
    };
    // Without snapshot_mode the mode follows the keys present: card_id gives card, card_ids gives
    // cards, neither or null gives board. Blank entries are dropped but duplicates are kept, so {
    // valid, " ", valid } resolves to 2 targets. Malformed ids win over unknown ones: an unknown
    // id followed by "nope" reports invalid_card_id.
    const std::vector<Case> cases {
        { JsonObject {}, SnapshotMode::board, "", 0 },
        { JsonObject { { "card_id", "  " + valid + "\n" } }, SnapshotMode::card, "", 1 },
        { JsonObject { { "card_ids", JsonArray { " ", "" } } }, SnapshotMode::cards, "missing_card_ids" },
        { JsonObject { { "snapshot_mode", "cards" }, { "card_ids", JsonArray { valid, " ", valid } } }, SnapshotMode::cards, "", 2 },
        { JsonObject { { "snapshot_mode", "cards" }, { "card_id", valid } }, SnapshotMode::cards, "", 1 },
        // A blank card_id is not replaced by card_ids.
        { JsonObject { { "snapshot_mode", "card" }, { "card_id", "" }, { "card_ids", JsonArray { valid } } }, SnapshotMode::card, "missing_card_id" },
        { JsonObject { { "snapshot_mode", "card" }, { "card_ids", JsonArray { valid } } }, SnapshotMode::card, "", 1 },
        { JsonObject { { "card_id", "card-1" } }, SnapshotMode::card, "invalid_card_id" },
        { JsonObject { { "card_id", Uuid::random().uppercaseString() } }, SnapshotMode::card, "card_not_found" },
        { JsonObject { { "card_ids", JsonArray { Uuid::random().uppercaseString(), "nope" } } }, SnapshotMode::cards, "invalid_card_id" },
        { JsonObject { { "card_ids", JsonArray { valid, Uuid::random().uppercaseString() } } }, SnapshotMode::cards, "card_not_found" },
        { JsonObject { { "card_id", nullptr }, { "focus", nullptr } }, SnapshotMode::board, "", 0 },
    };
    for (const auto& test : cases) {
        const ScreenshotRequest request = ScreenshotRequest::fromJSON(test.arguments);
        // The mode is resolved outside the try block, so it must come out right for the refused
        // rows too. A refusal belongs to targetCardIds; an exception from the parsing above would
        // fail the whole test.
        const SnapshotMode mode = request.resolvedSnapshotMode();
        EXPECT_EQ(mode, test.mode) << test.arguments.serialized();
        try {
            EXPECT_EQ(request.targetCardIds(mode, isOnBoard).size(), test.targets) << test.arguments.serialized();
            // Reached when the targets resolved. A row that names an error fails here, which
            // catches a refusal that did not happen.
            EXPECT_EQ(test.error, "") << test.arguments.serialized();
        } catch (const ScreenshotRequestError& error) {
            EXPECT_EQ(error.code(), test.error) << test.arguments.serialized();
        }
    }

    // Wrong shapes are refused while parsing, before any mode or card is looked at: half a size or
    // centre, a fractional width, "Agent" with a capital, an unknown mode, a string in place of a
    // list, and arguments that are not an object. They share one code and one message.
    for (const AnyCodableValue& bad : { AnyCodableValue(JsonObject { { "size", JsonObject { { "width", 800 } } } }),
             AnyCodableValue(JsonObject { { "size", JsonObject { { "width", 800.5 }, { "height", 600 } } } }),
             AnyCodableValue(JsonObject { { "center", JsonObject { { "x", 1.0 } } } }), AnyCodableValue(JsonObject { { "camera_scope", "Agent" } }),
             AnyCodableValue(JsonObject { { "snapshot_mode", "window" } }), AnyCodableValue(JsonObject { { "card_ids", "one" } }),
             AnyCodableValue("board") }) {
        try {
            ScreenshotRequest::fromJSON(bad);
            ADD_FAILURE() << bad.serialized();
        } catch (const ScreenshotRequestError& error) {
            EXPECT_EQ(error.code(), "invalid_screenshot_request");
            EXPECT_STREQ(error.what(), "Invalid screenshot arguments.");
        }
    }

    // The format is trimmed and compared without regard to case, and anything unknown, blank or
    // absent falls back to png instead of failing. The normalized name is "jpeg" while the file
    // extension is "jpg", so the two must not be interchanged.
    for (const auto& [format, normalized] : std::vector<std::pair<std::optional<std::string>, std::string>> {
             { " JPG \n", "jpeg" }, { "jpeg", "jpeg" }, { "webp", "png" }, { "", "png" }, { std::nullopt, "png" } })
        EXPECT_EQ(normalizedImageFormat(format), normalized) << format.value_or("(none)");
    EXPECT_EQ(imageFileExtension("jpeg"), "jpg");

    // Relative paths start at the project folder, while file URLs and the home shorthand do not.
    // Path equality compares element by element, so the "../a.png" row also requires the dots to
    // be folded away: "/work/boards/Trip/../a.png" would not match.
    const fs::path project = "/work/boards/Trip";
    EXPECT_EQ(resolveScreenshotOutputPath(" shots/a.png ", project), "/work/boards/Trip/shots/a.png");
    EXPECT_EQ(resolveScreenshotOutputPath("../a.png", project), "/work/boards/a.png");
    EXPECT_EQ(resolveScreenshotOutputPath("file:///tmp/a.png", project), "/tmp/a.png");
    EXPECT_EQ(resolveScreenshotOutputPath("~/a.png", project), Paths::homeDirectory() / "a.png");
    EXPECT_EQ(defaultScreenshotsDirectory(project), "/work/boards/Trip/.tolvin-control/screenshots");
}

// A board with a folder, a card inside it and a note at the top level, served by the real service
// and card capturer. Just the window picture is faked, and each request for it records what the
// canvas showed at that moment, because the view is put back before the reply can be examined.
class SnapshotsScreenshotCommand : public BoardModelTest {
protected:
    SnapshotsScreenshotCommand()
    {
        CanvasCardList cards;
        for (const CardSpec& spec : { CardSpec { .id = folderCard, .kind = CardKind::folder, .position = { 0, 0 } },
                 CardSpec { .id = inner, .kind = CardKind::richText, .position = { 40, 40 }, .parent = folderCard },
                 CardSpec { .id = note, .kind = CardKind::richText, .position = { 500, 300 } } }) {
            // The measured size is set by hand, since no layout runs here to fill it in. The 300
            // by 120 returns as the captured rectangle when the note is drawn alone.
            CanvasCard card = makeCard(spec);
            card.actualWidth = 300;
            card.actualHeight = 120;
            cards.push_back(makeSharedCard(std::move(card)));
        }
        model.setCards(std::move(cards));
    }

    // The capture callback holds this fixture by pointer. The members it uses are declared before
    // service, so they are destroyed after it.
    std::unique_ptr<ProjectAgentControlService> makeService()
    {
        auto capturer = std::make_shared<CardScreenshotCapturer>(CardScreenshotCapturer::Options {
            .captureWindow = [this]() -> std::optional<RasterImage> {
                // Recorded before the availability check, so a capture that fails still counts as
                // a request for the window. Tests that expect shown to stay empty therefore prove
                // that the window was not even asked.
                shown.push_back({ model.zoomLevel.get(), model.currentFolderId.get(), scrolledTo });
                if (!windowAvailable)
                    return std::nullopt;
                return solidImage(20, 12);
            },
            .screenScale = [] { return 2.0; },
        });
        return std::make_unique<ProjectAgentControlService>(model,
            ProjectAgentControlService::Options {
                .scheduler = &pump.scheduler(),
                .applicationWideHeartbeat = std::nullopt,
                .writesApplicationWideHeartbeat = false,
                .fileWorker = &pump.worker(),
                .screenshots = std::move(capturer),
            });
    }

    // Runs one command to its reply by stepping the pump, at most 200 steps of 0.02, or 4 seconds
    // of its time. A command that never answers becomes the error "no reply" instead of hanging
    // the test.
    RuntimeToolResponse screenshot(AnyCodableValue arguments)
    {
        // The service is built on first use and then kept, so later calls in a test meet the state
        // left by earlier ones. A test that needs another capturer assigns service before its
        // first call.
        if (!service)
            service = makeService();
        std::optional<RuntimeToolResponse> reply;
        pump.scheduler().start(service->handleScreenshot(std::move(arguments)), [&](RuntimeToolResponse response) { reply = std::move(response); });
        for (int step = 0; step < 200 && !reply; ++step)
            advance(0.02);
        return reply.value_or(RuntimeToolResponse { .errorCode = "no reply" });
    }

    fs::path shotsFolder() const { return folder.path() / ".tolvin-control" / "screenshots"; }

    struct Shown {
        double zoom;
        std::optional<Uuid> folderId;
        // The last scroll the canvas was asked for before the picture was taken.
        std::optional<Point> scrolledTo;
    };
    // Holds the latest point and is not cleared between captures; empty means no scroll has been
    // posted yet. It is declared ahead of the observer that writes to it, so it outlives that
    // observer.
    std::optional<Point> scrolledTo;
    NotificationToken scrolls = center.addObserver(CanvasNotifications::scrollToPoint, nullptr, [this](const Notification& notification) {
        if (const Point* point = notification.userInfo.get<Point>(CanvasNotifications::Key::point))
            scrolledTo = *point;
    });
    std::vector<Shown> shown;
    // Set to false to make the window give no picture, as when there is nothing to capture.
    bool windowAvailable = true;
    std::unique_ptr<ProjectAgentControlService> service;
    const Uuid folderCard = fixedId(1);
    const Uuid inner = fixedId(2);
    const Uuid note = fixedId(3);
};

// A screenshots folder (or a control folder) that is a symbolic link would carry the
// pictures out of the project: the capture is refused before anything is written.
TEST_F(SnapshotsScreenshotCommand, ALinkedScreenshotsFolderIsRefused)
{
    // The first round links the control folder itself; the second makes a real control folder and
    // links just the screenshots folder inside it, so both levels have to be checked.
    for (const std::string link : { ".tolvin-control", ".tolvin-control/screenshots" }) {
        SCOPED_TRACE(link);
        tolvin::testing::TestFolder outside;
        // Clears what an earlier round left behind. On a link, remove_all deletes the link and not
        // the folder it points to.
        fs::remove_all(folder.path() / ".tolvin-control");
        fs::create_directories((folder.path() / link).parent_path());
        fs::create_symlink(outside.path(), folder.path() / link);
        // Board and card captures are both tried, since one takes its picture from the window and
        // the other draws it.
        for (const AnyCodableValue& arguments : { AnyCodableValue(JsonObject {}),
                 AnyCodableValue(JsonObject { { "snapshot_mode", "cards" }, { "card_ids", JsonArray { note.uppercaseString() } } }) }) {
            const RuntimeToolResponse reply = screenshot(arguments);
            EXPECT_EQ(reply.errorCode, "invalid_output_path");
            EXPECT_TRUE(reply.message->starts_with("Unable to prepare snapshot output directory: ")) << *reply.message;
        }
        // The error code alone would not show that nothing was written, so the link's target is
        // examined as well.
        EXPECT_TRUE(fs::is_empty(outside.path()));
        // The link goes before outside is destroyed at the end of the round, so the project is not
        // left with a link to a deleted folder.
        fs::remove(folder.path() / link);
    }
}

TEST_F(SnapshotsScreenshotCommand, EmptyArgumentsCaptureTheWindowAsItIsIntoTheProjectsScreenshotsFolder)
{
    const double zoom = model.zoomLevel.get();
    const RuntimeToolResponse reply = screenshot(JsonObject {});
    // An assertion and not an expectation, because the payload is dereferenced right after it.
    ASSERT_TRUE(reply.ok) << reply.message.value_or("");
    const AnyCodableValue& payload = *reply.payload;
    EXPECT_EQ(*payload["snapshot_mode"], AnyCodableValue("board"));
    EXPECT_EQ(*payload["engine_mode"], AnyCodableValue("runtime"));
    EXPECT_EQ(*payload["camera_scope"], AnyCodableValue("user"));
    EXPECT_EQ(*payload["focus_applied"], AnyCodableValue(false));
    // The fake picture is 20 pixels wide, so a width of 1600 shows that the rectangle describes
    // the canvas view and not the bitmap.
    EXPECT_EQ(*(*payload["captured_rect"])["width"], AnyCodableValue(1600.0));
    const fs::path file = *payload["image_path"]->stringValue();
    EXPECT_EQ(file.parent_path(), shotsFolder());
    EXPECT_TRUE(file.filename().string().starts_with("tolvin-snapshot-"));
    EXPECT_EQ(file.extension(), ".png");
    // The eight bytes of the PNG signature, which prove that the content, and not just the
    // extension, is PNG.
    EXPECT_EQ(fileHead(file, 8), "\x89PNG\r\n\x1a\n");
    const JsonArray& snapshots = *payload["snapshots"]->arrayValue();
    ASSERT_EQ(snapshots.size(), 1u);
    // A board capture still lists one snapshot, with card_id present and null, so readers can
    // treat board and card replies alike.
    EXPECT_TRUE(snapshots[0]["card_id"]->isNull());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(model.zoomLevel.get(), zoom) << "nothing moved";

    // The same service is used again, so this also covers a failure after a successful capture.
    windowAvailable = false;
    const RuntimeToolResponse none = screenshot(JsonObject {});
    EXPECT_EQ(none.errorCode, "screenshot_failed");
    EXPECT_EQ(none.message, "Unable to capture snapshot image.");
}

TEST_F(SnapshotsScreenshotCommand, BadIdsAndSizesFailBeforeAnyFolderIsMade)
{
    struct Case {
        AnyCodableValue arguments;
        std::string code;
    };
    // One bad id refuses the whole list, even after a good one. The zero width is refused here
    // because the request is a board capture; the end of the test sends the same size with a card.
    const std::vector<Case> cases {
        { JsonObject { { "card_ids", JsonArray { " " } } }, "missing_card_ids" },
        { JsonObject { { "card_ids", JsonArray { note.uppercaseString(), "x" } }, { "output_path", "out" } }, "invalid_card_id" },
        { JsonObject { { "card_id", Uuid::random().uppercaseString() } }, "card_not_found" },
        { JsonObject { { "size", JsonObject { { "width", 0 }, { "height", 10 } } }, { "output_path", "a.png" } }, "invalid_screenshot_request" },
        { JsonObject { { "camera_scope", "Agent" } }, "invalid_screenshot_request" },
    };
    for (const auto& test : cases) {
        const RuntimeToolResponse reply = screenshot(test.arguments);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.errorCode, test.code) << test.arguments.serialized();
        EXPECT_FALSE(reply.payload);
    }
    // These checks must stay ahead of the last capture, which succeeds and creates the default
    // screenshots folder.
    EXPECT_FALSE(fs::exists(folder.path() / ".tolvin-control"));
    EXPECT_FALSE(fs::exists(folder.path() / "out"));
    EXPECT_TRUE(shown.empty());
    // A zero size means nothing to a card capture.
    EXPECT_TRUE(screenshot(JsonObject { { "card_id", note.uppercaseString() }, { "size", JsonObject { { "width", 0 }, { "height", 10 } } } }).ok);
}

// The list names one card twice, in different letter case and with a stray space. Both entries are
// kept, and each file name carries its place in the list and the id in upper case.
TEST_F(SnapshotsScreenshotCommand, CardsWriteOneNumberedJpegEachIntoTheirFolder)
{
    // For a list of cards output_path names a folder; for a single card or the board it names the
    // file itself.
    const RuntimeToolResponse reply = screenshot(JsonObject {
        { "card_ids", JsonArray { note.lowercaseString(), " " + note.uppercaseString() } }, { "format", " JPG " }, { "output_path", "out" }, { "zoom", 0.5 } });
    ASSERT_TRUE(reply.ok) << reply.message.value_or("");
    const JsonArray& paths = *(*reply.payload)["image_paths"]->arrayValue();
    ASSERT_EQ(paths.size(), 2u);
    for (size_t index = 0; index < 2; ++index) {
        const fs::path file = *paths[index].stringValue();
        EXPECT_EQ(file.parent_path(), folder.path() / "out");
        EXPECT_TRUE(file.filename().string().starts_with("tolvin-snapshot-" + std::to_string(index + 1) + "-" + note.uppercaseString() + "-"));
        EXPECT_EQ(file.extension(), ".jpg");
        // JPEG data begins with the bytes FF D8.
        EXPECT_EQ(fileHead(file, 2), "\xFF\xD8");
    }
    EXPECT_NE(paths[0], paths[1]);
    const AnyCodableValue& first = (*(*reply.payload)["snapshots"]->arrayValue())[0];
    EXPECT_EQ(*first["engine_mode"], AnyCodableValue("isolated_render"));
    EXPECT_EQ(*first["zoom"], AnyCodableValue(0.5));
    // The rectangle's x and y are the card's centre, not its corner. Its size stays 300 by 120
    // although the request asks for zoom 0.5: the zoom is reported back but does not scale the
    // rectangle.
    const Point center = CanvasViewModel::centerForCard(*model.card(note));
    EXPECT_EQ(*first["captured_rect"], AnyCodableValue(JsonObject { { "x", center.x }, { "y", center.y }, { "width", 300.0 }, { "height", 120.0 } }));
    EXPECT_TRUE(shown.empty()) << "cards are drawn alone, not from the window";
}

// A card as large as the board allows is drawn at a lower scale, not at the screen's: the
// picture keeps within 4096 pixels a side and 16 million pixels, and says the card's size.
TEST_F(SnapshotsScreenshotCommand, ACardAsLargeAsTheBoardAllowsIsDrawnWithinThePictureLimits)
{
    // An absurd size is asked for so that the model's own limit decides the result. The assertion
    // after it confirms that the card really ended up at that limit.
    model.resizeCard(note, { 1e308, 1e308 }, true);
    ASSERT_EQ(model.card(note)->actualWidth, CanvasViewModel::maxCardSide);
    const RuntimeToolResponse reply = screenshot(JsonObject { { "card_ids", JsonArray { note.uppercaseString() } } });
    ASSERT_TRUE(reply.ok) << reply.message.value_or("");
    const fs::path file = *(*(*reply.payload)["image_paths"]->arrayValue())[0].stringValue();
    const std::string head = fileHead(file, 24);
    // Reads a big-endian 32-bit number. Each byte passes through uint8_t first, because a plain
    // char may be signed and would spread its sign over the upper bits. In a PNG the width is at
    // offset 16 and the height at 20, after the 8-byte signature and the first chunk's length and
    // type; 4096 is stored as 00 00 10 00.
    const auto side = [&](size_t at) { return uint32_t(uint8_t(head[at])) << 24 | uint32_t(uint8_t(head[at + 1])) << 16 | uint32_t(uint8_t(head[at + 2])) << 8 | uint8_t(head[at + 3]); };
    EXPECT_EQ(side(16), 4096u);
    EXPECT_EQ(side(20), 4096u);
    const AnyCodableValue& shot = (*(*reply.payload)["snapshots"]->arrayValue())[0];
    // The reply gives the card's own size, not the 4096 pixels of the reduced picture.
    EXPECT_EQ(*(*shot["captured_rect"])["width"], AnyCodableValue(CanvasViewModel::maxCardSide));
}

// The real capturer, except that the second card it draws comes out without pixels.
class SecondCardEmpty final : public ScreenshotCapturer {
public:
    std::optional<RasterImage> captureMainWindowImage() override { return std::nullopt; }
    double screenScale() const override { return 1; }
    // Returns at once, so no time is spent waiting for pictures.
    Task<void> prefetchPrimarySnapshotImageIfNeeded(SharedCanvasCard) override { co_return; }
    std::optional<CardSnapshotImage> renderIsolatedCardSnapshot(const CanvasCard& card, const CanvasViewModel& model, double scale) override
    {
        auto drawn = m_real.renderIsolatedCardSnapshot(card, model, scale);
        // Counts the cards that were drawn, not the attempts. The second keeps its result but
        // loses its pixels, so the failure comes from encoding and not from drawing.
        if (drawn && ++m_count == 2)
            drawn->image = {};
        return drawn;
    }
    // The real encoder has to be the one that rejects the empty image; a faked failure here would
    // prove nothing about it.
    std::string encodeImage(const RasterImage& image, const std::string& format) const override { return m_real.encodeImage(image, format); }

private:
    CardScreenshotCapturer m_real { {} };
    // Not reset between requests, so an instance spoils one card in its lifetime.
    int m_count = 0;
};

TEST_F(SnapshotsScreenshotCommand, AFailedWriteInTheMiddleOfCardsKeepsTheFilesBefore)
{
    // Assigned before the first screenshot call, which would otherwise build the fixture's usual
    // service.
    service = std::make_unique<ProjectAgentControlService>(model,
        ProjectAgentControlService::Options {
            .scheduler = &pump.scheduler(),
            .writesApplicationWideHeartbeat = false,
            .fileWorker = &pump.worker(),
            .screenshots = std::make_shared<SecondCardEmpty>(),
        });
    // The note is first and is written; the inner card is second and fails. The inner card lies in
    // a folder that is not open, yet it is found, since the error is about encoding and not
    // card_not_found.
    const RuntimeToolResponse reply = screenshot(JsonObject { { "card_ids", JsonArray { note.uppercaseString(), inner.uppercaseString() } } });
    EXPECT_EQ(reply.errorCode, "screenshot_write_failed");
    EXPECT_EQ(reply.message, "Unable to encode image");
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(shotsFolder()))
        written.push_back(entry.path());
    // One file means that cards are written as they go and that a later failure does not remove
    // earlier pictures. The number and id in its name show that it is the first card's.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(written[0].filename().string().starts_with("tolvin-snapshot-1-" + note.uppercaseString()));
}

// First a text file that must survive, then a picture path that is created and replaced.
TEST_F(SnapshotsScreenshotCommand, AnOutputPathMayCreateOrReplaceAPictureButNoOtherFile)
{
    FileSystem::writeFileAtomically(folder.path() / "notes.txt", "my notes");
    // The zoom would change the view if the capture went ahead, so the refusal has to come before
    // the canvas is touched.
    const RuntimeToolResponse refused = screenshot(JsonObject { { "output_path", "notes.txt" }, { "zoom", 1.5 } });
    EXPECT_EQ(refused.errorCode, "screenshot_write_failed");
    EXPECT_EQ(FileSystem::readFile(folder.path() / "notes.txt"), "my notes");
    EXPECT_TRUE(shown.empty()) << "refused before the canvas moved";

    // A new file in a new folder, then the same file replaced; the content follows the format.
    const JsonObject arguments { { "output_path", "shots/a.png" }, { "format", "jpeg" }, { "card_id", note.uppercaseString() } };
    ASSERT_TRUE(screenshot(arguments).ok);
    EXPECT_EQ(fileHead(folder.path() / "shots" / "a.png", 2), "\xFF\xD8");
    JsonObject again = arguments;
    again.set("format", "png");
    // The file being replaced holds JPEG bytes under a .png name, and the replacement still goes
    // through.
    ASSERT_TRUE(screenshot(again).ok);
    EXPECT_EQ(fileHead(folder.path() / "shots" / "a.png", 4), "\x89PNG");
}

TEST_F(SnapshotsScreenshotCommand, AFolderCaptureShowsTheFolderThenPutsTheViewAndTheSelectionBack)
{
    // A selection is made first so that its return after the folder switch can be checked.
    model.setSelectedCardIds({ note });
    const double zoom = model.zoomLevel.get();
    const Point before = model.currentViewportCenter();
    const RuntimeToolResponse reply = screenshot(JsonObject { { "folder_id", folderCard.lowercaseString() }, { "zoom", 0.75 } });
    ASSERT_TRUE(reply.ok) << reply.message.value_or("");
    // The folder and zoom are judged from the record taken during the capture; the model is read
    // further down, once it should be back at the top level.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].folderId, folderCard);
    EXPECT_EQ(shown[0].zoom, 0.75);
    // The scroll posted after the folder switch reached the canvas before the picture.
    EXPECT_EQ(shown[0].scrolledTo, before);
    // The id was sent in lower case and comes back in upper case.
    EXPECT_EQ(*(*reply.payload)["folder_id"], AnyCodableValue(folderCard.uppercaseString()));
    EXPECT_EQ(model.currentFolderId.get(), std::nullopt);
    EXPECT_EQ(model.zoomLevel.get(), zoom);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { note });

    // While the user edits a card nothing switches folders under them.
    model.editableCardId = note;
    // The request is refused outright: the edit and the selection stay, and the count of window
    // pictures remains 1.
    const RuntimeToolResponse editing = screenshot(JsonObject { { "folder_id", folderCard.uppercaseString() } });
    EXPECT_EQ(editing.errorCode, "screenshot_failed");
    EXPECT_EQ(model.editableCardId.get(), note);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { note });
    EXPECT_EQ(shown.size(), 1u);
    // A capture within the folder shown still works.
    EXPECT_TRUE(screenshot(JsonObject { { "zoom", 1.25 }, { "folder_id", "not-a-uuid" } }).ok);
    EXPECT_EQ(model.editableCardId.get(), note);
}

// The agent's camera is kept apart from the user's view. Zoom 3 is stored and reported as asked,
// the canvas shows it as 2 for the picture, and the user's own zoom returns afterwards.
TEST_F(SnapshotsScreenshotCommand, AnAgentCaptureKeepsItsZoomAndLeavesTheUsersView)
{
    const double zoom = model.zoomLevel.get();
    const RuntimeToolResponse reply = screenshot(JsonObject { { "camera_scope", "agent" }, { "zoom", 3.0 },
        { "center", JsonObject { { "x", 70.0 }, { "y", 90.0 } } }, { "size", JsonObject { { "width", 800 }, { "height", 600 } } } });
    ASSERT_TRUE(reply.ok) << reply.message.value_or("");
    EXPECT_EQ(*(*reply.payload)["engine_mode"], AnyCodableValue("agent_shadow"));
    EXPECT_EQ(*(*reply.payload)["zoom"], AnyCodableValue(3.0));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].zoom, 2.0) << "the canvas clamps what it shows";
    EXPECT_EQ(shown[0].scrolledTo, (Point { 70, 90 })) << "the canvas scrolled to the agent's centre before the picture";
    EXPECT_EQ(model.zoomLevel.get(), zoom);
    // Asked after the capture has ended, to show that the agent's camera outlasts it. The payload
    // is copied because the response it belongs to is a temporary.
    const AnyCodableValue camera = *service->handleViewportState(JsonObject { { "camera_scope", "agent" } }, model).payload;
    EXPECT_EQ(*camera["center"], AnyCodableValue(JsonObject { { "x", 70.0 }, { "y", 90.0 } }));
    EXPECT_EQ(*camera["zoom"], AnyCodableValue(3.0));
    EXPECT_EQ(*camera["size"], AnyCodableValue(JsonObject { { "width", 800.0 }, { "height", 600.0 } }));
}

// The wait for a card's pictures: a missing file is not waited for, a remote picture that
// never arrives is waited for its full time and no longer.
TEST_F(SnapshotsScreenshotCommand, PicturesAreAwaitedForABoundedTime)
{
    // The store runs on the pump's clock and worker, so the waiting below is simulated and does
    // not slow the test.
    const auto store = SnapshotImageStore::create(pump.executor(), pump.worker(), pump.clock(), HttpClient::shared());
    CardScreenshotCapturer capturer({ .images = store });
    // Returns how long the prefetch took, in steps of 0.1, giving up at about 10. Work that ends
    // during the first step counts as 0.1, which is why the missing files are compared with 0.15.
    const auto waited = [&](std::string url) {
        CardCreationParameters parameters;
        parameters.imageURL = std::move(url);
        const auto card = makeSharedCard(CanvasCard(CardData::create(CardKind::image, "Picture", parameters), {}));
        // Shared with the callback, since the loop can give up while the task is still pending and
        // the flag must then outlive this call.
        auto done = std::make_shared<bool>(false);
        pump.scheduler().start(capturer.prefetchPrimarySnapshotImageIfNeeded(card), [done] { *done = true; });
        double seconds = 0;
        // The worker never runs here, so a download never ends.
        for (; seconds < 10 && !*done; seconds += 0.1)
            advance(0.1);
        return seconds;
    };
    EXPECT_LT(waited((folder.path() / "missing.png").string()), 0.15);
    EXPECT_LT(waited("file://" + (folder.path() / "missing.png").string()), 0.15);
    // The .invalid ending is reserved and never resolves. The wait is expected to last about 6
    // seconds; the range leaves room for one step either way and for the rounding of repeated 0.1
    // additions.
    const double remote = waited("https://pictures.invalid/a.png");
    EXPECT_GE(remote, 5.9);
    EXPECT_LE(remote, 6.2);
}

// Cards drawn alone: a group is its frame's top strip at the group's reported size; kinds
// drawn at their smallest width.
TEST(SnapshotsIsolatedCards, GroupStripsAndMinimumSizesAtScalesOneAndTwo)
{
    MainLoopPump pump;
    // The model uses the pump, the centre and the folder, so it is declared after them and
    // destroyed before them.
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CardScreenshotCapturer capturer({});

    CanvasCard group = makeCard({ .id = fixedId(1), .group = true });
    group.actualWidth = 400;
    group.actualHeight = 300;
    // The strip is 56 points high whatever the group's height: 400 by 56 pixels at scale 1 and 800
    // by 112 at scale 2. The reported size stays 400 by 300 at both scales.
    for (const double scale : { 1.0, 2.0 }) {
        const auto drawn = capturer.renderIsolatedCardSnapshot(group, model, scale);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->image.width, uint32_t(400 * scale));
        EXPECT_EQ(drawn->image.height, uint32_t(56 * scale));
        EXPECT_EQ(drawn->pointSize, (Size { 400, 300 }));
        // The picture is encoded, written and read back before the comparison, so the golden check
        // covers the PNG encoder along with the painter.
        const auto png = encodePNG(drawn->image);
        ASSERT_TRUE(png);
        const fs::path file = folder.path() / "strip.png";
        FileSystem::writeFileAtomically(file, *png);
        const auto bitmap = SnapshotBitmap::readPng(file.string());
        ASSERT_TRUE(bitmap);
        // There is one golden for each scale. The cast to int keeps decimals out of the name, as
        // to_string on a double would give 2.000000.
        expectMatchesGolden(*bitmap, "isolated-group-strip@" + std::to_string(int(scale)) + "x.png");
    }

    struct Case {
        CardKind kind;
        Size expected;
    };
    CanvasCard link = makeCard({ .kind = CardKind::link });
    // A size of zero stands for a card that has not been measured, which makes the capturer fall
    // back to the kind's minimum.
    link.actualWidth = 0;
    link.actualHeight = 0;
    const auto drawnLink = capturer.renderIsolatedCardSnapshot(link, model, 1);
    ASSERT_TRUE(drawnLink);
    EXPECT_EQ(drawnLink->pointSize, (Size { 360, LinkCardLayout::make(link.card, 360).height })) << "a link card's height is its layout's";
    // Guards against the layout itself giving a tiny height, which the comparison with that same
    // layout could not notice.
    EXPECT_GT(drawnLink->pointSize.height, 40);
    // The minimum differs by kind, and a height of 1 keeps an empty text or html card from having
    // no pixels at all.
    for (const auto& test : { Case { CardKind::image, { 120, 120 } }, Case { CardKind::video, { 200, 120 } },
             Case { CardKind::richText, { 30, 1 } }, Case { CardKind::html, { 40, 1 } } }) {
        CanvasCard card = makeCard({ .kind = test.kind });
        card.actualWidth = 0;
        card.actualHeight = 0;
        const auto drawn = capturer.renderIsolatedCardSnapshot(card, model, 2);
        ASSERT_TRUE(drawn) << int(test.kind);
        EXPECT_EQ(drawn->pointSize, test.expected) << int(test.kind);
        // Pixels are points times scale, rounded up: the text card's 30 points become 60 pixels at
        // scale 2.
        EXPECT_EQ(drawn->image.width, uint32_t(std::ceil(test.expected.width * 2)));
    }
    // A scale of zero gives no picture instead of an empty one, even for a group that was drawn
    // successfully above.
    EXPECT_FALSE(capturer.renderIsolatedCardSnapshot(group, model, 0));
}

} // namespace
} // namespace tolvin::desktop::testing
