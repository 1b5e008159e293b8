// The composer and input area without a display: the key map, the height rules, what a
// paste or a drop turns into draft images, the send button's states, Escape, and the
// provider, model and effort drop-downs over the real chat model.
#include "ChatPanelTestSupport.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include "Model/ViewModels/ChatPanel/ChatComposerKeyMap.hpp"
#include "Model/ViewModels/ChatPanel/ChatInputAreaModel.hpp"
#include "Model/ViewModels/ChatPanel/ImagePayloads.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

using Key = ChatComposerKey;
using Action = ChatComposerKeyAction;

// One row of the key table: a key press with its modifiers, the composer's state at that moment,
// and the action it must give.
struct KeyCase {
    const char* name;
    Key key;
    ChatComposerModifiers modifiers;
    ChatComposerKeyState state;
    Action expected;
};

// The usual state: both handlers are set, no text is being composed, no completion is shown and
// the space key is up.
constexpr ChatComposerKeyState wired { .hasEscapeHandler = true, .hasSendHandler = true };

} // namespace

TEST(ChatPanelComposerKeys, EachKeyDecidesByModifiersAndState)
{
    // Rows differ from their neighbours in one or two inputs, so a failing name points at the
    // rule. Shift or Control turns Return into a line break, while Alt or Super leaves it to the
    // text view. Composing outranks sending, but not the repeat of a held space, which must not be
    // typed as more spaces.
    const KeyCase cases[] = {
        { "Return sends", Key::returnKey, {}, wired, Action::send },
        { "keypad Enter sends", Key::keypadEnter, {}, wired, Action::send },
        { "Shift+Return breaks the line", Key::returnKey, { .shift = true }, wired, Action::insertLineBreak },
        { "Ctrl+keypad Enter breaks the line", Key::keypadEnter, { .control = true }, wired, Action::insertLineBreak },
        { "Alt+Return is the text view's", Key::returnKey, { .alt = true }, wired, Action::standard },
        { "Super+Return is the text view's", Key::returnKey, { .super = true }, wired, Action::standard },
        { "Return without a send handler", Key::returnKey, {}, { .hasEscapeHandler = true }, Action::standard },
        { "Return while composing goes to the input method", Key::returnKey, {}, { .isComposing = true, .hasSendHandler = true },
            Action::standard },
        { "Return never accepts a completion", Key::returnKey, {}, { .hasActiveGhostCompletion = true, .hasSendHandler = true },
            Action::send },
        { "Tab accepts a completion", Key::tab, {}, { .hasActiveGhostCompletion = true }, Action::acceptGhostCompletion },
        { "Right accepts a completion", Key::rightArrow, {}, { .hasActiveGhostCompletion = true }, Action::acceptGhostCompletion },
        { "Tab without a completion", Key::tab, {}, wired, Action::standard },
        { "Escape with a handler", Key::escape, {}, wired, Action::escape },
        { "Escape without a handler", Key::escape, {}, {}, Action::standard },
        { "first space is typed", Key::space, {}, wired, Action::spacePress },
        { "space while down is a repeat", Key::space, {}, { .isSpaceKeyDown = true }, Action::spaceRepeat },
        { "a repeat is a hold even while composing", Key::space, {}, { .isSpaceKeyDown = true, .isComposing = true }, Action::spaceRepeat },
        { "other keys", Key::other, { .control = true }, wired, Action::standard },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(chatComposerKeyAction(entry.key, entry.modifiers, entry.state), entry.expected) << entry.name;
}

TEST(ChatPanelComposerKeys, TheTextShowsFrom24To160AndThenScrolls)
{
    // Heights are held between 24 and 160: 10 rises to 24, 90 stays and 300 falls to 160. NaN
    // needs a rule of its own, because its comparisons are all false and a plain clamp would let
    // it through.
    EXPECT_EQ(ChatComposerLayoutMetrics::visibleTextHeight(10), 24);
    EXPECT_EQ(ChatComposerLayoutMetrics::visibleTextHeight(std::nan("")), 24);
    EXPECT_EQ(ChatComposerLayoutMetrics::visibleTextHeight(90), 90);
    EXPECT_EQ(ChatComposerLayoutMetrics::visibleTextHeight(300), 160);
    // Scrolling starts when the text is more than half a point taller than the visible height:
    // 160.5 is exactly half a point over and does not scroll, 160.6 does. In the last case 10
    // counts as 24, and 24.4 is just 0.4 over.
    EXPECT_FALSE(ChatComposerLayoutMetrics::usesInternalScrolling(160.5, 160));
    EXPECT_TRUE(ChatComposerLayoutMetrics::usesInternalScrolling(160.6, 160));
    EXPECT_FALSE(ChatComposerLayoutMetrics::usesInternalScrolling(24.4, 10)) << "the visible height counts as at least 24";
}

TEST(ChatPanelImagePayloads, OneCopiedImageIsReadOnceInItsPreferredFormat)
{
    using Plan = ImagePayloads::ReadPlan;
    // What a clipboard or a drop offers, and the single plan that must follow from it.
    struct Case {
        const char* name;
        std::vector<std::string> offered;
        bool offersDecodedImage;
        Plan expected;
    };
    // The representations are listed by preference, and the rows below rely on PNG being first and
    // JPEG second.
    const auto png = ImagePayloads::representations()[0];
    const auto jpeg = ImagePayloads::representations()[1];
    // A readable format rules out the decoded image, so one copied picture offered in several
    // forms does not arrive twice. The order offered does not matter: JPEG wins although TIFF
    // comes first. An image type that cannot be read falls back to the decoded image, even when no
    // image object was announced. Text is recognised with a charset after its type.
    const Case cases[] = {
        { "a PNG offered with TIFF, BMP and an image object", { "image/png", "image/tiff", "image/bmp" }, true,
            Plan { .representation = png } },
        { "JPEG preferred over TIFF", { "image/tiff", "image/jpeg" }, false, Plan { .representation = jpeg } },
        { "only a format we do not read", { "image/bmp" }, false, Plan { .readsDecodedImage = true } },
        { "an image object alone", {}, true, Plan { .readsDecodedImage = true } },
        { "files and text", { "text/uri-list", "text/plain;charset=utf-8" }, false, Plan { .readsFileList = true, .readsText = true } },
    };
    for (const auto& entry : cases) {
        const Plan plan = ImagePayloads::planRead(entry.offered, entry.offersDecodedImage);
        EXPECT_EQ(plan.readsFileList, entry.expected.readsFileList) << entry.name;
        EXPECT_EQ(plan.readsText, entry.expected.readsText) << entry.name;
        EXPECT_EQ(plan.readsDecodedImage, entry.expected.readsDecodedImage) << entry.name;
        EXPECT_EQ(plan.representation.has_value(), entry.expected.representation.has_value()) << entry.name;
        // A failed expectation above does not end the test, so both sides are checked before they
        // are dereferenced.
        if (plan.representation && entry.expected.representation) {
            EXPECT_EQ(plan.representation->mimeType, entry.expected.representation->mimeType) << entry.name;
        }
    }
    EXPECT_EQ(ImagePayloads::pathExtensionForMimeType("image/webp"), "webp");
    // An unknown type falls back to "png", so a payload still gets an extension. Empty bytes, by
    // contrast, give no payload at all.
    EXPECT_EQ(ImagePayloads::pathExtensionForMimeType("application/x-unknown"), "png");
    EXPECT_FALSE(ImagePayloads::bytesPayload("", "png"));
}

TEST(ChatPanelImagePayloads, FileListsAndTextBecomeImageAddressesOnlyWhenEveryPieceIsOne)
{
    // The list has the form of text/uri-list: lines end in CRLF and a line starting with # is a
    // comment. It also holds an upper-case extension, a text file and a repeat of the first image.
    const std::string list = "file:///tmp/a.png\r\n# a comment\r\nfile:///tmp/b.JPG\r\nfile:///tmp/notes.txt\r\nfile:///tmp/a.png\r\n";
    // Of the four addresses the text file falls out, which leaves three, and dropping the repeat
    // leaves two. With `false` the repeat stays.
    EXPECT_EQ(ImagePayloads::imageFileURLs(list, true), (std::vector<std::string> { "file:///tmp/a.png", "file:///tmp/b.JPG" }));
    EXPECT_EQ(ImagePayloads::imageFileURLs(list, false).size(), 3u) << "a drop keeps repeats";

    using Addresses = std::optional<std::vector<std::string>>;
    // Surrounding white space is cut, the extension matches in either case, and the same address
    // given twice counts once.
    EXPECT_EQ(ImagePayloads::imageAddressesInText("  https://example.com/a.PNG\nhttps://example.com/a.PNG "),
        Addresses(std::vector<std::string> { "https://example.com/a.PNG" }));
    EXPECT_EQ(ImagePayloads::imageAddressesInText("<https://example.com/a.png>"), Addresses(std::vector<std::string> { "https://example.com/a.png" }));
    // One word that is no address turns the whole text down, so an ordinary sentence with a link
    // in it is still pasted as text.
    EXPECT_EQ(ImagePayloads::imageAddressesInText("https://example.com/a.png please"), std::nullopt);
    EXPECT_EQ(ImagePayloads::imageAddressesInText("https://example.com/page"), std::nullopt);
    // Blank text gives no value rather than an empty list, so a caller can tell that there is
    // nothing to import.
    EXPECT_EQ(ImagePayloads::imageAddressesInText(" \n "), std::nullopt);
}

namespace {

// An input area over the real chat and panel models. The drawing actions are replaced by entries
// in `calls`, so a test can check which were triggered and in what order.
class ChatPanelInputAreaTest : public ::testing::Test {
protected:
    ChatPanelInputAreaTest()
    {
        // The area shares `shell` with the test: flags set on either side are seen by the other.
        area = std::make_unique<ChatInputAreaModel>(*h.panel, shell,
            ChatInputAreaModel::FeedbackDrawingActions {
                .toggle = [this] { calls.push_back("toggle"); },
                .addToChat = [this] { calls.push_back("add"); },
                .close = [this] {
                    // Closing has to end the drawing mode here, since no real shell does it.
                    // Otherwise the next Escape would find the mode still on and close the drawing
                    // again.
                    calls.push_back("close");
                    shell.isFeedbackDrawingMode = false;
                },
            });
    }
    // The area goes first, while the panel, the shell and the call list it works with are still
    // there.
    ~ChatPanelInputAreaTest() override { area.reset(); }

    ChatPanelHarness h;
    CanvasWorkspaceBindings shell;
    std::vector<std::string> calls;
    std::unique_ptr<ChatInputAreaModel> area;
};

} // namespace

TEST_F(ChatPanelInputAreaTest, DroppedBytesAndFilesReachTheDraftOnce)
{
    // One copied PNG: the plan reads one representation, which becomes one resource file.
    const auto plan = ImagePayloads::planRead(std::vector<std::string> { "image/png", "image/tiff", "image/bmp" }, true);
    ASSERT_TRUE(plan.representation);
    // The bytes are not a complete picture; the file's extension comes from the plan, not from the
    // content.
    const auto payload = ImagePayloads::bytesPayload("\x89PNG fake bytes", plan.representation->pathExtension);
    ASSERT_TRUE(payload);
    area->importImageData(payload->data, payload->baseName, payload->pathExtension);
    ASSERT_EQ(h.chat.draftImagePaths().size(), 1u);
    const std::filesystem::path stored = h.chat.draftImagePaths()[0];
    EXPECT_EQ(stored.parent_path().filename(), "resources");
    const std::string name = stored.filename().string();
    // The length is asserted first because the check of the digits below cuts the name at fixed
    // places: "dropped-image-" has 14 characters, and 8 upper-case hexadecimal digits follow.
    ASSERT_EQ(name.size(), std::string("dropped-image-XXXXXXXX.png").size()) << name;
    EXPECT_TRUE(name.starts_with("dropped-image-") && name.ends_with(".png")) << name;
    EXPECT_TRUE(std::ranges::all_of(name.substr(14, 8), [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); })) << name;

    // A file list of two images and a text file gives two images.
    TemporaryDirectory files("dropped-files");
    std::string list;
    // The files really exist, and their addresses are joined with CRLF as a file manager's list
    // would be.
    for (const char* file : { "one.png", "two.jpeg", "notes.txt" }) {
        std::ofstream(files.path() / file) << "x";
        list += "file://" + (files.path() / file).string() + "\r\n";
    }
    area->addImageURLs(ImagePayloads::imageFileURLs(list, false));
    // The PNG from before and the two images make three; the text file is left out.
    EXPECT_EQ(h.chat.draftImagePaths().size(), 3u);
}

