// The chat panel on a display, over the real canvas and chat models: streamed text keeps a
// following transcript at the bottom and leaves one scrolled up where it is (the jump
// button showing); stored bubbles are not built again while an answer streams; a press
// outside every block container clears the chat's block selection; a bubble's save button
// turns a pipe table into a table card; guidance views answer in option order and show
// markup characters as text; and a picture of a fixture chat (chat_panel.png) whose labels
// show their text, with the user's text left unselected by the window's first focus and a
// short option title on one line; a web attachment's thumbnail fetched.
#include "Model/ViewModels/BlockSelection/BlockSelectionClearCoordinator.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SerialExecutor.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "TolvinDesktop/Model/Chat/ChatTestSupport.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Chat/ChatAttachmentImageGrid.hpp"
#include "UI/Views/Chat/ChatGuidanceView.hpp"
#include "UI/Views/Chat/ChatMessageBubble.hpp"
#include "UI/Views/Chat/ChatPanelView.hpp"
#include "UI/Views/Chat/ChatTraceTimelineView.hpp"
#include "UI/Views/Markdown/BlockSelectableMarkdownView.hpp"
#include "UI/Views/Markdown/ChatRichTextView.hpp"
#include "UI/Views/Markdown/InlineReferenceText.hpp"
#include "support/LoopbackServer.hpp"

#include "CanvasGtkSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Message = node::ChatMessage;
using testing::canvasArtifact;
using testing::runMainLoopUntil;

// The tests later look up bubbles by the id of the message made here, so the id has to survive the
// copies into the chat card.
Message makeMessage(Message::Role role, std::string text)
{
    Message message;
    message.role = role;
    message.text = std::move(text);
    return message;
}

// The canvas and chat models on the process's main loop, a chat card shown in a panel in
// a window of its own.
class ChatPanelWindow {
public:
    // The models are joined first, then the card is made and filled, and only then is the chat
    // opened and the panel built, so the panel starts with the whole chat. The messages are moved
    // into the card, which makes the update good for a single run.
    explicit ChatPanelWindow(std::vector<Message> messages, int width = 420, int height = 560)
    {
        chat.setCanvasViewModel(&canvas);
        chatId = canvas.addChatCard(Point { 100, 100 }, false, false, false, false);
        canvas.updateCard(chatId, [&](CardData& data) {
            // The chat content is changed as a copy and set back as a whole.
            auto content = *data.chat();
            content.messages = std::move(messages);
            data.setChat(content);
        });
        canvas.openChat(chatId, false);
        chat.handleActiveChatDidChange(false);
        panel = std::make_unique<ChatPanelView>(canvas, chat, scheduler, nullptr, notifications);
        window.set_default_size(width, height);
        window.set_child(*panel);
        window.present();
    }
    // The panel belongs to the unique_ptr and not to the window, so it is taken out of the window
    // before it is destroyed. The chat model lets go of the canvas last, when no view uses either.
    ~ChatPanelWindow()
    {
        window.unset_child();
        window.hide();
        panel.reset();
        chat.setCanvasViewModel(nullptr);
    }

    bool waitUntilShown()
    {
        // A height above zero shows that the transcript has been laid out; settling afterwards
        // gives the scroll position time to come to rest before a test measures it.
        return runMainLoopUntil([&] { return panel->model().showsChatLayout() && transcript().get_height() > 0; }) && settle();
    }
    // Lets the models' reactions, the layout and the delayed repairs run.
    bool settle()
    {
        bool done = false;
        // The timer runs on the same main loop as the work being waited for, so whatever the loop
        // has due within 400 ms gets its turn first. Tests that expect nothing to move depend on
        // this wait, since there is no event to wait for.
        Glib::signal_timeout().connect_once([&done] { done = true; }, 400);
        return runMainLoopUntil([&] { return done; });
    }
    Gtk::Adjustment& adjustment() { return *transcript().scrolledWindow().get_vadjustment(); }
    // Zero at the very bottom: with an upper bound of 1500, a page of 500 and a value of 700, it
    // is 300. The tests allow 1 pixel for rounding.
    double distanceFromBottom() { return adjustment().get_upper() - adjustment().get_page_size() - adjustment().get_value(); }
    ChatTranscriptView& transcript() { return panel->transcript(); }
    // The text replaces what was streamed before, so a caller passes the whole answer so far and
    // not just the new piece.
    void stream(std::string text, bool sending = true)
    {
        chat.mutateRunState(chatId, [text = std::move(text), sending](ChatRunState& state) {
            state.isSending = sending;
            state.streamingResponse = text;
        });
    }

