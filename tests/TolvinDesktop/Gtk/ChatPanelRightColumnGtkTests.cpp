// The right column on a display: the composer under real key presses (Return sends,
// Shift+Return breaks the line, a held space reports one hold, Tab and Right take the
// ghost text, a sent bubble's text selectable by a double click), the composer's height
// growing to 160 and then scrolling, the header's buttons shown as the shell says, a
// dropped PNG written into the project's resources, the provider drop-down's place and
// its click catcher, the column's edge dragged within 320–600 and written once, and
// chat-card pictures at scales 1 and 2.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Shell/RightSidebarModel.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Render/Painters/ChatCardPainter.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "TolvinDesktop/Model/Chat/ChatTestSupport.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Shell/AppShellView.hpp"
#include "UI/Shell/RightSidebarView.hpp"
#include "UI/Views/Canvas/CardWrapper.hpp"
#include "UI/Views/Cards/ChatCardView.hpp"
#include "UI/Views/Chat/ChatMessageBubble.hpp"

#include "CanvasGtkSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>

namespace tolvin::desktop {
namespace {

using testing::canvasArtifact;
using testing::runMainLoopUntil;

// Keeps the main loop turning until a one-shot timeout of the given length has fired, so queued
// idles, layout and drawing get their turn. The result is that of the wait itself, so callers can
// assert on it.
bool settle(int milliseconds = 300)
{
    bool done = false;
    Glib::signal_timeout().connect_once([&done] { done = true; }, milliseconds);
    return runMainLoopUntil([&] { return done; });
}

// Blocks until the tool has exited and is true only for exit status 0. The main loop stands still
// meanwhile, so the injected events are handled only once a caller runs the loop again; that is
// why a wait follows each use. The shell splits the arguments, hence the quotes around window
// titles.
bool xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// Gives the widget's rectangle in the target's coordinates, or the null rectangle when GTK cannot
// relate the two, as when they share no ancestor.
Rect boundsIn(Gtk::Widget& widget, Gtk::Widget& target)
{
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(widget.gobj(), target.gobj(), &bounds))
        return Rect::null();
    return Rect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
}

// The canvas, chat, shell and right column models on the process's main loop, and the
// right column in a window of its own.
class RightColumnWindow {
public:
    // The members below are already built when this body runs. The chat gets its canvas before a
    // card is added and opened, and is then told of the active chat by hand, so the view is made
    // over models that already agree on the chat.
    explicit RightColumnWindow(std::string title)
        : title(std::move(title))
    {
        chat.setCanvasViewModel(&canvas);
        chatId = canvas.addChatCard(Point { 100, 100 }, false, false, false, false);
        canvas.openChat(chatId, false);
        chat.handleActiveChatDidChange(false);
        view = std::make_unique<RightSidebarView>(sidebar, scheduler, nullptr, nullptr, notifications);
        // The parameter hides the member of the same name and has been moved from, so the title
        // must be read through this.
        window.set_title(this->title);
        window.set_default_size(460, 700);
        window.set_child(*view);
        window.present();
    }
    // The view belongs to the unique_ptr, so it is taken out of the window before it is destroyed.
    // The chat then lets go of the canvas pointer while both models still exist.
    ~RightColumnWindow()
    {
        window.unset_child();
        window.hide();
        view.reset();
        chat.setCanvasViewModel(nullptr);
    }

    // A width above zero shows that the composer has been allocated and not merely created. The
    // extra settling time runs only when that first wait succeeds.
    bool waitUntilShown()
    {
        return runMainLoopUntil([&] { return view->chatPanel().model().showsChatLayout() && composer().get_width() > 0; }) && settle();
    }
    ChatInputTextView& composer() { return view->inputArea().composer(); }
    // Reads the board's card and not the chat model, so a message seen here has reached the
    // canvas. The copy stays unchanged while the loop runs; the card must exist and be a chat
    // card, since neither step is checked.
    std::vector<node::ChatMessage> messages() const { return canvas.card(chatId)->card.chat()->messages; }
    // Takes xdotool key names parted by spaces: "h i Return" is three presses, "shift+Return" one
    // chord, and "at" the @ sign. The window is found by its title, so each test gives its window
    // a title of its own.
    bool typeKeys(const std::string& keys)
    {
        composer().grab_focus();
        return xdotool("search --sync --name '" + title + "' windowfocus --sync key --clearmodifiers " + keys);
    }

