// The canvas's input without the toolkit: the shortcut monitor's rows and guards, the
// delete keys in edit mode, the canvas's own keys and its history routing, the pointer's
// press order, drags, drops and resizes with their draft frames, and the drop targets.
#include "BoardTestSupport.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/Input/CanvasBoardActions.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Input/CanvasShortcutMonitor.hpp"
#include "Model/ViewModels/Input/CanvasViewKeys.hpp"
#include "Model/ViewModels/Input/FloatingOverlayPlacement.hpp"
#include "Model/ViewModels/Input/GroupDropTargetResolver.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include <gmock/gmock.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using ::testing::ElementsAre;

namespace {

uint32_t key(KeyCode code) { return KeyTable::keyvals(code)[0]; }

constexpr uint32_t command = ModifierFlags::command;
constexpr uint32_t shift = ModifierFlags::shift;
constexpr uint32_t option = ModifierFlags::option;

// A document view that draws every visible card at its draft frame, else its model frame.
class DraftFrameView final : public ICanvasDocumentView {
public:
    explicit DraftFrameView(const CanvasViewModel& model) : m_model(model) { }

    CardIdMap<Rect> drafts;
    std::set<Uuid> dimmed;
    std::vector<std::string> resizeCalls;
    int draftApplications = 0;
    int syncs = 0;

    void syncModelIfNeeded() override { ++syncs; }
    void setFrozen(bool, bool) override { }
    void deferSnapshotCaptureForZoom() override { }
    void finishSnapshotCaptureDeferralForZoom() override { }
    void onViewportChanged() override { }
    void scheduleViewportChanged() override { }
    void onZoomChanged() override { }
    void refreshVisibleSnapshotsAfterInteraction(bool) override { }
    void invalidateSnapshot(const Uuid&) override { }
    void beginEditTransition() override { }
    void endEditTransition() override { }
    std::optional<Rect> frameForCard(const Uuid& id) const override
    {
        if (const auto draft = drafts.find(id); draft != drafts.end())
            return draft->second;
        for (const auto& card : m_model.visibleCards())
            if (card->id == id)
                return Rect(card->position, { std::max(card->actualWidth, CanvasViewModel::minWidth(card->card)),
                                                std::max(card->actualHeight, CanvasViewModel::minHeight(card->card)) });
        return std::nullopt;
    }
    void applyInteractionDraftFrames(const CardIdMap<Rect>& frames, const std::set<Uuid>&) override
    {
        drafts = frames;
        ++draftApplications;
    }
    void setCardsOpacity(const std::set<Uuid>& ids, double opacity) override
    {
        for (const auto& id : ids) {
            if (opacity < 1)
                dimmed.insert(id);
            else
                dimmed.erase(id);
        }
    }
    void ensureResizeLiveView(const Uuid&) override { resizeCalls.push_back("ensure"); }
    void finalizeResizeSnapshot(const Uuid&) override { resizeCalls.push_back("finalize"); }
    void removeResizeLiveView() override { resizeCalls.push_back("remove"); }

private:
    const CanvasViewModel& m_model;
};

class CanvasInput : public LayoutBoardTest {
protected:
    CanvasInput()
    {
        pointer.setScrollModel(&scroll);
        monitor.setScrollModel(&scroll);
        scroll.setViewSize({ 1000, 800 });
    }

    static CanvasCard sized(const Uuid& id, CardKind kind, Point position, Size size)
    {
        return member(id, std::nullopt, position, size, kind);
    }

    void board(std::vector<CanvasCard> cards)
    {
        place(std::move(cards));
        model.history().reset();
    }

    using LayoutBoardTest::at;
    CanvasPointerEvent at(Point p, uint32_t flags = 0, int clicks = 1) const
    {
        return { .location = p, .locationInView = p, .clickCount = clicks, .flags = flags };
    }

    void drag(Point from, Point to, uint32_t flags = 0)
    {
        pointer.onPress(at(from, flags));
        pointer.onDrag(at(to, flags));
        pointer.onRelease(at(to, flags));
    }

    bool down(uint32_t keyval, uint32_t flags = 0, std::string text = {})
    {
        return monitor.onKeyDown({ .keyval = keyval, .flags = flags, .text = std::move(text) });
    }

    DraftFrameView view { model };
    CanvasScrollModel scroll { pump.executor(), center };
    std::vector<CanvasCursor> cursors;
    std::vector<std::string> actionInputs;
    std::vector<Point> boardActionInputs;
    std::vector<std::string> activatedActions;
    std::set<std::string> canvasActions;
    CanvasKeyFocus focus;
    std::vector<Rect> editorFrames;
    std::optional<double> imageRatio;
    CanvasPointerInteraction pointer { model, view,
        { .setCursor = [this](CanvasCursor cursor) { cursors.push_back(cursor); },
            .activeRichTextEditingFrames = [this] { return editorFrames; },
            .showBoardActionInput = [this](Point p) { boardActionInputs.push_back(p); },
            .imageAspectRatio = [this](const CanvasCard&) { return imageRatio; } } };
    CanvasShortcutMonitor monitor { model, view, pointer,
        { .focus = [this] { return focus; },
            .activateCanvasAction =
                [this](std::string_view name) {
                    if (!canvasActions.contains(std::string(name)))
                        return false;
                    activatedActions.emplace_back(name);
                    return true;
                },
            .showActionInput = [this](const std::string& text) { actionInputs.push_back(text); },
            .showBoardActionInput = [this](Point p) { boardActionInputs.push_back(p); } } };
    CanvasViewKeys keys { model, view, &scroll };

