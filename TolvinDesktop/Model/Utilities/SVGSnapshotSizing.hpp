// Sizes for rasterising an SVG drawing into a PNG: the drawing's text from its bytes, its
// intrinsic size from the root svg tag, and the pixel size whose longer side has a given
// length. Renders nothing itself.
#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Http.hpp"
#include "Platform/Url.hpp"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct SVGSnapshotSizing {
    SVGSnapshotSizing() = delete;

    // The most rasterizationSize reads of a drawing.
    static constexpr size_t maximumDocumentBytes = size_t(16) << 20;

    // UTF-8, else UTF-16, else ISO Latin-1: the first that decodes to a non-empty text.
    static std::optional<std::string> decodeText(std::string_view bytes);
    // From the width, height and viewBox attributes of the root svg tag; both sides above
    // 0, or absent when the tag does not tell.
    static std::optional<Size> intrinsicSize(std::string_view svg);
    // `size` (each side raised to at least 1) scaled so that its longer side is
    // `maxDimension`, upwards too; whole numbers, each at least 1.
    static Size fittedRasterizationSize(const Size& size, double maxDimension);

    // The drawing at `url` read (a file URL from disk, an http or https URL through
    // `client`, at most maximumDocumentBytes, cut off while it streams), decoded, measured
    // and fitted to `maxDimension`; absent when any step fails or the URL has another
    // scheme. Blocks: call it on a worker. Throws CancellationError once `stopToken` is set.
    static std::optional<Size> rasterizationSize(const Url& url, double maxDimension, const HttpClient& client = HttpClient::shared(),
        std::stop_token stopToken = {});
};

} // namespace tolvin::desktop