    // Members are built in this order and destroyed in reverse. Each one that takes a reference or
    // pointer to another must stay below it: the canvas below the notifications, the scheduler
    // below the worker, the chat below the services and the settings.
    TemporaryDirectory project { "chat-panel-gtk" };
    testing::FakeWatchControl watch;
    NotificationCenter notifications { MainExecutor::instance() };
    // The watch factory hands out fakes tied to `watch`, so no real folder is watched.
    CanvasViewModel canvas { project.path(), false,
        CanvasViewModelServices { .notificationCenter = &notifications,
            .folderWatchFactory = [this] { return std::make_unique<testing::FakeFolderWatch>(watch); } } };
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    Date wall = std::chrono::system_clock::now();
    TemporaryDirectory settings { "chat-panel-gtk-settings" };
    UserDefaults defaults { settings.path() / "settings.json" };
    // Both agent services run on fake checkers, runners and catalogs, so the tests start no agent.
    std::shared_ptr<ClaudeAgentService> claude = std::make_shared<ClaudeAgentService>(
        std::make_shared<testing::FakeClaudeChecker>(wall), testing::makeFakeClaudeRunner(), std::make_shared<testing::FakeCatalog>(), nullptr);
    std::shared_ptr<CodexAgentService> codex = std::make_shared<CodexAgentService>(
        std::make_shared<testing::FakeCodexChecker>(wall), testing::makeFakeCodexRunner(), std::make_shared<testing::FakeCatalog>());
    ChatViewModel chat { codex, claude, defaults, ChatInputMode::claudeAgent, false, false,
        ChatViewModelServices { .scheduler = &scheduler, .notificationCenter = &notifications, .agentWorker = &worker } };
    Uuid chatId;
    Gtk::Window window;
    // Declared last, so it is the first member to go, ahead of the models and the scheduler it was
    // built with.
    std::unique_ptr<ChatPanelView> panel;
};

// Each count gives a question and an answer, so longChat(12) makes 24 messages.
std::vector<Message> longChat(int count)
{
    std::vector<Message> messages;
    for (int index = 0; index < count; ++index) {
        messages.push_back(makeMessage(Message::Role::user, "Question " + std::to_string(index)));
        messages.push_back(makeMessage(Message::Role::assistant,
            "Answer " + std::to_string(index) + " with a few words that wrap onto a second line in a narrow panel."));
    }
    return messages;
}

TEST(ChatPanelWidgets, StreamedTextKeepsAFollowingTranscriptAtTheBottom)
{
    ChatPanelWindow shown(longChat(12));
    ASSERT_TRUE(shown.waitUntilShown());
    // Without a real overflow, the distance from the bottom would be zero whatever the transcript
    // did, and the checks below would prove nothing.
    ASSERT_GT(shown.adjustment().get_upper(), shown.adjustment().get_page_size() + 300) << "the chat overflows";
    EXPECT_LE(shown.distanceFromBottom(), 1.0) << "a chat opens at its bottom";
    const Uuid firstId = shown.panel->model().messageSnapshot().messages.front().id;
    ASSERT_NE(shown.transcript().bubble(firstId), nullptr);

    std::string text;
    // Each round grows the answer by a sentence and settles before measuring, so a transcript that
    // falls behind at one piece is caught there and not hidden by the next.
    for (int piece = 0; piece < 6; ++piece) {
        text += "Streamed sentence number " + std::to_string(piece) + " of the answer, long enough to wrap. ";
        shown.stream(text);
        ASSERT_TRUE(shown.settle());
        EXPECT_LE(shown.distanceFromBottom(), 1.0) << "after piece " << piece;
    }
    ASSERT_NE(shown.transcript().provisionalBubble(), nullptr);
    EXPECT_EQ(shown.transcript().bubble(firstId)->buildCount(), 1) << "a streamed token touches only the provisional bubble";
    // Twenty-four is the stored messages alone; the provisional bubble isn't counted as a row.
    EXPECT_EQ(shown.transcript().rowCount(), 24);
    EXPECT_FALSE(shown.transcript().jumpButton().get_visible());
}