    const Uuid A = fixedId(1), B = fixedId(2), C = fixedId(3);
};

// MARK: The shortcut monitor

TEST_F(CanvasInput, ShortcutRowsTakeOrPassKeysByTheirGuards)
{
    struct Case {
        const char* name;
        std::set<Uuid> selected;
        uint32_t keyval;
        uint32_t flags;
        std::string text;
        CanvasKeyFocus focus;
        bool handled;
        std::vector<std::string> actionInputs;
    };
    const Case cases[] = {
        { "Return with two selected", { fixedId(1), fixedId(2) }, key(KeyCode::returnKey), 0, "\r", {}, false, {} },
        { "Return in a text field", { fixedId(1) }, key(KeyCode::returnKey), 0, "\r", { .isTextFieldFocused = true }, false, {} },
        { "typing a opens the action input", { fixedId(1) }, key(KeyCode::a), 0, "a", {}, true, { "a" } },
        { "Alt+a is passed", { fixedId(1) }, key(KeyCode::a), option, "a", {}, false, {} },
        { "typing into a text input", { fixedId(1) }, key(KeyCode::a), 0, "a", { .isTextInput = true }, false, {} },
        { "typing in the rich text editor", { fixedId(1) }, key(KeyCode::a), 0, "a", { .typeName = "RichNSTextView" }, false, {} },
        { "a space types no prompt", { fixedId(1) }, 0x20, 0, " ", { .isTextFieldFocused = true }, false, {} },
        { "Slash opens an empty action input", { fixedId(1) }, key(KeyCode::slash), 0, "/", {}, true, { "" } },
        { "Escape with nothing selected", {}, key(KeyCode::escape), 0, "", {}, false, {} },
        { "Delete with nothing selected", {}, key(KeyCode::deleteBackward), 0, "", {}, false, {} },
        { "Ctrl+Shift+G without a group", { fixedId(1) }, key(KeyCode::g), command | shift, "G", {}, false, {} },
        { "web content gets Escape", { fixedId(1) }, key(KeyCode::escape), 0, "", { .isInsideWebContent = true }, false, {} },
        { "web content gets Ctrl+A", { fixedId(1) }, key(KeyCode::a), command, "a", { .isInsideWebContent = true }, false, {} },
        { "Ctrl+C without a copy action", { fixedId(1) }, key(KeyCode::c), command, "c", {}, false, {} },
        { "arrows are left to the canvas", { fixedId(1) }, key(KeyCode::rightArrow), 0, "", {}, false, {} },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }), sized(B, CardKind::link, { 400, 0 }, { 200, 100 }) });
        model.setSelectedCardIds(entry.selected);
        focus = entry.focus;
        actionInputs.clear();
        EXPECT_EQ(down(entry.keyval, entry.flags, entry.text), entry.handled);
        EXPECT_EQ(actionInputs, entry.actionInputs);
        EXPECT_EQ(model.selectedCardIds(), entry.selected);
        EXPECT_EQ(model.cards().size(), 2u);
        EXPECT_FALSE(model.editableCardId.get());
    }
}

TEST_F(CanvasInput, CopyCutAndPasteGoToTheCanvasActionsUnlessATextFieldHasTheKeyboard)
{
    board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }) });
    model.setSelectedCardIds({ A });
    canvasActions = { "copy", "cut", "paste" };

    focus = { .isTextFieldFocused = true };
    EXPECT_FALSE(down(key(KeyCode::c), command, "c")) << "the field copies its own text";
    EXPECT_FALSE(down(key(KeyCode::x), command, "x"));
    EXPECT_FALSE(down(key(KeyCode::v), command, "v"));
    EXPECT_TRUE(activatedActions.empty());

    focus = {};
    EXPECT_TRUE(down(key(KeyCode::c), command, "c"));
    EXPECT_TRUE(down(key(KeyCode::x), command, "x"));
    EXPECT_TRUE(down(key(KeyCode::v), command, "v"));
    EXPECT_THAT(activatedActions, ElementsAre("copy", "cut", "paste"));

    // In edit mode the keys belong to the editor.
    model.editableCardId = A;
    EXPECT_FALSE(down(key(KeyCode::c), command, "c"));
    EXPECT_FALSE(down(key(KeyCode::x), command, "x"));
    EXPECT_EQ(activatedActions.size(), 3u);
    EXPECT_EQ(model.cards().size(), 1u);
}

TEST_F(CanvasInput, ChatInputAndEditModeKeepTheirKeys)
{
    board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }), sized(B, CardKind::chat, { 400, 0 }, { 200, 100 }) });
    model.setSelectedCardIds({ A });
    model.activeChatCardId = B;
    focus = { .isTextInput = true, .typeName = "ChatNSTextView" };
    for (const auto keyval : { key(KeyCode::deleteBackward), key(KeyCode::escape), key(KeyCode::space), key(KeyCode::tab) })
        EXPECT_FALSE(down(keyval)) << keyval;
    EXPECT_EQ(model.selectedCardIds(), std::set { A });
    EXPECT_EQ(model.cards().size(), 2u);

    focus = {};
    model.editableCardId = A;
    const double zoom = model.zoomLevel.get();
    EXPECT_FALSE(down(key(KeyCode::minus), command)) << "Ctrl+- is the editor's in edit mode";
    EXPECT_EQ(model.zoomLevel.get(), zoom);
    EXPECT_TRUE(down(key(KeyCode::d), command));
    EXPECT_TRUE(model.showInteractiveRegions);
    EXPECT_TRUE(down(key(KeyCode::escape)));
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_TRUE(down(key(KeyCode::escape)));
    EXPECT_TRUE(model.selectedCardIds().empty());
}

TEST_F(CanvasInput, ReturnEditsTheOneSelectedCardAndDeleteAndUngroupChangeTheBoard)
{
    board({ group(G, FolderLayout::horizontal), member(A, G, { 0, 0 }, { 200, 100 }), member(B, G, { 220, 0 }, { 200, 100 }),
        sized(C, CardKind::link, { 1000, 0 }, { 200, 100 }) });
    model.setSelectedCardIds({ C });
    EXPECT_TRUE(down(key(KeyCode::returnKey)));
    EXPECT_EQ(model.editableCardId.get(), C);
    model.exitEditMode();

    model.setSelectedCardIds({ G });
    EXPECT_TRUE(down(key(KeyCode::g), command | shift, "G"));
    EXPECT_EQ(model.card(G), nullptr);
    EXPECT_EQ(at(A).parentID, std::nullopt);

    model.setSelectedCardIds({ C });
    EXPECT_TRUE(down(key(KeyCode::forwardDelete)));
    EXPECT_EQ(model.card(C), nullptr);
}

