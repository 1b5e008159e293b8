/*
 * Answers the small questions around a recording: what its file is called, what an error tells the
 * user, which display is taken, and the video's size and bit rate. The functions share no state
 * and need no order of calls; preparing the private temporary folder is their one lasting effect.
 * File names go through removingKnownExtension, so a known ending is replaced and not doubled.
 */
#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>

namespace tolvin::desktop {

std::optional<ScreenRecordingOutputFormat> ScreenRecordingOutputFormat::fromRawValue(std::string_view raw)
{
    for (const Value value : allCases()) {
        if (ScreenRecordingOutputFormat(value).rawValue() == raw)
            return ScreenRecordingOutputFormat(value);
    }
    return std::nullopt;
}

std::string ScreenRecordingOutputFormat::suggestedFileName(std::string_view baseName) const
{
    // "clip.MOV" as mp4 becomes "clip.mp4", but "clip.txt" becomes "clip.txt.mp4", since other
    // endings are kept as part of the name.
    return ScreenRecordingSupport::removingKnownExtension(baseName) + "." + std::string(fileExtension());
}

namespace {

std::string describe(ScreenRecordingError::Code code)
{
    using Code = ScreenRecordingError::Code;
    switch (code) {
    case Code::exportFailed:
        return "The recording could not be exported.";
    case Code::alreadyRecording:
        return "An app recording is already in progress.";
    case Code::permissionDenied:
        return "Screen Recording permission is required.";
    case Code::windowUnavailable:
        return "Tolvin could not find an active app window to record.";
    case Code::screenUnavailable:
        return "The app could not determine which display to record.";
    case Code::overlayWindowUnavailable:
        return "The stop control could not be shown.";
    case Code::writerSetupFailed:
        return "The recording file could not be prepared.";
    case Code::captureDidNotProduceFrames:
        return "No video frames were captured.";
    case Code::saveCancelled:
        return "Saving the recording was cancelled.";
    }
    return {};
}

} // namespace

ScreenRecordingError::ScreenRecordingError(Code code)
    : ScreenRecordingError(code, describe(code))
{
}

ScreenRecordingError::ScreenRecordingError(Code code, std::string description)
    : std::runtime_error(std::move(description))
    , m_code(code)
{
}

// Uses the private constructor and so bypasses describe(): what() returns the caller's message,
// not the fixed export text.
ScreenRecordingError ScreenRecordingError::exportFailed(std::string message)
{
    return ScreenRecordingError(Code::exportFailed, std::move(message));
}

std::optional<std::string> ScreenRecordingError::recoverySuggestion() const
{
    switch (m_code) {
    case Code::exportFailed:
        return "Try saving as a QuickTime movie (.mov) if exporting to MPEG-4 fails.";
    case Code::permissionDenied:
        return "Allow Tolvin in System Settings > Privacy & Security > Screen Recording, then try again.";
    case Code::captureDidNotProduceFrames:
        return "Try recording again after the Tolvin window is fully visible.";
    default:
        return std::nullopt;
    }
}

namespace ScreenRecordingSupport {

std::filesystem::path temporaryRecordingFolder()
{
    return Paths::cachesDirectory() / "tmp";
}

std::filesystem::path temporaryRecordingURL()
{
    const std::filesystem::path folder = temporaryRecordingFolder();
    // Must succeed before a path is handed out; a failure leaves by exception, so the caller gets
    // no path into an unprepared folder.
    FileSystem::ensurePrivateDirectory(folder);
    return temporaryRecordingURL(folder);
}

std::filesystem::path temporaryRecordingURL(const std::filesystem::path& folder)
{
    const std::string name = "tolvin-screen-recording-" + Uuid::random().uppercaseString();
    return folder / ScreenRecordingOutputFormat(ScreenRecordingOutputFormat::mov).suggestedFileName(name);
}

std::string removingKnownExtension(std::string_view fileName)
{
    std::string lower(fileName);
    // std::tolower is undefined for negative values, hence the unsigned char. The mapping is byte
    // for byte, so `lower` has the length of `fileName` and the suffix can be cut from the
    // original, whose letter case survives.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto value : ScreenRecordingOutputFormat::allCases()) {
        const std::string suffix = "." + std::string(ScreenRecordingOutputFormat(value).fileExtension());
        // Returns at the first match, so "a.mp4.mov" loses only ".mov" and a bare ".mov" gives an
        // empty name.
        if (lower.ends_with(suffix))
            return std::string(fileName.substr(0, fileName.size() - suffix.size()));
    }
    return std::string(fileName);
}

std::filesystem::path normalizedDestinationURL(const std::filesystem::path& destination, ScreenRecordingOutputFormat format)
{
    const std::string base = removingKnownExtension(destination.filename().string());
    return destination.parent_path() / (base + "." + std::string(format.fileExtension()));
}

std::string defaultRecordingBaseName(std::chrono::system_clock::time_point now)
{
    // Digits only, so the C locale's formatting is the fixed one the name needs.
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    return std::string("Tolvin Recording ") + stamp;
}

std::optional<CaptureScreen> preferredCaptureScreen(const CaptureScreenState& state)
{
    // The order of these checks is the preference: a window's own screen beats the pointer's,
    // which beats the main screen. The result is empty only when the state names no screen at all.
    if (state.keyWindowScreen)
        return state.keyWindowScreen;
    if (state.mainWindowScreen)
        return state.mainWindowScreen;
    // contains() excludes the far edges, so a pointer on the border of two adjoining screens
    // matches just the one that begins there.
    for (const CaptureScreen& screen : state.screens) {
        if (screen.contains(state.mouseX, state.mouseY))
            return screen;
    }
    if (state.mainScreen)
        return state.mainScreen;
    if (!state.screens.empty())
        return state.screens.front();
    return std::nullopt;
}

std::int64_t evenDimension(std::int64_t value)
{
    // Takes in zero and negative values too, so the remainder below is only computed from 3 up:
    // 1081 gives 1080.
    if (value < 3)
        return 2;
    return value % 2 == 0 ? value : value - 1;
}

namespace {

// Malformed geometry (not finite, beyond 64 bits) gives the smallest video.
std::int64_t pixels(double points, double scale)
{
    // A side of 801 points at scale 1.5 is 1201.5, floored to 1201 and then evened to 1200. The
    // range test has to precede the cast, which is undefined for NaN or a double beyond 64 bits.
    const double value = std::floor(points * scale);
    if (!std::isfinite(value) || value < 0 || value >= 9.0e18)
        return evenDimension(0);
    return evenDimension(static_cast<std::int64_t>(value));
}

} // namespace

VideoPixelSize nativeWindowVideoSize(double frameWidth, double frameHeight, const std::optional<CaptureScreen>& windowScreen,
    const std::optional<CaptureScreen>& mainScreen)
{
    const double scale = windowScreen ? windowScreen->backingScaleFactor : mainScreen ? mainScreen->backingScaleFactor : 2.0;
    return { pixels(frameWidth, scale), pixels(frameHeight, scale) };
}

std::int64_t recommendedBitRate(VideoPixelSize size)
{
    // Computed in double because the integer product could overflow. 1920 x 1080 gives 19,906,560
    // and is raised to 20,000,000; 3840 x 2160 gives 79,626,240 and stays; 5120 x 2880 gives
    // 141,557,760 and is cut to 120,000,000.
    const double computed = static_cast<double>(size.width) * static_cast<double>(size.height) * 60.0 * 0.16;
    const auto truncated = static_cast<std::int64_t>(std::min(computed, 9.0e18));
    return std::max<std::int64_t>(std::min<std::int64_t>(truncated, 120'000'000), 20'000'000);
}

} // namespace ScreenRecordingSupport

} // namespace tolvin::desktop
