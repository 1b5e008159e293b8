// The canvas's context menus and their commands on a real board model: the entries per
// card kind, which menu a right-click gets, the commands through a recording document
// view (one undo step each, bad payloads ignored), the field commands, and publishing
// against a loopback share service with scripted alerts.
#include "BoardTestSupport.hpp"
#include "TolvinDesktop/Model/Sharing/SharingTestSupport.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Sharing/PublicShareService.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasShareStatus.hpp"
#include "Model/ViewModels/ContextMenus/CanvasContextMenus.hpp"
#include "Model/ViewModels/ContextMenus/CanvasMenuCommands.hpp"
#include "Model/ViewModels/ContextMenus/CanvasShareCommands.hpp"
#include "support/desktop/FakeCanvasDocumentView.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Titles = std::vector<std::string>;

// Fixture for the menu tests: it keeps a menu builder over the board model and catches what the
// model would send to the pasteboard or the speaker. The command and sharing fixtures below derive
// from it, so they share the same board helpers and captured side effects.
class ContextMenusTest : public BoardModelTest {
protected:
    // The base class has already built the model when this body runs, so its hooks can be replaced
    // here. They write into the members below through the captured fixture pointer.
    ContextMenusTest()
    {
        model.hooks.writePlainTextToPasteboard = [this](const std::string& text) { clipboard = text; };
        model.hooks.beep = [this] { ++beeps; };
    }

    // Cards 300 × 200, each at its own place, as the board's only ones.
    void place(std::vector<CanvasCard> cards)
    {
        // The list is built from nothing and replaces the board's cards, so a second call drops
        // whatever the first one placed. Callers pass copies of their local cards; the ids stay
        // the same, which is how a test finds its card on the board again, but the 300 × 200 size
        // is set on the board's copy and not on the local one.
        CanvasCardList list;
        for (auto& card : cards) {
            card.actualWidth = 300;
            card.actualHeight = 200;
            list.push_back(makeSharedCard(std::move(card)));
        }
        // History is suppressed so that setting up the board leaves no undo step. Tests can then
        // compare undoCount() with plain numbers such as 0 or 1 right after placing their cards.
        model.withHistorySuppressed([&] { model.setCards(std::move(list)); });
    }
    static CanvasCard at(CardData data, Point position, std::optional<Uuid> parent = std::nullopt)
    {
        return CanvasCard(std::move(data), position, parent);
    }
    // The offset of 10 by 10 falls within a 300 × 200 card whose origin is the given position, so
    // the click hits that card and not its edge.
    static Point inside(Point position) { return { position.x + 10, position.y + 10 }; }
    // Dereferences the lookup without a check, so the id must be on the board. Tests call it again
    // after a command or an undo instead of holding the reference, because the board's card may
    // have been replaced by then.
    const CanvasCard& card(const Uuid& id) const { return *model.card(id); }
    size_t undoCount() const { return model.history().undoStack().size(); }

    // The default link card has a link, one image and a "Price" row but no note. The field tests
    // rely on that missing note, and on three images when they want the gallery wording.
    static CardData link(std::vector<std::string> images = { "https://example.com/a.png" })
    {
        CardData data = CardData::create(CardKind::link, "Page",
            { .link = "https://example.com", .images = std::move(images), .rowItems = { CardRowItem::keyValue("Price", "12") } });
        return data;
    }
    // A group is a folder card whose node role is set to group. The plain folder in the first test
    // leaves the role alone and gets "Open Folder", where a group gets "Ungroup", "Presentation"
    // and "Layout".
    static CardData group(FolderLayout layout = FolderLayout::freeform)
    {
        CardData data = CardData::create(CardKind::folder, "Group");
        data.setFolderNodeRole(FolderNodeRole::group);
        data.setFolderLayout(layout);
        data.setFolderAppearance(FolderAppearance::opaque);
        return data;
    }

    // Bound to the base class's model, so a menu reflects the selection and edit state at the
    // moment it is built. Tests therefore set the selection before they ask for a menu.
    CanvasContextMenus menus { model };
    // Empty means that nothing was written at all, which differs from an empty string having been
    // copied. BadPayloadsDoNothing depends on that difference.
    std::optional<std::string> clipboard;
    int beeps = 0;
};

// A copy, so that it outlives a menu built in the same expression.
MenuEntry entry(const MenuSpec& menu, std::string_view title)
{
    // A missing title is recorded as a non-fatal failure, since gtest's fatal assertions need a
    // function that returns void. The empty entry returned instead lets the test go on without
    // dereferencing null; a caller that then indexes its children still needs the title to exist.
    const MenuEntry* found = menu.find(title);
    EXPECT_NE(found, nullptr) << title;
    return found ? *found : MenuEntry {};
}

// Separators are part of the result and show up as "-", so they count when a test indexes into the
// children.
Titles childTitles(const MenuEntry& entry) { return MenuSpec::titles(entry.children); }

// MARK: Card menus

