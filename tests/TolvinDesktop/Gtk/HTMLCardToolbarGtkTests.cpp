// The HTML card toolbar on a display: which controls show for a selected element, what a
// choice sends, the error row, and an update made from inside a control's own callback.
#include "ToolbarKitGtkSupport.hpp"

#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Cards/HTMLCardToolbarView.hpp"
#include "UI/Views/Components/CardToolbarButton.hpp"
#include "UI/Views/Components/CardToolbarColorPaletteButton.hpp"
#include "UI/Views/Components/CardToolbarDivider.hpp"
#include "UI/Views/Components/CardToolbarDropdown.hpp"
#include "UI/Views/Components/CardToolbarToggleButton.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop::testing {
namespace {

// Each control of the row as one word: its kind and, for captions, its label.
std::vector<std::string> describe(const HTMLCardToolbarView& toolbar)
{
    std::vector<std::string> words;
    for (Gtk::Widget* control : toolbar.rowControls()) {
        // The first cast that fits names the control, so a class derived from another one in this
        // chain has to be tested before its base. A control of none of these kinds becomes "?",
        // which fails the comparison instead of going missing from it.
        if (auto* label = dynamic_cast<HTMLToolbarLabel*>(control))
            words.push_back("tag:" + std::string(label->get_text()));
        else if (dynamic_cast<CardToolbarDivider*>(control))
            words.push_back("|");
        else if (auto* toggle = dynamic_cast<CardToolbarToggleButton*>(control))
            words.push_back("toggle:" + toggle->title());
        else if (auto* button = dynamic_cast<CardToolbarButton*>(control))
            words.push_back("button:" + button->title());
        else if (auto* dropdown = dynamic_cast<CardToolbarDropdown*>(control))
            words.push_back("dropdown:" + dropdown->displayValue());
        else if (auto* palette = dynamic_cast<CardToolbarColorPaletteButton*>(control))
            words.push_back("palette:" + palette->colorString());
        else if (dynamic_cast<HTMLToolbarAlignmentPicker*>(control))
            words.push_back("align");
        else
            words.push_back("?");
    }
    return words;
}

// Counts the controls of one kind from 0 and skips the others: in the text row, index 1 of
// CardToolbarDropdown is the weight, though other kinds of control stand before it. The reference
// points at a control of the current row, so look it up again after an update.
template <typename Control>
Control& nth(const HTMLCardToolbarView& toolbar, size_t index)
{
    std::vector<Control*> found;
    for (Gtk::Widget* control : toolbar.rowControls()) {
        if (auto* typed = dynamic_cast<Control*>(control))
            found.push_back(typed);
    }
    // A missing control throws, which GoogleTest reports as a failure of the running test, so no
    // caller goes on with an index past the end.
    if (index >= found.size())
        throw std::out_of_range("no such control");
    return *found[index];
}

// Opens a drop-down's menu and picks the item labelled `label`.
bool choose(CardToolbarDropdown& dropdown, const std::string& label)
{
    dropdown.activate();
    if (!dropdown.menu())
        return false;
    const auto items = dropdown.menuItems();
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index].first == label) {
            // Return straight after the choice: its callback may rebuild the toolbar, and then the
            // drop-down must not be touched again.
            dropdown.chooseMenuItem(index);
            return true;
        }
    }
    return false;
}

// Builds toolbar contents whose callbacks write to the fixture's own fields, so a test works a
// control and then reads what came out. A toggle changes the fixture's flag; the toolbar learns of
// it when the test passes a fresh content to update().
class ToolbarKitHTMLCardToolbar : public ::testing::Test {
protected:
    HTMLCardToolbarContent content(std::optional<std::string> tag, std::optional<HTMLElementStyles> styles)
    {
        // The callbacks hold a pointer to the fixture, so a content must not outlive it. Style
        // changes are kept in the order they were sent, which the tests compare by index.
        return { fixedId(7), isEditing, std::move(tag), std::move(styles), std::nullopt, [this] { isEditing = !isEditing; },
            [this] { ++reloads; }, [this](const std::string& property, const std::string& value) { sent.emplace_back(property, value); } };
    }

