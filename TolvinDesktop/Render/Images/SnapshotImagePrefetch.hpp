// Brings the images an off-screen render is about to draw into the store, since painters
// read the store synchronously and a remote image not yet there is simply absent. Files
// are read on the spot and never waited for; each web address not yet held is requested
// and waited for on its own, up to a bounded time. Nothing is reported: an image that does
// not arrive in time is left out of the render. Main thread only.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Render/Images/SnapshotImageStore.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct SnapshotImageWait {
    // How long one remote image is waited for, counted in poll intervals on the main
    // executor's clock.
    std::chrono::milliseconds timeout;
    // The pause between looks at the store while waiting.
    std::chrono::milliseconds pollInterval { 50 };
};

// Handles `urls` one after another, in order. A wait ends early when the image arrives or
// the store gives up on the URL (its load failed and is backing off). No store: nothing.
Task<void> prefetchSnapshotImages(std::shared_ptr<SnapshotImageStore> store, std::vector<std::string> urls, SnapshotImageWait wait);

} // namespace tolvin::desktop