TEST_F(ContextMenusTest, EachKindGetsItsEntriesInOrder)
{
    CardData browser = CardData::create(CardKind::browser, "Browser", { .browserURL = "https://example.org" });
    struct Case {
        std::string name;
        CardData data;
        Titles titles;
    };
    // The lists are compared whole, so adding, moving or renaming an entry for one kind means
    // changing its row here. Separators are written as "-". The chat row is the one without
    // "Share", and the grid group's "Columns" and "Sort" depend on its grid layout.
    const std::vector<Case> cases = {
        { "link", link(),
            { "Open Tab", "Shadow", "-", "Use as Template", "-", "Show", "Copy", "Save as Markdown", "Share", "-", "Remove" } },
        { "chat", CardData::create(CardKind::chat, "Chat"), { "Shadow", "-", "Show", "Copy", "Save as Markdown", "-", "Remove" } },
        { "rich text", CardData::create(CardKind::richText, "Note"),
            { "Shadow", "-", "Show", "Copy", "Use as Agent Guide", "Save as Markdown", "Share", "-", "Remove" } },
        { "html", CardData::create(CardKind::html, "Page"), { "Shadow", "-", "Show", "Copy", "Export as PDF...", "Save as HTML", "Share", "-", "Remove" } },
        { "browser", browser, { "Open Tab", "Shadow", "-", "Show", "Copy", "Share", "-", "Remove" } },
        { "folder", CardData::create(CardKind::folder, "Folder"), { "Open Folder", "Rename", "Color", "Shadow", "-", "Show", "Copy", "Share", "-", "Remove" } },
        { "grid group", group(FolderLayout::grid),
            { "Ungroup", "Rename", "Presentation", "Layout", "Make a Dropbox", "Columns", "Sort", "Color", "Shadow", "-", "Show", "Copy", "Export",
                "Share", "-", "Remove" } },
        { "table", CardData::create(CardKind::table, "Table"), { "Rename", "Shadow", "-", "Show", "Copy", "Save as CSV", "Share", "-", "Remove" } },
        { "image", CardData::create(CardKind::image, "Photo", { .imageURL = "https://example.com/photo.png" }),
            { "Open Tab", "Shadow", "-", "Show", "Copy", "Share", "-", "Remove" } },
        { "video", CardData::create(CardKind::video, ""), { "Shadow", "-", "Show", "Copy", "Share", "-", "Remove" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card is made once and then placed as a copy, so the card handed to the menu builder
        // and the one on the board have the same id, and the selection matches both.
        const CanvasCard placed = at(c.data, { 0, 0 });
        place({ placed });
        model.setSelectedCardIds({ placed.id });
        const std::optional<MenuSpec> menu = menus.makeCardContextMenu(placed);
        EXPECT_EQ(menu->titles(), c.titles);
        // The submenu is checked where it exists; whether a kind should have it is already settled
        // by the title list above.
        if (const MenuEntry* share = menu->find("Share"))
            EXPECT_EQ(childTitles(*share), (Titles { "Publish to Web...", "Copy Published Link", "Unpublish Link..." }));
        // Present for the grid group alone among these cases. Grid is the last of the four
        // layouts, so the last child is the one expected to be marked.
        if (const MenuEntry* layouts = menu->find("Layout")) {
            EXPECT_EQ(childTitles(*layouts), (Titles { "Freeform", "Horizontal Stack", "Vertical Stack", "Grid" }));
            EXPECT_TRUE(layouts->children.back().marked) << "the group's own layout is marked";
        }
    }
}

TEST_F(ContextMenusTest, FieldSubmenusFollowTheLinkCardsFields)
{
    CardData data = link();
    CardRowItem hidden = CardRowItem::keyValue("Hidden", "x");
    // The row is hidden rather than removed, so "Show" must still offer it, unmarked, after the
    // visible "Price" row.
    data.setHiddenRowItems({ hidden });
    // The card has no note, yet its note flag is set. This shows that "Description" stays in
    // "Show" and takes its mark from the flag and not from the presence of text.
    data.setIsNoteHidden(true);
    const CanvasCard page = at(data, { 0, 0 });
    place({ page });
    const MenuSpec menu = menus.makeCardContextMenu(page);

    // entry() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the scope.
    const MenuEntry& show = entry(menu, "Show");
    EXPECT_EQ(childTitles(show), (Titles { "Image", "Title", "Description", "Link", "-", "Price", "Hidden" }));
    std::vector<bool> marks;
    for (const auto& item : show.children)
        marks.push_back(item.marked);
    // Read against the titles above: image, title and link are shown, the description is hidden by
    // its flag, the separator at index 4 is never marked, "Price" is visible and "Hidden" is not.
    EXPECT_EQ(marks, (std::vector<bool> { true, true, false, true, false, true, false }));
    // Index 6 counts the separator at index 4. A row's payload needs the row's own id besides the
    // card's, because the kind alone cannot tell two rows apart.
    EXPECT_EQ(show.children[6].payload, MenuPayload(FieldContextMenuPayload { page.id, FieldContextMenuKind::row, hidden.id }));
    EXPECT_EQ(show.children[6].action, CanvasMenuAction::toggleFieldVisibility);

    // No note: no "Description"; hidden rows are not offered for copying.
    EXPECT_EQ(childTitles(entry(menu, "Copy")), (Titles { "Image URL", "Title", "Link URL", "-", "Price" }));

    // Three images change the wording to the plural in "Show" and to the current image in "Copy".
    // This card is never placed on the board, so the menu has to work from the card it is given.
    const CanvasCard gallery = at(link({ "https://e.com/1.png", "https://e.com/2.png", "https://e.com/3.png" }), { 0, 0 });
    const MenuSpec galleryMenu = menus.makeCardContextMenu(gallery);
    EXPECT_EQ(entry(galleryMenu, "Show").children[0].title, "Images");
    EXPECT_EQ(entry(galleryMenu, "Copy").children[0].title, "Current Image URL");

    // Other kinds: every "Show" entry marked; an untitled card still has "Copy", empty.
    CardData untitled = CardData::create(CardKind::html, "");
    // An HTML card with an empty title has nothing to copy, but the "Copy" entry itself has to
    // stay; entry() would report a failure if it were dropped.
    const MenuSpec htmlMenu = menus.makeCardContextMenu(at(untitled, { 0, 0 }));
    for (const auto& item : entry(htmlMenu, "Show").children)
        EXPECT_TRUE(item.marked) << item.title;
    EXPECT_TRUE(entry(htmlMenu, "Copy").children.empty());
}

TEST_F(ContextMenusTest, GroupSubmenusMarkTheCurrentSettings)
{
    struct Case {
        std::optional<int64_t> stored;
        std::string marked;
    };
    // The marked entry is the stored count brought into the range 2 to 5: 7 marks "5 Columns", 1
    // marks "2 Columns", a missing value marks "2 Columns" too, and 3 marks itself. Without that,
    // a count outside the range would leave the submenu with no mark.
    for (const Case& c : { Case { 7, "5 Columns" }, Case { 1, "2 Columns" }, Case { std::nullopt, "2 Columns" }, Case { 3, "3 Columns" } }) {
        CardData data = group(FolderLayout::grid);
        data.setGridColumnCount(c.stored);
        const CanvasCard grid = at(data, { 0, 0 });
        const MenuSpec menu = menus.makeCardContextMenu(grid);
        const MenuEntry& columns = entry(menu, "Columns");
        ASSERT_EQ(childTitles(columns), (Titles { "2 Columns", "3 Columns", "4 Columns", "5 Columns" }));
        // Checks the unmarked entries as well as the marked one, so two marks at once would also
        // fail.
        for (const auto& item : columns.children)
            EXPECT_EQ(item.marked, item.title == c.marked) << item.title << " for " << c.stored.value_or(-1);
        // The payload carries the column count itself, 5 for the fourth child, and not the child's
        // index.
        EXPECT_EQ(columns.children[3].payload, MenuPayload(GroupGridColumnMenuPayload { grid.id, 5 }));
    }

    // A freeform group with its non-default settings switched on: slider mode, dropbox and the
    // mint colour. Each must show up in its own submenu or title.
    CardData slider = group();
    slider.setGroupDisplayMode(GroupDisplayMode::slider);
    slider.setIsDropbox(true);
    slider.setGroupColor(GroupColorPreset::mint().color);
    const CanvasCard card = at(slider, { 0, 0 });
    const MenuSpec menu = menus.makeCardContextMenu(card);
    const MenuEntry& presentation = entry(menu, "Presentation");
    EXPECT_FALSE(presentation.children[0].marked);
    EXPECT_TRUE(presentation.children[1].marked);
    // The title depends on the current state: a group that is a dropbox offers "Remove a Dropbox",
    // where the grid group in the first test offers "Make a Dropbox". The payload holds the state
    // to change to, here false, and not the present one.
    const MenuEntry& dropbox = entry(menu, "Remove a Dropbox");
    EXPECT_EQ(dropbox.payload, MenuPayload(GroupDropboxPayload { card.id, false }));
    EXPECT_EQ(menu.find("Columns"), nullptr) << "freeform groups have no grid entries";

    const MenuEntry& color = entry(menu, "Color");
    ASSERT_EQ(color.children.size(), GroupColorPreset::all().size());
    // The submenu follows the preset list one to one and in order, so index i means the same
    // colour in both. The mark is expected on mint alone, the colour set above.
    for (size_t i = 0; i < color.children.size(); ++i) {
        const auto& preset = GroupColorPreset::all()[i];
        EXPECT_EQ(color.children[i].title, preset.displayName);
        EXPECT_EQ(color.children[i].swatch, preset.color);
        EXPECT_EQ(color.children[i].marked, preset.name == GroupColorPreset::mint().name);
    }
}

TEST_F(ContextMenusTest, ShadowEntryCoversTheSelectionWhenItAgrees)
{
    // The one card with its shadow off, used to make a selection whose members disagree.
    CardData off = link();
    off.shadowEnabled = false;
    const CanvasCard a = at(link(), { 0, 0 }), b = at(link(), { 1000, 0 }), c = at(off, { 2000, 0 });
    place({ a, b, c });

    // Both selected cards have a shadow, so the entry is marked and its payload names both,
    // although the menu was asked for card a.
    model.setSelectedCardIds({ a.id, b.id });
    const MenuEntry& shadow = entry(menus.makeCardContextMenu(a), "Shadow");
    EXPECT_TRUE(shadow.marked);
    EXPECT_EQ(shadow.payload, MenuPayload(ShadowMenuPayload { { a.id, b.id } }));

    // With a on and c off there is no single mark that fits, so the entry is left out instead of
    // showing one card's state.
    model.setSelectedCardIds({ a.id, c.id });
    EXPECT_EQ(menus.makeCardContextMenu(a).find("Shadow"), nullptr) << "states differ";
}

TEST_F(ContextMenusTest, PublishingIsRefusedForATreeWithABrowserCard)
{
    // The browser card sits two levels down, in a group inside the outer group, so a check of
    // direct children would miss it. The note is a sibling of the inner group.
    const CanvasCard outer = at(group(), { 0, 0 });
    const CanvasCard inner = at(group(), { 0, 0 }, outer.id);
    const CanvasCard browser = at(CardData::create(CardKind::browser, "B", { .browserURL = "https://example.org" }), { 0, 0 }, inner.id);
    const CanvasCard note = at(CardData::create(CardKind::richText, "Note"), { 0, 0 }, outer.id);
    place({ outer, inner, browser, note });

    const MenuEntry publish = entry(menus.makeCardContextMenu(outer), "Share").children[0];
    // The entry is disabled with an explanation in its tooltip; it is not removed from the
    // submenu.
    EXPECT_FALSE(publish.enabled);
    EXPECT_EQ(publish.tooltip, "Browser cards cannot be previewed or published because shared pages run inside a web browser.");
    // The check looks down from the chosen card and not sideways or up: the note has no browser
    // card below it, so it can be published although its parent cannot.
    EXPECT_TRUE(entry(menus.makeCardContextMenu(note), "Share").children[0].enabled);
}

TEST_F(ContextMenusTest, OpenTabTakesTheFirstAcceptedCandidate)
{
    // A card's own link comes first. Without one the note is tried, and "example.org" comes back
    // as written, with no scheme put in front. A text card offering no candidate gives no URL.
    EXPECT_EQ(CanvasContextMenus::browserOpenTabURL(link()), "https://example.com");
    CardData bare = CardData::create(CardKind::link, "Bare", { .note = "example.org" });
    EXPECT_EQ(CanvasContextMenus::browserOpenTabURL(bare), "example.org") << "the note's text as written";
    EXPECT_EQ(CanvasContextMenus::browserOpenTabURL(CardData::create(CardKind::richText, "x")), std::nullopt);
}

// MARK: Which menu a right-click gets

TEST_F(ContextMenusTest, RightClickPrecedence)
{
    // The cards are 300 wide and 1000 apart, so a point inside one never touches another.
    const CanvasCard a = at(link(), { 0, 0 }), b = at(link(), { 1000, 0 }), c = at(link(), { 2000, 0 });
    CardData slides = group();
    // The slide kind is what matters here: a selection that holds such a group is not treated as a
    // group-able selection in the cases below.
    slides.setGroupKind(GroupKind::slide);
    const CanvasCard s = at(slides, { 3000, 0 });
    const CanvasCard table = at(CardData::create(CardKind::table, "Table"), { 4000, 0 });
    place({ a, b, c, s, table });
    // Far up and left of the cards, which all start at or right of the origin, so a click here
    // lands on bare canvas.
    const Point empty { -5000, -5000 };
    const Titles canvasMenu { "New Card", "Open Tab...", "-", "New Chat", "New Folder", "New Document", "New Table" };

    // The prefix is enough to tell the menus apart: "Group" opens the selection menu, "Open Tab" a
    // link card's, "Rename" the table's and "New Card" the canvas's.
    struct Case {
        std::string name;
        std::set<Uuid> selected;
        std::optional<Uuid> editing;
        Point click;
        std::optional<Titles> prefix; // none: no menu
        std::set<Uuid> selectedAfter;
    };
    // The order of precedence, from the top: a card being edited decides first, so an edited table
    // gives its own menu even for a click on bare canvas, and another edited card gives none. Then
    // a selection of several gives the group menu, on a member or on the canvas. A slide group in
    // the selection turns that off, leaving the card's or the canvas's menu while the selection
    // stays. A click on an unselected card selects that card alone.
    const std::vector<Case> cases = {
        { "several selected, on one of them", { a.id, b.id }, {}, inside(a.position), Titles { "Group", "-", "Open Tab" }, { a.id, b.id } },
        { "several selected, on empty canvas", { a.id, b.id }, {}, empty, Titles { "Group", "Save Selection" }, { a.id, b.id } },
        { "several selected, on another card", { a.id, b.id }, {}, inside(c.position), Titles { "Open Tab", "Shadow" }, { c.id } },
        { "one card", {}, {}, inside(a.position), Titles { "Open Tab", "Shadow" }, { a.id } },
        { "empty canvas", {}, {}, empty, canvasMenu, {} },
        { "a slide group in the selection, on a card", { a.id, s.id }, {}, inside(a.position), Titles { "Open Tab" }, { a.id, s.id } },
        { "a slide group in the selection, on empty canvas", { a.id, s.id }, {}, empty, canvasMenu, { a.id, s.id } },
        { "a table being edited, click elsewhere", { a.id, b.id }, table.id, empty, Titles { "Rename", "Shadow" }, { a.id, b.id } },
        { "another card being edited", {}, a.id, inside(b.position), std::nullopt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one board, so the edit state of the previous one is cleared first. The
        // case's own edit state is set last, after its selection.
        model.editableCardId.set(std::nullopt);
        model.setSelectedCardIds(c.selected);
        model.editableCardId.set(c.editing);
        const auto menu = menus.menuForRightClick(c.click);
        // Fatal, because the lines below dereference both the menu and the expected prefix once a
        // menu exists.
        ASSERT_EQ(menu.has_value(), c.prefix.has_value());
        if (menu) {
            const Titles titles = menu->titles();
            // Guards the iterator arithmetic on the next line: a menu shorter than the prefix
            // would make it run past the end.
            ASSERT_GE(titles.size(), c.prefix->size());
            EXPECT_EQ(Titles(titles.begin(), titles.begin() + c.prefix->size()), *c.prefix);
        }
        // The selection is compared for the cases in which no card is being edited.
        if (!c.editing)
            EXPECT_EQ(model.selectedCardIds(), c.selectedAfter);
    }
    model.editableCardId.set(std::nullopt);

    // Back to a plain selection of two cards, now to look inside the "Group" entry, which the
    // prefixes above named without opening.
    model.setSelectedCardIds({ a.id, b.id });
    const auto selection = menus.menuForRightClick(empty);
    EXPECT_EQ(childTitles(entry(*selection, "Group")), (Titles { "Grid 2x", "Grid 3x", "Grid 4x", "Grid 5x" }));

    const auto onCanvas = menus.menuForRightClick(empty);
    model.setSelectedCardIds({});
    const auto canvas = menus.menuForRightClick(empty);
    // The canvas entries carry the click point, so that the command can put the new card there
    // later, when the pointer has moved on.
    EXPECT_EQ(entry(*canvas, "New Document").payload, MenuPayload(empty));
    // The open-tab payload holds a URL, a point and a card id. From the canvas just the point is
    // known, so the other two stay empty.
    EXPECT_EQ(entry(*canvas, "Open Tab...").payload, MenuPayload(BrowserOpenTabPayload { std::nullopt, empty, std::nullopt }));
}

TEST_F(ContextMenusTest, SelectedGroupsOfferOneExport)
{
    const CanvasCard g = at(group(), { 0, 0 }), h = at(group(), { 1000, 0 }), other = at(link(), { 2000, 0 });
    place({ g, h, other });
    model.setSelectedCardIds({ g.id, h.id });
    const Point empty { -5000, -5000 };
    const MenuEntry& onCanvas = entry(*menus.menuForRightClick(empty), "Export");
    ASSERT_EQ(childTitles(onCanvas), Titles { "PDF..." });
    // The ids are compared as sets, so this test does not fix their order; the next one does, by
    // selecting the cards one at a time.
    const auto ids = std::get<std::vector<Uuid>>(onCanvas.children[0].payload);
    EXPECT_EQ(std::set<Uuid>(ids.begin(), ids.end()), (std::set<Uuid> { g.id, h.id }));
    EXPECT_EQ(childTitles(entry(menus.makeCardContextMenu(g), "Export")), Titles { "PDF..." }) << "the group's own menu offers both";

    // Adding a link card means the selection is no longer made of groups alone, so the group's
    // menu falls back to exporting that one group, as an image or a PDF.
    model.setSelectedCardIds({ g.id, h.id, other.id });
    EXPECT_EQ(childTitles(entry(menus.makeCardContextMenu(g), "Export")), (Titles { "Image...", "PDF..." }));
}

// Which cards the export entries act on: the selection in its order when it is groups (or,
// for HTML, holds the anchor), else the anchor alone.
TEST_F(ContextMenusTest, ExportListsFollowTheSelectionAndTheAnchor)
{
    const CanvasCard g = at(group(), { 0, 0 }), h = at(group(), { 1000, 0 }), k = at(group(), { 2000, 0 });
    const CanvasCard l = at(link(), { 3000, 0 });
    const CanvasCard p = at(CardData::create(CardKind::html, "P"), { 4000, 0 }), q = at(CardData::create(CardKind::html, "Q"), { 5000, 0 });
    place({ g, h, k, l, p, q });
    const Uuid gone = Uuid::random();
    using Ids = std::vector<Uuid>;
    // One selection and one anchor are checked against three lists: the groups for the selection's
    // export, the groups for an export started from the anchor, and the HTML cards for one started
    // from the anchor.
    struct Case {
        const char* name;
        Ids selection;
        Uuid anchor;
        Ids selectedGroups;
        Ids groupCards;
        Ids htmlCards;
    };
    // The selected groups count when there are at least two and nothing else is selected; a link
    // card among them empties the list. The anchor's export takes that list if the anchor is in
    // it, so k outside { g, h } goes alone. The HTML list is looser: it filters a mixed selection,
    // so { q, l, p } with anchor p gives { q, p }. An anchor of the wrong kind, or one that is
    // gone, gives an empty list.
    const std::vector<Case> cases = {
        { "two groups, in selection order", { h.id, g.id }, g.id, { h.id, g.id }, { h.id, g.id }, {} },
        { "three groups", { k.id, g.id, h.id }, h.id, { k.id, g.id, h.id }, { k.id, g.id, h.id }, {} },
        { "groups and another card", { g.id, h.id, l.id }, g.id, {}, { g.id }, {} },
        { "one group", { g.id }, g.id, {}, { g.id }, {} },
        { "a group outside the selection", { g.id, h.id }, k.id, { g.id, h.id }, { k.id }, {} },
        { "a card that is not a group", { g.id, h.id }, l.id, { g.id, h.id }, {}, {} },
        { "HTML cards among others", { q.id, l.id, p.id }, p.id, {}, {}, { q.id, p.id } },
        { "an HTML card outside the selection", { q.id }, p.id, {}, {}, { p.id } },
        { "groups and an HTML card", { g.id, p.id, h.id }, p.id, {}, {}, { p.id } },
        { "an anchor that is gone", { g.id, h.id }, gone, { g.id, h.id }, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setSelectedCardIds({});
        // The cards are selected one by one, with true adding to what is selected, because the
        // order in which they were picked is what the expected lists follow. A set of ids could
        // not express { h, g }.
        for (const Uuid& id : c.selection)
            model.selectCard(id, true);
        // Makes sure that the selection really has the intended order before the results that
        // depend on it are judged.
        ASSERT_EQ(model.orderedSelectedCardIds(), c.selection);
        EXPECT_EQ(menus.selectedGroupsForPDFExport(), c.selectedGroups);
        EXPECT_EQ(menus.groupCardsForPDFExport(c.anchor), c.groupCards);
        EXPECT_EQ(menus.htmlCardsForPDFExport(c.anchor), c.htmlCards);
    }
}

// MARK: Commands

class ContextMenuCommandsTest : public ContextMenusTest {
protected:
    // Stands in for the canvas and records the calls made on it by name. The commands below take
    // it by reference, so it has to be declared before them.
    FakeCanvasDocumentView view;
    // Card id and shadow radius of each restyle request, in the order they came.
    std::vector<std::pair<Uuid, double>> restyled;
    // Built with the restyle hook alone. Its lambda writes to the list above, which as an earlier
    // member already exists at this point.
    CanvasMenuCommands commands { model, view,
        { .restyleShadow = [this](const CanvasCard& card, double radius) { restyled.emplace_back(card.id, radius); } } };
};

TEST_F(ContextMenuCommandsTest, NewDocumentIsCentredOnTheClickAsOneStep)
{
    // Filled by the observer; staying empty would show that no scroll was requested.
    std::optional<Point> scrolledTo;
    auto token = center.addObserver(CanvasNotifications::scrollToPoint, nullptr,
        [&](const Notification& note) { scrolledTo = *note.userInfo.get<Point>(CanvasNotifications::Key::point); });
    const CanvasCard existing = at(link(), { 0, 0 });
    place({ existing });
    // Read after the board is set up and compared as before + 1 below, so the test measures what
    // the command itself adds.
    const size_t before = undoCount();

    commands.perform(CanvasMenuAction::createRichTextCard, Point { 1000, 500 });
    // Lets the work queued by the command run before the results are read.
    pump.runPending();

    ASSERT_EQ(model.cards().size(), 2u);
    const CanvasCard& made = *model.cards().back();
    // The click is the card's centre: 1000 − 520 / 2 = 740 and 500 − 200 / 2 = 400.
    EXPECT_EQ(made.position, (Point { 740, 400 }));
    EXPECT_EQ(made.actualWidth, 520);
    EXPECT_EQ(made.actualHeight, 200);
    EXPECT_EQ(made.card.kind, CardKind::richText);
    EXPECT_EQ(made.card.title, "New Document");
    EXPECT_EQ(made.card.richText(), "# New Document");
    EXPECT_TRUE(made.card.shadowEnabled);
    EXPECT_TRUE(made.card.richTextBackgroundColor());
    // The new card replaces the selection and goes straight into editing, so the user can type at
    // once.
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { made.id });
    EXPECT_EQ(model.editableCardId.get(), made.id);
    // Adding, selecting and starting to edit must count as one step, so a single undo takes back
    // the whole command.
    ASSERT_EQ(undoCount(), before + 1);
    EXPECT_EQ(undoLabels().back(), "Add Document");
    // The scroll target is neither the click nor the card's centre: it lies 180 right of and 120
    // below the card's origin at (740, 400).
    EXPECT_EQ(scrolledTo, (Point { 920, 520 }));
}

TEST_F(ContextMenuCommandsTest, NewTableHasThreeEmptyColumnsAndRows)
{
    // Nothing is pumped here, so the card and its edit state must be in place as soon as the
    // command returns.
    commands.perform(CanvasMenuAction::createTableCard, Point { 0, 0 });
    ASSERT_EQ(model.cards().size(), 1u);
    const CardData& table = model.cards()[0]->card;
    EXPECT_EQ(table.tableColumns(), (std::vector<std::string> { "Column 1", "Column 2", "Column 3" }));
    // The parentheses choose the constructor that repeats a value: three rows, each holding three
    // empty strings to match the three columns.
    EXPECT_EQ(table.tableRows(), (std::vector<std::vector<std::string>>(3, { "", "", "" })));
    EXPECT_FALSE(table.tableShowsRowHeaders());
    EXPECT_EQ(model.editableCardId.get(), model.cards()[0]->id);
}

// Every card the canvas menu makes lands in front of a raised card under the click, as
// the one undo step of its kind; undo takes only the new card away.
TEST_F(ContextMenuCommandsTest, NewCardsComeInFrontOfTheCardsUnderTheClick)
{
    // Each creating action is paired with the undo label it must leave, which also names the case
    // in a failure.
    const std::pair<CanvasMenuAction, std::string> entries[] = {
        { CanvasMenuAction::createGenericCard, "Add Generic Card" },
        { CanvasMenuAction::createChatCard, "Add Chat" },
        { CanvasMenuAction::createFolderCard, "Add Folder" },
        { CanvasMenuAction::createRichTextCard, "Add Document" },
        { CanvasMenuAction::createTableCard, "Add Table" },
    };
    for (const auto& [action, label] : entries) {
        SCOPED_TRACE(label);
        // The raised card spans 900 to 1200 across and 400 to 600 down, so the click at (1000,
        // 500) lies on it. Its z-index of 50 must be beaten by the new card.
        CanvasCard raised = at(link(), { 900, 400 });
        raised.zIndex = 50;
        place({ raised });
        // Creating a card can leave it in edit mode, so the previous round's edit is ended before
        // the next count. The undo count is read after this call, and so includes anything it may
        // record.
        model.exitEditMode();
        const size_t before = undoCount();
        commands.perform(action, Point { 1000, 500 });
        pump.runPending();
        ASSERT_EQ(model.cards().size(), 2u);
        const CanvasCard& made = *model.cards().back();
        EXPECT_GT(made.zIndex, 50);
        EXPECT_TRUE(made.frame().contains({ 1000, 500 }));
        ASSERT_EQ(undoCount(), before + 1);
        EXPECT_EQ(undoLabels().back(), label);
        // After undo the raised card is still at 50, so the new card has to be lifted above it;
        // renumbering the others to make room would show here.
        model.undo();
        ASSERT_EQ(model.cards().size(), 1u);
        EXPECT_EQ(model.cards().front()->zIndex, 50);
    }
}

TEST_F(ContextMenuCommandsTest, GroupColourAndShadowAreOneUndoStep)
{
    CardData data = group();
    // Set explicitly, because the test is about losing the shadow and getting it back.
    data.shadowEnabled = true;
    const CanvasCard g = at(data, { 0, 0 });
    place({ g });
    // A copy of the colour, kept for comparison after undo, since the board's card changes in
    // between.
    const RawCardColor original = card(g.id).card.groupColor();

    // The transparent preset changes two properties, colour and shadow. Both must sit in one undo
    // step; otherwise one undo would bring back the colour and leave the shadow off.
    commands.perform(CanvasMenuAction::setGroupColor, GroupColorPayload { g.id, GroupColorPreset::transparent().color });
    EXPECT_EQ(card(g.id).card.groupColor(), GroupColorPreset::transparent().color);
    EXPECT_FALSE(card(g.id).card.shadowEnabled) << "a transparent group loses its shadow";
    EXPECT_EQ(undoCount(), 1u);
    model.undo();
    EXPECT_EQ(card(g.id).card.groupColor(), original);
    EXPECT_TRUE(card(g.id).card.shadowEnabled);

    // An opaque colour leaves the shadow as it is, here on again after the undo.
    commands.perform(CanvasMenuAction::setGroupColor, GroupColorPayload { g.id, GroupColorPreset::blue().color });
    EXPECT_TRUE(card(g.id).card.shadowEnabled);
    // Two colour commands were run, so at least two calls of each are expected; the bound leaves
    // room for more.
    EXPECT_GE(view.count("invalidateSnapshot"), 2u);
    EXPECT_GE(view.count("onViewportChanged"), 2u);
}

TEST_F(ContextMenuCommandsTest, PresentationChangesOnlyToTheOtherMode)
{
    const CanvasCard g = at(group(), { 0, 0 });
    const CanvasCard child = at(link(), { 10, 10 }, g.id);
    place({ g, child });
    // A group starts out showing all cards, so this asks for the present mode. It must record no
    // undo step and ask the canvas for no redraw.
    commands.perform(CanvasMenuAction::setGroupPresentationMode, GroupPresentationPayload { g.id, GroupDisplayMode::allCards });
    EXPECT_EQ(undoCount(), 0u) << "the mode it has already";
    EXPECT_TRUE(view.calls.empty());
    commands.perform(CanvasMenuAction::setGroupPresentationMode, GroupPresentationPayload { g.id, GroupDisplayMode::slider });
    EXPECT_EQ(card(g.id).card.groupDisplayMode(), GroupDisplayMode::slider);
}

TEST_F(ContextMenuCommandsTest, ShadowToggleTurnsAgreeingCardsTogether)
{
    const CanvasCard a = at(link(), { 0, 0 }), g = at(group(), { 1000, 0 });
    CardData off = link();
    off.shadowEnabled = false;
    const CanvasCard c = at(off, { 2000, 0 });
    place({ a, g, c });
    // Checks the starting state, since switching a and g off together means nothing unless both
    // begin with a shadow.
    ASSERT_TRUE(card(g.id).card.shadowEnabled);

    commands.perform(CanvasMenuAction::toggleCardShadow, ShadowMenuPayload { { a.id, g.id } });
    EXPECT_FALSE(card(a.id).card.shadowEnabled);
    EXPECT_FALSE(card(g.id).card.shadowEnabled);
    EXPECT_EQ(undoCount(), 1u);
    // The radius depends on the kind, 5 for the link card and 8 for the group. The requests come
    // in payload order, one for each card.
    EXPECT_EQ(restyled, (std::vector<std::pair<Uuid, double>> { { a.id, 5.0 }, { g.id, 8.0 } }));
    model.undo();
    EXPECT_TRUE(card(a.id).card.shadowEnabled);
    EXPECT_TRUE(card(g.id).card.shadowEnabled);

    // a is on again after the undo and c is off, so there is no common state to flip. This is the
    // same rule that hides the menu entry for such a selection.
    commands.perform(CanvasMenuAction::toggleCardShadow, ShadowMenuPayload { { a.id, c.id } });
    EXPECT_TRUE(card(a.id).card.shadowEnabled) << "differing states change nothing";
    EXPECT_FALSE(card(c.id).card.shadowEnabled);

    // The payload may be a plain card id instead of the shadow payload; it then stands for that
    // one card.
    commands.perform(CanvasMenuAction::toggleCardShadow, c.id);
    EXPECT_TRUE(card(c.id).card.shadowEnabled) << "a bare card id toggles that card";
}

TEST_F(ContextMenuCommandsTest, BadPayloadsDoNothing)
{
    const CanvasCard g = at(group(FolderLayout::grid), { 0, 0 });
    const CanvasCard l = at(link(), { 1000, 0 });
    place({ g, l });
    const Uuid gone = Uuid::random();
    using A = CanvasMenuAction;
    // The rows break a command's precondition in different ways: the payload has the wrong type (a
    // sort payload for the column count), the card is gone, the card is of the wrong kind (the
    // template entry on a group), or there is nothing to act on (grouping with an empty
    // selection). Publishing a valid card is here too, because that action belongs to
    // CanvasShareCommands and this object must leave it alone.
    const std::vector<std::pair<A, MenuPayload>> cases = {
        { A::createRichTextCard, std::monostate {} },
        { A::createTableCard, g.id },
        { A::setGroupColor, FolderColorPayload { g.id, GroupColorPreset::blue().color } },
        { A::setGroupColor, GroupColorPayload { gone, GroupColorPreset::blue().color } },
        { A::setFolderColor, std::monostate {} },
        { A::toggleCardShadow, ShadowMenuPayload { { gone } } },
        { A::toggleCardShadow, Point { 1, 1 } },
        { A::removeCard, gone },
        { A::removeCard, std::monostate {} },
        { A::ungroupFromMenu, gone },
        { A::renameCardFromMenu, gone },
        { A::setGridGroupColumnCountFromMenu, GroupSortMenuPayload { g.id, GroupSortCriterion::name } },
        { A::setGroupLayoutFromMenu, g.id },
        { A::setGroupLayoutFromMenu, GroupLayoutMenuPayload { gone, FolderLayout::vertical } },
        { A::toggleLinkCardTemplateFromMenu, g.id },
        { A::toggleFieldVisibility, l.id },
        { A::toggleFieldVisibility, FieldContextMenuPayload { gone, FieldContextMenuKind::title } },
        { A::copyFieldValue, FieldContextMenuPayload { gone, FieldContextMenuKind::title } },
        { A::copyFieldValue, g.id },
        { A::groupSelectionIntoGrid, SelectionGridGroupPayload { 3 } },
        { A::openBrowserTab, BrowserOpenTabPayload { "https://example.com", std::nullopt, gone } },
        { A::publishCardToWeb, l.id },
    };
    // Taken once for all cases. The board is not rebuilt between them, since none may change it.
    const CanvasCardList before = model.cards();
    for (const auto& [action, payload] : cases) {
        // The variant's index is part of the trace because some actions appear more than once:
        // removeCard is tried with an id and with no payload.
        SCOPED_TRACE(std::string(canvasMenuActionName(action)) + " with payload " + std::to_string(payload.index()));
        commands.perform(action, payload);
        EXPECT_TRUE(cardListsEqual(model.cards(), before));
        EXPECT_EQ(undoCount(), 0u);
        // Not even a redraw may be requested, so the command has to check its payload before it
        // touches the view.
        EXPECT_TRUE(view.calls.empty());
        EXPECT_EQ(clipboard, std::nullopt);
        EXPECT_EQ(model.editableCardId.get(), std::nullopt);
    }
}

// The export entries hand the board the cards they resolve to; what resolves to nothing
// (a card that is gone or of another kind, fewer than two groups) asks for no export.
TEST_F(ContextMenuCommandsTest, ExportEntriesRequestExportsOfTheCardsTheyResolveTo)
{
    const CanvasCard g = at(group(), { 0, 0 }), h = at(group(), { 1000, 0 }), l = at(link(), { 2000, 0 });
    const CanvasCard p = at(CardData::create(CardKind::html, "P"), { 3000, 0 }), q = at(CardData::create(CardKind::html, "Q"), { 4000, 0 });
    place({ g, h, l, p, q });
    const Uuid gone = Uuid::random();
    // Notification name and the ids it carried, in posting order, so a case can be compared with
    // one list.
    std::vector<std::pair<std::string, UuidList>> posted;
    std::vector<NotificationToken> tokens;
    // Single-group requests carry one id under one key, while the other two carry a list under a
    // key of their own. Each name is therefore paired with the key to read.
    const std::vector<std::pair<const NotificationName*, std::string_view>> requests = {
        { &CanvasNotifications::groupCardImageExportRequested, CanvasNotifications::Key::groupId },
        { &CanvasNotifications::groupCardPDFExportRequested, CanvasNotifications::Key::groupId },
        { &CanvasNotifications::selectedGroupsPDFExportRequested, CanvasNotifications::Key::groupIds },
        { &CanvasNotifications::htmlCardPDFExportRequested, CanvasNotifications::Key::cardIds },
    };
    // The name and key are copied into the observer, because the loop variable is gone when a
    // notification arrives. The tokens are collected so that they last for the whole test.
    for (const auto& request : requests)
        tokens.push_back(center.addObserver(*request.first, nullptr, [&posted, name = request.first, key = request.second](const Notification& note) {
            UuidList ids;
            // A list is tried first and then a single id, which gives all four notifications the
            // same shape in the log.
            if (const auto* list = note.userInfo.get<UuidList>(key))
                ids = *list;
            else if (const auto* one = note.userInfo.get<Uuid>(key))
                ids = { *one };
            posted.emplace_back(name->rawValue, std::move(ids));
        }));
    model.setSelectedCardIds({});
    // The link card is picked between the two HTML cards, so the HTML export has to drop it and
    // still keep the order q, p.
    for (const Uuid& id : { q.id, l.id, p.id })
        model.selectCard(id, true);

    using A = CanvasMenuAction;
    struct Case {
        const char* name;
        A action;
        MenuPayload payload;
        std::vector<std::pair<std::string, UuidList>> expected;
    };
    // For several groups, { h, l, gone, g } is filtered to { h, g } and exported, while { h, l,
    // gone } leaves h alone, which is below the two needed, so nothing is posted. A single id is
    // refused there too, since that command expects a list.
    const std::vector<Case> cases = {
        { "a group as an image", A::exportGroupAsImage, g.id, { { "groupCardImageExportRequested", { g.id } } } },
        { "a group as a PDF", A::exportGroupAsPDF, h.id, { { "groupCardPDFExportRequested", { h.id } } } },
        { "a card that is not a group", A::exportGroupAsPDF, l.id, {} },
        { "a group that is gone", A::exportGroupAsImage, gone, {} },
        { "groups among other ids", A::exportSelectedGroupsAsPDF, std::vector<Uuid> { h.id, l.id, gone, g.id },
            { { "selectedGroupsPDFExportRequested", { h.id, g.id } } } },
        { "one group left", A::exportSelectedGroupsAsPDF, std::vector<Uuid> { h.id, l.id, gone }, {} },
        { "a single id for several groups", A::exportSelectedGroupsAsPDF, g.id, {} },
        { "the selected HTML cards", A::exportHTMLCardsAsPDF, p.id, { { "htmlCardPDFExportRequested", { q.id, p.id } } } },
        { "HTML export of another kind", A::exportHTMLCardsAsPDF, l.id, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        commands.perform(c.action, c.payload);
        EXPECT_EQ(posted, c.expected);
    }
    // Asking for an export does not edit the board, so after all these cases there is nothing to
    // undo.
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(ContextMenuCommandsTest, RevealAgentGuideAndGridGrouping)
{
    std::vector<std::vector<std::filesystem::path>> revealed;
    // A second command object on the same model and view, given a reveal hook, which the fixture's
    // own commands lack.
    CanvasMenuCommands revealing { model, view, { .revealInFileManager = [&](const auto& items) { revealed.push_back(items); } } };
    // A real file is written, and its path is put into the image card as a file URL, because
    // revealing needs something on disk to point to.
    const std::filesystem::path photo = folder.write("photo.png", "png");
    const CanvasCard image = at(CardData::create(CardKind::image, "Photo", { .imageURL = "file://" + photo.string() }), { 0, 0 });
    const CanvasCard remote = at(link(), { 1000, 0 });
    const CanvasCard guide = at(CardData::create(CardKind::richText, "Guide"), { 2000, 0 });
    const CanvasCard other = at(link(), { 3000, 0 });
    place({ image, remote, guide, other });

    const MenuEntry reveal = entry(menus.makeCardContextMenu(image), "Show in File Manager");
    EXPECT_EQ(reveal.action, CanvasMenuAction::showCardInFinder);
    // Performs the entry itself, so the action and payload the menu put together are tested as a
    // pair.
    revealing.perform(reveal);
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], std::vector<std::filesystem::path> { photo });
    EXPECT_EQ(menus.makeCardContextMenu(remote).find("Show in File Manager"), nullptr);
    // The menu has no such entry for a card without a local file, so the command is called
    // directly to see how it refuses: with a beep and no reveal.
    revealing.perform(CanvasMenuAction::showCardInFinder, remote.id);
    EXPECT_EQ(beeps, 1) << "nothing to reveal";

    // The same action sets and clears the guide, depending on the card's state. The menu's mark
    // has to follow the board, and each direction gets its own undo label.
    commands.perform(CanvasMenuAction::toggleBoardAgentGuideFromMenu, guide.id);
    EXPECT_TRUE(model.isBoardAgentGuideCard(guide.id));
    EXPECT_TRUE(entry(menus.makeCardContextMenu(guide), "Use as Agent Guide").marked);
    commands.perform(CanvasMenuAction::toggleBoardAgentGuideFromMenu, guide.id);
    EXPECT_FALSE(model.isBoardAgentGuideCard(guide.id));
    // The list is compared whole, so it also shows that revealing a file recorded no undo step.
    EXPECT_THAT(undoLabels(), ElementsAre("Set Agent Guide", "Clear Agent Guide"));

    model.setSelectedCardIds({ image.id });
    commands.perform(CanvasMenuAction::groupSelectionIntoGrid, SelectionGridGroupPayload { 3 });
    EXPECT_EQ(model.cards().size(), 4u) << "one card is no grid";
    model.setSelectedCardIds({ image.id, remote.id, guide.id, other.id });
    commands.perform(CanvasMenuAction::groupSelectionIntoGrid, SelectionGridGroupPayload { 3 });
    // The new group becomes the whole selection, and the next line uses that to find it. The check
    // is fatal because begin() must not be dereferenced on an empty set.
    ASSERT_EQ(model.selectedCardIds().size(), 1u);
    const CanvasCard& made = card(*model.selectedCardIds().begin());
    EXPECT_EQ(made.card.title, "Group");
    EXPECT_EQ(made.card.folderLayout(), FolderLayout::grid);
    EXPECT_EQ(made.card.gridColumnCount(), 3);
    // The four cards stay on the board and become children of the group; they are not copied into
    // it.
    for (const Uuid& id : { image.id, remote.id, guide.id, other.id })
        EXPECT_EQ(card(id).parentID, made.id);
}

TEST_F(ContextMenuCommandsTest, RemoveTakesTheSelectionItBelongsTo)
{
    const CanvasCard a = at(link(), { 0, 0 }), b = at(link(), { 1000, 0 }), c = at(link(), { 2000, 0 }), d = at(link(), { 3000, 0 });
    place({ a, b, c, d });
    model.setSelectedCardIds({ a.id, b.id, c.id });
    // d is outside the selection { a, b, c }, so it is removed alone and three cards remain.
    // Removing b, which is selected, then takes all three.
    commands.perform(CanvasMenuAction::removeCard, d.id);
    EXPECT_EQ(model.cards().size(), 3u) << "an unselected card goes alone";
    commands.perform(CanvasMenuAction::removeCard, b.id);
    EXPECT_TRUE(model.cards().empty());
}

TEST_F(ContextMenuCommandsTest, FieldCopiesGiveTheFieldsText)
{
    // The current image index of 9 points far past the two images, to show which one is copied
    // then. The rows cover the different row types, whose values turn into text in different ways.
    CardData data = CardData::create(CardKind::link, "Page",
        { .link = "https://example.com",
            .images = { "https://e.com/1.png", "https://e.com/2.png" },
            .currentImageIndex = 9,
            .note = "A note",
            .rowItems = { CardRowItem::todo(true), CardRowItem::todo(false), CardRowItem::rating("Stars", 4),
                CardRowItem::expandableList("Steps", { "one", "two" }, false), CardRowItem::keyValue("Price", "12") } });
    const CardRowItem hidden = CardRowItem::keyValue("Secret", "hidden value");
    data.setHiddenRowItems({ hidden });
    const CanvasCard page = at(data, { 0, 0 });
    const CanvasCard image = at(CardData::create(CardKind::image, "Photo", { .imageURL = "https://e.com/photo.png" }), { 1000, 0 });
    const CanvasCard note = at(CardData::create(CardKind::richText, "Note"), { 2000, 0 });
    place({ page, image, note });
    // Copied from the local data; the placed card has rows with the same ids, so these serve as
    // payloads.
    const auto rows = data.rowItems();
    using K = FieldContextMenuKind;

    struct Case {
        std::string name;
        FieldContextMenuPayload payload;
        std::optional<std::string> copied; // none: the clipboard keeps what it had
    };
    // To-dos copy as "true" or "false", a rating as its number, and a list as its items joined by
    // line breaks, even when collapsed. Index 9 of two images falls back to the first. A hidden
    // row, or a payload without a row id, copies nothing. A text card has a note field that is
    // empty, so "" is copied, but no image, so the clipboard is left alone.
    const std::vector<Case> cases = {
        { "checked to-do", { page.id, K::row, rows[0].id }, "true" },
        { "open to-do", { page.id, K::row, rows[1].id }, "false" },
        { "rating", { page.id, K::row, rows[2].id }, "4" },
        { "collapsed list", { page.id, K::row, rows[3].id }, "one\ntwo" },
        { "key and value", { page.id, K::row, rows[4].id }, "12" },
        { "hidden row", { page.id, K::row, hidden.id }, std::nullopt },
        { "row without id", { page.id, K::row, std::nullopt }, std::nullopt },
        { "image index out of range", { page.id, K::image }, "https://e.com/1.png" },
        { "note", { page.id, K::note }, "A note" },
        { "link", { page.id, K::link }, "https://example.com" },
        { "title", { page.id, K::title }, "Page" },
        { "image card", { image.id, K::image }, "https://e.com/photo.png" },
        { "note of a text card", { note.id, K::note }, "" },
        { "image of a text card", { note.id, K::image }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known value is put in before each case, so that copying an empty string can be told
        // from copying nothing.
        clipboard = "before";
        commands.perform(CanvasMenuAction::copyFieldValue, c.payload);
        EXPECT_EQ(clipboard, c.copied.value_or("before"));
    }
}

TEST_F(ContextMenuCommandsTest, FieldTogglesMoveRowsAndFlipFlagsAsOneStep)
{
    CardData data = CardData::create(CardKind::link, "Page",
        { .link = "https://example.com",
            .rowItems = { CardRowItem::keyValue("A", "1"), CardRowItem::keyValue("B", "2"), CardRowItem::keyValue("C", "3") } });
    const CanvasCard page = at(data, { 0, 0 });
    const CanvasCard image = at(CardData::create(CardKind::image, "Photo", { .imageURL = "https://e.com/photo.png" }), { 1000, 0 });
    place({ page, image });
    // Row ids are taken before anything moves, since the toggles below reorder the rows on the
    // card.
    const auto rows = data.rowItems();
    // Reads the card from the board on each call, so the labels reflect the latest command or
    // undo. True gives the visible rows, false the hidden ones.
    const auto labels = [&](bool shown) {
        Titles out;
        for (const auto& row : shown ? card(page.id).card.rowItems() : card(page.id).card.hiddenRowItems())
            out.push_back(row.label);
        return out;
    };
    using K = FieldContextMenuKind;

    // Hiding a row takes it out of one list and puts it into the other. The count of 1 shows that
    // both changes form one undo step.
    commands.toggleFieldVisibility(FieldContextMenuPayload { page.id, K::row, rows[0].id });
    EXPECT_EQ(labels(true), (Titles { "B", "C" }));
    EXPECT_EQ(labels(false), Titles { "A" });
    EXPECT_EQ(undoCount(), 1u);
    // The exact list also fixes the order: the snapshot is invalidated before the model is
    // synchronised.
    EXPECT_EQ(view.calls, (std::vector<std::string> { "invalidateSnapshot", "syncModelIfNeeded" }));
    commands.toggleFieldVisibility(FieldContextMenuPayload { page.id, K::row, rows[0].id });
    EXPECT_EQ(labels(true), (Titles { "B", "C", "A" })) << "back at the end, not at its old place";
    EXPECT_TRUE(labels(false).empty());
    model.undo();
    EXPECT_EQ(labels(true), (Titles { "B", "C" }));
    EXPECT_EQ(labels(false), Titles { "A" }) << "one undo never leaves the row in neither list";

    // hideField and unhideField work in one direction, unlike the toggle, so calling them for a
    // state already reached has no effect.
    commands.unhideField(FieldContextMenuPayload { page.id, K::row, rows[1].id });
    EXPECT_EQ(labels(true), (Titles { "B", "C" })) << "showing a shown row changes nothing";
    commands.hideField(FieldContextMenuPayload { page.id, K::row, rows[1].id });
    // B joins the hidden list at its end, after A.
    EXPECT_EQ(labels(false), (Titles { "A", "B" }));

    // Pairs a field kind with the getter for its flag, so one loop can check all four.
    struct Flag {
        K kind;
        bool (CardData::*get)() const;
    };
    for (const Flag& flag : { Flag { K::title, &CardData::isTitleHidden }, Flag { K::note, &CardData::isNoteHidden },
             Flag { K::link, &CardData::isLinkHidden }, Flag { K::image, &CardData::isImageHidden } }) {
        // Two toggles bring the flag back, which also leaves the card with all four fields shown
        // for the checks after the loop.
        commands.toggleFieldVisibility(FieldContextMenuPayload { page.id, flag.kind });
        EXPECT_TRUE((card(page.id).card.*flag.get)());
        commands.toggleFieldVisibility(FieldContextMenuPayload { page.id, flag.kind });
        EXPECT_FALSE((card(page.id).card.*flag.get)());
    }
    // The toggle above did handle the image, but hideField does not, so the flag stays false.
    commands.hideField(FieldContextMenuPayload { page.id, K::image });
    EXPECT_FALSE(card(page.id).card.isImageHidden()) << "the one-way pair leaves the image alone";

    // The count so far is kept, because many steps were recorded above and just the absence of new
    // ones matters here.
    const size_t steps = undoCount();
    commands.toggleFieldVisibility(FieldContextMenuPayload { image.id, K::title });
    commands.toggleFieldVisibility(FieldContextMenuPayload { image.id, K::image });
    EXPECT_EQ(undoCount(), steps) << "only link cards carry the flags";
}

// MARK: Publishing

class ContextMenuSharingTest : public ContextMenuCommandsTest {
protected:
    // Starts each sharing test with one link card on the board as the thing to publish, and
    // records share-state notifications from then on.
    ContextMenuSharingTest()
    {
        root = at(link(), { 0, 0 });
        place({ root });
        observer = center.addObserver(CanvasNotifications::publicShareStateChanged, nullptr, [this](const Notification& note) { posted.push_back(note); });
    }

    std::shared_ptr<PublicShareService> makeService(PublicShareService::ApproveFiles approveFiles = {})
    {
        ++servicesMade;
        // The pointer to the harness's client is built from an empty shared_ptr, so it owns
        // nothing and never deletes it. The harness has to outlive every service made here.
        return std::make_shared<PublicShareService>(std::shared_ptr<const ShareServiceClient>(std::shared_ptr<void>(), &harness.client),
            std::move(approveFiles));
    }
    // Acts on whatever card is in root at the time. Sharing passes through several steps of
    // background work and queued callbacks, and one may queue the next, so the pump is run 20
    // times instead of once.
    void run(CanvasMenuAction action)
    {
        share.perform(action, root.id);
        for (int i = 0; i < 20; ++i)
            pump.runWorkersAndPending();
    }
    // Covers all alerts since the test began, not just those of the last command, so the expected
    // lists in the tests grow from step to step.
    std::vector<std::string> alertTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& alert : runner.presented())
            titles.push_back(alert.messageText);
        return titles;
    }
    // Makes the service list one active share for the root card. Call it after root has its final
    // value, because the id is written into the body at this point.
    void scriptActiveShare()
    {
        const std::string body = R"({"ok":true,"shares":[{"id":"1","shareToken":"tok-1","title":"T","rootCardId":")" + root.id.lowercaseString()
            + R"(","cardCount":1,"viewCount":0,"createdAt":"now","status":"active","url":"https://tolvin.example/s/tok-1"}]})";
        // The body is captured by value, because the responder is still used after this function
        // has returned. For other paths it returns nothing, which leaves the answer to the
        // server's own default.
        harness.server.setResponder([body](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
            if (request.path == "/api/share/list")
                return ScriptedAnswer { 200, body };
            return std::nullopt;
        });
    }

    // Declared before the share commands that use its client, and so destroyed after them.
    ShareClientHarness harness;
    // Plays the user: a test scripts the button presses first, and the alerts take them in that
    // order.
    ScriptedModalRunner runner;
    std::vector<Url> opened;
    // Shows when a service is created and how often, for the tests that expect none or a single
    // one.
    int servicesMade = 0;
    // The service comes from a factory, so it need not exist until a command needs it. The
    // approval callback for local files is handed through to it.
    CanvasShareCommands share { model, runner, pump.scheduler(),
        { .makeShareService = [this](PublicShareService::ApproveFiles approve) { return makeService(std::move(approve)); }, .openURL = [this](const Url& url) { opened.push_back(url); } } };
    CanvasCard root;
    std::vector<Notification> posted;
    // Declared after the list its callback writes to, so it is destroyed first.
    NotificationToken observer;
};