// The composer opens on a key and gets the keyboard later: the keys typed meanwhile,
// spaces too, are its text in the order they came; once its field has the keyboard, keys
// go to the field.
TEST_F(CanvasInput, KeysTypedBeforeTheComposerHasTheKeyboardAreItsTextInOrder)
{
    board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }) });
    model.setSelectedCardIds({ A });
    model.showActionInput("H", {});
    for (const char* typed : { "e", "l", "l", "o", " ", "w" })
        EXPECT_TRUE(down(static_cast<uint32_t>(*typed), 0, typed)) << typed; // Latin-1 key values are the characters
    EXPECT_EQ(model.actionInputText.get(), "Hello w");
    EXPECT_TRUE(cursors.empty()) << "the space became the hand";
    EXPECT_FALSE(down(key(KeyCode::a), command, "a"));
    EXPECT_TRUE(down(key(KeyCode::returnKey), 0, "\r")) << "Return submits";
    EXPECT_EQ(model.actionInputText.get(), "Hello w");

    focus = { .isTextFieldFocused = true, .isTextInput = true };
    EXPECT_FALSE(down('o', 0, "o"));
    EXPECT_EQ(model.actionInputText.get(), "Hello w");
}

TEST_F(CanvasInput, TabOpensTheBoardActionInputOnlyOverEmptyCanvas)
{
    board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }) });
    pointer.onPress(at({ 500, 500 }));
    pointer.onRelease(at({ 500, 500 }));
    EXPECT_TRUE(down(key(KeyCode::tab)));
    EXPECT_THAT(boardActionInputs, ElementsAre(Point { 500, 500 }));

    pointer.onPress(at({ 50, 50 }));
    pointer.onRelease(at({ 50, 50 }));
    model.deselectAll();
    EXPECT_FALSE(down(key(KeyCode::tab))) << "the pointer is over a card";
    EXPECT_EQ(boardActionInputs.size(), 1u);
}

TEST_F(CanvasInput, SpaceSetsTheHandAndAutoRepeatNeverLeavesItBehind)
{
    board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }) });
    for (int repeat = 0; repeat < 5; ++repeat)
        EXPECT_TRUE(down(key(KeyCode::space), 0, " "));
    EXPECT_TRUE(pointer.isSpacePressed());
    EXPECT_EQ(pointer.cursor(), CanvasCursor::grab);

    pointer.onPress(at({ 500, 500 }));
    EXPECT_EQ(pointer.cursor(), CanvasCursor::grabbing);
    EXPECT_TRUE(monitor.onKeyUp({ .keyval = key(KeyCode::space) }));
    EXPECT_EQ(pointer.cursor(), CanvasCursor::grabbing) << "the pan goes on until the release";
    pointer.onRelease(at({ 500, 500 }));
    EXPECT_EQ(pointer.cursor(), CanvasCursor::standard);

    for (int repeat = 0; repeat < 3; ++repeat)
        down(key(KeyCode::space), 0, " ");
    monitor.onKeyUp({ .keyval = key(KeyCode::space) });
    EXPECT_EQ(pointer.cursor(), CanvasCursor::standard);
    EXPECT_EQ(cursors.back(), CanvasCursor::standard);

    focus = { .isTextFieldFocused = true };
    EXPECT_FALSE(down(key(KeyCode::space), 0, " "));
    EXPECT_EQ(pointer.cursor(), CanvasCursor::standard);
}

// MARK: Delete keys in edit mode

TEST_F(CanvasInput, DeleteInEditModeRemovesTheShownPictureOfALinkCard)
{
    struct Case {
        int count;
        int shown;
        std::vector<std::string> left;
        int64_t index;
        bool stillSelected;
    };
    const Case cases[] = {
        { 5, 2, { "0", "1", "3", "4" }, 2, true },
        { 5, 4, { "0", "1", "2", "3" }, 3, true },
        { 1, 0, {}, 0, false },
    };
    for (const auto& entry : cases) {
        CanvasCard link = sized(A, CardKind::link, { 0, 0 }, { 300, 300 });
        std::vector<std::string> images;
        for (int n = 0; n < entry.count; ++n)
            images.push_back(std::to_string(n));
        link.card.setImages(images);
        link.card.setCurrentImageIndex(entry.shown);
        board({ link });
        model.editableCardId = A;
        model.selectedImageCardId = A;
        EXPECT_TRUE(down(key(KeyCode::deleteBackward)));
        EXPECT_EQ(at(A).card.images(), entry.left);
        EXPECT_EQ(at(A).card.currentImageIndex(), entry.index);
        EXPECT_EQ(model.selectedImageCardId.get().has_value(), entry.stillSelected);
    }

    // Nothing selected inside the card: the editor gets the key.
    model.selectedImageCardId = std::nullopt;
    EXPECT_FALSE(down(key(KeyCode::deleteBackward)));
}

TEST_F(CanvasInput, DeleteInEditModeRemovesTheSelectedRowItem)
{
    CanvasCard link = sized(A, CardKind::link, { 0, 0 }, { 300, 300 });
    CardRowItem first, second;
    link.card.setRowItems({ first, second });
    board({ link });
    model.editableCardId = A;
    model.selectedRowId = second.id;
    focus = { .isTextFieldFocused = true };
    EXPECT_FALSE(down(key(KeyCode::deleteBackward))) << "a focused field deletes its own text";
    focus = {};
    EXPECT_TRUE(down(key(KeyCode::deleteBackward)));
    ASSERT_EQ(at(A).card.rowItems().size(), 1u);
    EXPECT_EQ(at(A).card.rowItems()[0].id, first.id);
    EXPECT_FALSE(model.selectedRowId.get());
}

// MARK: The canvas's own keys and history

