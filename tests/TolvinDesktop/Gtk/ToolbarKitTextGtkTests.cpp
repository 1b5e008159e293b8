// The note and title editors, the in-place title field, key handlers and the focused
// text input on a display.
#include "ToolbarKitGtkSupport.hpp"

#include "Model/Components/RichTextStyle.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "UI/Kit/TextInputFocus.hpp"
#include "UI/Kit/TolvinKeyPress.hpp"
#include "UI/Kit/WidgetNames.hpp"
#include "UI/Views/Components/InlineTitleTextField.hpp"
#include "UI/Views/Components/NoteField.hpp"

#include "Platform/MainExecutor.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {
namespace {

// A note or title field in a column of `width`, recording what it writes and reports.
struct FieldRecord {
    // Texts handed to onTextChange, in order. An empty list is itself a result: it shows that
    // nothing was written back to the caller.
    std::vector<std::string> writes;
    // Focus changes and the autofocus report share one list, so a test can check their order as
    // well as their presence.
    std::vector<std::string> events;
};

// The callbacks hold `record` by reference, so it must outlive the field and every configuration
// later given to update(). The tests declare the record before the field for this reason.
TextFieldConfiguration fieldConfiguration(const std::string& text, FieldRecord& record, bool isSelected = true)
{
    return {
        .text = text,
        .onTextChange = [&record](const std::string& written) { record.writes.push_back(written); },
        .isSelected = isSelected,
        .onFocusChange = [&record](bool hasFocus) { record.events.push_back(hasFocus ? "focus:true" : "focus:false"); },
        .onCommit = {},
        .availableWidth = std::nullopt,
        .forceResignFocus = false,
        .shouldAutoFocus = false,
        .onAutoFocus = [&record] { record.events.push_back("autofocus"); },
    };
}

// A column of a fixed width holding `field`.
struct Column {
    // The field is only appended here, not created, so it is declared before its column and
    // outlives it.
    explicit Column(Gtk::Widget& field, int width)
    {
        // Only the width is requested. The -1 leaves the height to the field, which is what the
        // height tests measure.
        box.set_size_request(width, -1);
        box.append(field);
    }
    Gtk::Box box { Gtk::Orientation::VERTICAL, 0 };
};

// The cases cover three sources of extra lines: explicit breaks, wrapping at the column's width,
// and a break at the very end, where the last line is empty but still needs room.
TEST(ToolbarKitWidgets, ANoteFieldIsAsTallAsItsMeasuredHeight)
{
    const struct {
        std::string text;
        int width;
    } cases[] = {
        { "First line\nSecond line\nThird line", 240 },
        { "A note long enough to wrap onto a second and a third line in this column, and then some more words", 220 },
        { "Ends with a line break\n", 240 },
    };
    for (const auto& testCase : cases) {
        FieldRecord record;
        NoteField note(fieldConfiguration(testCase.text, record, false));
        Column column(note, testCase.width);
        WidgetWindow window(column.box);
        ASSERT_TRUE(window.waitUntilShown(note));
        // The expected height comes from the text style alone, given the same text and width as
        // the column, so it does not depend on the widget under test.
        const double measured = RichTextStyle::note().measuredHeight(testCase.text, testCase.width);
        // Keeps the comparison below from passing on a trivial value, such as both sides being
        // zero.
        EXPECT_GT(measured, 40) << testCase.text;
        // The height settles over turns of the main loop, so it is waited for. A widget's height
        // is a whole number, so the measured value is cut down to match: 57.6 would be awaited as
        // 57.
        ASSERT_TRUE(runMainLoopUntil([&] { return note.get_height() == int(measured); }))
            << testCase.text << ": " << note.get_height() << " against " << measured;
        EXPECT_EQ(note.container().textLayoutHeight(), int(measured)) << "the text view's own layout";
        // The field reports the height as a double, so here it is compared without truncation.
        EXPECT_EQ(note.textHeight(), measured);
        EXPECT_TRUE(record.writes.empty()) << "showing the caller's text writes nothing back";
        // Picks the first case by address. This works because the loop variable is a reference
        // into the array; a copy would never compare equal.
        if (&testCase == &cases[0])
            WidgetCapture::writePNG(column.box, canvasArtifact("note-field-three-lines.png"));
    }
}

// Follows one line growing to two: an edit that leaves the height alone must publish nothing new,
// and one that adds a line must publish exactly once.
TEST(ToolbarKitWidgets, EditsAreWrittenAndHeightsPublishedOnlyWhenTheyMove)
{
    FieldRecord record;
    std::vector<double> heights;
    NoteField note(fieldConfiguration("One", record));
    // The init-capture is evaluated before the assignment, so `published` holds the handler the
    // field had installed. The replacement records the height and then passes it on, so the
    // field's own handling still runs.
    note.container().heightChanged = [&, published = note.container().heightChanged](double height) {
        heights.push_back(height);
        published(height);
    };
    Column column(note, 300);
    WidgetWindow window(column.box);
    ASSERT_TRUE(window.waitUntilShown(note));
    note.textView().grab_focus();
    const double oneLine = RichTextStyle::note().measuredHeight("One", 300);
    // The first layout has to settle before any edit, or a late publication from it could be
    // counted against the edits.
    ASSERT_TRUE(runMainLoopUntil([&] { return note.get_height() == int(oneLine); }));

    const auto buffer = note.textView().get_buffer();
    buffer->place_cursor(buffer->end());
    // The interactive insert goes in as a user's edit would, at the cursor, which is why the
    // cursor is first put at the end.
    buffer->insert_interactive_at_cursor(" two", true);
    ASSERT_TRUE(window.waitForFrame());
    EXPECT_EQ(record.writes.back(), "One two");
    // An empty list is accepted too, since the one-line height may have been published before the
    // recording handler was installed.
    EXPECT_TRUE(heights.empty() || heights.back() == oneLine) << "the same height is not published again";
    // Taken after the edit that kept the height, so the check below demands exactly one more
    // publication for the added line.
    const size_t publishedBefore = heights.size();

    buffer->insert_interactive_at_cursor("\nthree", true);
    const double twoLines = RichTextStyle::note().measuredHeight("One two\nthree", 300);
    ASSERT_TRUE(runMainLoopUntil([&] { return note.get_height() == int(twoLines); }));
    EXPECT_EQ(record.writes.back(), "One two\nthree");
    EXPECT_EQ(heights.size(), publishedBefore + 1);
    EXPECT_EQ(heights.back(), twoLines);
}

TEST(ToolbarKitWidgets, CtrlBAndCtrlIToggleRunsAndTheCallerTextResetsThem)
{
    FieldRecord record;
    NoteField note(fieldConfiguration("plain bold", record));
    Column column(note, 300);
    WidgetWindow window(column.box);
    ASSERT_TRUE(window.waitUntilShown(note));
    RichNSTextView& view = note.textView();
    EXPECT_EQ(view.get_name().raw(), WidgetNames::richTextView);
    view.grab_focus();
    const auto buffer = view.get_buffer();

    // Bold on "bold", then on all: the bold run loses it, the plain run gains it.
    buffer->select_range(buffer->get_iter_at_offset(6), buffer->get_iter_at_offset(10));
    // In "plain bold" the word "bold" takes offsets 6 to 9, and the end of the range, 10, is
    // exclusive.
    EXPECT_TRUE(pressKey(view, GDK_KEY_b, Gdk::ModifierType::CONTROL_MASK));
    EXPECT_TRUE(view.isBold(6));
    EXPECT_FALSE(view.isBold(0));
    buffer->select_range(buffer->begin(), buffer->end());
    // With Shift held the key value is the capital B, so the shortcut has to accept both letter
    // cases and the extra modifier.
    EXPECT_TRUE(pressKey(view, GDK_KEY_B, Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK));
    EXPECT_TRUE(view.isBold(0));
    EXPECT_FALSE(view.isBold(6));
    EXPECT_TRUE(pressKey(view, GDK_KEY_i, Gdk::ModifierType::CONTROL_MASK));
    EXPECT_TRUE(view.isItalic(3));
    EXPECT_EQ(record.writes, std::vector<std::string> {}) << "styles never reach the text";

    // With nothing selected only the typing attributes change.
    buffer->place_cursor(buffer->end());
    // Read rather than assumed: the test only requires that the shortcut flips whatever typing
    // style the cursor picked up at the end of the text.
    const bool boldBefore = view.typingBold();
    EXPECT_TRUE(pressKey(view, GDK_KEY_b, Gdk::ModifierType::CONTROL_MASK));
    EXPECT_NE(view.typingBold(), boldBefore);
    buffer->insert_interactive_at_cursor("!", true);
    // The old text fills offsets 0 to 9, so the typed "!" lands at 10 and must carry the typing
    // style.
    EXPECT_EQ(view.isBold(10), view.typingBold());
    EXPECT_FALSE(view.isBold(6)) << "the existing text keeps its font";

    // Ctrl+Return inserts a line break; a key without Ctrl goes to the text view.
    EXPECT_TRUE(pressKey(view, GDK_KEY_Return, Gdk::ModifierType::CONTROL_MASK));
    EXPECT_EQ(record.writes.back(), "plain bold!\n");
    EXPECT_FALSE(pressKey(view, GDK_KEY_b));

    // The same text from the caller keeps the runs; another text resets them.
    note.update(fieldConfiguration("plain bold!\n", record));
    EXPECT_TRUE(view.isItalic(3));
    note.update(fieldConfiguration("new text", record));
    EXPECT_FALSE(view.isItalic(3));
    EXPECT_FALSE(view.isBold(0));
}

// Unlike the test above, which hands keys straight to the view, this one sends the shortcut to the
// window found by its title, so it also covers the route from window to focused view.
TEST(ToolbarKitWidgets, CtrlBFromTheKeyboardBoldsTheSelection)
{
    FieldRecord record;
    NoteField note(fieldConfiguration("keyboard", record));
    Column column(note, 300);
    WidgetWindow window(column.box);
    // The process id keeps the title distinct from that of another test process on the same
    // display, so the keys reach this window.
    const std::string title = "toolbar-kit-keys-" + std::to_string(::getpid());
    window.window().set_title(title);
    ASSERT_TRUE(window.waitUntilShown(note));
    RichNSTextView& view = note.textView();
    view.grab_focus();
    view.get_buffer()->select_range(view.get_buffer()->begin(), view.get_buffer()->end());
    ASSERT_TRUE(window.waitForFrame());
    ASSERT_TRUE(typeKeys(title, "ctrl+b"));
    // The key arrives through the main loop some time after it is sent, so its effect is waited
    // for.
    ASSERT_TRUE(runMainLoopUntil([&] { return view.isBold(0); }));
    // Offset 7 is the last letter of "keyboard", so together with offset 0 both ends of the
    // selection are checked.
    EXPECT_TRUE(view.isBold(7));
}

TEST(ToolbarKitWidgets, FocusFollowsSelectionAndTheTitleFocusesItselfWithItsPlaceholder)
{
    FieldRecord record;
    TextFieldConfiguration titleConfiguration = fieldConfiguration("", record);
    titleConfiguration.shouldAutoFocus = true;
    TitleField title(titleConfiguration);
    Column column(title, 300);
    WidgetWindow window(column.box);
    ASSERT_TRUE(window.waitUntilShown(title));
    EXPECT_GE(title.get_height(), 29);
    EXPECT_TRUE(title.isPlaceholderShown());
    WidgetCapture::writePNG(column.box, canvasArtifact("title-field-placeholder.png"));

    ASSERT_TRUE(runMainLoopUntil([&] { return title.textView().is_focus(); }));
    // Waiting for "autofocus" as the last event, then finding "focus:true" first, fixes the order:
    // the focus change is reported before the autofocus.
    ASSERT_TRUE(runMainLoopUntil([&] { return !record.events.empty() && record.events.back() == "autofocus"; }));
    EXPECT_EQ(record.events.front(), "focus:true");

    title.textView().get_buffer()->insert_interactive_at_cursor(" ", true);
    EXPECT_FALSE(title.isPlaceholderShown()) << "a space removes the placeholder";
    EXPECT_EQ(record.writes.back(), " ");

    // Deselecting collapses the selection to the start and gives up the keyboard.
    TextFieldConfiguration deselected = fieldConfiguration(" ", record, false);
    // No main loop turn follows before the checks, so update() must give up focus and move the
    // cursor before it returns.
    title.update(deselected);
    EXPECT_FALSE(title.textView().is_focus());
    EXPECT_EQ(record.events.back(), "focus:false");
    EXPECT_EQ(title.textView().get_buffer()->get_insert()->get_iter().get_offset(), 0);

    // Forced out, it neither keeps nor takes the keyboard.
    TextFieldConfiguration forced = fieldConfiguration(" ", record, true);
    // Being selected and asking for autofocus both call for the keyboard; forceResignFocus has to
    // win over the two together.
    forced.shouldAutoFocus = true;
    forced.forceResignFocus = true;
    title.update(forced);
    // Gives a focus grab that was put off to a later turn the chance to happen, so that the check
    // would catch it.
    ASSERT_TRUE(window.waitForFrame());
    EXPECT_FALSE(title.textView().is_focus());
}

// The in-place title field with a recording owner.
struct InlineTitleRecord {
    // The owner's current text. Keystrokes write it through onTextChange, and the tests set it
    // directly to act as a change from outside.
    std::string text;
    std::vector<std::string> events;
    // The callbacks capture `this`, so the record must stay in place while a field uses them. A
    // change to `text` reaches the field only through a new configuration passed to update().
    InlineTitleTextField::Configuration configuration(bool shouldAutoFocus)
    {
        return {
            .text = text,
            .onTextChange = [this](const std::string& written) {
                // Stored so that the next configuration carries what was typed. With the old text,
                // update() would look like an outside change and replace the user's input.
                text = written;
                events.push_back("write:" + written);
            },
            .placeholder = "Group",
            .font = TextFont::system(15, TextFont::semibold),
            .textColor = { 0, 0, 0, 0.85 },
            .placeholderColor = { 0, 0, 0, 0.35 },
            .tracking = 0,
            .shouldAutoFocus = shouldAutoFocus,
            .onFocusChange = [this](bool hasFocus) { events.push_back(hasFocus ? "focus:true" : "focus:false"); },
            .onCommit = [this] { events.push_back("commit"); },
        };
    }
};

TEST(ToolbarKitWidgets, TheInlineTitleWritesEachKeystrokeAndReturnBlursThenCommits)
{
    // A notification center of the test's own, so `reclaims` counts only what this field posts.
    NotificationCenter notifications(MainExecutor::instance());
    int reclaims = 0;
    const auto observer = notifications.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) { ++reclaims; });
    InlineTitleRecord owner { .text = "Ideas" };
    InlineTitleTextField title(owner.configuration(false), notifications);
    Gtk::Button canvas("canvas");
    Gtk::Box box(Gtk::Orientation::VERTICAL, 4);
    box.set_size_request(240, -1);
    box.append(title);
    box.append(canvas);
    WidgetWindow window(box);
    ASSERT_TRUE(window.waitUntilShown(title));
    NonSelectingNSTextField& field = title.field();
    EXPECT_EQ(field.get_name().raw(), WidgetNames::nonSelectingTextField);

    // GTK's select-on-focus is off: focusing selects nothing.
    field.grab_focus();
    ASSERT_TRUE(field.is_focus());
    int start = 0;
    int end = 0;
    EXPECT_FALSE(field.get_selection_bounds(start, end));
    EXPECT_TRUE(TextInputFocus::isTextInputFocused(window.window()));
    EXPECT_EQ(TextInputFocus::focusedWidgetName(window.window()), std::string(WidgetNames::nonSelectingTextField));

    field.set_position(-1);
    int position = field.get_position();
    // insert_text() advances `position` past the new character but leaves the caret where it was,
    // so the caret is set separately to imitate typing.
    field.insert_text("!", 1, position);
    field.set_position(position);
    position = field.get_position();
    field.insert_text("?", 1, position);
    // Only the last two events are compared, so whatever focusing recorded earlier does not
    // matter.
    EXPECT_EQ((std::vector<std::string>(owner.events.end() - 2, owner.events.end())),
        (std::vector<std::string> { "write:Ideas!", "write:Ideas!?" }));
    const int caret = field.get_position();
    title.update(owner.configuration(false));
    EXPECT_EQ(field.get_position(), caret) << "an equal text leaves the caret alone";

    // The text changes outside while editing: the caret stays, clamped to the new text.
    field.select_region(3, 3);
    owner.text = "Idea";
    title.update(owner.configuration(false));
    EXPECT_EQ(field.get_text().raw(), "Idea");
    EXPECT_EQ(field.get_position(), 3);
    owner.text = "Id";
    title.update(owner.configuration(false));
    EXPECT_EQ(field.get_position(), 2);

    owner.events.clear();
    // Emits the signal GTK's entry gives for Return. The text is written once more although it has
    // not changed, then the focus loss is reported, and the commit comes last.
    g_signal_emit_by_name(field.gobj(), "activate");
    EXPECT_EQ(owner.events, (std::vector<std::string> { "write:Id", "focus:false", "commit" }));
    EXPECT_FALSE(field.is_focus());
    EXPECT_EQ(reclaims, 1);

    // Moving on by another way reports the focus lost and no commit.
    field.grab_focus();
    // Cleared after the focus is taken, so that the list holds only what leaving the field causes.
    owner.events.clear();
    canvas.grab_focus();
    EXPECT_EQ(owner.events, (std::vector<std::string> { "write:Id", "focus:false" }));
}