TEST_F(ChatPanelInputAreaTest, TheSendButtonFollowsTheDraftAndTheDrawingMode)
{
    using State = ChatInputAreaModel::SendButtonState;
    EXPECT_EQ(area->sendButtonState(), State::empty);
    EXPECT_TRUE(area->isSendButtonDisabled());
    // White space alone keeps the button in the same state as no draft at all.
    h.chat.setDraft(" \n ");
    EXPECT_EQ(area->sendButtonState(), State::empty) << "blank text does not send";
    EXPECT_EQ(area->sendButtonFillOpacity(), 0.12);
    // The draft is still blank here, so the drawing mode alone makes the button ready. It is
    // switched off again below so that "hello" is tested on its own.
    shell.isFeedbackDrawingMode = true;
    EXPECT_EQ(area->sendButtonState(), State::ready) << "a drawing can be sent alone";
    EXPECT_FALSE(area->isSendButtonDisabled());
    shell.isFeedbackDrawingMode = false;
    h.chat.setDraft("hello");
    EXPECT_EQ(area->sendButtonState(), State::ready);
    EXPECT_EQ(area->sendButtonIconName(), "arrow.up");
    EXPECT_EQ(area->sendButtonFillOpacity(), 0.75);
    EXPECT_EQ(area->selectionCountText(), "0 cards selected");

    // An empty draft never sends.
    h.chat.setDraft("");
    // Sending is called directly, past the disabled button, to show that the action itself refuses
    // an empty draft. The count is compared after settling, when a message would have been
    // written.
    const size_t before = h.panel->rawMessages().size();
    area->sendMessageWithFeedbackDrawingIfNeeded();
    h.settle();
    EXPECT_EQ(h.panel->rawMessages().size(), before);
}