    // Members are built in this order and destroyed in reverse, and later ones are handed earlier
    // ones: the canvas takes the notification center, the chat the agents, defaults and scheduler,
    // the sidebar nearly all of these. Moving one above something it uses would pass on an object
    // not yet built.
    std::string title;
    TemporaryDirectory project { "right-column-gtk" };
    testing::FakeWatchControl watch;
    NotificationCenter notifications { MainExecutor::instance() };
    CanvasViewModel canvas { project.path(), false,
        CanvasViewModelServices { .notificationCenter = &notifications,
            .folderWatchFactory = [this] { return std::make_unique<testing::FakeFolderWatch>(watch); } } };
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    Date wall = std::chrono::system_clock::now();
    TemporaryDirectory settings { "right-column-gtk-settings" };
    UserDefaults defaults { settings.path() / "settings.json" };
    std::shared_ptr<ClaudeAgentService> claude = std::make_shared<ClaudeAgentService>(
        std::make_shared<testing::FakeClaudeChecker>(wall), testing::makeFakeClaudeRunner(), std::make_shared<testing::FakeCatalog>(), nullptr);
    std::shared_ptr<CodexAgentService> codex = std::make_shared<CodexAgentService>(
        std::make_shared<testing::FakeCodexChecker>(wall), testing::makeFakeCodexRunner(), std::make_shared<testing::FakeCatalog>());
    ChatViewModel chat { codex, claude, defaults, ChatInputMode::claudeAgent, false, false,
        ChatViewModelServices { .scheduler = &scheduler, .notificationCenter = &notifications, .agentWorker = &worker } };
    CanvasWorkspaceBindings bindings;
    AppShellModel shell { canvas, notifications };
    RightSidebarModel sidebar { canvas, chat, shell, bindings, scheduler, nullptr };
    Uuid chatId;
    Gtk::Window window;
    std::unique_ptr<RightSidebarView> view;
};

// Image bytes offered as a drop would offer them.
class OfferedPNG final : public OfferedContent {
public:
    explicit OfferedPNG(std::string png) : m_png(std::move(png)) { }
    std::vector<std::string> mimeTypes() const override { return { "image/png", "image/bmp" }; }
    bool offersDecodedImage() const override { return true; }
    // Answers from an idle, after the call has returned, as a real asynchronous read would. Only
    // "image/png" yields bytes; the other offered type, "image/bmp", yields nothing. The callback
    // and bytes are copied into the idle, so it does not depend on this object.
    void readBytes(const std::string& mimeType, std::function<void(std::optional<std::string>)> done) override
    {
        ++reads;
        Glib::signal_idle().connect_once([done, bytes = mimeType == "image/png" ? std::optional(m_png) : std::nullopt] { done(bytes); });
    }
    // Answers at once, unlike readBytes, but adds to the same counter, so a caller that used both
    // ways would show two reads.
    void readDecodedImagePNG(std::function<void(std::optional<std::string>)> done) override
    {
        ++reads;
        done(m_png);
    }
    int reads = 0;

private:
    std::string m_png;
};

// Encodes an image of 4 by 3 pixels at one pixel per point, so that the drop carries real PNG
// data.
std::string tinyPNG()
{
    const auto image = ScreenImage::create(4, 3, Size { 4, 3 });
    return *image->pngData();
}

} // namespace

