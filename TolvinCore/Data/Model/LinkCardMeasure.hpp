// Link-card sizing: the media area's size from an image's aspect ratio, aligned to the
// display's pixel grid, and the measurement of an image's true size.
#pragma once

#include "Data/Model/LinkPreviewModels.hpp"
#include "Platform/Geometry.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tolvin {

// A link card's layout constants, in points.
struct LinkCardTokens {
    LinkCardTokens() = delete;

    static constexpr double insetX = 16;
    static constexpr double insetY = 16;
    static constexpr double blockTop = 8;
    static constexpr double topTitle = 0;
    static constexpr double topByline = 4;
    static constexpr double topSummary = 0;
    static constexpr double topStats = 10;
    static constexpr double topPrice = 12;
    static constexpr double topFeatures = 8;
    static constexpr double topSpecs = 10;
    static constexpr double topTags = 12;
    static constexpr double coverHeader = 240;
    static constexpr double coverHeaderPlaceholder = 120;
    static constexpr double mediaPadding = 12;
    static constexpr double bulletGap = 6;
    static constexpr double bulletDot = 4;
    static constexpr double statsRow = 22;
    static constexpr double tagRow = 28;
    static constexpr double linkLandscapeTargetWidth = 600;
    static constexpr double linkPortraitTargetHeight = 500;
    static constexpr double linkFallbackWidth = 520;
    static constexpr double linkFallbackHeight = 360;
    static constexpr double infoSheetHeight = 168;
};

struct LinkCardMeasure {
    LinkCardMeasure() = delete;

    using Size = tolvin::Size;

    struct AspectResult {
        double aspect = 1.5;
        // The measured size; absent when nothing could be measured.
        std::optional<Size> size {};
        bool operator==(const AspectResult&) const = default;
    };

    // What the sizing needs of the machine it runs on. An empty member means: no display
    // (scale 2), no bundle resources, downloads through the shared HTTP client.
    struct Environment {
        // The main display's backing scale factor; absent when there is no display.
        std::function<std::optional<double>()> displayScale {};
        // A file of the application bundle by name, extension (may be empty) and
        // subdirectory (may be empty).
        std::function<std::optional<std::filesystem::path>(std::string_view name, std::string_view extension, std::string_view subdirectory)> bundleResource {};
        // The bytes of a remote image, whatever the status; absent on any failure.
        std::function<std::optional<std::string>(const std::string& url, std::stop_token)> fetchImage {};
    };

    // Replaces the process-wide environment; returns the previous one.
    static Environment setEnvironment(Environment environment);

    // v × scale rounded half away from zero, divided by scale; the scale is read anew
    // on every call.
    static double pixelAligned(double value);

    static Size computeSize(double aspect);
    static Size computeLinkCardSize(double aspect);
    static double aspect(const LinkPreview& preview);
    static Size computeSize(const LinkPreview& preview);
    static Size computeLinkCardSize(const LinkPreview& preview);
    static double measureHeight(const LinkPreview& preview, double width);

    // Blocking; call off the main executor. Throws CancellationError when stopped.
    static AspectResult resolveAccurateAspect(const LinkPreview& preview, std::stop_token stop = {});
    static std::optional<AspectResult> resolveMediaAspect(std::string_view imageURL, std::stop_token stop = {});

    // The size of a "bundle://" resource or a file URL's image; absent for anything else.
    static std::optional<Size> measureLocalImage(std::string_view imageURL);
    // The pixel size of a downloaded image, turned upright by its orientation.
    static std::optional<Size> measureRemoteImage(std::string_view imageURL, std::stop_token stop = {});
};

// The two ways a link's page can be opened for capture.
enum class LinkOpenWorkflowMethod {
    safariExtension,
    shadowWebview,
};

template<>
struct EnumTraits<LinkOpenWorkflowMethod> {
    static constexpr std::string_view name = "LinkOpenWorkflowMethod";
    static constexpr std::array values {
        std::pair { LinkOpenWorkflowMethod::safariExtension, std::string_view("safariExtension") },
        std::pair { LinkOpenWorkflowMethod::shadowWebview, std::string_view("shadowWebview") },
    };
};

struct LinkOpenWorkflowDefaults {
    LinkOpenWorkflowDefaults() = delete;
    static constexpr LinkOpenWorkflowMethod method = LinkOpenWorkflowMethod::shadowWebview;
};

} // namespace tolvin