TEST_F(ContextMenuSharingTest, PublishCopiesTheLinkAndOpensItOnRequest)
{
    // The first button of the success alert is "Open Link", so this answer is also what makes the
    // link open.
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::publishCardToWeb);

    ASSERT_EQ(runner.presented().size(), 1u);
    const Alert& alert = runner.presented()[0];
    EXPECT_EQ(alert.messageText, "Publish Complete");
    EXPECT_EQ(alert.informativeText, "Published link created.\n\nThe public link has been copied to the clipboard.\nhttps://tolvin.example/s/share-1");
    EXPECT_EQ(alert.buttons, (std::vector<std::string> { "Open Link", "OK" }));
    EXPECT_EQ(clipboard, "https://tolvin.example/s/share-1");
    ASSERT_EQ(posted.size(), 1u);
    // The notification carries the card id in upper case, while the service's share lists in these
    // tests use lower case.
    EXPECT_EQ(*posted[0].userInfo.get<std::string>(CanvasNotifications::Key::rootCardId), root.id.uppercaseString());
    EXPECT_EQ(*posted[0].userInfo.get<bool>(CanvasNotifications::Key::isPublished), true);
    EXPECT_EQ(*posted[0].userInfo.get<std::string>(CanvasNotifications::Key::publishedURL), "https://tolvin.example/s/share-1");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].string(), "https://tolvin.example/s/share-1");

    // A second publish the service reports as an update; a link of another scheme is
    // copied but never opened.
    harness.server.setResponder([](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
        if (request.path == "/api/share/create")
            return ScriptedAnswer { 200, R"({"ok":true,"shareToken":"share-1","url":"file:///etc/passwd","action":"updated"})" };
        return std::nullopt;
    });
    // The user asks to open the link again, yet the count of opened links stays at 1, because the
    // answer now holds a file URL.
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::publishCardToWeb);
    ASSERT_EQ(runner.presented().size(), 2u);
    EXPECT_TRUE(runner.presented()[1].informativeText.starts_with("Published link updated.\n\n"));
    EXPECT_EQ(opened.size(), 1u);
    // Two publishes went through the same service object, so the factory was called once.
    EXPECT_EQ(servicesMade, 1) << "one client for the view's lifetime";
}

