// What the application reports of the user's camera while the window's layout changes:
// the control channel's viewport is the canvas as it is on the screen.
#include "journeys/support/Journey.hpp"

#include <cmath>

namespace tolvin::journeys {

namespace {

// The size of the visible canvas in canvas points, as "viewport_state" reports it.
std::optional<Size> reportedViewportSize(const CommandLineTool& tool, const std::filesystem::path& board)
{
    const auto answer = tool.run({ "runtime", "inspect", "viewport_state", "--project", board.string() });
    const AnyCodableValue* size = answer ? (*answer)["size"] : nullptr;
    if (!size || !(*size)["width"] || !(*size)["height"])
        return std::nullopt;
    return Size { (*size)["width"]->numberValue().value_or(0), (*size)["height"]->numberValue().value_or(0) };
}

} // namespace

class ViewportJourneys : public Journey { };

// With the right sidebar open the canvas is narrower, and the reported viewport with it;
// closed again, the viewport is the whole canvas again.
TEST_F(ViewportJourneys, TheReportedViewportFollowsTheRightSidebar)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const auto matchesCanvas = [&] {
        const CanvasView view = canvas();
        const auto size = reportedViewportSize(tool(), board);
        return size && std::abs(size->width * view.camera.zoom - view.onScreen.size.width) < 2
            && std::abs(size->height * view.camera.zoom - view.onScreen.size.height) < 2;
    };
    const double fullWidth = canvas().onScreen.size.width;
    ASSERT_TRUE(waitUntil(matchesCanvas)) << "the reported viewport is not the canvas at the start";

    chooseFromMenuBar({ "View", "Right Sidebar" });
    ASSERT_TRUE(waitUntil([&] { return canvas().onScreen.size.width < fullWidth - 100; })) << "the right sidebar did not open";
    EXPECT_TRUE(waitUntil(matchesCanvas)) << "with the right sidebar open the reported viewport is " << reportedViewportSize(tool(), board)->width
                                          << " wide, the canvas " << canvas().onScreen.size.width;

    chooseFromMenuBar({ "View", "Right Sidebar" });
    ASSERT_TRUE(waitUntil([&] { return std::abs(canvas().onScreen.size.width - fullWidth) < 2; })) << "the right sidebar did not close";
    EXPECT_TRUE(waitUntil(matchesCanvas)) << "with the right sidebar closed the reported viewport is not the canvas";
}

} // namespace tolvin::journeys
