// The arguments of the control channel's "screenshot" command and the rules that turn
// them into what to capture and where to write it. Pure: no canvas, no files.
#pragma once

#include "Model/Services/AgentBridge/AgentCameraState.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvin::desktop {

enum class SnapshotMode { board, card, cards };

// A request that fails before anything is captured, with its reply's code and message.
class ScreenshotRequestError : public std::runtime_error {
public:
    ScreenshotRequestError(std::string code, const std::string& message) : std::runtime_error(message), m_code(std::move(code)) { }
    const std::string& code() const { return m_code; }

private:
    std::string m_code;
};

struct ScreenshotSize {
    int64_t width = 0;
    int64_t height = 0;
    bool operator==(const ScreenshotSize&) const = default;
};

struct ScreenshotRequest {
    std::optional<std::string> cardId;
    std::optional<std::vector<std::string>> cardIds;
    std::optional<Point> center;
    std::optional<double> zoom;
    std::optional<ScreenshotSize> size;
    std::optional<std::string> folderId;
    std::optional<std::string> format;
    std::optional<std::string> outputPath;
    std::optional<CameraScope> cameraScope;
    std::optional<SnapshotMode> snapshotMode;
    std::optional<bool> focus;

    // Null counts as absent, unknown keys are ignored; a wrong type, an unknown scope or
    // mode, a "center" or "size" missing a member or a fractional size throws
    // "invalid_screenshot_request".
    static ScreenshotRequest fromJSON(const AnyCodableValue& json);
    AnyCodableValue toJSON() const;

    // The given mode; else "cards" when card_ids has any element (blank ones count),
    // "card" when card_id is not blank, "board" otherwise.
    SnapshotMode resolvedSnapshotMode() const;
    // The folder a board capture shows, when folder_id is a UUID (a string that is not
    // one is ignored).
    std::optional<Uuid> folderUuid() const;

    // The cards to capture in `mode`, in order, repeats kept: none for "board" (one view
    // without a card). `isOnBoard` says whether an id names a card of the board. Throws
    // the missing, invalid and not-found errors; every id is checked before any is used.
    std::vector<Uuid> targetCardIds(SnapshotMode mode, const std::function<bool(const Uuid&)>& isOnBoard) const;
};

// "jpeg" for "jpg" and "jpeg" (trimmed, any case), "png" for everything else.
std::string normalizedImageFormat(const std::optional<std::string>& format);
// "jpg" for "jpeg", "png" otherwise.
std::string imageFileExtension(const std::string& normalizedFormat);

// The ".tolvin-control/screenshots" folder of the project; the temporary folder without
// a project (an empty path).
std::filesystem::path defaultScreenshotsDirectory(const std::filesystem::path& projectURL);
// A file URL, a path starting with "~" or "/", or a path relative to the project (to the
// current folder without one); always standardised.
std::filesystem::path resolveScreenshotOutputPath(std::string_view text, const std::filesystem::path& projectURL);
// "tolvin-snapshot-<UUID>.<ext>" for one view, "tolvin-snapshot-<n>-<card>-<UUID>.<ext>"
// for the n-th card of several (n from 1); UUIDs upper case.
std::string screenshotFileName(const std::string& extension, const Uuid& random);
std::string screenshotFileName(const std::string& extension, size_t number, const Uuid& cardId, const Uuid& random);

// Whether bytes begin like a PNG or a JPEG file: the only files a capture replaces.
bool looksLikePNGOrJPEG(std::string_view bytes);

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::SnapshotMode> {
    static constexpr std::string_view name = "SnapshotMode";
    static constexpr std::array values {
        std::pair { tolvin::desktop::SnapshotMode::board, std::string_view("board") },
        std::pair { tolvin::desktop::SnapshotMode::card, std::string_view("card") },
        std::pair { tolvin::desktop::SnapshotMode::cards, std::string_view("cards") },
    };
};