TEST_F(ContextMenuSharingTest, RefusedAndFailedPublishesSayWhy)
{
    // Made for its card data, which is reused below under the group; this card itself is never
    // placed.
    const CanvasCard browser = at(CardData::create(CardKind::browser, "B", { .browserURL = "https://example.org" }), { 0, 0 }, root.id);
    CanvasCard g = at(group(), { 500, 500 });
    place({ g, at(browser.card, { 0, 0 }, g.id) });
    runner.script(ModalResponse::firstButton());
    // Calls the command directly, because run() would act on the root card, which is no longer on
    // the board.
    share.perform(CanvasMenuAction::publishCardToWeb, g.id);
    pump.runWorkersAndPending();
    ASSERT_EQ(alertTitles(), Titles { "Publish Unavailable" });
    EXPECT_EQ(runner.presented()[0].informativeText, "Browser cards cannot be previewed or published because shared pages run inside a web browser.");
    // The refusal comes before a service is even created, and so before any request is sent.
    EXPECT_EQ(servicesMade, 0);
    EXPECT_TRUE(harness.server.requests().empty());

    // Puts the publishable card back, so that this time the failure comes from the server.
    place({ root });
    harness.server.setResponder([](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
        if (request.path == "/api/share/create")
            return ScriptedAnswer { 500, R"({"ok":false,"error":"Server is down"})" };
        return std::nullopt;
    });
    clipboard = "kept";
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::publishCardToWeb);
    ASSERT_EQ(alertTitles(), (Titles { "Publish Unavailable", "Publish Failed" }));
    // A failed publish must not replace what the user had copied, and must not announce a change
    // of state.
    EXPECT_EQ(clipboard, "kept");
    EXPECT_TRUE(posted.empty());
}

