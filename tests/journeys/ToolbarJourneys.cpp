// The floating toolbars and editors of edited cards under a user's hands: every press on a
// toolbar or inside an editor lands on the control aimed at (never on the card or the
// canvas under it), and each toolbar control does its work, judged by the board's files.
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* photo = "0B7A3D22-2222-4C2B-8D3E-000000000001";
constexpr const char* plan = "0B7A3D22-2222-4C2B-8D3E-000000000002";
constexpr const char* underNote = "0C8B4E33-3333-4C2B-8D3E-000000000001";
constexpr const char* draftNote = "0C8B4E33-3333-4C2B-8D3E-000000000002";
constexpr const char* widgetCard = "0D9C5F44-4444-4C2B-8D3E-000000000001";
constexpr const char* welcomeLink = "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E03";

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The payload of the card's kind (`payload.<kind>`) as the board file holds it now; absent
// while the file is being replaced or holds no such card.
std::optional<AnyCodableValue> storedPayload(const std::filesystem::path& board, const std::string& id, const std::string& kind)
{
    try {
        const AnyCodableValue workspace = AnyCodableValue::parse(fileText(board / ".tolvin" / "workspace.json"));
        const AnyCodableValue* entries = workspace["entries"];
        if (!entries || !entries->arrayValue())
            return std::nullopt;
        for (const AnyCodableValue& entry : *entries->arrayValue()) {
            const AnyCodableValue* entryId = entry["id"];
            if (!entryId || !entryId->stringValue() || *entryId->stringValue() != id)
                continue;
            const AnyCodableValue* payload = entry["payload"];
            const AnyCodableValue* content = payload ? (*payload)[kind] : nullptr;
            return content ? std::optional(*content) : std::nullopt;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The member `key` of the card's payload, copied out of the board file.
std::optional<AnyCodableValue> storedMember(const std::filesystem::path& board, const std::string& id, const std::string& kind, const char* key)
{
    const auto payload = storedPayload(board, id, kind);
    const AnyCodableValue* value = payload ? (*payload)[key] : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

double storedNumber(const std::filesystem::path& board, const std::string& id, const std::string& kind, const char* key)
{
    const auto number = storedMember(board, id, kind, key);
    return number ? number->numberValue().value_or(0) : 0;
}

size_t storedCount(const std::filesystem::path& board, const std::string& id, const std::string& kind, const char* key)
{
    const auto list = storedMember(board, id, kind, key);
    return list && list->arrayValue() ? list->arrayValue()->size() : 0;
}

bool storedFlag(const std::filesystem::path& board, const std::string& id, const std::string& key)
{
    const auto flag = storedMember(board, id, "image", key.c_str());
    return flag && flag->boolValue().value_or(false);
}

// The fixture board with its picture's address made absolute, as the application stores
// the image cards it makes.
void placePicture(const std::filesystem::path& board)
{
    const auto workspace = board / ".tolvin" / "workspace.json";
    std::string text = fileText(workspace);
    const std::string relative = "\"url\": \"images/photo.png\"";
    const auto at = text.find(relative);
    if (at == std::string::npos)
        throw std::runtime_error("the toolbars board has no picture address");
    text.replace(at, relative.size(), "\"url\": \"file://" + (board / "images" / "photo.png").string() + "\"");
    std::ofstream(workspace, std::ios::binary | std::ios::trunc) << text;
}

size_t lineCount(const std::string& text)
{
    size_t lines = 0;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines += !line.empty();
    return lines;
}

} // namespace

class ToolbarJourneys : public Journey {
protected:
    std::filesystem::path openBoard()
    {
        const auto board = copyBoard("toolbars");
        placePicture(board);
        launchOn(board);
        return board;
    }

    // Double-clicks the card into edit mode and waits for its toolbar's control `control`;
    // at the card's centre unless `nearTopLeft` (a card that may still be fitting its
    // height to its page keeps its top edge, not its centre).
    void edit(const std::filesystem::path& board, const std::string& id, const std::string& control, bool nearTopLeft = false)
    {
        const CanvasView view = canvas();
        const auto cards = tool().layouts(board);
        const CardLayout* card = cardWithId(cards, id);
        ASSERT_TRUE(card) << "the board has no card " << id;
        const Rect onScreen = view.toScreen(card->frame);
        input().doubleClick(nearTopLeft ? Point { onScreen.origin.x + 40, onScreen.origin.y + 20 } : centre(onScreen));
        ASSERT_TRUE(app().waitFor("push button", control)) << "the toolbar of " << id << " did not come up";
    }
};

// Flip H and Flip V on the image card's toolbar: each press stores the flip in the board
// file and leaves the card in edit mode with its toolbar up, press after press (a press
// that reached the canvas ended edit mode, and a toolbar torn down under its own handler
// crashed the application).
TEST_F(ToolbarJourneys, ImageFlipsStayWithTheToolbar)
{
    const auto board = openBoard();
    edit(board, photo, "Flip H");

    for (const bool flipped : { true, false, true, false, true }) {
        click("push button", "Flip H");
        ASSERT_TRUE(waitUntil([&] { return storedFlag(board, photo, "flipHorizontal") == flipped; }))
            << "Flip H did not store flipHorizontal " << flipped;
    }
    click("push button", "Flip V");
    EXPECT_TRUE(waitUntil([&] { return storedFlag(board, photo, "flipVertical"); })) << "Flip V did not store the flip";
    EXPECT_TRUE(storedFlag(board, photo, "flipHorizontal"));
    EXPECT_TRUE(app().waitFor("push button", "Crop")) << "the toolbar went away";
    keepScreenshot("flipped");
}

// Crop on the image card's toolbar opens the crop overlay over the card: a rectangle
// dragged over the picture's middle and Return store that crop and end crop mode, with
// the card still in edit mode.
TEST_F(ToolbarJourneys, CropOverlayStoresTheDraggedCrop)
{
    const auto board = openBoard();
    edit(board, photo, "Crop");
    click("push button", "Crop");
    ASSERT_TRUE(app().waitFor("push button", "Reset Crop")) << "Crop did not turn crop mode on";

    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const Rect card = view.toScreen(cardWithId(cards, photo)->frame);
    const Point from { card.origin.x + card.size.width * 0.25, card.origin.y + card.size.height * 0.25 };
    const Point to { card.origin.x + card.size.width * 0.75, card.origin.y + card.size.height * 0.75 };
    input().drag(from, to);
    ASSERT_TRUE(app().focusWindow());
    input().keys("Return");

    const auto storedCrop = [&]() -> std::optional<Rect> {
        const auto crop = storedMember(board, photo, "image", "cropRect");
        if (!crop || !(*crop)["width"])
            return std::nullopt;
        const auto number = [&](const char* key) { return (*crop)[key] ? (*crop)[key]->numberValue().value_or(-1) : -1; };
        return Rect { { number("x"), number("y") }, { number("width"), number("height") } };
    };
    ASSERT_TRUE(waitUntil([&] { return storedCrop().has_value(); })) << "no crop was stored";
    const Rect crop = *storedCrop();
    EXPECT_NEAR(crop.origin.x, 0.25, 0.03);
    EXPECT_NEAR(crop.origin.y, 0.25, 0.03);
    EXPECT_NEAR(crop.size.width, 0.5, 0.03);
    EXPECT_NEAR(crop.size.height, 0.5, 0.03);
    EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return node.role() == "push button" && node.name() == "Reset Crop"; }))
        << "Return did not end crop mode";
    EXPECT_TRUE(app().waitFor("push button", "Flip H")) << "the card left edit mode";
    keepScreenshot("cropped");

    // Reset Crop, in crop mode again, takes the crop away.
    click("push button", "Crop");
    click("push button", "Reset Crop");
    EXPECT_TRUE(waitUntil([&] { return !storedCrop(); })) << "Reset Crop left the crop in the board file";
}

