// The quick-add menu's entries on a board: the card each makes at the viewport centre,
// what is raised, selected and edited, the clipboard link and its alert, the extension
// guide and the pickers, with scripted dialogs.
#include "BoardTestSupport.hpp"

#include "Model/ViewModels/CanvasScreen/CanvasQuickAddController.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// Drives the controller behind the menu with a scripted dialog runner and a clipboard the test
// fills in. What the controller hands on through its ports is recorded, and the cards it makes are
// read from the board model.
class CanvasScreenQuickAddTest : public BoardModelTest {
protected:
    // The saved card serves two checks: its z-index of 50 is what new cards must exceed, and its
    // title "Old" is how newest() leaves it out.
    CanvasScreenQuickAddTest()
    {
        CanvasCard existing(CardData::create(CardKind::richText, "Old"), { 0, 0 });
        existing.zIndex = 50;
        placeSaved({ existing });
    }

    // The clipboard is copied when the controller asks for it, so a test can change its text
    // between two choices.
    CanvasQuickAddController::Ports ports()
    {
        return {
            .readClipboard = [this]() -> Task<PasteboardSnapshot> { return clipboardTask(clipboard); },
            .ingestFiles = [this](std::vector<std::filesystem::path> files,
                               bool asAttachments) { ingested.push_back({ std::move(files), asAttachments }); },
            .activeChatDidChange = [this] { ++chatChanges; },
            .sendQuickPrompt = [this](std::string prompt) -> Task<void> { return recordPrompt(prompts, std::move(prompt)); },
            .openChromeExtensionInstallPage = [this] { ++storeOpens; },
        };
    }
    static Task<PasteboardSnapshot> clipboardTask(PasteboardSnapshot snapshot) { co_return snapshot; }
    // The prompt is taken by value because the coroutine body may run after the caller is gone;
    // the list is a reference to the fixture's own and outlives the task.
    static Task<void> recordPrompt(std::vector<std::string>& prompts, std::string prompt)
    {
        prompts.push_back(std::move(prompt));
        co_return;
    }

    // The entry is identified by its id alone, so the two strings stay empty. Running the pump
    // afterwards finishes the tasks the choice has started, and callers can check the result at
    // once.
    void choose(CanvasQuickAddActionID id)
    {
        controller.handleQuickAddSelection({ id, "", "" });
        pump.runPending();
    }
    // Gives the card created last, or null when there is none besides "Old". Cards with equal
    // creation times are possible on a clock that stands still, and >= then prefers the one later
    // in the list.
    const CanvasCard* newest() const
    {
        const CanvasCard* found = nullptr;
        for (const auto& card : model.cards())
            if (card->card.title != "Old" && (!found || card->createdAt >= found->createdAt))
                found = card.get();
        return found;
    }

    PasteboardSnapshot clipboard;
    std::vector<std::pair<std::vector<std::filesystem::path>, bool>> ingested;
    std::vector<std::string> prompts;
    int chatChanges = 0;
    int storeOpens = 0;
    ScriptedModalRunner runner;
    // Comes last because it is built from the members above it.
    CanvasQuickAddController controller { model, runner, pump.scheduler(), ports() };
};

TEST_F(CanvasScreenQuickAddTest, EachCardEntryCreatesRaisesAndEditsAtTheViewportCentre)
{
    struct Case {
        CanvasQuickAddActionID id;
        CardKind kind;
        bool edited;
        bool hasBackground;
    };
    // Text and document both make a rich text card and are told apart by the background colour.
    // The chat row has to stay last, since the checks after the loop expect the newest card to be
    // the chat.
    const Case cases[] = {
        { CanvasQuickAddActionID::text, CardKind::richText, true, false },
        { CanvasQuickAddActionID::document, CardKind::richText, true, true },
        { CanvasQuickAddActionID::folder, CardKind::folder, true, false },
        { CanvasQuickAddActionID::chat, CardKind::chat, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        const size_t before = model.cards().size();
        const Point centre = model.currentViewportCenter();
        choose(c.id);
        ASSERT_EQ(model.cards().size(), before + 1);
        const CanvasCard* card = newest();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->card.kind, c.kind);
        EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { card->id });
        EXPECT_GT(card->zIndex, 50) << "raised above the card saved at 50";
        const Rect frame = card->frame();
        EXPECT_NEAR(frame.midX(), centre.x, 1);
        // Nothing is checked here for the chat entry, which is not expected to open its card for
        // editing.
        if (c.edited) {
            EXPECT_EQ(model.editableCardId.get(), card->id);
        }
        if (c.kind == CardKind::richText) {
            EXPECT_EQ(card->card.title, "");
            EXPECT_EQ(card->card.richTextBackgroundColor().has_value(), c.hasBackground);
        }
        // Ends the editing begun by this row so that the next entry starts from a neutral state.
        model.exitEditMode();
    }
    // One of the four rows makes a chat, so a count of 1 also shows that the other entries do not
    // report a chat change.
    EXPECT_EQ(chatChanges, 1);
    EXPECT_EQ(model.activeChatCardId.get(), newest()->id);
    EXPECT_TRUE(prompts.empty()) << "the chat entry sends nothing";
}