TEST_F(ContextMenuSharingTest, FilesFromOutsideTheBoardAreUploadedOnlyWhenTheUserAgrees)
{
    // A folder of its own, apart from the board's, so that the file counts as foreign and needs
    // approval.
    const tolvin::testing::TestFolder outside;
    const std::filesystem::path photo = outside.write("photo.png", "photo");
    // The file is mentioned just in the card's Markdown, so the upload question depends on finding
    // it in the text. The root member is replaced because run() reads the id from there.
    root = at(CardData::create(CardKind::richText, "Text", { .richText = "![](file://" + photo.string() + ")" }), { 0, 0 });
    place({ root });

    // Two answers for two alerts: the second button is "Cancel" for the upload, and the first then
    // closes the failure message.
    runner.script(ModalResponse::secondButton());
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::publishCardToWeb);
    ASSERT_EQ(alertTitles(), (Titles { "Upload Local Files?", "Publish Failed" }));
    EXPECT_NE(runner.presented()[0].informativeText.find(photo.string()), std::string::npos);
    EXPECT_EQ(runner.presented()[0].buttons, (std::vector<std::string> { "Upload", "Cancel" }));
    EXPECT_TRUE(harness.server.requests("/api/share/create").empty()) << "nothing sent without approval";

    // This time "Upload" is chosen, and the second button of the success alert is "OK", so the
    // link is not opened.
    runner.script(ModalResponse::firstButton());
    runner.script(ModalResponse::secondButton());
    run(CanvasMenuAction::publishCardToWeb);
    ASSERT_EQ(alertTitles(), (Titles { "Upload Local Files?", "Publish Failed", "Upload Local Files?", "Publish Complete" }));
    // One create request in all, so the refused attempt sent none.
    EXPECT_EQ(harness.server.requests("/api/share/create").size(), 1u);
}