// Rotate Right and Rotate Left turn the picture by a quarter each way; Draw lets a drag
// over the picture add a stroke in the colour chosen under Pen, which Clear takes away;
// each slider of the Filters panel stores its adjustment and Reset All takes them back.
TEST_F(ToolbarJourneys, ImageTurnsDrawingsAndFilters)
{
    const auto board = openBoard();
    edit(board, photo, "Rotate Right");
    click("push button", "Draw");
    ASSERT_TRUE(app().waitFor("push button", "Clear")) << "Draw did not turn drawing on";
    // The pen's colour, from the palette under Pen.
    click("push button", "Pen");
    click("push button", "Red");
    ASSERT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return node.role() == "push button" && node.name() == "Red"; }))
        << "choosing a colour did not close the palette";
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const Rect card = view.toScreen(cardWithId(cards, photo)->frame);
    // A stroke is made of the drag's reported moves, and GTK folds the moves of one frame
    // into one: each step waits for an answer of the application, as a hand's moves are
    // frames apart.
    input().moveTo({ card.origin.x + card.size.width * 0.3, card.origin.y + card.size.height * 0.4 });
    input().press();
    for (int step = 1; step <= 8; ++step) {
        input().moveTo({ card.origin.x + card.size.width * (0.3 + 0.05 * step), card.origin.y + card.size.height * (0.4 + 0.025 * step) });
        ASSERT_TRUE(tool().viewport(board));
    }
    input().release();
    EXPECT_TRUE(waitUntil([&] { return storedCount(board, photo, "image", "drawings") == 1; })) << "the drag drew no stroke";
    const auto strokes = storedMember(board, photo, "image", "drawings");
    const AnyCodableValue* stroke = strokes ? (*strokes)[0] : nullptr;
    const AnyCodableValue* colour = stroke ? (*stroke)["color"] : nullptr;
    EXPECT_TRUE(colour && colour->stringValue() && *colour->stringValue() == "#EF4444") << "the stroke is not in the pen's red";
    keepScreenshot("drawn");
    click("push button", "Clear");
    EXPECT_TRUE(waitUntil([&] { return storedCount(board, photo, "image", "drawings") == 0; })) << "Clear left the stroke";
    click("push button", "Draw");
    EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return node.role() == "push button" && node.name() == "Clear"; }))
        << "Draw did not turn drawing off";

    click("push button", "Rotate Right");
    EXPECT_TRUE(waitUntil([&] { return storedNumber(board, photo, "image", "rotation") == 90; })) << "Rotate Right did not store 90°";
    click("push button", "Rotate Left");
    EXPECT_TRUE(waitUntil([&] { return storedNumber(board, photo, "image", "rotation") == 0; })) << "Rotate Left did not turn back";

    click("push button", "Filters");
    const auto adjustment = [&](const char* key) {
        const auto adjustments = storedMember(board, photo, "image", "adjustments");
        const AnyCodableValue* value = adjustments ? (*adjustments)[key] : nullptr;
        return value ? value->numberValue().value_or(0) : 0;
    };
    for (const auto& [title, key] : { std::pair { "Contrast", "contrast" }, { "Saturation", "saturation" }, { "Exposure", "exposure" }, { "Blur", "blur" } }) {
        const auto slider = app().waitFor("slider", title);
        ASSERT_TRUE(slider) << "the Filters panel has no " << title << " slider";
        const auto track = app().screenRect(*slider);
        ASSERT_TRUE(track);
        input().click({ track->origin.x + track->size.width * 0.85, track->origin.y + track->size.height / 2 });
        EXPECT_TRUE(waitUntil([&] { return adjustment(key) > 0.3; })) << "the " << title << " slider stored nothing";
    }
    keepScreenshot("filters");
    click("push button", "Reset All");
    EXPECT_TRUE(waitUntil([&] { return adjustment("contrast") == 0 && adjustment("saturation") == 0 && adjustment("exposure") == 0 && adjustment("blur") == 0; }))
        << "Reset All left an adjustment";
}

