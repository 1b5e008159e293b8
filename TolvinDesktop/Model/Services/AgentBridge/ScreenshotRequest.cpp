/*
 * Reads the arguments of a screenshot command and settles what they leave open: the mode, the
 * cards, the image format and the place of the files. `handleScreenshot` parses with `fromJSON`,
 * asks for the mode, and passes that mode to `targetCardIds`, which checks the ids against the
 * board. Bad input leaves as a `ScreenshotRequestError`, whose code goes into the reply. The
 * functions at the end handle formats, paths and file names and keep no state between calls.
 */
#include "Model/Services/AgentBridge/ScreenshotRequest.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

namespace tolvin::desktop {

namespace {

const std::string invalidRequestCode = "invalid_screenshot_request";

Point decodePoint(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<double>("x"), reader.decode<double>("y") };
}

// The range is not checked here; `handleScreenshot` refuses sides below 1 when it captures the
// board.
ScreenshotSize decodeSize(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<int64_t>("width"), reader.decode<int64_t>("height") };
}

// A missing key and an explicit null both mean "not given". Any other value goes to `decode`, so a
// malformed one is not mistaken for an absent one.
template<typename T, typename Decode>
std::optional<T> decodeObjectIfPresent(const AnyCodableValue& json, std::string_view key, Decode decode)
{
    const JsonObject* object = json.objectValue();
    const AnyCodableValue* value = object ? object->find(key) : nullptr;
    if (!value || value->isNull())
        return std::nullopt;
    return decode(*value);
}

} // namespace

// Null arguments are a valid request with nothing set, which means the board through the user's
// camera. Any other failure to decode becomes one error with a fixed message, so callers have a
// single type to catch.
ScreenshotRequest ScreenshotRequest::fromJSON(const AnyCodableValue& json)
{
    if (json.isNull())
        return {};
    try {
        const JsonKeyedReader reader(json);
        return {
            .cardId = reader.decodeIfPresent<std::string>("card_id"),
            .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
            .center = decodeObjectIfPresent<Point>(json, "center", decodePoint),
            .zoom = reader.decodeIfPresent<double>("zoom"),
            .size = decodeObjectIfPresent<ScreenshotSize>(json, "size", decodeSize),
            .folderId = reader.decodeIfPresent<std::string>("folder_id"),
            .format = reader.decodeIfPresent<std::string>("format"),
            .outputPath = reader.decodeIfPresent<std::string>("output_path"),
            .cameraScope = reader.decodeIfPresent<CameraScope>("camera_scope"),
            .snapshotMode = reader.decodeIfPresent<SnapshotMode>("snapshot_mode"),
            .focus = reader.decodeIfPresent<bool>("focus"),
        };
    } catch (const std::exception&) {
        throw ScreenshotRequestError(invalidRequestCode, "Invalid screenshot arguments.");
    }
}

// Fields that are not set are left out, so reading the result back gives them as not set again.
AnyCodableValue ScreenshotRequest::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encodeIfPresent("card_id", cardId).encodeIfPresent("card_ids", cardIds);
    if (center)
        writer.encode("center", AnyCodableValue(JsonObject { { "x", center->x }, { "y", center->y } }));
    writer.encodeIfPresent("zoom", zoom);
    if (size)
        writer.encode("size", AnyCodableValue(JsonObject { { "width", size->width }, { "height", size->height } }));
    writer.encodeIfPresent("folder_id", folderId)
        .encodeIfPresent("format", format)
        .encodeIfPresent("output_path", outputPath)
        .encodeIfPresent("camera_scope", cameraScope)
        .encodeIfPresent("snapshot_mode", snapshotMode)
        .encodeIfPresent("focus", focus);
    return writer.finish();
}

// A mode given outright wins over what the ids suggest. Otherwise `card_ids` goes before
// `card_id`, so a request with both is in cards mode. The list just has to have an entry, even a
// blank one; `targetCardIds` sorts that out.
SnapshotMode ScreenshotRequest::resolvedSnapshotMode() const
{
    if (snapshotMode)
        return *snapshotMode;
    if (cardIds && !cardIds->empty())
        return SnapshotMode::cards;
    if (cardId && !unicode::trimmingWhitespace(*cardId).empty())
        return SnapshotMode::card;
    return SnapshotMode::board;
}

// Text that is not a UUID gives none, the same as no folder at all.
std::optional<Uuid> ScreenshotRequest::folderUuid() const
{
    return folderId ? Uuid::fromString(*folderId) : std::nullopt;
}

