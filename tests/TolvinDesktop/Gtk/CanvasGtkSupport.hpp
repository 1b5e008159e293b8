// What the canvas display tests share: the fixture board copied into a fresh folder,
// bounded main-loop waits, review pictures and pixel counts of captured widgets.
#pragma once

#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Canvas/CanvasScrollView.hpp"

#include "Platform/MainExecutor.hpp"

#include "support/EventuallyOnMainContext.hpp"

#include <gtkmm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// Review pictures go to TOLVIN_TEST_ARTIFACTS_DIR when set, else to the build's folder.
inline std::filesystem::path canvasArtifact(const std::string& name)
{
    const char* folder = std::getenv("TOLVIN_TEST_ARTIFACTS_DIR");
    const std::filesystem::path base = folder && *folder ? std::filesystem::path(folder) : std::filesystem::path(TOLVIN_DESKTOP_TEST_ARTIFACTS);
    std::filesystem::create_directories(base);
    return base / name;
}

// The twelve-card board, copied to `destination` (which must not exist).
inline void copyTwelveCardBoard(const std::filesystem::path& destination)
{
    std::filesystem::copy(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Boards" / "twelve-cards", destination,
        std::filesystem::copy_options::recursive);
}

// Runs the main loop until `isDone` holds; false when a minute passed first. A healthy
// run needs a fraction of that even on a busy machine.
inline bool runMainLoopUntil(const std::function<bool()>& isDone)
{
    return MainExecutor::instance().runUntil(isDone, std::chrono::seconds(60));
}

// A command's output, read on a thread while the main loop serves the clipboard.
inline std::optional<std::string> outputOf(const std::string& command)
{
    auto output = std::async(std::launch::async, [command] {
        std::string text;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return text;
        char buffer[4096];
        size_t count = 0;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, count);
        pclose(pipe);
        return text;
    });
    if (!tolvin::testing::eventuallyOnMainContext([&] { return output.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
        return std::nullopt;
    return output.get();
}

// Asks for a frame and waits until the canvas has drawn it, so captures show what the
// layers hold now.
inline bool waitForFrame(CanvasScrollView& view)
{
    const size_t drawn = view.documentWidget().frameCount();
    view.documentWidget().queue_draw();
    return runMainLoopUntil([&] { return view.documentWidget().frameCount() > drawn; });
}

// A captured picture's pixels (B, G, R, A bytes, premultiplied).
struct CapturedPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes {};

    static CapturedPixels of(Gtk::Widget& widget)
    {
        const auto texture = WidgetCapture::texture(widget);
        CapturedPixels pixels { texture->get_width(), texture->get_height(), {} };
        pixels.bytes.resize(size_t(pixels.width) * size_t(pixels.height) * 4);
        texture->download(pixels.bytes.data(), size_t(pixels.width) * 4);
        return pixels;
    }

    // The colour at (x, y), opaque pixels assumed (the canvas is).
    Rgba at(int x, int y) const
    {
        const unsigned char* pixel = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return { pixel[2] / 255.0, pixel[1] / 255.0, pixel[0] / 255.0, pixel[3] / 255.0 };
    }

    // Pixels inside `area` (view points, clipped to the picture) that are not white.
    int nonWhiteIn(const Rect& area) const
    {
        return countIn(area, 235);
    }

    // Pixels inside `area` darker than mid-grey in every channel: dark text, mostly.
    int darkIn(const Rect& area) const
    {
        return countIn(area, 128, true);
    }

private:
    // Pixels with one channel (or, with `allChannels`, every channel) below `below`.
    int countIn(const Rect& area, unsigned char below, bool allChannels = false) const
    {
        int count = 0;
        const int x0 = std::max(0, int(area.minX()));
        const int y0 = std::max(0, int(area.minY()));
        const int x1 = std::min(width, int(area.maxX()));
        const int y1 = std::min(height, int(area.maxY()));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* pixel = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
                const int dark = (pixel[0] < below) + (pixel[1] < below) + (pixel[2] < below);
                count += allChannels ? dark == 3 : dark > 0;
            }
        }
        return count;
    }
};

// Titles of the cards whose bitmap leaves part of their layer's frame blank (a group's
// bitmap is its header strip only, by design).
inline std::vector<std::string> cardsWithUncoveredFrames(CanvasScrollView& view, CanvasViewModel& model)
{
    std::vector<std::string> titles;
    for (const auto& card : model.visibleCards()) {
        const CardLayer* layer = view.documentController().snapshotLayers().layers().layer(card->id);
        if (layer && layer->contents && !card->card.isGroupNode() && layer->contents->pointSize() != layer->frame.size)
            titles.push_back(card->card.title);
    }
    return titles;
}

// The card's frame in the scroll view's coordinates.
inline Rect viewRectOfCard(CanvasScrollView& view, const Uuid& id)
{
    const auto frame = view.documentController().frameForCard(id);
    if (!frame)
        return Rect::null();
    const CanvasViewport& viewport = view.scrollModel().viewport();
    const Point origin = viewport.viewPoint(frame->origin);
    return { origin, Size { frame->width() * viewport.magnification(), frame->height() * viewport.magnification() } };
}

} // namespace tolvin::desktop::testing