TEST(ChatPanelWidgets, AViewScrolledUpStaysWhereItIsAndOffersTheJump)
{
    ChatPanelWindow shown(longChat(12));
    ASSERT_TRUE(shown.waitUntilShown());
    // A turn's start turns following on; the user then scrolls up while it streams.
    shown.stream("The answer begins");
    ASSERT_TRUE(shown.settle());
    auto& adjustment = shown.adjustment();
    // Moves the view to 300 pixels above the bottom, far enough to count as scrolled away.
    adjustment.set_value(adjustment.get_upper() - adjustment.get_page_size() - 300);
    ASSERT_TRUE(shown.settle());
    // Read after settling, so a delayed correction that pulled the view back would already show
    // here and in the two checks that follow.
    const double scrolledTo = adjustment.get_value();
    EXPECT_FALSE(shown.panel->model().following().shouldAutoFollow());
    EXPECT_TRUE(shown.transcript().jumpButton().get_visible());

    shown.stream("The answer begins and goes on for a while, long enough to wrap onto more lines.");
    ASSERT_TRUE(shown.settle());
    // The text has grown below the view, so the position must stay the same while the distance
    // from the bottom may change.
    EXPECT_NEAR(adjustment.get_value(), scrolledTo, 1.0);
    EXPECT_TRUE(shown.transcript().jumpButton().get_visible());

    // The signal is emitted on the button itself, so the test needs no pointer events.
    g_signal_emit_by_name(shown.transcript().jumpButton().gobj(), "clicked");
    // First the view has to arrive at the bottom; the second wait then lets the following state
    // and the button catch up before they are checked.
    ASSERT_TRUE(runMainLoopUntil([&] { return shown.distanceFromBottom() <= 1.0; }));
    ASSERT_TRUE(shown.settle());
    EXPECT_TRUE(shown.panel->model().following().shouldAutoFollow());
    EXPECT_FALSE(shown.transcript().jumpButton().get_visible());
}

TEST(ChatPanelWidgets, APressOutsideBlockContainersClearsTheChatsSelection)
{
    ChatPanelWindow shown(longChat(1));
    ASSERT_TRUE(shown.waitUntilShown());
    int clears = 0;
    const auto observer = shown.notifications.addObserver(BlockSelectionClearCoordinator::clearAll, nullptr,
        [&](const Notification& notification) {
            // The lookup gives a null pointer if the notification carries no scope. Such a
            // notification, or one for another scope, adds 0 to the count.
            const std::string* scope = notification.userInfo.get<std::string>(BlockSelectionClearCoordinator::scopeKey);
            clears += scope && *scope == "chat";
        });

    // Blocks in the input area's place stand in for a block container of the window.
    BlockSelectableMarkdownView blocks("First block\n\nSecond block", {});
    shown.panel->inputAreaHost().append(blocks);
    ASSERT_TRUE(shown.settle());
    graphene_rect_t inside;
    // handleWindowPress takes window coordinates, so both rectangles are computed relative to the
    // window and not to the panel.
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(blocks.gobj()), GTK_WIDGET(shown.window.gobj()), &inside));
    graphene_rect_t transcript;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(shown.transcript().gobj()), GTK_WIDGET(shown.window.gobj()), &transcript));

    shown.panel->handleWindowPress(inside.origin.x + 20, inside.origin.y + 10);
    EXPECT_EQ(clears, 0) << "inside a block container";
    // The same call at a point over the transcript: the position alone decides between the two
    // outcomes, and the count goes from 0 to 1.
    shown.panel->handleWindowPress(transcript.origin.x + 20, transcript.origin.y + 20);
    EXPECT_EQ(clears, 1);
    // The blocks are a local widget that is destroyed before the panel, so they leave their parent
    // first.
    shown.panel->inputAreaHost().remove(blocks);
}

