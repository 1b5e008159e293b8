// The drawing side of the "screenshot" command below the user interface: each card drawn
// alone by its Cairo painter (a group as its frame's top strip), its pictures fetched
// first for a bounded time, and image files through gdk-pixbuf. The window picture and
// the screen's scale come from the user interface (none and 2 without one). Main thread
// only.
#pragma once

#include "Model/Models/CardKind.hpp"
#include "Model/Services/AgentBridge/ScreenshotCapturer.hpp"
#include "Render/Images/SnapshotImageStore.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"
#include "Platform/SerialExecutor.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class CardScreenshotCapturer final : public ScreenshotCapturer {
public:
    struct Options {
        // Where the cards' pictures come from; shared with later captures. Without one,
        // a capturer given a main executor and a clock keeps a store of its own (on its
        // own worker and the shared HTTP client); with neither, cards show no pictures.
        std::shared_ptr<SnapshotImageStore> images {};
        Executor* mainExecutor = nullptr;
        Clock* clock = nullptr;
        std::function<std::optional<RasterImage>()> captureWindow {};
        std::function<double()> screenScale {};
        // How long one remote picture is waited for, looking again every poll interval.
        std::chrono::milliseconds prefetchTimeout { 6000 };
        std::chrono::milliseconds prefetchPollInterval { 50 };
    };

    // A group's picture is its frame's top strip, at most this high.
    static constexpr double groupStripHeight = 56;
    // The narrowest a card of the kind is drawn alone (folders use their own width).
    static double minimumSnapshotWidth(CardKind kind);

    explicit CardScreenshotCapturer(Options options);
    ~CardScreenshotCapturer() override;

    std::optional<RasterImage> captureMainWindowImage() override;
    double screenScale() const override;
    Task<void> prefetchPrimarySnapshotImageIfNeeded(SharedCanvasCard card) override;
    std::optional<CardSnapshotImage> renderIsolatedCardSnapshot(const CanvasCard& card, const CanvasViewModel& viewModel, double scale) override;
    std::string encodeImage(const RasterImage& image, const std::string& format) const override;

private:
    // Declared first: the store it serves goes before it.
    std::unique_ptr<SerialExecutor> m_imageWorker;
    Options m_options;
};

} // namespace tolvin::desktop
