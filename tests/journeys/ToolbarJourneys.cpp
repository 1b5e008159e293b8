// The floating toolbars of edited cards under a user's hands: every press on a toolbar
// lands on the control aimed at (never on the card or the canvas under it), and each
// control does its work, judged by the board's files.
#include "journeys/support/Journey.hpp"

#include <fstream>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* photo = "0B7A3D22-2222-4C2B-8D3E-000000000001";
constexpr const char* plan = "0B7A3D22-2222-4C2B-8D3E-000000000002";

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

bool storedFlag(const std::filesystem::path& board, const std::string& id, const std::string& key)
{
    const auto image = storedPayload(board, id, "image");
    const AnyCodableValue* flag = image ? (*image)[key] : nullptr;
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

    // Double-clicks the card into edit mode and waits for its toolbar's control `control`.
    void edit(const std::filesystem::path& board, const std::string& id, const std::string& control)
    {
        const CanvasView view = canvas();
        const auto cards = tool().layouts(board);
        const CardLayout* card = cardWithId(cards, id);
        ASSERT_TRUE(card) << "the board has no card " << id;
        input().doubleClick(centre(view.toScreen(card->frame)));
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
        const auto image = storedPayload(board, photo, "image");
        const AnyCodableValue* crop = image ? (*image)["cropRect"] : nullptr;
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
}

// "+ Row" (the plus symbol and "Row") on the table card's toolbar adds a row to the table's CSV file.
TEST_F(ToolbarJourneys, TableAddRowWritesTheCSV)
{
    const auto board = openBoard();
    const size_t before = lineCount(fileText(board / "tables" / "plan.csv"));
    edit(board, plan, "Row");
    click("push button", "Row");
    EXPECT_TRUE(waitUntil([&] { return lineCount(fileText(board / "tables" / "plan.csv")) == before + 1; }))
        << "the CSV holds " << lineCount(fileText(board / "tables" / "plan.csv")) << " lines, not " << before + 1;
    keepScreenshot("row-added");
}

} // namespace tolvin::journeys