TEST_F(ChatPanelInputAreaTest, EscapeLeavesDrawingThenClosesTheDropDownThenStops)
{
    shell.isFeedbackDrawingMode = true;
    // Drawing mode and an open drop-down are set up together, so that the order in which Escape
    // handles them can be seen.
    area->setActiveInputSelectionPopover(InputSelectionPopover::provider);
    area->handleEscape();
    EXPECT_EQ(calls, std::vector<std::string> { "close" });
    // One press undoes one thing: the drawing is closed and the drop-down survives until the next
    // press.
    EXPECT_TRUE(area->isSelectionPopoverPresented());
    area->handleEscape();
    EXPECT_FALSE(area->isSelectionPopoverPresented());
    // The shell's flag has to follow the drop-down, because the two mirror each other in both
    // directions.
    EXPECT_FALSE(shell.isChatInputModeMenuOpen.get());
    area->handleEscape();
    EXPECT_EQ(calls.size(), 1u) << "the third only stops a turn, of which there is none";

    // A held space hands the keyboard back to the canvas.
    int reclaims = 0;
    const auto token = h.harness.notifications.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr,
        [&](const Notification&) { ++reclaims; });
    // The input starts with the focus, so the check below shows that the hold took it away.
    h.panel->isInputFocused = true;
    // Press and release form one hold, and together they must post exactly one request for the
    // canvas to take the focus back.
    area->handleSpaceHoldChange(true);
    area->handleSpaceHoldChange(false);
    EXPECT_EQ(reclaims, 1);
    EXPECT_FALSE(h.panel->isInputFocused.get());
}