// Returns no ids for the board, exactly one for card mode, and for cards mode the ids in the order
// given, duplicates included. The two card modes throw rather than return an empty list, which
// `handleScreenshot` relies on when it takes the first result.
std::vector<Uuid> ScreenshotRequest::targetCardIds(SnapshotMode mode, const std::function<bool(const Uuid&)>& isOnBoard) const
{
    if (mode == SnapshotMode::board)
        return {};
    if (mode == SnapshotMode::card) {
        // A card_id given blank is not replaced by card_ids.
        std::optional<std::string> raw = cardId;
        // Without a `card_id` the first of `card_ids` is used, and the rest are ignored.
        if (!raw && cardIds && !cardIds->empty())
            raw = cardIds->front();
        const std::string id = raw ? unicode::trimmingWhitespace(*raw) : std::string();
        if (id.empty())
            throw ScreenshotRequestError("missing_card_id", "snapshot_mode=card requires card_id.");
        const auto uuid = Uuid::fromString(id);
        if (!uuid)
            throw ScreenshotRequestError("invalid_card_id", "card_id must be a valid UUID.");
        if (!isOnBoard(*uuid))
            throw ScreenshotRequestError("card_not_found", "card_id not found on this board.");
        return { *uuid };
    }
    std::vector<std::string> ids;
    for (const auto& raw : cardIds.value_or(std::vector<std::string> {}))
        if (std::string id = unicode::trimmingWhitespace(raw); !id.empty())
            ids.push_back(std::move(id));
    // `card_id` steps in when no usable entry is left in `card_ids`: a list holding one blank
    // string together with a valid `card_id` gives that one card.
    if (ids.empty() && cardId)
        if (std::string id = unicode::trimmingWhitespace(*cardId); !id.empty())
            ids.push_back(std::move(id));
    if (ids.empty())
        throw ScreenshotRequestError("missing_card_ids", "snapshot_mode=cards requires card_ids.");
    std::vector<Uuid> targets;
    // All ids are parsed before any is looked up, so a malformed id is reported as such even when
    // an unknown card stands before it in the list.
    for (const auto& id : ids) {
        const auto uuid = Uuid::fromString(id);
        if (!uuid)
            throw ScreenshotRequestError("invalid_card_id", "card_ids must contain valid UUID values.");
        targets.push_back(*uuid);
    }
    for (const auto& uuid : targets)
        if (!isOnBoard(uuid))
            throw ScreenshotRequestError("card_not_found", "One or more card_ids were not found on this board.");
    return targets;
}

// Gives "jpeg" or "png" and nothing else: " JPG " becomes "jpeg", while an absent or unknown
// format such as "webp" becomes "png" without an error.
std::string normalizedImageFormat(const std::optional<std::string>& format)
{
    const std::string text = format ? unicode::lowercased(unicode::trimmingWhitespace(*format)) : std::string();
    return text == "jpg" || text == "jpeg" ? "jpeg" : "png";
}

// Expects the result of `normalizedImageFormat`; a raw "jpg" would come back as "png".
std::string imageFileExtension(const std::string& normalizedFormat)
{
    return normalizedFormat == "jpeg" ? "jpg" : "png";
}

// Must name the same folder that `projectScreenshotsFolder` opens: pictures are written through
// that handle, but the reply gives the path built from this one.
std::filesystem::path defaultScreenshotsDirectory(const std::filesystem::path& projectURL)
{
    if (projectURL.empty())
        return std::filesystem::temp_directory_path();
    return projectURL / ".tolvin-control" / "screenshots";
}

// Accepts a file URL, a path from the home folder, an absolute path or a relative one. Relative
// text starts at the project, so "shots/a.png" in a project at /work/demo gives
// /work/demo/shots/a.png; without a project it starts at the current directory.
std::filesystem::path resolveScreenshotOutputPath(std::string_view text, const std::filesystem::path& projectURL)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    std::filesystem::path path;
    if (trimmed.starts_with("file:")) {
        const auto url = Url::parse(trimmed);
        // Text that starts like a file URL but yields no path is used as a plain path.
        const auto filePath = url && url->isFileURL() ? url->filePath() : std::nullopt;
        path = filePath.value_or(std::filesystem::path(trimmed));
    } else if (trimmed.starts_with("~")) {
        path = Paths::expandingTilde(trimmed).value_or(std::filesystem::path(trimmed));
    } else if (trimmed.starts_with("/")) {
        path = trimmed;
    } else {
        path = (projectURL.empty() ? std::filesystem::current_path() : projectURL) / trimmed;
    }
    return FileSystem::standardized(path);
}

std::string screenshotFileName(const std::string& extension, const Uuid& random)
{
    return "tolvin-snapshot-" + random.uppercaseString() + "." + extension;
}

std::string screenshotFileName(const std::string& extension, size_t number, const Uuid& cardId, const Uuid& random)
{
    return "tolvin-snapshot-" + std::to_string(number) + "-" + cardId.uppercaseString() + "-" + random.uppercaseString() + "." + extension;
}

// Needs the first eight bytes to recognise a PNG and three for a JPEG; shorter input simply does
// not match. Just the signature is compared, so a damaged picture still passes.
bool looksLikePNGOrJPEG(std::string_view bytes)
{
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

} // namespace tolvin::desktop