TEST(ChatPanelWidgets, TheSaveButtonOfAPipeTableAddsATableCard)
{
    // A header, a separator and two data rows. The message is kept in a variable because its id is
    // needed to find the bubble.
    Message table = makeMessage(Message::Role::assistant, "| Fruit | Count |\n| --- | --- |\n| Apple | 3 |\n| Pear | 5 |");
    ChatPanelWindow shown({ makeMessage(Message::Role::user, "A table please"), table });
    ASSERT_TRUE(shown.waitUntilShown());
    ChatMessageBubble* bubble = shown.transcript().bubble(table.id);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->saveButton(), nullptr);
    EXPECT_EQ(shown.transcript().bubble(shown.panel->model().messageSnapshot().messages.front().id)->saveButton(), nullptr)
        << "user messages have no save button";

    // The chat card itself is already on the canvas, so the test compares with the count before
    // the click instead of with a fixed number.
    const size_t before = shown.canvas.cards().size();
    g_signal_emit_by_name(bubble->saveButton()->gobj(), "clicked");
    ASSERT_EQ(shown.canvas.cards().size(), before + 1);
    const CardData& card = shown.canvas.cards().back()->card;
    EXPECT_EQ(card.kind, CardKind::table);
    // Only the two data rows are expected here: the header isn't among the table's rows, and
    // neither is the separator.
    EXPECT_EQ(card.tableRows(), (std::vector<std::vector<std::string>> { { "Apple", "3" }, { "Pear", "5" } }));
}

TEST(ChatPanelWidgets, GuidanceViewsAnswerAndShowTextLiterally)
{
    std::vector<std::pair<Uuid, std::string>> answers;
    const auto record = [&](const Uuid& id, const std::string& text) { answers.emplace_back(id, text); };
    const Uuid messageId = Uuid::random();

    node::Guidance options;
    // The spaces around the prompt are trimmed, while the tags and the ampersand must come out as
    // typed. As Pango markup, a bare ampersand would be an error.
    options.prompt = "  Pick <b>any</b> & all  ";
    options.optionSet = node::GuidanceOptionSet {};
    options.optionSet->selectionMode = node::GuidanceSelectionMode::multiple;
    // The titles carry tags that the ids don't. The expected answer "A, B, C" therefore shows that
    // the marked-up title isn't what gets sent.
    for (const char* name : { "A", "B", "C" })
        options.optionSet->options.push_back(node::GuidanceOption::make(name, std::string("<i>") + name + "</i>", name));
    ChatGuidanceView optionView(messageId, options, record);
    ASSERT_NE(optionView.promptLabel(), nullptr);
    EXPECT_EQ(optionView.promptLabel()->get_text(), "Pick <b>any</b> & all");
    EXPECT_FALSE(optionView.promptLabel()->get_use_markup());
    OptionSetGuidanceView& set = *optionView.optionSetView();
    // Nothing is picked yet, so there is nothing to submit.
    EXPECT_FALSE(set.submitButton()->get_sensitive());
    // Clicked as C, A, B, so an answer built in click order would fail the check below.
    for (const char* id : { "C", "A", "B" })
        g_signal_emit_by_name(set.optionRow(id)->gobj(), "clicked");
    EXPECT_TRUE(set.submitButton()->get_sensitive());
    g_signal_emit_by_name(set.submitButton()->gobj(), "clicked");

    node::Guidance form;
    form.kind = node::GuidanceKind::form;
    // The last value of each field marks it as required: the name is, the notes aren't.
    form.form = node::GuidanceForm { { { "name", "Name", node::GuidanceFieldKind::text, std::nullopt, true },
        { "notes", "Notes", node::GuidanceFieldKind::multiline, std::nullopt, false } } };
    ChatGuidanceView formView(messageId, form, record);
    FormGuidanceView& fields = *formView.formView();
    // Two spaces count as blank, so a required field needs more than white space.
    fields.setFieldText("name", "  ");
    EXPECT_FALSE(fields.submitButton()->get_sensitive()) << "a required field left blank";
    fields.setFieldText("name", "Ada");
    EXPECT_TRUE(fields.submitButton()->get_sensitive());
    g_signal_emit_by_name(fields.submitButton()->gobj(), "clicked");

    // A form answers with one line per field, label first. The notes were never filled in, yet
    // their line is still there with nothing after the colon.
    EXPECT_EQ(answers, (std::vector<std::pair<Uuid, std::string>> { { messageId, "A, B, C" }, { messageId, "Name: Ada\nNotes: " } }));

    // The same form once it has been answered: the input fields are gone and the stored summary
    // stands in their place.
    form.isResolved = true;
    form.responseSummary = "Name: Ada";
    ChatGuidanceView resolved(messageId, form, record);
    EXPECT_EQ(resolved.formView(), nullptr);
    ASSERT_NE(resolved.summaryLabel(), nullptr);
    EXPECT_EQ(resolved.summaryLabel()->get_text(), "Name: Ada");
}