    // Takes one digit, 0 to 9: the fixed text leaves room for a single character in the last group
    // of the UUID.
    static Uuid fixedId(int n) { return Uuid::fromString("00000000-0000-0000-0000-00000000000" + std::to_string(n)).value(); }

    bool isEditing = false;
    int reloads = 0;
    std::vector<std::pair<std::string, std::string>> sent;
};

TEST_F(ToolbarKitHTMLCardToolbar, WithoutASelectionOnlyEditAndReloadShowAndRunTheirCallbacks)
{
    HTMLCardToolbarView toolbar(content("p", std::nullopt));
    WidgetWindow window(toolbar);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    EXPECT_EQ(describe(toolbar), (std::vector<std::string> { "toggle:Edit", "button:Reload" })) << "a tag without styles shows no section";
    EXPECT_EQ(toolbar.editToggle().icon(), "character");
    EXPECT_FALSE(toolbar.editToggle().isActive());
    EXPECT_EQ(toolbar.statusMessage(), nullptr);

    toolbar.editToggle().activate();
    toolbar.reloadButton().activate();
    EXPECT_TRUE(isEditing);
    EXPECT_EQ(reloads, 1);
    // The flag is true by now, so this content carries the editing state; the icon and the active
    // look are checked after the update that brings it.
    toolbar.update(content(std::nullopt, std::nullopt));
    EXPECT_EQ(toolbar.editToggle().icon(), "character.cursor.ibeam");
    EXPECT_TRUE(toolbar.editToggle().isActive());
}

TEST_F(ToolbarKitHTMLCardToolbar, AnElementWithTextGetsTheTextSectionAndItsChoicesSendCSSValues)
{
    // Raw CSS values whose captions differ from them: "17" shows as 17px, "650" as Regular, "9999"
    // as Full. The colours are left unset and show as #000000 and transparent.
    HTMLElementStyles styles;
    styles.hasTextContent = true;
    styles.fontSize = "17";
    styles.fontWeight = "650";
    styles.textAlign = "start";
    styles.borderRadius = "9999";
    HTMLCardToolbarView toolbar(content("div", styles));
    WidgetWindow window(toolbar, 1200, 200);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    WidgetCapture::writePNG(toolbar, canvasArtifact("html-card-toolbar-text.png"));
    EXPECT_EQ(describe(toolbar), (std::vector<std::string> { "tag:div", "|", "toggle:Edit", "button:Reload", "|", "dropdown:17px",
                                     "dropdown:Regular", "align", "|", "palette:#000000", "palette:transparent", "|", "dropdown:0px",
                                     "dropdown:Full" }));

    auto& picker = nth<HTMLToolbarAlignmentPicker>(toolbar, 0);
    for (const auto& button : picker.buttons())
        EXPECT_FALSE(button->isActive()) << "\"start\" is none of the four";
    // Button 1 is the centre one, as the first entry in sent shows.
    picker.buttons()[1]->activate();
    // Drop-downs count in row order: 0 is the size, 1 the weight, 2 the one showing 0px and 3 the
    // radius. They are picked out of that order here, so sent follows the choices and not the row.
    ASSERT_TRUE(choose(nth<CardToolbarDropdown>(toolbar, 1), "Bold"));
    ASSERT_TRUE(choose(nth<CardToolbarDropdown>(toolbar, 0), "18px"));
    ASSERT_TRUE(choose(nth<CardToolbarDropdown>(toolbar, 3), "Full"));
    nth<CardToolbarColorPaletteButton>(toolbar, 1).activate();
    nth<CardToolbarColorPaletteButton>(toolbar, 1).chooseCell(0);
    // One entry for each of the five choices: opening a menu or the palette must send nothing.
    // Captions are turned into CSS on the way, such as "Bold" into 700 and "Full" into 9999px.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], (std::pair<std::string, std::string> { "textAlign", "center" }));
    EXPECT_EQ(sent[1], (std::pair<std::string, std::string> { "fontWeight", "700" }));
    EXPECT_EQ(sent[2], (std::pair<std::string, std::string> { "fontSize", "18px" }));
    EXPECT_EQ(sent[3], (std::pair<std::string, std::string> { "borderRadius", "9999px" }));
    EXPECT_EQ(sent[4].first, "backgroundColor");
    EXPECT_FALSE(sent[4].second.empty());
}