TEST_F(CanvasScreenQuickAddTest, DocumentPromptsSendOnlyTextThatIsNotBlank)
{
    // Called directly and not through choose, so the pump has to be run here. A blank prompt and
    // an absent one are treated alike: neither is sent.
    controller.createChatCardAndOpenSidebar({ 100, 100 }, " \n ");
    controller.createChatCardAndOpenSidebar({ 100, 100 }, std::nullopt);
    pump.runPending();
    EXPECT_TRUE(prompts.empty());
    controller.createChatCardAndOpenSidebar({ 100, 100 }, "Summarise this");
    pump.runPending();
    EXPECT_EQ(prompts, std::vector<std::string> { "Summarise this" });
}

TEST_F(CanvasScreenQuickAddTest, TheClipboardLinkMakesALinkCardOrExplainsWhyNot)
{
    // Plain text without a link in it leads to the alert and leaves the number of cards unchanged.
    clipboard.offeredTypes = { "text/plain" };
    clipboard.plainText = "two words";
    const size_t before = model.cards().size();
    choose(CanvasQuickAddActionID::linkFromClipboard);
    ASSERT_EQ(runner.presented().size(), 1u);
    EXPECT_EQ(runner.presented()[0].messageText, "Clipboard doesn't contain a URL");
    EXPECT_EQ(runner.presented()[0].informativeText, "Copy a web link, then choose \"Link -> From Clipboard\" again.");
    EXPECT_EQ(runner.presented()[0].style, Alert::Style::informational);
    EXPECT_EQ(model.cards().size(), before) << "nothing is created";

    clipboard.plainText = "look at example.com/shoes now";
    choose(CanvasQuickAddActionID::linkFromClipboard);
    ASSERT_EQ(model.cards().size(), before + 1);
    const CanvasCard* card = newest();
    EXPECT_EQ(card->card.kind, CardKind::link);
    EXPECT_EQ(card->card.link(), "https://example.com/shoes");
    EXPECT_EQ(runner.presented().size(), 1u);
}

TEST_F(CanvasScreenQuickAddTest, TheGuideOpensTheStoreOnlyFromItsFirstButton)
{
    // The answer is queued before the choice, because the dialog is run while the choice is being
    // handled. The second button closes the guide without opening the page.
    runner.script(ModalResponse::secondButton());
    choose(CanvasQuickAddActionID::linkWithExtension);
    EXPECT_EQ(storeOpens, 0);
    runner.script(ModalResponse::firstButton());
    choose(CanvasQuickAddActionID::linkWithExtension);
    EXPECT_EQ(storeOpens, 1);
    ASSERT_EQ(runner.presented().size(), 2u);
    EXPECT_EQ(runner.presented()[0].messageText, "Save from Chrome to Tolvin");
    EXPECT_EQ(runner.presented()[0].buttons, (std::vector<std::string> { "Install Chrome Extension", "Close" }));
}

TEST_F(CanvasScreenQuickAddTest, PickersHandTheirFilesOnAndCancelDoesNothing)
{
    // Each choice takes the next scripted list of files. The empty list at the end plays the part
    // of a cancelled panel: four panels are shown, but three sets of files are handed on.
    runner.scriptFiles({ "/tmp/a.png", "/tmp/b.jpg" });
    choose(CanvasQuickAddActionID::image);
    runner.scriptFiles({ "/tmp/c.mp4" });
    choose(CanvasQuickAddActionID::video);
    runner.scriptFiles({ "/tmp/d.pdf" });
    choose(CanvasQuickAddActionID::file);
    runner.scriptFiles({});
    choose(CanvasQuickAddActionID::file);

    ASSERT_EQ(ingested.size(), 3u);
    EXPECT_EQ(ingested[0].first.size(), 2u);
    EXPECT_FALSE(ingested[0].second);
    EXPECT_FALSE(ingested[1].second);
    EXPECT_TRUE(ingested[2].second) << "the file entry attaches";
    const auto& panels = runner.presentedFilesPanels();
    ASSERT_EQ(panels.size(), 4u);
    // Image and video panels are limited to their own content types, while the file panel sets no
    // types. The panels are recorded in the order of the choices above.
    EXPECT_EQ(panels[0].allowedContentTypes, CanvasQuickAddController::imageContentTypes());
    EXPECT_EQ(panels[1].allowedContentTypes, CanvasQuickAddController::videoContentTypes());
    EXPECT_TRUE(panels[2].allowedContentTypes.empty());
    EXPECT_TRUE(panels[0].allowsMultipleSelection);
}

} // namespace
} // namespace tolvin::desktop::testing