TEST_F(ContextMenuSharingTest, CopyingALinkThatWasNeverPublished)
{
    clipboard = "kept";
    // Nothing is scripted on the server yet, so the card has no active share to be found and the
    // command ends in an alert.
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::copyPublishedLink);
    ASSERT_EQ(alertTitles(), Titles { "Copy Link Failed" });
    EXPECT_EQ(runner.presented()[0].informativeText, "No published link exists for this card yet.");
    EXPECT_EQ(clipboard, "kept");

    // From here the server lists an active share for the card, and the same command finds its link
    // without publishing.
    scriptActiveShare();
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::copyPublishedLink);
    ASSERT_EQ(alertTitles(), (Titles { "Copy Link Failed", "Published Link Copied" }));
    EXPECT_EQ(runner.presented()[1].informativeText, "https://tolvin.example/s/tok-1");
    EXPECT_EQ(clipboard, "https://tolvin.example/s/tok-1");
}

TEST_F(ContextMenuSharingTest, UnpublishAsksFirst)
{
    scriptActiveShare();
    // The second button is "Cancel", which must end the command before anything is revoked or
    // announced.
    runner.script(ModalResponse::secondButton());
    run(CanvasMenuAction::unpublishCardLink);
    ASSERT_EQ(alertTitles(), Titles { "Unpublish Link?" });
    EXPECT_EQ(runner.presented()[0].style, Alert::Style::warning);
    EXPECT_EQ(runner.presented()[0].informativeText, "The current public link will stop working.");
    EXPECT_EQ(runner.presented()[0].buttons, (std::vector<std::string> { "Unpublish", "Cancel" }));
    EXPECT_TRUE(harness.server.requests("/api/share/revoke").empty());
    EXPECT_TRUE(posted.empty());

    // One answer for "Unpublish" and one to close the confirmation that follows.
    runner.script(ModalResponse::firstButton());
    runner.script(ModalResponse::firstButton());
    run(CanvasMenuAction::unpublishCardLink);
    ASSERT_EQ(alertTitles(), (Titles { "Unpublish Link?", "Unpublish Link?", "Link Unpublished" }));
    EXPECT_EQ(runner.presented()[2].informativeText, "The public link has been revoked.");
    ASSERT_EQ(harness.server.requests("/api/share/revoke").size(), 1u);
    // The token comes from the listed share, so unpublishing first has to find the share that
    // belongs to the card.
    EXPECT_EQ(*harness.server.requests("/api/share/revoke")[0].json()["shareToken"]->stringValue(), "tok-1");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(*posted[0].userInfo.get<bool>(CanvasNotifications::Key::isPublished), false);
    // The notification leaves the URL out instead of sending an empty one, so a receiver has to
    // cope with the missing key.
    EXPECT_EQ(posted[0].userInfo.get<std::string>(CanvasNotifications::Key::publishedURL), nullptr);
}

