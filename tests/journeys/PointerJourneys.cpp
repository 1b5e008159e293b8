// Presses on the controls a card draws: a link card's to-do box on its cached picture, and
// the image of an edited link card dragged out onto the canvas. Targets are found on the
// screen by their colours inside the card's frame; the board's files judge.
#include "journeys/support/Journey.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* tasks = "0C8B4E33-3333-4C2B-8D3E-000000000001";
constexpr const char* photo = "0C8B4E33-3333-4C2B-8D3E-000000000002";
// A ticked to-do box, and the orange half of the photo.
constexpr Rgb tickedBlue { 0, 133, 233 };
constexpr Rgb photoOrange { 230, 120, 30 };

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fixture board with the photo link's image address made absolute, as the
// application stores the pictures it is given.
void placePhoto(const std::filesystem::path& board)
{
    const auto card = board / "links" / "photo.md";
    std::string text = fileText(card);
    const std::string relative = "  - images/photo.png";
    const auto at = text.find(relative);
    if (at == std::string::npos)
        throw std::runtime_error("the links board has no photo address");
    text.replace(at, relative.size(), "  - file://" + (board / "images" / "photo.png").string());
    std::ofstream(card, std::ios::binary | std::ios::trunc) << text;
}

// The bounds of the pixels of `area` within `tolerance` of `colour` in every channel; absent
// when fewer than a hundred are.
std::optional<Rect> areaOfColour(const ScreenImage& screen, Rect area, Rgb colour, int tolerance)
{
    const int left = std::max(0, int(area.minX()));
    const int top = std::max(0, int(area.minY()));
    const int right = std::min(screen.width(), int(area.maxX()));
    const int bottom = std::min(screen.height(), int(area.maxY()));
    int minX = right, minY = bottom, maxX = left - 1, maxY = top - 1, count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb pixel = screen.at(x, y);
            if (std::abs(pixel.red - colour.red) > tolerance || std::abs(pixel.green - colour.green) > tolerance
                || std::abs(pixel.blue - colour.blue) > tolerance)
                continue;
            ++count;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (count < 100)
        return std::nullopt;
    return Rect { double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1) };
}