TEST(ChatPanelComposerWidgets, RealKeysSendBreakHoldAndComplete)
{
    RightColumnWindow column("chat-composer-keys");
    ASSERT_TRUE(column.waitUntilShown());
    int holds = 0;
    // Counts from the start of the test, so the single hold expected further down also shows that
    // the typing, sending and line break before it posted none.
    const auto token = column.notifications.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) { ++holds; });

    ASSERT_TRUE(column.typeKeys("h i Return"));
    // The emptiness check guards front(), as the card has no messages until the send arrives.
    ASSERT_TRUE(runMainLoopUntil([&] {
        const auto messages = column.messages();
        return !messages.empty() && messages.front().text == "hi";
    })) << "Return sends the draft";
    EXPECT_TRUE(runMainLoopUntil([&] { return column.chat.draft().empty(); }));
    // The turn must be over before the messages are counted below; an answer arriving later would
    // change the count and look like a second send.
    ASSERT_TRUE(runMainLoopUntil([&] { return !column.chat.isSending(); })) << "the fake agent answers";
    ASSERT_TRUE(settle(200));

    // The sent text stays out of the focus chain but a double click selects a word of it.
    ChatMessageBubble* sentBubble = column.view->chatPanel().transcript().bubble(column.messages().front().id);
    ASSERT_TRUE(sentBubble && sentBubble->userText());
    Gtk::Label& sentText = *sentBubble->userText();
    EXPECT_FALSE(sentText.get_focusable());
    const Rect sentBounds = boundsIn(sentText, column.window);
    // The pointer position is relative to the window that the search found (%1), which is why the
    // label's bounds were taken in the window's coordinates.
    ASSERT_TRUE(xdotool("search --sync --name 'chat-composer-keys' windowfocus --sync mousemove --window %1 " + std::to_string(int(sentBounds.midX()))
        + " " + std::to_string(int(sentBounds.midY())) + " click --repeat 2 1"));
    int selectionStart = 0;
    int selectionEnd = 0;
    // GTK returns true here only for a selection that is not empty, so a mere caret in the label
    // would not pass.
    EXPECT_TRUE(runMainLoopUntil([&] { return sentText.get_selection_bounds(selectionStart, selectionEnd); }));
    EXPECT_TRUE(sentText.has_focus());

    // The count is taken before typing and compared afterwards, which shows that neither
    // Shift+Return nor the letters sent anything.
    const size_t sent = column.messages().size();
    ASSERT_TRUE(column.typeKeys("a shift+Return b"));
    ASSERT_TRUE(runMainLoopUntil([&] { return column.composer().text() == "a\nb"; })) << column.composer().text();
    EXPECT_EQ(column.messages().size(), sent);
    EXPECT_EQ(column.chat.draft(), "a\nb") << "Shift+Return breaks the line and sends nothing";

    // A held space: the first press types, the repeats are swallowed, one hold.
    column.chat.setDraft("");
    // The draft set on the model reaches the composer by way of the loop. Typing before it is
    // empty would mix the new keys with the old text.
    ASSERT_TRUE(runMainLoopUntil([&] { return column.composer().text().empty(); }));
    column.composer().grab_focus();
    // The X server repeats a key held past its delay (660 ms by default).
    ASSERT_TRUE(xdotool("search --sync --name 'chat-composer-keys' windowfocus --sync keydown space sleep 1.3 keyup space"));
    ASSERT_TRUE(settle(400));
    EXPECT_EQ(holds, 1);
    // Exactly one space: the first press typed it and the repeats added nothing.
    EXPECT_EQ(column.chat.draft(), " ");
    EXPECT_FALSE(column.composer().isSpaceHoldActive());

    // Tab takes the ghost completion.
    column.chat.setDraft("");
    ASSERT_TRUE(runMainLoopUntil([&] { return column.composer().text().empty(); }));
    // Only the exact text "@sc" has a completion, so the ghost appears with the third key and not
    // before. Taking it gives "@sc" + "out" = "@scout", which can't come from the typed keys
    // alone.
    column.composer().ghostCompletionSuffixProvider = [](const std::string& text) { return text == "@sc" ? std::string("out") : std::string(); };
    ASSERT_TRUE(column.typeKeys("at s c"));
    ASSERT_TRUE(runMainLoopUntil([&] { return column.composer().ghostCompletionSuffix() == "out"; })) << column.composer().text();
    ASSERT_TRUE(column.typeKeys("Tab"));
    EXPECT_TRUE(runMainLoopUntil([&] { return column.chat.draft() == "@scout"; })) << column.chat.draft();
    EXPECT_TRUE(column.composer().has_focus()) << "Tab took the completion instead of moving the focus";
    // The same completion once more, this time taken with Right. The provider set above is still
    // in place, and typing leaves the caret at the end of the text.
    column.chat.setDraft("");
    ASSERT_TRUE(runMainLoopUntil([&] { return column.composer().text().empty(); }));
    ASSERT_TRUE(column.typeKeys("at s c"));
    ASSERT_TRUE(runMainLoopUntil([&] { return column.composer().ghostCompletionSuffix() == "out"; })) << column.composer().text();
    ASSERT_TRUE(column.typeKeys("Right"));
    EXPECT_TRUE(runMainLoopUntil([&] { return column.chat.draft() == "@scout"; })) << column.chat.draft();
}