TEST_F(ToolbarKitHTMLCardToolbar, AnImageGetsTheImageSectionAndTheHostMayRebuildFromInsideAChoice)
{
    HTMLElementStyles styles;
    styles.hasTextContent = true; // an image wins over text
    styles.opacity = "0.5";
    styles.objectFit = "scale-down";
    HTMLCardToolbarView toolbar(content("img", styles));
    WidgetWindow window(toolbar, 1000, 200);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    EXPECT_EQ(describe(toolbar), (std::vector<std::string> { "tag:img", "|", "toggle:Edit", "button:Reload", "|", "dropdown:50%", "|",
                                     "dropdown:0px", "dropdown:0px", "|", "dropdown:Scale Down" }));

    // The host answers a choice by rebuilding the toolbar at once, as the page's report can.
    HTMLCardToolbarContent next = content("IMG", styles);
    // Runs while the drop-down's own callback is still on the stack, so that control has to
    // survive until the call returns, although the row it stood in is being replaced. It refers to
    // next and toolbar, which must both stay alive as long as the callback is set.
    auto rebuild = [&](const std::string& property, const std::string& value) {
        sent.emplace_back(property, value);
        toolbar.update(next);
    };
    HTMLCardToolbarContent withRebuild = content("img", styles);
    withRebuild.onStyleChange = rebuild;
    toolbar.update(withRebuild);
    ASSERT_TRUE(choose(nth<CardToolbarDropdown>(toolbar, 0), "0%"));
    ASSERT_EQ(sent.size(), 1u);
    // The caption is a percentage and the value sent a fraction with a decimal point: "0%" becomes
    // "0.0", just as the stored 0.5 shows as 50%.
    EXPECT_EQ(sent[0], (std::pair<std::string, std::string> { "opacity", "0.0" }));
    // "IMG" is no image: a text element's section.
    EXPECT_EQ(describe(toolbar)[5], "dropdown:16px");
    // One more frame after the callback has returned makes GTK lay out and draw the rebuilt row,
    // beyond the list of controls checked above.
    ASSERT_TRUE(window.waitForFrame());
}

TEST_F(ToolbarKitHTMLCardToolbar, AnErrorMessageEvenAnEmptyOneAddsTheStatusRow)
{
    HTMLCardToolbarContent withError = content(std::nullopt, std::nullopt);
    withError.inlineEditErrorMessage = "Out of sync. Reload to re-sync.";
    HTMLCardToolbarView toolbar(withError);
    WidgetWindow window(toolbar);
    ASSERT_TRUE(window.waitUntilShown(toolbar));
    ASSERT_NE(toolbar.statusMessage(), nullptr);
    EXPECT_EQ(dynamic_cast<HTMLToolbarStatusMessage*>(toolbar.statusMessage())->text(), "Out of sync. Reload to re-sync.");
    EXPECT_GT(toolbar.get_height(), toolbar.statusMessage()->get_height() + 42) << "the row stays above it";
    WidgetCapture::writePNG(toolbar, canvasArtifact("html-card-toolbar-error.png"));

    // What counts is that a message is set, not how long it is; the row goes when an update brings
    // a content without one.
    withError.inlineEditErrorMessage = "";
    toolbar.update(withError);
    EXPECT_NE(toolbar.statusMessage(), nullptr);
    toolbar.update(content(std::nullopt, std::nullopt));
    EXPECT_EQ(toolbar.statusMessage(), nullptr);
}

} // namespace
} // namespace tolvin::desktop::testing