size_t imageCardCount(const std::filesystem::path& board)
{
    try {
        const AnyCodableValue workspace = AnyCodableValue::parse(fileText(board / ".tolvin" / "workspace.json"));
        const AnyCodableValue* entries = workspace["entries"];
        size_t count = 0;
        if (entries && entries->arrayValue()) {
            for (const AnyCodableValue& entry : *entries->arrayValue()) {
                const AnyCodableValue* kind = entry["kindRawValue"];
                count += kind && kind->stringValue() && *kind->stringValue() == "image";
            }
        }
        return count;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

class PointerJourneys : public Journey {
protected:
    std::filesystem::path openBoard()
    {
        const auto board = copyBoard("links");
        placePhoto(board);
        launchOn(board);
        return board;
    }

    // The card's place on the screen, grown downwards: a link card is as tall as its
    // content makes it.
    Rect cardArea(const CanvasView& view, const std::filesystem::path& board, const std::string& id)
    {
        const auto cards = tool().layouts(board);
        const CardLayout* card = cardWithId(cards, id);
        if (!card)
            throw std::runtime_error("the board has no card " + id);
        const Rect onScreen = view.toScreen(card->frame);
        return { onScreen.origin, Size { onScreen.size.width, onScreen.size.height + 200 } };
    }

    std::optional<Rect> waitForColour(Rect area, Rgb colour, int tolerance)
    {
        std::optional<Rect> found;
        waitUntil([&] {
            found = areaOfColour(ScreenImage::capture(display().connection()), area, colour, tolerance);
            return found.has_value();
        });
        return found;
    }
};

// The link card is shown as its cached picture: a click on its ticked box unticks the
// to-do in the card's file, and a click on the box drawn again ticks it once more.
TEST_F(PointerJourneys, ATodoOnALinkCardsPictureTogglesWithAClick)
{
    const auto board = openBoard();
    const CanvasView view = canvas();
    const Rect area = cardArea(view, board, tasks);
    const auto box = waitForColour(area, tickedBlue, 16);
    ASSERT_TRUE(box) << "the ticked to-do box is not drawn";
    keepScreenshot("ticked");
    const auto card = board / "links" / "tasks.md";

    input().click(centre(*box));
    ASSERT_TRUE(waitUntil([&] { return fileText(card).find("checked: false") != std::string::npos; }))
        << "the click on the box did not untick the to-do:\n"
        << fileText(card);
    ASSERT_TRUE(waitUntil([&] { return !areaOfColour(ScreenImage::capture(display().connection()), area, tickedBlue, 16); }))
        << "the box is still drawn ticked";
    input().click(centre(*box));
    EXPECT_TRUE(waitUntil([&] { return fileText(card).find("checked: true") != std::string::npos; }))
        << "the second click did not tick the to-do again:\n"
        << fileText(card);
}

// In the edited link card, a click on its image selects the image; pressed again and
// dragged onto empty canvas, the image becomes an image card there. The link card keeps it.
TEST_F(PointerJourneys, TheEditedLinkCardsImageDragsOutAsAnImageCard)
{
    const auto board = openBoard();
    const CanvasView view = canvas();
    const Rect area = cardArea(view, board, photo);
    const auto image = waitForColour(area, photoOrange, 12);
    ASSERT_TRUE(image) << "the link card's image is not drawn";
    const Point onImage = centre(*image);

    input().doubleClick(onImage);
    ASSERT_TRUE(app().waitFor("filler", "Link image")) << "the double click did not open the link card's editor";
    // A click on the image in the editor selects it: a blue tint comes over it.
    const auto tint = [&] {
        const Rgb shown = ScreenImage::capture(display().connection()).dominantColour({ onImage, Size { 8, 8 } });
        return int(shown.blue) - int(shown.red);
    };
    const int before = tint();
    input().click(onImage);
    ASSERT_TRUE(waitUntil([&] { return tint() >= before + 15; })) << "the click did not select the image";
    keepScreenshot("image-selected");

    // Empty canvas to the right of the card, clear of the overlays along the canvas's edges.
    const Rect right { { area.maxX() + 40, onImage.y - 60 }, Size { view.onScreen.maxX() - area.maxX() - 120, 120 } };
    const auto empty = view.emptyScreenPoint(tool().layouts(board), right);
    ASSERT_TRUE(empty) << "no empty canvas beside the card";
    const Point target { empty->x + 60, empty->y };
    // Pressed on the image and moved past the drag threshold, then over to the target as a
    // hand does, until the drag image shows there under the pointer and the pointer shows
    // that the canvas takes the image there (let go before the canvas has said so, the drag
    // drops nothing); released there.
    input().moveTo(onImage);
    input().press();
    input().moveTo({ onImage.x + 12, onImage.y });
    int wiggle = 0;
    std::string cursor;
    const bool carried = waitUntil([&] {
        input().moveTo({ target.x + (wiggle++ % 2), target.y });
        const Rgb shown = ScreenImage::capture(display().connection()).dominantColour({ { target.x - 4, target.y - 4 }, Size { 8, 8 } });
        cursor = input().cursorName();
        return std::abs(shown.red - photoOrange.red) <= 40 && std::abs(shown.green - photoOrange.green) <= 40
            && std::abs(shown.blue - photoOrange.blue) <= 40 && cursor == "dnd-copy";
    });
    keepScreenshot("carried");
    input().release();
    ASSERT_TRUE(carried) << "the drag image did not follow the pointer, or the canvas did not take it (the pointer showed '" << cursor << "')";
    EXPECT_TRUE(waitUntil([&] { return imageCardCount(board) == 1; })) << "the drop made no image card";
    EXPECT_NE(fileText(board / "links" / "photo.md").find("photo.png"), std::string::npos) << "the link card lost its image";
    keepScreenshot("dropped");
}

} // namespace tolvin::journeys
