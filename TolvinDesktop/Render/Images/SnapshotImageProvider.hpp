// What a card view drawn into a snapshot asks for its images: a synchronous lookup and a
// request whose completion runs on a later main-loop turn.
#pragma once

#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

struct SnapshotImageProvider {
    std::function<SharedSnapshotBitmap(const std::string& url)> image;
    std::function<void(const std::string& url, std::function<void(bool success)> completion)> requestImage;
};

} // namespace tolvin::desktop