TEST_F(ChatPanelInputAreaTest, MeasuredHeightsMoveByMoreThanHalfAPointAndLater)
{
    // The first height, 10, counts as the least height of 24. The second, 24.4, is then only 0.4
    // away and moves nothing, which keeps tiny changes in measurement from causing a new layout
    // each time.
    area->scheduleMeasuredInputTextHeightUpdate(10);
    area->scheduleMeasuredInputTextHeightUpdate(24.4);
    h.settle();
    EXPECT_EQ(area->measuredInputTextHeight.get(), 24);
    area->scheduleMeasuredInputTextHeightUpdate(300);
    EXPECT_EQ(area->measuredInputTextHeight.get(), 24) << "stored a turn later";
    h.settle();
    // The stored height is the full measured one. The limit of 160 applies to the visible height,
    // so the difference can be scrolled.
    EXPECT_EQ(area->measuredInputTextHeight.get(), 300);
    EXPECT_EQ(area->visibleInputTextHeight(), 160);
}

TEST_F(ChatPanelInputAreaTest, DropDownsOpenOneAtATimeAndChoicesReachTheChatModel)
{
    using Popover = InputSelectionPopover;
    // With no drop-down open the padding is that of the rightmost trigger, reasoning. Each trigger
    // further left adds 44: 61, then 105 for the model and 149 for the provider.
    EXPECT_EQ(ChatInputAreaModel::selectionDropdownTrailingPadding(std::nullopt), 61);
    const std::pair<Popover, std::pair<double, double>> geometry[] = {
        { Popover::provider, { 240, 149 } },
        { Popover::model, { 280, 105 } },
        { Popover::reasoning, { 220, 61 } },
    };
    for (const auto& [popover, expected] : geometry) {
        EXPECT_EQ(ChatInputAreaModel::selectionDropdownWidth(popover), expected.first);
        EXPECT_EQ(ChatInputAreaModel::selectionDropdownTrailingPadding(popover), expected.second);
    }

    // The names must be in the catalogue before Codex is chosen, so that its model list can be
    // filled from them.
    h.harness.codexCatalog->models = modelsNamed({ "gpt-a", "gpt-b" });
    h.settle();
    // Counts forced checks of both agents together, so a forced check on either side would show.
    // Unforced checks are allowed when the drop-down opens.
    const auto forcedChecks = [&] {
        return std::ranges::count(h.harness.codexChecker->forcedChecks, true) + std::ranges::count(h.harness.claudeChecker->forcedChecks, true);
    };
    const auto forcedBefore = forcedChecks();
    area->toggleInputSelectionPopover(Popover::provider);
    EXPECT_TRUE(shell.isChatInputModeMenuOpen.get());
    EXPECT_EQ(area->dropdownHeader(Popover::provider), "PROVIDER");
    h.settle();
    EXPECT_EQ(forcedChecks(), forcedBefore) << "opening never forces";

    // Choosing Codex closes the drop-down and forces Codex's check.
    const auto providers = area->dropdownRows(Popover::provider);
    // The row is looked up by its id, so the test does not depend on the order of the providers.
    // chooseDropdownRow itself takes the position.
    const auto codex = std::ranges::find(providers, std::string("codex_agent"), &ChatInputAreaModel::DropdownRow::id);
    ASSERT_NE(codex, providers.end());
    area->chooseDropdownRow(Popover::provider, static_cast<size_t>(codex - providers.begin()));
    EXPECT_FALSE(area->isSelectionPopoverPresented());
    EXPECT_FALSE(shell.isChatInputModeMenuOpen.get());
    h.settle();
    // back() on an empty list is undefined, so the assertion comes first. The last check is the
    // one that the choice caused.
    ASSERT_FALSE(h.harness.codexChecker->forcedChecks.empty());
    EXPECT_TRUE(h.harness.codexChecker->forcedChecks.back());
    EXPECT_EQ(area->triggerLabel(Popover::provider), "Provider: Codex");

    area->toggleInputSelectionPopover(Popover::model);
    h.settle();
    EXPECT_EQ(area->dropdownHeader(Popover::model), "CODEX");
    const auto models = area->dropdownRows(Popover::model);
    ASSERT_FALSE(models.empty());
    // Row ids carry the agent as a prefix, so this shows that no Claude model is left in the list
    // after the switch.
    EXPECT_TRUE(std::ranges::all_of(models, [](const auto& row) { return row.id.starts_with("codex_agent:"); }));
    // Exactly one row is marked even though the user has not picked a Codex model yet.
    EXPECT_EQ(std::ranges::count(models, true, &ChatInputAreaModel::DropdownRow::isSelected), 1);
    // The model drop-down is still open at this point, so the toggle has to replace it rather than
    // close it.
    area->toggleInputSelectionPopover(Popover::reasoning);
    EXPECT_EQ(area->activeInputSelectionPopover.get(), Popover::reasoning) << "one trigger switches from another";
    const auto efforts = area->dropdownRows(Popover::reasoning);
    ASSERT_EQ(efforts.size(), 3u);
    // The rows count from 0, so index 2 is the last of the three efforts, High.
    area->chooseDropdownRow(Popover::reasoning, 2);
    EXPECT_EQ(area->triggerLabel(Popover::reasoning), "Reasoning: High");

    // The shell clearing its flag closes the drop-down; so does a chat switch.
    area->toggleInputSelectionPopover(Popover::provider);
    // The flag is cleared from the shell's side, without a call to the area, and the area must
    // follow it.
    shell.isChatInputModeMenuOpen = false;
    EXPECT_FALSE(area->isSelectionPopoverPresented());
}