TEST_F(CanvasInput, ArrowsWalkTheSelectionOrNudgeItDownwardsInCanvasPoints)
{
    board({ sized(A, CardKind::link, { 0, 0 }, { 200, 100 }), sized(B, CardKind::link, { 300, 0 }, { 200, 100 }),
        sized(C, CardKind::link, { 0, 400 }, { 200, 100 }) });
    model.setSelectedCardIds({ A });
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::rightArrow) }));
    EXPECT_EQ(model.selectedCardIds(), std::set { B });
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));

    model.setSelectedCardIds({ A, B });
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::rightArrow) }));
    EXPECT_EQ(at(A).position, (Point { 1, 0 }));
    EXPECT_EQ(at(B).position, (Point { 301, 0 }));
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::rightArrow), .flags = shift }));
    EXPECT_EQ(at(A).position, (Point { 11, 0 }));
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::downArrow), .flags = shift }));
    EXPECT_EQ(at(B).position, (Point { 311, 10 })) << "down is +y on the canvas";

    model.editableCardId = C;
    EXPECT_FALSE(keys.onKeyDown({ .keyval = key(KeyCode::leftArrow) }));
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::returnKey) })) << "Return is swallowed in edit mode";
    EXPECT_EQ(model.editableCardId.get(), C);
}

TEST_F(CanvasInput, ReturnShowsABrowserFullScreenWhereOnlyEscapeActs)
{
    board({ sized(A, CardKind::browser, { 0, 0 }, { 400, 300 }), sized(B, CardKind::link, { 500, 0 }, { 200, 100 }) });
    model.setSelectedCardIds({ A, B });
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::returnKey) }));
    EXPECT_FALSE(model.fullscreenCardId.get());

    model.setSelectedCardIds({ A });
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::returnKey) }));
    EXPECT_EQ(model.fullscreenCardId.get(), A);
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::a), .flags = command }));
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::rightArrow) }));
    EXPECT_EQ(model.selectedCardIds(), std::set { A });
    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::escape) }));
    EXPECT_FALSE(model.fullscreenCardId.get());

    EXPECT_TRUE(keys.onKeyDown({ .keyval = key(KeyCode::a), .flags = command }));
    EXPECT_EQ(model.selectedCardIds(), (std::set { A, B }));
    EXPECT_FALSE(keys.onKeyDown({ .keyval = key(KeyCode::a) }));
}

TEST_F(CanvasInput, UndoBelongsToTheCanvasUnlessTheEditedCardsEditorOwnsIt)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 200, 100 }), sized(B, CardKind::html, { 400, 0 }, { 200, 100 }) });
    model.setSelectedCardIds({ A });
    model.moveSelectedCards(Size { 5, 0 });
    ASSERT_TRUE(model.canUndo.get());
    EXPECT_TRUE(keys.canUndo());

    model.editableCardId = A;
    EXPECT_FALSE(keys.canUndo()) << "a text card's editor keeps Undo";
    keys.undo();
    EXPECT_EQ(at(A).position.x, 5);

    bool editingText = true;
    keys.isHTMLInlineTextEditing = [&](const Uuid&) { return editingText; };
    model.editableCardId = B;
    EXPECT_FALSE(keys.canUndo());
    editingText = false;
    EXPECT_TRUE(keys.canUndo()) << "a selected block leaves Undo to the board";
    keys.undo();
    EXPECT_EQ(at(A).position.x, 0);
    EXPECT_TRUE(keys.canRedo());
}

// MARK: Pressing

TEST_F(CanvasInput, APressIsTakenByTheFirstOfEditorGripPanZoneCardOrCanvas)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 300, 200 }), sized(B, CardKind::richText, { 400, 0 }, { 200, 100 }) });

    // The edited card's text editor keeps the press and edit mode.
    model.editableCardId = A;
    editorFrames = { Rect(10, 10, 280, 180) };
    pointer.onPress(at({ 50, 50 }));
    EXPECT_EQ(model.editableCardId.get(), A);
    EXPECT_EQ(model.selectedCardIds(), std::set { A });
    EXPECT_FALSE(pointer.dragStartPoint());
    editorFrames.clear();

    // The grip comes before a held Space; neither ends edit mode.
    pointer.setSpacePressed(true);
    pointer.onPress(at({ 290, 190 }));
    EXPECT_TRUE(pointer.isResizing());
    EXPECT_FALSE(pointer.isPanning());
    pointer.onRelease(at({ 290, 190 }));
    pointer.onPress(at({ 500, 500 }));
    EXPECT_TRUE(pointer.isPanning());
    EXPECT_EQ(model.editableCardId.get(), A);
    pointer.onRelease(at({ 500, 500 }));
    pointer.setSpacePressed(false);

    // A plain press on a card ends edit mode, even on the edited card.
    pointer.onPress(at({ 50, 50 }));
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_EQ(pointer.dragPrimaryId(), A);
    pointer.onRelease(at({ 50, 50 }));

    // On empty canvas a marquee starts; a double click opens the board action input.
    pointer.onPress(at({ 900, 900 }));
    EXPECT_TRUE(pointer.isSelectionDrag());
    EXPECT_TRUE(model.selectedCardIds().empty());
    pointer.onRelease(at({ 900, 900 }));
    pointer.onPress(at({ 900, 900 }, 0, 2));
    EXPECT_THAT(boardActionInputs, ElementsAre(Point { 900, 900 }));

    // While a card is full screen nothing is pressed.
    model.fullscreenCardId = B;
    pointer.onPress(at({ 450, 50 }));
    EXPECT_EQ(pointer.lastMousePoint(), (Point { 900, 900 }));
}

TEST_F(CanvasInput, AClickableZoneTakesThePressBeforeTheCard)
{
    CardRowItem todo = CardRowItem::todo(false);
    CanvasCard link = sized(A, CardKind::link, { 100, 100 }, { 384, 400 });
    link.card.setRowItems({ todo });
    board({ link });
    model.registerInteractiveZone(A, { { 20, 330 }, { 20, 20 } }, "todo-" + todo.id.uppercaseString());
    pointer.onPress(at({ 130, 440 }));
    EXPECT_TRUE(std::get<CardRowContent::Todo>(at(A).card.rowItems()[0].content.value).isChecked);
    EXPECT_FALSE(pointer.dragStartPoint()) << "no drag from a zone";
    EXPECT_TRUE(model.selectedCardIds().empty());
    pointer.onPress(at({ 300, 200 }));
    EXPECT_EQ(pointer.dragPrimaryId(), A);
}