// Autofocus is served on the change from off to on, not on each update that carries the flag.
TEST(ToolbarKitWidgets, TheInlineTitleFocusesItselfOncePerRequestAndSelectsAll)
{
    InlineTitleRecord owner { .text = "Group title" };
    InlineTitleTextField title(owner.configuration(true));
    // Gives the keyboard somewhere else to go, so that a second grab by the title would be
    // noticed.
    Gtk::Button elsewhere("elsewhere");
    Gtk::Box box(Gtk::Orientation::VERTICAL, 4);
    box.set_size_request(240, -1);
    box.append(elsewhere);
    box.append(title);
    WidgetWindow window(box);
    ASSERT_TRUE(window.waitUntilShown(title));
    NonSelectingNSTextField& field = title.field();
    ASSERT_TRUE(runMainLoopUntil([&] { return field.is_focus(); }));
    int start = 0;
    int end = 0;
    ASSERT_TRUE(field.get_selection_bounds(start, end));
    EXPECT_EQ(start, 0);
    // "Group title" has 11 characters, so the selection covers all of it.
    EXPECT_EQ(end, 11);
    EXPECT_EQ(title.lastSelectedRange(), (TextRange { 0, 11 }));
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(box, canvasArtifact("inline-title-autofocus.png"));

    // The request stays served while it stays on.
    elsewhere.grab_focus();
    title.update(owner.configuration(true));
    ASSERT_TRUE(window.waitForFrame());
    EXPECT_FALSE(field.is_focus());

    // Switched off and on, it is served again.
    title.update(owner.configuration(false));
    // The two updates follow each other with no main loop turn between them, so the switch to off
    // must be noted within update() itself.
    title.update(owner.configuration(true));
    ASSERT_TRUE(runMainLoopUntil([&] { return field.is_focus(); }));
    ASSERT_TRUE(field.get_selection_bounds(start, end));
    EXPECT_EQ(end - start, 11);

    // An empty title shows the placeholder.
    owner.text = "";
    title.update(owner.configuration(true));
    EXPECT_TRUE(title.isPlaceholderShown());
}

