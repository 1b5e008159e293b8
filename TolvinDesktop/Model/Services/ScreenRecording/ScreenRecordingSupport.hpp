// The recording subsystem's vocabulary: the formats a recording is saved in, the user's
// save choice, the errors with their user-visible texts, and the pure helpers that name
// the files and size the video from a window's geometry.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class ScreenRecordingOutputFormat {
public:
    enum Value { mp4, mov };

    constexpr ScreenRecordingOutputFormat(Value value)
        : m_value(value)
    {
    }

    // In the order of iteration: mp4, then mov.
    static constexpr std::array<Value, 2> allCases() { return { mp4, mov }; }
    // Exactly "mp4" or "mov" (letter case counts); none for anything else.
    static std::optional<ScreenRecordingOutputFormat> fromRawValue(std::string_view raw);

    constexpr Value value() const { return m_value; }
    std::string_view rawValue() const { return m_value == mp4 ? "mp4" : "mov"; }
    std::string_view id() const { return rawValue(); }
    std::string_view fileExtension() const { return rawValue(); }
    std::string_view displayName() const { return m_value == mp4 ? "MPEG-4 (.mp4)" : "QuickTime Movie (.mov)"; }
    // The MIME type the save dialog filters by.
    std::string_view contentType() const { return m_value == mp4 ? "video/mp4" : "video/quicktime"; }

    // The base name without a known extension, then "." and this format's extension.
    std::string suggestedFileName(std::string_view baseName) const;

    constexpr bool operator==(const ScreenRecordingOutputFormat&) const = default;

private:
    Value m_value;
};

struct ScreenRecordingSaveChoice {
    std::filesystem::path url;
    ScreenRecordingOutputFormat format = ScreenRecordingOutputFormat::mov;

    bool operator==(const ScreenRecordingSaveChoice&) const = default;
};

// A failure of the recording subsystem. what() is the description the alert shows.
class ScreenRecordingError : public std::runtime_error {
public:
    enum class Code {
        exportFailed,
        alreadyRecording,
        permissionDenied,
        windowUnavailable,
        screenUnavailable,
        overlayWindowUnavailable,
        writerSetupFailed,
        captureDidNotProduceFrames,
        saveCancelled,
    };

    // Any code but exportFailed, whose description is its message.
    explicit ScreenRecordingError(Code code);
    static ScreenRecordingError exportFailed(std::string message);

    Code code() const { return m_code; }
    std::string_view errorDescription() const { return what(); }
    std::optional<std::string> recoverySuggestion() const;

private:
    ScreenRecordingError(Code code, std::string description);

    Code m_code;
};

// A display as the recording sees it: its frame in the global layout (points) and the
// pixels per point.
struct CaptureScreen {
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
    double backingScaleFactor = 1;

    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const CaptureScreen&) const = default;
};

// What the helpers read of the windowing system at one moment: the application's key and
// main window's screens, the screens in their order, the main screen and the pointer.
struct CaptureScreenState {
    std::optional<CaptureScreen> keyWindowScreen;
    std::optional<CaptureScreen> mainWindowScreen;
    std::vector<CaptureScreen> screens;
    std::optional<CaptureScreen> mainScreen;
    double mouseX = 0, mouseY = 0;
};

struct VideoPixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const VideoPixelSize&) const = default;
};

namespace ScreenRecordingSupport {

// "tolvin-screen-recording-<UPPER-UUID>.mov" in the user's private temporary folder,
// $XDG_CACHE_HOME/Tolvin/tmp (made 0700, owned by this user); nothing creates the file.
// Throws FileSystemError when the folder cannot be made private.
std::filesystem::path temporaryRecordingURL();
// The same under `folder`, which must already be private.
std::filesystem::path temporaryRecordingURL(const std::filesystem::path& folder);
// The folder temporaryRecordingURL() writes into.
std::filesystem::path temporaryRecordingFolder();

// The destination's folder and base name with the format's extension.
std::filesystem::path normalizedDestinationURL(const std::filesystem::path& destination, ScreenRecordingOutputFormat format);
// "Tolvin Recording yyyy-MM-dd HH.mm.ss" in local time.
std::string defaultRecordingBaseName(std::chrono::system_clock::time_point now);
// The name without one trailing ".mp4" or ".mov" (in any letter case).
std::string removingKnownExtension(std::string_view fileName);

std::optional<CaptureScreen> preferredCaptureScreen(const CaptureScreenState& state);
// The window's frame (points, title bar included) in pixels at its screen's scale, else
// the main screen's, else 2; both sides even and at least 2.
VideoPixelSize nativeWindowVideoSize(double frameWidth, double frameHeight, const std::optional<CaptureScreen>& windowScreen,
    const std::optional<CaptureScreen>& mainScreen);
// Below 3 gives 2, odd values lose one, even ones stay.
std::int64_t evenDimension(std::int64_t value);
// The encoder's bit rate in bits per second: 0.16 bits per pixel at 60 frames per second,
// held between 20 and 120 megabits.
std::int64_t recommendedBitRate(VideoPixelSize size);

} // namespace ScreenRecordingSupport

} // namespace tolvin::desktop