TEST_F(CanvasInput, ModifiersDecideWhatAPressSelects)
{
    struct Case {
        const char* name;
        std::set<Uuid> before;
        uint32_t flags;
        std::set<Uuid> after;
    };
    const Case cases[] = {
        { "plain on a selected card keeps the selection", { fixedId(1), fixedId(2) }, 0, { fixedId(1), fixedId(2) } },
        { "plain on another card selects it alone", { fixedId(2) }, 0, { fixedId(1) } },
        { "Ctrl toggles the card off", { fixedId(1), fixedId(2) }, command, { fixedId(2) } },
        { "Shift+Ctrl acts as Ctrl", { fixedId(2) }, command | shift, { fixedId(1), fixedId(2) } },
        { "Alt is ignored", { fixedId(2) }, option, { fixedId(1) } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        board({ sized(A, CardKind::richText, { 0, 0 }, { 200, 100 }), sized(B, CardKind::richText, { 400, 0 }, { 200, 100 }) });
        model.setSelectedCardIds(entry.before);
        pointer.onPress(at({ 50, 50 }, entry.flags));
        pointer.onRelease(at({ 50, 50 }, entry.flags));
        EXPECT_EQ(model.selectedCardIds(), entry.after);
        EXPECT_TRUE(model.history().undoStack().empty());
    }
}

// MARK: Dragging and dropping

TEST_F(CanvasInput, SixPointsStartADragAndAClickRecordsNothing)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 200, 100 }) });
    pointer.onPress(at({ 50, 50 }));
    pointer.onDrag(at({ 55.9, 50 }));
    EXPECT_FALSE(model.isDragging());
    EXPECT_TRUE(view.drafts.empty());
    pointer.onRelease(at({ 55.9, 50 }));
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));
    EXPECT_TRUE(model.history().undoStack().empty());

    pointer.onPress(at({ 50, 50 }));
    pointer.onDrag(at({ 56, 50 }));
    EXPECT_TRUE(model.isDragging());
    EXPECT_EQ(view.drafts.at(A), Rect(6, 0, 200, 100)) << "the preview moves the drawn card only";
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));
    pointer.onDrag(at({ 150, 90 }));
    EXPECT_EQ(view.drafts.at(A), Rect(100, 40, 200, 100));
    pointer.onRelease(at({ 150, 90 }));
    EXPECT_EQ(at(A).position, (Point { 100, 40 }));
    EXPECT_TRUE(view.drafts.empty());
    EXPECT_FALSE(model.isDragging());
    EXPECT_EQ(undoLabels(), std::vector<std::string> { "Drag Cards" });
}

TEST_F(CanvasInput, ADropOutOfAGroupIsOneUndoableStep)
{
    board({ group(G, FolderLayout::horizontal), member(A, G, { 0, 0 }, { 200, 100 }), member(B, G, { 220, 0 }, { 200, 100 }),
        member(C, G, { 440, 0 }, { 200, 100 }) });
    model.applyFolderLayoutIfNeeded(G, {});
    model.history().reset();
    const CanvasCardList before = model.cards();

    const Point grab { at(C).position.x + 50, at(C).position.y + 50 };
    drag(grab, { grab.x, grab.y + 2000 });
    EXPECT_EQ(at(C).parentID, std::nullopt);
    EXPECT_EQ(at(C).position.y, before[3]->position.y + 2000);
    EXPECT_EQ(undoLabels(), std::vector<std::string> { "Drag Cards" });

    model.undo();
    EXPECT_EQ(at(C).parentID, G);
    for (size_t index = 0; index < before.size(); ++index)
        EXPECT_EQ(model.cards()[index]->position, before[index]->position) << index;
}

TEST_F(CanvasInput, DroppingBesideALooseCardMakesAGroupAndDimsTheDraggedCards)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 200, 100 }), sized(B, CardKind::richText, { 0, 1000 }, { 200, 100 }) });
    pointer.onPress(at({ 50, 1050 }));
    pointer.onDrag(at({ 230, 50 }));
    ASSERT_TRUE(pointer.groupDropIndicatorTarget());
    EXPECT_EQ(pointer.groupDropIndicatorTarget()->cardId, A);
    EXPECT_EQ(pointer.groupDropIndicatorTarget()->side, GroupDropSide::right);
    EXPECT_EQ(view.dimmed, std::set { B });
    pointer.onDrag(at({ 2000, 2000 }));
    EXPECT_FALSE(pointer.groupDropIndicatorTarget());
    EXPECT_TRUE(view.dimmed.empty());
    pointer.onDrag(at({ 230, 50 }));
    pointer.onRelease(at({ 230, 50 }));

    ASSERT_TRUE(at(A).parentID);
    EXPECT_EQ(at(B).parentID, at(A).parentID);
    EXPECT_EQ(model.selectedCardIds(), std::set { *at(A).parentID });
    EXPECT_EQ(undoLabels(), std::vector<std::string> { "Drag Cards" }) << "the group is part of the drop";
    EXPECT_TRUE(view.dimmed.empty());
}

TEST_F(CanvasInput, DraggedImageCardsOutlineTheLinkCardThatWouldTakeThem)
{
    CanvasCard link = sized(A, CardKind::link, { 0, 0 }, { 300, 300 });
    link.card.setImages({ "https://example.com/a.png" });
    board({ link, sized(B, CardKind::image, { 1000, 1000 }, { 200, 200 }) });
    pointer.onPress(at({ 1100, 1100 }));
    pointer.onDrag(at({ 150, 100 }));
    const auto target = model.linkCardImageDropTargetInfo({ 150, 100 }, { B });
    ASSERT_TRUE(target);
    EXPECT_EQ(pointer.linkImageDropHighlight(), target->imageFrame.insetBy(1, 1));
    EXPECT_EQ(view.dimmed, std::set { B });
    pointer.onDrag(at({ 2000, 2000 }));
    EXPECT_FALSE(pointer.linkImageDropHighlight());
    pointer.onRelease(at({ 2000, 2000 }));
    EXPECT_FALSE(pointer.linkImageDropHighlight());
}