// A set of twenty thousand options shows its first page of rows and a row for the next,
// which says how many are hidden; every option can still be reached and picked.
TEST(ChatPanelWidgets, ALongOptionSetShowsAPageOfRowsAtATime)
{
    std::vector<std::string> answers;
    node::Guidance guidance;
    guidance.optionSet = node::GuidanceOptionSet {};
    guidance.optionSet->selectionMode = node::GuidanceSelectionMode::multiple;
    constexpr size_t count = 20'000;
    // Id and title are the same text, so a row can be found by its number: o0 is the first, o19999
    // the last.
    for (size_t index = 0; index < count; ++index) {
        const std::string name = "o" + std::to_string(index);
        guidance.optionSet->options.push_back(node::GuidanceOption::make(name, name, name));
    }
    const size_t page = OptionSetGuidanceView::optionsPerPage;
    OptionSetGuidanceView set(Uuid::random(), guidance, *guidance.optionSet,
        [&](const Uuid&, const std::string& text) { answers.push_back(text); });
    // The two sides of the page's edge: with 50 rows a page, o49 is built and o50 isn't.
    EXPECT_NE(set.optionRow("o" + std::to_string(page - 1)), nullptr);
    EXPECT_EQ(set.optionRow("o" + std::to_string(page)), nullptr);
    ASSERT_NE(set.showMoreRow(), nullptr);
    // Looks the row up again on each call, since a click may replace it. The cast is unchecked and
    // relies on the row's child being a label.
    const auto title = [&] { return static_cast<Gtk::Label*>(set.showMoreRow()->get_child())->get_text(); };
    // 20,000 options less the 50 shown leave 19,950. The number 50 is written out here, so
    // changing optionsPerPage means changing these titles too.
    EXPECT_EQ(title(), "Show 50 more of 19,950 options");

    g_signal_emit_by_name(set.showMoreRow()->gobj(), "clicked");
    // The second page adds o50 to o99, which leaves 19,900 hidden.
    ASSERT_NE(set.optionRow("o" + std::to_string(2 * page - 1)), nullptr);
    EXPECT_EQ(title(), "Show 50 more of 19,900 options");
    g_signal_emit_by_name(set.optionRow("o" + std::to_string(2 * page - 1))->gobj(), "clicked");
    g_signal_emit_by_name(set.optionRow("o0")->gobj(), "clicked");
    g_signal_emit_by_name(set.submitButton()->gobj(), "clicked");
    // The later option was clicked first, and it comes from the second page; the answer still
    // follows the order of the options.
    EXPECT_EQ(answers, (std::vector<std::string> { "o0, o99" }));

    // When what is left fits on one page the title drops the total, and a single option gets the
    // singular.
    EXPECT_EQ(OptionSetGuidanceView::showMoreTitle(1), "Show 1 more option");
    EXPECT_EQ(OptionSetGuidanceView::showMoreTitle(50), "Show 50 more options");
}