TEST(ToolbarKitWidgets, KeyHandlersPassIgnoredKeysOnAndTheFocusedInputIsKnown)
{
    std::vector<std::string> presses;
    // A focusable widget with no keys of its own.
    Gtk::DrawingArea child;
    child.set_focusable(true);
    child.set_size_request(60, 20);
    Gtk::Box parent(Gtk::Orientation::VERTICAL, 0);
    parent.append(child);
    // Captured by reference, so the same handler can first ignore the key and later handle it.
    TolvinKeyPressResult childAnswer = TolvinKeyPressResult::ignored;
    tolvinOnKeyPress(child, KeyEquivalent::returnKey(), [&] {
        presses.push_back("child");
        return childAnswer;
    });
    tolvinOnKeyPress(parent, KeyEquivalent::returnKey(), [&] {
        presses.push_back("parent");
        return TolvinKeyPressResult::handled;
    });
    tolvinOnKeyPress(child, CharacterSet::of(U"xyz"), [&](char32_t character) {
        // The narrowing to char loses nothing here, since the set holds only x, y and z.
        presses.push_back(std::string("character:") + char(character));
        return TolvinKeyPressResult::handled;
    });
    WidgetWindow window(parent);
    const std::string title = "toolbar-kit-handlers-" + std::to_string(::getpid());
    window.window().set_title(title);
    ASSERT_TRUE(window.waitUntilShown(child));
    child.grab_focus();
    ASSERT_TRUE(typeKeys(title, "Return"));
    ASSERT_TRUE(runMainLoopUntil([&] { return presses.size() >= 2; }));
    EXPECT_EQ(presses, (std::vector<std::string> { "child", "parent" })) << "ignored goes on to the parent";

    presses.clear();
    childAnswer = TolvinKeyPressResult::handled;
    // Return now stops at the child, y is in the character set, and a matches no handler, so three
    // keys leave two entries.
    ASSERT_TRUE(typeKeys(title, "Return y a"));
    ASSERT_TRUE(runMainLoopUntil([&] { return presses.size() >= 2; }));
    // The wait above ends at the second entry; the extra frame lets an unwanted third one show up.
    ASSERT_TRUE(window.waitForFrame());
    EXPECT_EQ(presses, (std::vector<std::string> { "child", "character:y" }));

    // Nothing editable has the keyboard; a read-only text view does not count, a web view
    // does.
    EXPECT_FALSE(TextInputFocus::isTextInputFocused(window.window()));
    Gtk::TextView readOnly;
    readOnly.set_editable(false);
    parent.append(readOnly);
    readOnly.grab_focus();
    EXPECT_FALSE(TextInputFocus::isTextInputFocused(window.window()));
    GtkWidget* webView = webkit_web_view_new();
    gtk_box_append(parent.gobj(), webView);
    // A widget can take the keyboard only once it is on screen, so the focus grab waits until the
    // web view is mapped.
    ASSERT_TRUE(runMainLoopUntil([&] { return gtk_widget_get_mapped(webView); }));
    gtk_widget_grab_focus(webView);
    EXPECT_TRUE(TextInputFocus::isWebContentFocused(window.window()));
    EXPECT_TRUE(TextInputFocus::isTextInputFocused(window.window()));
    // Appending made the box the holder of the new view's floating reference, so removing it drops
    // that reference while the window still exists.
    gtk_box_remove(parent.gobj(), webView);
}

} // namespace
} // namespace tolvin::desktop::testing