// The table card's toolbar without a selection: "+ Row" (the plus symbol and "Row") adds
// a row to the table's CSV file, "+ Column" a column, "Row #" shows the row numbers and
// the Size menu sets the font size.
TEST_F(ToolbarJourneys, TableToolbarWritesTheTable)
{
    const auto board = openBoard();
    const size_t before = lineCount(fileText(board / "tables" / "plan.csv"));
    edit(board, plan, "Row");
    click("push button", "Row");
    EXPECT_TRUE(waitUntil([&] { return lineCount(fileText(board / "tables" / "plan.csv")) == before + 1; }))
        << "the CSV holds " << lineCount(fileText(board / "tables" / "plan.csv")) << " lines, not " << before + 1;

    // "+ Column" adds a column: the header line gets a third field.
    click("push button", "Column");
    EXPECT_TRUE(waitUntil([&] {
        const std::string csv = fileText(board / "tables" / "plan.csv");
        return std::count(csv.begin(), csv.begin() + long(csv.find('\n')), ',') == 2;
    })) << "the CSV's header after + Column: " << fileText(board / "tables" / "plan.csv");

    // "Row #" shows the row numbers; the Size menu sets the table's font size.
    click("push button", "Row #");
    EXPECT_TRUE(waitUntil([&] {
        const auto shows = storedMember(board, plan, "table", "showsRowHeaders");
        return shows && shows->boolValue().value_or(false);
    })) << "Row # did not store the row numbers shown";
    click("push button", "Size");
    click("", "20px");
    EXPECT_TRUE(waitUntil([&] { return storedNumber(board, plan, "table", "fontSize") == 20; })) << "the Size menu did not store 20";
}