TEST_F(CanvasInput, APressOnTheEditedLinkImageArmsItsDragButNotNearAnArrow)
{
    CanvasCard link = sized(A, CardKind::link, { 0, 0 }, { 300, 300 });
    link.card.setImages({ "https://example.com/a.png" });
    board({ link });
    model.interactiveZoneRegistry[A] = { { Rect(12, 100, 20, 20), "image-arrow-left" } };
    model.editableCardId = A;
    model.selectedImageCardId = A;
    std::vector<Point> starts;
    pointer.hooks().beginLinkImageDrag = [&](const SelectedLinkImageDragCandidate& candidate, Point start) {
        EXPECT_EQ(candidate.imageURL, "https://example.com/a.png");
        starts.push_back(start);
        return true;
    };
    EXPECT_FALSE(LinkImageDrag::candidate(model, { 40, 110 })) << "within 16 points of an arrow";
    pointer.onPress(at({ 150, 110 }));
    ASSERT_TRUE(pointer.linkImageDragCandidate());
    pointer.onDrag(at({ 155, 110 }));
    EXPECT_TRUE(starts.empty());
    pointer.onDrag(at({ 156, 110 }));
    EXPECT_EQ(starts, (std::vector<Point> { Point { 150, 110 } }));
    EXPECT_TRUE(model.isDragging());
    EXPECT_FALSE(pointer.endLinkImageDrag(std::nullopt)) << "a drag that ends elsewhere adds nothing";
    EXPECT_FALSE(model.isDragging());
    EXPECT_EQ(model.cards().size(), 1u);

    // A link card that is selected but not being edited arms nothing.
    model.editableCardId = std::nullopt;
    EXPECT_FALSE(LinkImageDrag::candidate(model, { 150, 110 }));
}

TEST_F(CanvasInput, AGestureWhoseCardVanishesEndsWithoutAChange)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 200, 100 }), sized(B, CardKind::richText, { 500, 0 }, { 200, 100 }) });
    pointer.onRelease(at({ 50, 50 }));
    EXPECT_TRUE(model.history().undoStack().empty()) << "a release without a press does nothing";

    pointer.onPress(at({ 50, 50 }));
    pointer.onDrag(at({ 150, 50 }));
    model.withHistorySuppressed([&] { model.setCards({ model.cards()[1] }); });
    pointer.onDrag(at({ 250, 50 }));
    EXPECT_FALSE(model.isDragging());
    EXPECT_TRUE(view.drafts.empty());
    pointer.onRelease(at({ 250, 50 }));
    EXPECT_EQ(at(B).position, (Point { 500, 0 }));
    EXPECT_TRUE(model.history().undoStack().empty());

    // A resized card that goes away: no commit.
    model.setSelectedCardIds({ B });
    pointer.onPress(at({ 690, 90 }));
    ASSERT_TRUE(pointer.isResizing());
    model.withHistorySuppressed([&] { model.setCards({}); });
    pointer.onDrag(at({ 720, 120 }));
    EXPECT_FALSE(pointer.isResizing());
    pointer.onRelease(at({ 720, 120 }));
    EXPECT_TRUE(model.history().undoStack().empty());
}

TEST_F(CanvasInput, APanMovesTheContentWithTheHandDividedByTheZoom)
{
    board({});
    scroll.setMagnification(0.5, { 0, 0 });
    scroll.scrollTo({ 1000, 1000 });
    const Point origin = scroll.documentVisibleRect().origin;
    down(key(KeyCode::space), 0, " ");
    pointer.onPress({ .location = { 0, 0 }, .locationInView = { 100, 100 } });
    pointer.onDrag({ .location = { 0, 0 }, .locationInView = { 130, 150 } });
    // Dragging down and right shows what lay up and left: the origin goes back by twice
    // the travel at zoom 0.5, on both axes alike.
    EXPECT_EQ(scroll.documentVisibleRect().origin, (Point { origin.x - 60, origin.y - 100 }));
    pointer.onRelease({ .location = { 0, 0 }, .locationInView = { 130, 150 } });
    EXPECT_FALSE(pointer.isPanning());
}

// MARK: Drop targets

TEST_F(CanvasInput, EdgeBandsAreAFifthOfASideWithin18And40Points)
{
    EXPECT_EQ(GroupDropTargetResolver::clampedEdgeInset(200), 36);
    EXPECT_EQ(GroupDropTargetResolver::clampedEdgeInset(100), 18);
    EXPECT_EQ(GroupDropTargetResolver::clampedEdgeInset(50), 18);
    EXPECT_EQ(GroupDropTargetResolver::clampedEdgeInset(400), 40);

    const CanvasCardList cards = makeCards({ { .id = A } });
    const GroupDropTargetResolver::Callbacks callbacks { .frameForCard = [](const CanvasCard&) { return Rect(0, 0, 200, 100); } };
    struct Case {
        Point cursor;
        std::optional<GroupDropSide> side;
    };
    const Case cases[] = {
        { { -30, 50 }, GroupDropSide::left },
        { { -61, 50 }, std::nullopt },
        { { 5, 5 }, GroupDropSide::left },
        { { 195, 5 }, GroupDropSide::top },
        { { 195, 95 }, GroupDropSide::bottom },
        { { 100, 50 }, GroupDropSide::top },
        { { 40, 50 }, GroupDropSide::left },
        { { 200, 50 }, GroupDropSide::right },
    };
    for (const auto& entry : cases) {
        const auto target = GroupDropTargetResolver::resolve(entry.cursor, cards, {}, {}, callbacks);
        EXPECT_EQ(target ? std::optional(target->side) : std::nullopt, entry.side) << entry.cursor.x << "," << entry.cursor.y;
        if (target) {
            EXPECT_EQ(target->layout, target->side == GroupDropSide::left || target->side == GroupDropSide::right ? FolderLayout::horizontal
                                                                                                                   : FolderLayout::vertical);
        }
    }
    EXPECT_FALSE(GroupDropTargetResolver::resolve({ 100, 50 }, cards, {}, { A }, callbacks)) << "no middle for a group around the drag";
    EXPECT_FALSE(GroupDropTargetResolver::resolve({ -30, 50 }, cards, { A }, {}, callbacks));
}