TEST(ChatPanelWidgets, ChatRichTextPicksItsRendererAndInlineTextHasNoMarkup)
{
    ChatRichTextView::Configuration blank;
    // White space alone counts as no text, so neither a block view nor a render view is picked.
    blank.text = " \n\t ";
    blank.options.allowsSelection = true;
    ChatRichTextView view(blank);
    EXPECT_EQ(view.renderer(), ChatRichTextRenderer::empty);

    // Copied from the blank configuration, so selection stays allowed; that is what leads to the
    // block view.
    ChatRichTextView::Configuration blocks = blank;
    blocks.text = "First paragraph\n\n- one\n- two\n\nLast";
    view.update(blocks);
    ASSERT_NE(view.blockView(), nullptr);
    // Each list item is a block of its own here: the first paragraph, "one", "two" and the last
    // paragraph.
    EXPECT_EQ(view.blockView()->blocks().size(), 4u);
    EXPECT_EQ(view.blockView()->dragProvider(), nullptr) << "nothing selected";
    view.blockView()->selectionManager().select(1, false);
    // The second call extends the selection instead of replacing it, so both list items are
    // selected.
    view.blockView()->selectionManager().select(2, true);
    const auto content = view.blockView()->selectionContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->markdownText(), "- one\n- two");
    EXPECT_EQ(view.blockView()->dragProvider(), nullptr) << "dragging out is off unless asked";

    ChatRichTextView::Configuration preview = blocks;
    preview.options.allowsSelection = false;
    // With selection off the text goes to the render view, where the limit counts the whole list
    // as one block. Two blocks are thus the first paragraph and both items; only "Last" is cut.
    preview.options.maxBlocks = 2;
    view.update(preview);
    ASSERT_NE(view.renderView(), nullptr);
    EXPECT_EQ(view.renderView()->appliedRenderState()->markdown, "First paragraph\n\n- one\n- two");
    EXPECT_FALSE(view.renderView()->appliedRenderState()->isSelectable);

    // The markdown markers are consumed and the HTML tags are kept as plain characters, so text
    // from a chat can't turn into label markup.
    InlineReferenceText inline_("**Bold** and `code` with <b>tags</b>", TextFont::system(13));
    EXPECT_EQ(inline_.get_text(), "Bold and code with <b>tags</b>");
    EXPECT_FALSE(inline_.get_use_markup());
}