// The text card's toolbar floats over the card above the edited one: a press on Bold (or
// another formatting button) is the toolbar's, so it neither selects that card nor ends
// the editing (the toolbar stays, press after press); Background Color's palette colours
// the card.
TEST_F(ToolbarJourneys, TextToolbarPressStaysOnTheToolbar)
{
    const auto board = copyBoard("textcards");
    launchOn(board);
    edit(board, draftNote, "Bold");
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const auto bold = app().screenRect(require("push button", "Bold"));
    ASSERT_TRUE(bold);
    ASSERT_TRUE(view.toScreen(cardWithId(cards, underNote)->frame).contains(centre(*bold))) << "the toolbar is not over the other card";

    for (const char* control : { "Bold", "Bold", "Italic", "Underline", "Strikethrough", "Inline Code", "Bulleted List", "Numbered List" }) {
        click("push button", control);
        // The application has handled the press once it answers.
        ASSERT_TRUE(tool().viewport(board));
        ASSERT_TRUE(app().waitFor("push button", "Bold")) << "a press on " << control << " ended the editing";
    }
    keepScreenshot("formatting-pressed");

    // The heading control's menu takes its own presses too.
    click("push button", "Body");
    click("", "H2");
    ASSERT_TRUE(tool().viewport(board));
    ASSERT_TRUE(app().waitFor("push button", "Bold")) << "choosing a heading ended the editing";

    // Background Color opens the palette above the toolbar; a swatch colours the card.
    click("push button", "Background Color");
    click("push button", "sky");
    EXPECT_TRUE(waitUntil([&] { return storedMember(board, draftNote, "richText", "backgroundColor").has_value(); }))
        << "the chosen background is not in the board file";
    ASSERT_TRUE(app().waitFor("push button", "Bold")) << "choosing a background ended the editing";
}

// The HTML card's toolbar: Reload reloads the page and leaves the card in edit mode; Edit
// switches the page's text editing (the toggle shows it) and back again; with an element
// of the page selected, its alignment control writes the page's file.
TEST_F(ToolbarJourneys, HTMLToolbarReloadsAndTogglesEditing)
{
    const auto board = copyBoard("widget");
    launchOn(board);
    edit(board, widgetCard, "Reload", true);
    click("push button", "Reload");
    ASSERT_TRUE(tool().viewport(board));
    ASSERT_TRUE(app().waitFor("push button", "Edit")) << "Reload ended the editing";

    const auto editToggle = [](bool on) {
        return [on](const AccessibleNode& node) { return node.role() == "push button" && node.name() == "Edit" && node.isChecked() == on; };
    };
    const bool editingAtFirst = require("push button", "Edit").isChecked();
    click("push button", "Edit");
    EXPECT_TRUE(app().waitFor(editToggle(!editingAtFirst))) << "Edit did not switch the page's text editing";
    keepScreenshot("html-edit-switched");
    click("push button", "Edit");
    EXPECT_TRUE(app().waitFor(editToggle(editingAtFirst))) << "Edit did not switch the page's text editing back";
    if (!editingAtFirst) {
        click("push button", "Edit");
        ASSERT_TRUE(app().waitFor(editToggle(true)));
    }

    // With text editing on, a click on the page's heading selects it: the toolbar shows its
    // text controls, and the centre alignment is written into the card's page.
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const Rect card = view.toScreen(cardWithId(cards, widgetCard)->frame);
    input().click({ card.origin.x + 40, card.origin.y + 20 });
    ASSERT_TRUE(app().waitFor("push button", "center")) << "a click on the heading showed no text controls";
    click("push button", "center");
    EXPECT_TRUE(waitUntil([&] { return fileText(board / "Widget" / "index.html").find("text-align: center") != std::string::npos; }))
        << "the page holds no centre alignment: " << fileText(board / "Widget" / "index.html");
    keepScreenshot("html-heading-centred");
}

// A link card has no toolbar; its editor takes its own presses: a click on the edited
// card's note and one on its title keep the editing (the title field stays).
TEST_F(ToolbarJourneys, PressesInsideAnEditedLinkCardKeepTheEditing)
{
    const auto board = copyBoard("welcome");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* link = cardWithId(cards, welcomeLink);
    ASSERT_TRUE(link);
    const Rect onScreen = view.toScreen(link->frame);
    const auto titleField = [](const AccessibleNode& node) { return node.role() == "text" && node.text() == "Tolvin on the web"; };
    input().doubleClick(centre(onScreen));
    ASSERT_TRUE(app().waitFor(titleField)) << "the link card did not open its editor";

    for (const double down : { 0.75, 0.5, 0.2 }) {
        input().click({ onScreen.origin.x + onScreen.size.width * 0.5, onScreen.origin.y + onScreen.size.height * down });
        ASSERT_TRUE(tool().viewport(board));
        ASSERT_TRUE(app().waitFor(titleField)) << "a press " << down * 100 << " % down the edited card ended the editing";
    }
    keepScreenshot("link-editing");
}

} // namespace tolvin::journeys
