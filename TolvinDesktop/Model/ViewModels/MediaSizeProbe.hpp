// Reads the pixel size of an image or the natural size of a video without blocking the
// main loop. Each answer arrives once, on the executor the probe was made with; none when
// the media cannot be read (a remote read is capped in bytes and time).
#pragma once

#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <optional>

namespace tolvin::desktop {

class MediaSizeProbe {
public:
    using Completion = std::function<void(std::optional<Size>)>;
    virtual ~MediaSizeProbe() = default;
    virtual void imageSize(const Url& url, Completion completion) = 0;
    virtual void videoSize(const Url& url, Completion completion) = 0;
};

} // namespace tolvin::desktop