TEST(ChatPanelWidgets, PictureOfAFixtureChat)
{
    using TraceEntry = Message::TraceEntry;
    Message question = makeMessage(Message::Role::user, "Summarise the **packing** notes, please.");
    // One absolute path to a real picture and one relative path. Only the first can become a
    // thumbnail, which is why one is expected below.
    question.imagePaths = std::vector<std::string> { (std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Render" / "badge-pdf.png").string(),
        "relative/never-shown.png" };
    Message answer = makeMessage(Message::Role::assistant,
        "## Packing\n\nThree notes belong together:\n\n- passport\n- charger\n- **rain jacket**\n\n| Item | Count |\n| --- | --- |\n| Socks | 4 |");
    answer.run = Message::RunContext {};
    // One tool entry among thinking and status entries, all completed, so that the collapsed
    // header has a tool to name and several events to count.
    for (const auto& [kind, title] : std::vector<std::pair<TraceEntry::Kind, std::string>> {
             { TraceEntry::Kind::thinking, "Reading the board" }, { TraceEntry::Kind::tool, "Running search_cards" },
             { TraceEntry::Kind::status, "Found 3 cards" }, { TraceEntry::Kind::status, "Finalizing response\u2026" } }) {
        TraceEntry entry;
        entry.kind = kind;
        entry.title = title;
        entry.state = TraceEntry::State::completed;
        answer.run->trace.push_back(entry);
    }
    // No text at all: the bubble consists of its guidance alone.
    Message ask = makeMessage(Message::Role::assistant, "");
    ask.guidance = node::Guidance {};
    ask.guidance->prompt = "Which bag should they go in?";
    ask.guidance->optionSet = node::GuidanceOptionSet {};
    ask.guidance->optionSet->options = { node::GuidanceOption::make("carry", "Carry-on", std::nullopt, "Stays with you"),
        node::GuidanceOption::make("hold", "Hold luggage") };
    // The steer message is the one whose row the transcript is expected to mark.
    Message steer = makeMessage(Message::Role::user, "Carry-on");
    steer.kind = Message::Kind::steer;

    // Taller than the default window, because the pixel checks at the end need the first question
    // and the last message on screen together; a label scrolled out of view would have no dark
    // pixels.
    ChatPanelWindow shown({ question, answer, ask, steer }, 420, 1000);
    ASSERT_TRUE(shown.waitUntilShown());
    ChatMessageBubble* answerBubble = shown.transcript().bubble(answer.id);
    ASSERT_NE(answerBubble, nullptr);
    ASSERT_NE(answerBubble->timeline(), nullptr);
    EXPECT_TRUE(answerBubble->timeline()->isCollapsed()) << "a finished trace under an answer opens collapsed";
    // The header shortens "Running search_cards" to the tool's name, and its count takes in all
    // four entries, the thinking and status ones as well.
    EXPECT_EQ(answerBubble->timeline()->headerSummary(), "search_cards \u00B7 4 events") << "status lines stay in the tool's card";
    ChatMessageBubble* questionBubble = shown.transcript().bubble(question.id);
    ASSERT_NE(questionBubble->imageGrid(), nullptr);
    EXPECT_EQ(questionBubble->imageGrid()->thumbnails().size(), 1u) << "a path without an address is left out";
    EXPECT_TRUE(questionBubble->imageGrid()->thumbnails().front()->showsImage());
    EXPECT_EQ(questionBubble->userText()->get_text(), "Summarise the **packing** notes, please.") << "user text verbatim";
    EXPECT_EQ(shown.transcript().markedRow(), steer.id);
    // The two numbers are only there to be filled in; the return value says whether any text is
    // selected.
    int selectionStart = 0;
    int selectionEnd = 0;
    EXPECT_FALSE(questionBubble->userText()->get_selection_bounds(selectionStart, selectionEnd))
        << "the window's first focus passes the selectable user text by";
    // A short option title stays on one line.
    ASSERT_NE(shown.transcript().bubble(ask.id)->guidance(), nullptr);
    const Gtk::Label* holdTitle = nullptr;
    // Goes down from the option's row by first children only, until a label with this text turns
    // up or there are no more children. A title moved off that path would not be found, and the
    // assertion below would fail.
    for (Gtk::Widget* widget = shown.transcript().bubble(ask.id)->guidance()->optionSetView()->optionRow("hold"); widget && !holdTitle;) {
        if (const auto* label = dynamic_cast<Gtk::Label*>(widget); label && label->get_text() == "Hold luggage")
            holdTitle = label;
        widget = widget->get_first_child();
    }
    ASSERT_NE(holdTitle, nullptr);
    EXPECT_EQ(const_cast<Gtk::Label*>(holdTitle)->get_layout()->get_line_count(), 1);
    WidgetCapture::writePNG(*shown.panel, canvasArtifact("chat_panel.png"));

    // Labels drawn after the markdown answer (which ends in hidden markup) show their text.
    const auto pixels = testing::CapturedPixels::of(*shown.panel);
    // The capture is of the panel, so each label's bounds are computed relative to the panel
    // before its dark pixels are counted.
    const auto darkPixelsOf = [&](Gtk::Widget& label) {
        graphene_rect_t bounds;
        EXPECT_TRUE(gtk_widget_compute_bounds(label.gobj(), GTK_WIDGET(shown.panel->gobj()), &bounds));
        return pixels.darkIn({ bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height });
    };
    ASSERT_NE(shown.transcript().bubble(ask.id)->guidance(), nullptr);
    EXPECT_GT(darkPixelsOf(*shown.transcript().bubble(ask.id)->guidance()->promptLabel()), 100);
    // This text has only eight characters, so fewer dark pixels are asked of it than of the longer
    // ones.
    EXPECT_GT(darkPixelsOf(*shown.transcript().bubble(steer.id)->userText()), 50);
    EXPECT_GT(darkPixelsOf(*questionBubble->userText()), 100);
}

// A web image of a message comes through the core's HTTP client on the scheduler's worker;
// without a scheduler the thumbnail keeps its placeholder.
TEST(ChatPanelWidgets, AWebAttachmentsThumbnailIsFetched)
{
    // The route below refers to these bytes instead of copying them, so they are declared before
    // the server and outlive it.
    const std::string png = FileSystem::readFile(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Render" / "badge-pdf.png");
    tolvin::testing::LoopbackServer site([&](httplib::Server& routes) {
        routes.Get("/photo.png", [&](const httplib::Request&, httplib::Response& response) { response.set_content(png, "image/png"); });
    });
    // The worker comes before the scheduler that uses it, and both before the thumbnails, so a
    // thumbnail is gone before the scheduler it was given.
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    const Url address = *Url::parse(site.url("/photo.png"));
    // The two thumbnails share address and size and differ only in the scheduler, so any
    // difference in the result comes from that.
    ChatAttachmentThumbnail fetched(address, 112, nullptr, &scheduler);
    ChatAttachmentThumbnail unfetched(address, 112, nullptr);
    EXPECT_TRUE(runMainLoopUntil([&] { return fetched.showsImage(); }));
    // Checked only once the other thumbnail has its picture, so this one has had the same time on
    // the main loop to load.
    EXPECT_FALSE(unfetched.showsImage());
}

} // namespace
} // namespace tolvin::desktop