TEST_F(CanvasInput, ACardBeatsTheMiddleOfTheGroupAroundItAndNearEdgesDecideTies)
{
    CanvasCardList cards = makeCards({ { .id = G, .zIndex = 9, .group = true }, { .id = A, .zIndex = 1 }, { .id = B, .zIndex = 0 } });
    CardIdMap<Rect> frames { { G, Rect(0, 0, 1000, 1000) }, { A, Rect(300, 300, 200, 100) }, { B, Rect(300, 420, 200, 100) } };
    const GroupDropTargetResolver::Callbacks callbacks { .frameForCard = [&](const CanvasCard& card) { return frames.at(card.id); } };
    auto target = GroupDropTargetResolver::resolve({ 400, 350 }, cards, {}, {}, callbacks);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->cardId, A) << "a hit on a card outranks the group's middle though the group lies higher";

    // Both A's bottom band and B's top band hold the point: A's edge (10.0 away) stays
    // against B's (10.4 away) unless B's middle is nearer; B nearer at once takes over.
    frames[B] = Rect(300, 420.4, 200, 100);
    target = GroupDropTargetResolver::resolve({ 400, 410 }, cards, { G }, {}, callbacks);
    EXPECT_EQ(target->cardId, A);
    frames[B] = Rect(300, 420, 200, 100);
    frames[A] = Rect(300, 299.6, 200, 100);
    target = GroupDropTargetResolver::resolve({ 400, 410 }, cards, { G }, {}, callbacks);
    EXPECT_EQ(target->cardId, B) << "B's edge is 10.0 away, A's 10.4";
}

TEST_F(CanvasInput, AnOpaqueFolderTakesDropsOnlyInItsMiddle)
{
    CanvasCard folder = sized(A, CardKind::folder, { 0, 0 }, { 300, 200 });
    folder.card.setFolderAppearance(FolderAppearance::opaque);
    CanvasCard clear = sized(C, CardKind::folder, { 0, 600 }, { 300, 200 });
    clear.card.setFolderAppearance(FolderAppearance::transparent);
    board({ folder, clear, sized(B, CardKind::richText, { 1000, 0 }, { 100, 100 }) });
    EXPECT_EQ(pointer.folderDropTarget({ 20, 100 }, {}), A);
    EXPECT_EQ(pointer.folderDropTarget({ 20, 100 }, { A }), std::nullopt);
    EXPECT_EQ(pointer.folderDropTarget({ 150, 700 }, {}), std::nullopt) << "a transparent folder takes no drop";

    pointer.onPress(at({ 1050, 50 }));
    pointer.onDrag(at({ 20, 100 }));
    EXPECT_FALSE(pointer.highlightedFolderId()) << "the band is left to group drops";
    pointer.onDrag(at({ 150, 100 }));
    EXPECT_EQ(pointer.highlightedFolderId(), A);
    EXPECT_FALSE(pointer.groupDropIndicatorTarget());
    pointer.onRelease(at({ 150, 100 }));
    EXPECT_EQ(at(B).parentID, A);
    EXPECT_EQ(undoLabels(), std::vector<std::string> { "Drag Cards" });
}

// MARK: Resizing

TEST_F(CanvasInput, TheGripSitsInsideTheCornerOfASingleCardThatIsNoFolder)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 300, 200 }), sized(B, CardKind::richText, { 400, 0 }, { 300, 200 }), group(G, FolderLayout::horizontal) });
    model.setSelectedCardIds({ A });
    EXPECT_EQ(pointer.resizeHandleRect(), Rect(276, 176, 18, 18));
    EXPECT_EQ(pointer.resizeTargetCard({ 290, 190 }), A);
    EXPECT_EQ(pointer.resizeTargetCard({ 298, 198 }), std::nullopt);
    model.setSelectedCardIds({ A, B });
    EXPECT_EQ(pointer.resizeTargetCard({ 290, 190 }), std::nullopt);
    model.setSelectedCardIds({ G });
    EXPECT_FALSE(pointer.resizeHandleRect());
}

TEST_F(CanvasInput, AnImageKeepsItsRatioAndAFreeResizeSnapsToANeighbour)
{
    board({ sized(A, CardKind::image, { 0, 0 }, { 200, 100 }), sized(B, CardKind::richText, { 0, 300 }, { 200, 100 }),
        sized(C, CardKind::richText, { 400, 300 }, { 330, 180 }) });
    model.setSelectedCardIds({ A });
    pointer.onPress(at({ 190, 90 }));
    pointer.onDrag(at({ 290, 100 }));
    EXPECT_EQ(view.drafts.at(A).size, (Size { 300, 150 })) << "the width-led size is nearer";
    pointer.onDrag(at({ 0, 0 }));
    EXPECT_EQ(view.drafts.at(A).size, (Size { 120, 120 })) << "never below 120 a side";
    pointer.onRelease(at({ 0, 0 }));

    model.setSelectedCardIds({ B });
    model.history().reset();
    pointer.onPress(at({ 190, 390 }));
    pointer.onDrag(at({ 314, 464 }));
    EXPECT_EQ(view.drafts.at(B).size, (Size { 330, 180 })) << "caught within 8 points of the neighbour's size";
    pointer.onDrag(at({ 324, 474 }));
    EXPECT_EQ(view.drafts.at(B).size, (Size { 330, 180 })) << "held within 18";
    pointer.onDrag(at({ 340, 490 }));
    EXPECT_EQ(view.drafts.at(B).size, (Size { 350, 200 }));
    EXPECT_EQ(at(B).actualWidth, 200) << "the model waits for the release";
    pointer.onRelease(at({ 340, 490 }));
    EXPECT_EQ(at(B).actualWidth, 350);
    EXPECT_EQ(at(B).actualHeight, 200);
    EXPECT_TRUE(view.drafts.empty());
    EXPECT_EQ(undoLabels(), std::vector<std::string> { "Resize Cards" });
    model.undo();
    EXPECT_EQ(at(B).actualWidth, 200);
}