TEST(ChatPanelComposerWidgets, TheHeaderShowsItsButtonsAsTheShellSays)
{
    RightColumnWindow column("right-column-header");
    ASSERT_TRUE(column.waitUntilShown());
    RightSidebarView& view = *column.view;
    // Reads the three buttons in a fixed order: add to canvas, delete, new agent. It looks at each
    // widget's own visible flag, which does not depend on whether its parents are shown.
    const auto shown = [&] {
        return std::array { view.addToCanvasButton().get_visible(), view.deleteButton().get_visible(), view.newAgentButton().get_visible() };
    };
    // Checked without a wait, as this is the state the column starts in: the chat is active but
    // the shell has not been told that the column is open.
    EXPECT_EQ(shown(), (std::array { false, false, false })) << "a closed column with an active chat";
    column.shell.isRightSidebarOpen = true;
    EXPECT_TRUE(runMainLoopUntil([&] { return shown() == std::array { true, true, true }; }));
    // Clearing the active card hides the two buttons that act on a chat, while the new agent
    // button depends only on the open column.
    column.canvas.activeChatCardId = std::nullopt;
    EXPECT_TRUE(runMainLoopUntil([&] { return shown() == std::array { false, false, true }; })) << "no chat to place or delete";
}

TEST(ChatPanelComposerWidgets, TheComposerGrowsTo160AndThenScrolls)
{
    RightColumnWindow column("chat-composer-height");
    ASSERT_TRUE(column.waitUntilShown());
    ChatInputAreaModel& area = column.view->inputAreaModel();
    // An empty composer is one line of 24, both as measured in the model and as allocated to the
    // scroller. The end of the test comes back to this height.
    EXPECT_EQ(area.measuredInputTextHeight.get(), 24);
    EXPECT_EQ(column.view->inputArea().composerScroller().get_height(), 24);

    std::string text = "one";
    for (int line = 2; line <= 14; ++line)
        text += "\nline " + std::to_string(line);
    column.chat.setDraft(text);
    // The measured height is that of the whole text and is not capped, so it goes above 160; only
    // the scroller's own height below stops at 160.
    ASSERT_TRUE(runMainLoopUntil([&] { return area.measuredInputTextHeight.get() > 160; })) << area.measuredInputTextHeight.get();
    ASSERT_TRUE(settle());
    Gtk::ScrolledWindow& scroller = column.view->inputArea().composerScroller();
    EXPECT_EQ(scroller.get_height(), 160);
    EXPECT_EQ(scroller.property_vscrollbar_policy().get_value(), Gtk::PolicyType::AUTOMATIC);
    // The adjustment's upper value is the height of the content. Being above the 160 that is shown
    // means there is something to scroll.
    EXPECT_GT(scroller.get_vadjustment()->get_upper(), 160);

    column.chat.setDraft("short");
    // A loose bound is enough to see that the shorter text has been measured; the exact height is
    // checked on the scroller after it settles.
    ASSERT_TRUE(runMainLoopUntil([&] { return area.measuredInputTextHeight.get() < 40; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(scroller.get_height(), 24);
    // The offset must return to the top, or the one remaining line could stay scrolled out of
    // sight.
    EXPECT_EQ(scroller.get_vadjustment()->get_value(), 0);
}

TEST(ChatPanelComposerWidgets, ADroppedPNGLandsInTheProjectsResources)
{
    RightColumnWindow column("chat-composer-drop");
    ASSERT_TRUE(column.waitUntilShown());
    const auto offered = std::make_shared<OfferedPNG>(tinyPNG());
    bool handled = false;
    column.view->inputArea().dropContent(offered, [&](bool result) { handled = result; });
    // The bytes arrive from an idle, so the drop is finished only some time after dropContent has
    // returned. The draft's list of paths is what shows that it was taken.
    ASSERT_TRUE(runMainLoopUntil([&] { return !column.chat.draftImagePaths().empty(); }));
    EXPECT_TRUE(handled);
    EXPECT_EQ(offered->reads, 1) << "one representation read, the decoded image not";
    ASSERT_EQ(column.chat.draftImagePaths().size(), 1u);
    const std::filesystem::path file = column.chat.draftImagePaths()[0];
    EXPECT_EQ(file.parent_path(), column.project.path() / "resources");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const std::string name = file.filename().string();
    // The length is 14 for "dropped-image-", 8 for the identifier and 4 for ".png", 26 together.
    EXPECT_TRUE(name.size() == 26 && name.starts_with("dropped-image-") && name.ends_with(".png")) << name;
    // Position 14 is the first character after the prefix; the eight from there must be digits or
    // capital A to F.
    EXPECT_TRUE(std::ranges::all_of(name.substr(14, 8), [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); })) << name;
    // The chip strip shows it.
    EXPECT_TRUE(runMainLoopUntil([&] { return column.view->inputArea().get_first_child()->get_next_sibling()->get_visible(); }));
}

TEST(ChatPanelComposerWidgets, TheProviderDropDownOpensInPlaceAndTheCatcherClosesIt)
{
    RightColumnWindow column("chat-provider-dropdown");
    ASSERT_TRUE(column.waitUntilShown());
    column.view->inputArea().trigger(InputSelectionPopover::provider).activate();
    ASSERT_TRUE(runMainLoopUntil([&] { return column.view->selectionLayer().dropdown().get_width() > 0; }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(column.bindings.isChatInputModeMenuOpen.get());
    ChatPanelView& panel = column.view->chatPanel();
    const Rect dropdown = boundsIn(column.view->selectionLayer().dropdown(), panel);
    EXPECT_EQ(dropdown.width(), 240);
    // The place is measured as gaps from the panel's right and bottom edges, so it holds for any
    // panel size. In a panel 460 wide the drop-down would reach from 71 to 311, leaving 149 at the
    // right.
    EXPECT_EQ(panel.get_width() - dropdown.maxX(), 149);
    EXPECT_EQ(panel.get_height() - dropdown.maxY(), 58);
    WidgetCapture::writePNG(column.window, canvasArtifact("chat_provider_dropdown.png"));

    // A click on the catcher (here over the transcript) only closes the drop-down.
    const Rect catcher = boundsIn(column.view->selectionLayer().clickCatcher(), column.window);
    ASSERT_FALSE(catcher.isNull());
    // The click goes 30 right of and 40 below the catcher's top left corner, a point away from the
    // drop-down, which sits near the bottom.
    ASSERT_TRUE(xdotool("search --sync --name 'chat-provider-dropdown' windowfocus --sync mousemove --window %1 " + std::to_string(int(catcher.minX() + 30))
        + " " + std::to_string(int(catcher.minY() + 40)) + " click 1"));
    EXPECT_TRUE(runMainLoopUntil([&] { return !column.view->inputAreaModel().isSelectionPopoverPresented(); }));
    EXPECT_FALSE(column.bindings.isChatInputModeMenuOpen.get());
    // The model closes first and the layer is hidden after it, so the widget gets a wait of its
    // own.
    EXPECT_TRUE(runMainLoopUntil([&] { return !column.view->selectionLayer().get_visible(); }));
}

TEST(ChatPanelComposerWidgets, EveryDropDownShowsItsRowTitlesInFull)
{
    RightColumnWindow column("chat-dropdown-titles");
    ASSERT_TRUE(column.waitUntilShown());
    for (const auto popover : { InputSelectionPopover::provider, InputSelectionPopover::reasoning }) {
        column.view->inputArea().trigger(popover).activate();
        ASSERT_TRUE(runMainLoopUntil([&] { return column.view->selectionLayer().dropdown().get_width() > 0; }));
        ASSERT_TRUE(settle());
        std::vector<std::string> titles;
        // Walks the drop-down's children in display order; those that are not buttons are no rows
        // and are passed over.
        for (auto* row = column.view->selectionLayer().dropdown().get_first_child(); row; row = row->get_next_sibling()) {
            auto* button = dynamic_cast<Gtk::Button*>(row);
            if (!button)
                continue;
            // Row: a box of texts (title, subtitle) and the selected row's check.
            auto* texts = button->get_child()->get_first_child();
            for (auto* child = texts->get_first_child(); child; child = child->get_next_sibling()) {
                auto* label = dynamic_cast<Gtk::Label*>(child);
                ASSERT_NE(label, nullptr);
                // A label without text is skipped, since it has nothing to cut off or to fill the
                // row with.
                if (label->get_text().empty())
                    continue;
                EXPECT_FALSE(label->get_layout()->is_ellipsized()) << label->get_text();
                // One pixel of slack allows for rounding in the layout.
                EXPECT_GE(label->get_width(), texts->get_width() - 1) << label->get_text() << " fills its row";
            }
            // The title is the first label of a row. The titles are collected in order and
            // compared one by one with the model's rows below, so a swapped row fails as well as a
            // missing one.
            titles.push_back(dynamic_cast<Gtk::Label*>(texts->get_first_child())->get_text());
        }
        const auto rows = column.view->inputAreaModel().dropdownRows(popover);
        ASSERT_EQ(titles.size(), rows.size());
        for (size_t index = 0; index < rows.size(); ++index)
            EXPECT_EQ(titles[index], rows[index].title);
        if (popover == InputSelectionPopover::provider) {
            EXPECT_NE(std::find(titles.begin(), titles.end(), "Claude Code"), titles.end());
            EXPECT_NE(std::find(titles.begin(), titles.end(), "Codex"), titles.end());
        }
        WidgetCapture::writePNG(column.window, canvasArtifact(popover == InputSelectionPopover::provider ? "chat_provider_titles.png" : "chat_effort_titles.png"));
        // Closes through the model and waits until the layer is hidden, so the next round begins
        // with no drop-down showing.
        column.view->inputAreaModel().closeInputSelectionPopover();
        ASSERT_TRUE(runMainLoopUntil([&] { return !column.view->selectionLayer().get_visible(); }));
    }
}

TEST(ChatPanelComposerWidgets, TheColumnEdgeStaysWithinItsBoundsAndIsWrittenOnce)
{
    // Built without RightColumnWindow, because the draggable edge belongs to the shell view and
    // that helper shows the column alone. A plain label is content enough, as only the width
    // matters here.
    TemporaryDirectory project("right-column-edge");
    testing::FakeWatchControl watch;
    NotificationCenter notifications { MainExecutor::instance() };
    CanvasViewModel canvas { project.path(), false,
        CanvasViewModelServices { .notificationCenter = &notifications,
            .folderWatchFactory = [&] { return std::make_unique<testing::FakeFolderWatch>(watch); } } };
    AppShellModel shell(canvas, notifications);
    shell.appear();
    shell.isRightSidebarOpen = true;
    AppShellView view(shell);
    Gtk::Label content("chat");
    view.setRightSidebarContent(&content);
    Gtk::Window window;
    window.set_title("right-column-edge");
    window.set_default_size(1400, 800);
    window.set_child(view);
    window.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return view.rightSidebarHost().get_width() > 0; }));
    ASSERT_TRUE(settle());
    const double stored = canvas.chatSidebarWidth();
    int writes = 0;
    double seen = stored;
    // The width is read from an idle, once the signal has finished, and counts only if it differs
    // from the last one seen. Changes to other values of the canvas therefore add nothing, and
    // writes made before the idle runs count as one.
    const auto watchWrites = canvas.objectWillChange.connect([&] {
        Glib::signal_idle().connect_once([&] {
            if (canvas.chatSidebarWidth() != seen) {
                seen = canvas.chatSidebarWidth();
                ++writes;
            }
        });
    });

    // Finds the edge anew on each call, since the drag before has moved it. The pointer goes in
    // four steps with short sleeps, as a hand would: for -500 the offsets are -125, -250, -375 and
    // -500.
    const auto drag = [&](int dx) {
        const Rect edge = boundsIn(view.rightSidebarEdge(), window);
        const int x = int(edge.midX());
        const int y = int(edge.midY());
        std::string moves;
        for (int step = 1; step <= 4; ++step)
            moves += " mousemove --window %1 " + std::to_string(x + dx * step / 4) + " " + std::to_string(y) + " sleep 0.05";
        return xdotool("search --sync --name 'right-column-edge' windowfocus --sync mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y)
            + " mousedown 1" + moves + " mouseup 1");
    };
    // The column is at the right, so moving its edge left widens it. A move of 500 asks for more
    // than the upper bound allows, and the width stops at 600.
    ASSERT_TRUE(drag(-500));
    ASSERT_TRUE(runMainLoopUntil([&] { return view.rightSidebarHost().get_width() == 600; })) << view.rightSidebarHost().get_width();
    // While dragging, the shell holds the width as pending. Only when nothing is pending has the
    // board been given the value, so the checks on the canvas wait for this.
    ASSERT_TRUE(runMainLoopUntil([&] { return !shell.hasPendingRightColumnWidth(); }));
    ASSERT_TRUE(settle(100));
    EXPECT_EQ(canvas.chatSidebarWidth(), 600);
    EXPECT_EQ(writes, 1) << "the drag's widths reach the board once, when it rests";

    // From 600, a move of 600 to the right would leave no width at all, and the lower bound holds
    // it at 320.
    ASSERT_TRUE(drag(600));
    ASSERT_TRUE(runMainLoopUntil([&] { return view.rightSidebarHost().get_width() == 320; })) << view.rightSidebarHost().get_width();
    ASSERT_TRUE(runMainLoopUntil([&] { return !shell.hasPendingRightColumnWidth(); }));
    ASSERT_TRUE(settle(100));
    EXPECT_EQ(canvas.chatSidebarWidth(), 320);
    EXPECT_EQ(writes, 2);
    window.unset_child();
    // The label is declared after the view and so is destroyed before it; the view must let go of
    // it first.
    view.setRightSidebarContent(nullptr);
}

TEST(ChatPanelChatCardWidgets, TheCanvasGivesAChatCardItsLiveViewWithTheRunningTurn)
{
    CardCreationParameters parameters;
    const CardData card = CardData::create(CardKind::chat, "Research agent", parameters);
    std::vector<Uuid> asked;
    CardBodyInputs inputs { .card = card, .cardId = card.id };
    // Records each chat asked about and answers that no turn is running, so the test sees the
    // requests without needing a chat model.
    inputs.chatLivePreview = [&](const Uuid& chatId) {
        asked.push_back(chatId);
        return std::optional<ChatCardLivePreview>();
    };
    const auto body = makeDefaultCardBody(CardBodyKind::chat, inputs);
    ASSERT_TRUE(body);
    EXPECT_NE(dynamic_cast<ChatCardView*>(&body->widget()), nullptr) << "a chat card's body is its live chat view";
    body->update(inputs);
    // One request comes from making the body and one from update(), both with the card's own id.
    EXPECT_EQ(asked, (std::vector<Uuid> { card.id, card.id })) << "made and refreshed with its chat's live turn";
}

TEST(ChatPanelChatCardWidgets, SnapshotsAreScaledPixelsAndMatchTheLiveCard)
{
    CardCreationParameters parameters;
    CardData card = CardData::create(CardKind::chat, "Research agent", parameters);
    // The conversation is changed in a copy and put back with setChat.
    auto conversation = *card.chat();
    node::ChatMessage question;
    question.role = node::ChatMessage::Role::user;
    question.text = "What changed?";
    node::ChatMessage answer;
    answer.role = node::ChatMessage::Role::assistant;
    answer.text = "## Summary\n\nThree files changed:\n\n- `ChatCardPainter`\n- the **snapshot** renderer\n- tests";
    conversation.messages = { question, answer };
    card.setChat(conversation);

    // The half point in the width shows the rounding: 360.5 gives 361 pixels at scale 1 and 721 at
    // scale 2, while 240 gives 240 and 480.
    const Size size { 360.5, 240 };
    for (const double scale : { 1.0, 2.0 }) {
        const auto image = ChatCardSnapshotRenderer::renderSnapshotImage(card, size, scale, std::nullopt);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), int(std::ceil(scale * size.width))) << scale;
        EXPECT_EQ(image->pixelHeight(), int(std::ceil(scale * size.height))) << scale;
        ASSERT_TRUE(image->writePng(canvasArtifact("chat_card@" + std::to_string(int(scale)) + "x.png").string()));
    }
    // A size that is not finite has no pixel count, so no image is made.
    EXPECT_FALSE(ChatCardSnapshotRenderer::renderSnapshotImage(card, Size { std::numeric_limits<double>::infinity(), 10 }, 1, std::nullopt));
    const auto wide = SnapshotBitmap::create(720, 400);
    const auto wider = SnapshotBitmap::create(721, 400);
    // One pixel of difference, 720 against 721, is enough for the second bitmap to be left out and
    // the first returned.
    EXPECT_EQ(ChatCardSnapshotRenderer::composite(wide, wider), wide) << "a header of another size is dropped";

    // The live card draws the same pixels as the snapshot.
    ChatCardView live(card);
    Gtk::Window window;
    window.set_decorated(false);
    window.set_child(live);
    live.set_size_request(360, 240);
    window.present();
    // The exact size matters: the probes below run over 360 by 240 and index both images with the
    // same coordinates.
    ASSERT_TRUE(runMainLoopUntil([&] { return live.get_width() == 360 && live.get_height() == 240; }));
    ASSERT_TRUE(settle(200));
    const auto texture = WidgetCapture::texture(live);
    WidgetCapture::writePNG(live, canvasArtifact("chat_card_live.png"));
    const auto snapshot = ChatCardSnapshotRenderer::renderSnapshotImage(card, Size { 360, 240 }, 1, std::nullopt);
    ASSERT_TRUE(snapshot);
    // Four bytes per pixel with rows packed tightly, which is the stride passed to the download
    // below.
    std::vector<unsigned char> pixels(size_t(texture->get_width()) * texture->get_height() * 4);
    gdk_texture_download(texture->gobj(), pixels.data(), size_t(texture->get_width()) * 4);
    // Finishes pending drawing before the bitmap's memory is read directly.
    snapshot->flush();
    int differing = 0;
    // Every seventh pixel each way: 35 rows (0 to 238) by 52 columns (0 to 357), 1820 probes.
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 360; x += 7) {
            const unsigned char* a = &pixels[(size_t(y) * texture->get_width() + x) * 4];
            // The snapshot's rows may be padded, so its own stride is used here, not the width
            // times four.
            const unsigned char* b = snapshot->pixels() + size_t(y) * snapshot->stride() + size_t(x) * 4;
            // A probe differs when one of its first three channels is off by more than 8; the
            // fourth is not compared. This leaves room for small differences in smoothing.
            if (std::abs(int(a[0]) - int(b[0])) > 8 || std::abs(int(a[1]) - int(b[1])) > 8 || std::abs(int(a[2]) - int(b[2])) > 8)
                ++differing;
        }
    // Under 90 of 1820 probes is less than five percent.
    EXPECT_LT(differing, 90) << "of about 1800 probes";
    window.unset_child();
}

} // namespace tolvin::desktop