// MARK: Share status

TEST_F(ContextMenuSharingTest, ShareStatusFollowsTheCacheRefreshesAndNotifications)
{
    const Uuid other = Uuid::random();
    // Three shares, one of which should survive. The root card's has its status in capitals and no
    // URL, so the status is compared without regard to case and the link is built from the token
    // "a". The second is revoked and drops out despite having a URL. The third has a root card id
    // that is not a UUID and is skipped without spoiling the rest.
    const std::string list = R"({"ok":true,"shares":[)"
                             R"({"id":"1","shareToken":"a","title":"T","rootCardId":")"
        + root.id.lowercaseString()
        + R"(","cardCount":1,"viewCount":0,"createdAt":"x","status":"ACTIVE"},)"
          R"({"id":"2","shareToken":"b","title":"T","rootCardId":")"
        + other.lowercaseString()
        + R"(","cardCount":1,"viewCount":0,"createdAt":"x","status":"revoked","url":"https://tolvin.example/s/b"},)"
          R"({"id":"3","shareToken":"c","title":"T","rootCardId":"not-a-uuid","cardCount":1,"viewCount":0,"createdAt":"x","status":"active"}]})";
    // Switches the list request between failure and success during the test. It is atomic because
    // the responder reads it while the test changes it.
    std::atomic<bool> failing = false;
    harness.server.setResponder([&](const RecordedRequest& request, size_t) -> std::optional<ScriptedAnswer> {
        if (request.path == "/api/share/list")
            return failing ? ScriptedAnswer { 500, R"({"ok":false,"error":"down"})" } : ScriptedAnswer { 200, list };
        return std::nullopt;
    });
    // The same pumping as in run(), for work that is not started by a menu command.
    const auto settle = [&] {
        for (int i = 0; i < 20; ++i)
            pump.runWorkersAndPending();
    };
    auto status = std::make_unique<CanvasShareStatus>(model, makeService(), pump.scheduler(), [this](const Url& url) { opened.push_back(url); });
    // Appearing starts the refresh, and the map is complete once its background work has been
    // pumped through.
    status->appear();
    settle();
    EXPECT_EQ(status->publishedShareURLByRootCardId(), (std::map<Uuid, std::string> { { root.id, "https://tolvin.example/s/a" } }));

    model.setSelectedCardIds({ root.id });
    EXPECT_EQ(status->selectedPublishedShareURL(), "https://tolvin.example/s/a");
    const CanvasCard second = at(link(), { 1000, 0 });
    // With two cards selected there is no single link to show, so none is offered although root
    // still has one.
    place({ root, second });
    model.setSelectedCardIds({ root.id, second.id });
    EXPECT_EQ(status->selectedPublishedShareURL(), std::nullopt) << "two selected";

    // A new screen starts from the cache; a failed refresh leaves it.
    failing = true;
    status->disappear();
    // Both the status object and its service are new here, and the server is failing, so the one
    // entry found below can come from the cache alone.
    status = std::make_unique<CanvasShareStatus>(model, makeService(), pump.scheduler(), [this](const Url& url) { opened.push_back(url); });
    status->appear();
    settle();
    EXPECT_EQ(status->publishedShareURLByRootCardId().size(), 1u);

    // The server still fails at this point, so the new entry must come from the notification's own
    // contents and not from a refresh.
    center.post(CanvasNotifications::publicShareStateChanged, nullptr,
        { { CanvasNotifications::Key::rootCardId, second.id.uppercaseString() }, { CanvasNotifications::Key::isPublished, true },
            { CanvasNotifications::Key::publishedURL, std::string("https://tolvin.example/s/new") } });
    pump.runPending();
    EXPECT_EQ(status->publishedShareURLByRootCardId().at(second.id), "https://tolvin.example/s/new");
    // Unpublishing needs no URL; the card id and the false flag are enough to remove the entry.
    center.post(CanvasNotifications::publicShareStateChanged, nullptr,
        { { CanvasNotifications::Key::rootCardId, root.id.uppercaseString() }, { CanvasNotifications::Key::isPublished, false } });
    pump.runPending();
    EXPECT_FALSE(status->publishedShareURLByRootCardId().contains(root.id));

    // Without "isPublished" the whole map is fetched again.
    failing = false;
    // Counted before the notification, so the check below sees exactly one more request.
    const size_t lists = harness.server.requests("/api/share/list").size();
    center.post(CanvasNotifications::publicShareStateChanged, nullptr, { { CanvasNotifications::Key::rootCardId, root.id.uppercaseString() } });
    settle();
    EXPECT_EQ(harness.server.requests("/api/share/list").size(), lists + 1);
    EXPECT_EQ(status->publishedShareURLByRootCardId(), (std::map<Uuid, std::string> { { root.id, "https://tolvin.example/s/a" } }))
        << "replaced whole: the entry published meanwhile elsewhere is gone";

    // A refresh cancelled by the screen going away never writes.
    status->refreshPublishedShareURLs();
    status->disappear();
    center.post(CanvasNotifications::publicShareStateChanged, nullptr,
        { { CanvasNotifications::Key::rootCardId, second.id.uppercaseString() }, { CanvasNotifications::Key::isPublished, true },
            { CanvasNotifications::Key::publishedURL, std::string("https://x.example") } });
    settle();
    EXPECT_EQ(status->publishedShareURLByRootCardId().size(), 1u);

    // The scheme is checked before the opener is called, so a script URL never reaches it, while
    // the web link after it does.
    status->openPublishedShareURL("javascript:alert(1)");
    EXPECT_TRUE(opened.empty());
    status->openPublishedShareURL("https://tolvin.example/s/a");
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
} // namespace tolvin::desktop::testing