TEST_F(CanvasInput, AResizeShowsTheCardLiveUntilItsFreshPictureReplacesIt)
{
    board({ sized(A, CardKind::richText, { 0, 0 }, { 200, 100 }), sized(B, CardKind::richText, { 0, 300 }, { 200, 100 }) });
    model.setSelectedCardIds({ A });
    pointer.onPress(at({ 190, 90 }));
    pointer.onDrag(at({ 240, 120 }));
    pointer.onDrag(at({ 260, 130 }));
    pointer.onRelease(at({ 260, 130 }));
    EXPECT_EQ(view.resizeCalls, (std::vector<std::string> { "ensure", "ensure", "ensure", "finalize" }));

    // A card being edited is live through its editor already: no live view, but its
    // fresh picture at the new size all the same.
    view.resizeCalls.clear();
    model.setSelectedCardIds({ B });
    model.editableCardId = B;
    pointer.onPress(at({ 190, 390 }));
    pointer.onDrag(at({ 240, 420 }));
    pointer.onRelease(at({ 240, 420 }));
    EXPECT_EQ(view.resizeCalls, std::vector<std::string> { "finalize" });
}

// MARK: Board actions

TEST_F(CanvasInput, BoardActionsMakeTheirCardAtThePointAndEditIt)
{
    board({});
    std::vector<Point> scrolls;
    NotificationToken observer = center.addObserver(CanvasNotifications::scrollToPoint, nullptr,
        [&](const Notification& note) { scrolls.push_back(*note.userInfo.get<Point>(CanvasNotifications::Key::point)); });
    CanvasBoardActions::execute("board:create-document", { 1000, 1000 }, model, center);
    ASSERT_EQ(model.cards().size(), 1u);
    const CanvasCard& document = *model.cards()[0];
    EXPECT_EQ(document.position, (Point { 740, 900 }));
    EXPECT_EQ(document.actualWidth, 520);
    EXPECT_EQ(document.actualHeight, 200);
    EXPECT_EQ(document.card.title, "New Document");
    EXPECT_EQ(document.card.kind, CardKind::richText);
    EXPECT_EQ(model.selectedCardIds(), std::set { document.id });
    EXPECT_EQ(model.editableCardId.get(), document.id);
    EXPECT_EQ(undoLabels(), std::vector<std::string> { "Add Document" });
    EXPECT_THAT(scrolls, ::testing::Contains(Point { 920, 1020 }));

    CanvasBoardActions::execute("Board:create-document", { 0, 0 }, model, center);
    EXPECT_EQ(model.cards().size(), 1u) << "keys match exactly";

    CanvasBoardActions::execute("board:create-chat", { 0, 0 }, model, center);
    ASSERT_EQ(model.cards().size(), 2u);
    EXPECT_EQ(model.activeChatCardId.get(), model.cards()[1]->id);
    EXPECT_FALSE(model.editableCardId.get()) << "a chat opens in the sidebar";
}

// MARK: Floating overlays

TEST_F(CanvasInput, OverlaysFollowTheSelectionAndDockAtTheNearestEdgeWhenItLeaves)
{
    namespace Place = FloatingOverlayPlacement;
    const Rect bounds(0, 0, 1000, 800);
    EXPECT_EQ(Place::selectionAnchoredFrame({ 300, 40 }, 0, 0, bounds, Rect(100, 100, 200, 100)), Rect(50, 212, 300, 40));
    EXPECT_EQ(Place::selectionAnchoredFrame({ 300, 40 }, 0, 0, bounds, Rect(100, 700, 200, 60)), Rect(50, 648, 300, 40))
        << "above a selection near the bottom";
    EXPECT_EQ(Place::selectionAnchoredFrame({ 300, 700 }, 0, 0, bounds, Rect(100, 40, 200, 700)), Rect(50, 82, 300, 700))
        << "neither fits: below, clamped into the margin";
    EXPECT_EQ(Place::selectionAnchoredFrame({ 100, 10 }, 420, 48, bounds, std::nullopt), Rect(290, 376, 420, 48));

    const Rect viewport = Place::viewportRect(Rect(-100, -100, 2000, 2000), bounds);
    EXPECT_EQ(viewport, Rect(18, 18, 964, 764));
    EXPECT_EQ(Place::compactEdge(Rect(-110, -110, 100, 100), viewport), OverlayCompactEdge::leading) << "leading sorts before top";
    EXPECT_EQ(Place::compactEdge(Rect(-110, 300, 100, 100), viewport), OverlayCompactEdge::leading);
    EXPECT_EQ(Place::compactEdge(Rect(300, 900, 100, 100), viewport), OverlayCompactEdge::bottom);
    EXPECT_EQ(Place::compactEdge(Rect(300, 300, 100, 100), viewport), std::nullopt);

    const Rect anchor(-400, 300, 200, 100);
    const auto docked = Place::placement({ 240, 60 }, anchor, { anchor.maxX() + 12, anchor.minY() - 6 }, bounds, viewport);
    EXPECT_EQ(docked.mode.compactEdge, OverlayCompactEdge::leading);
    EXPECT_EQ(docked.frame, Rect(18, 294, 240, 60));
    const Rect back(300, 300, 200, 100);
    const auto regular = Place::placement({ 240, 60 }, back, { back.maxX() + 12, back.minY() - 6 }, bounds, viewport);
    EXPECT_EQ(regular.mode, OverlayDisplayMode {});
    EXPECT_EQ(regular.frame, Rect(512, 294, 240, 60));
}

} // namespace
