// The share bundle: what a card tree becomes before it is published. Card records carry
// their content as JSON; every local file the content names is a media item whose
// placeholder URL stands in the content.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Error.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// `preview` turns local references into URLs of a local preview server and reads no
// file; `publish` reads each referenced file into a media item.
enum class ShareExportMode { preview, publish };

struct ShareExportPosition {
    double x = 0;
    double y = 0;

    bool operator==(const ShareExportPosition&) const = default;
    // {"x", "y"}.
    AnyCodableValue toJSON() const;
};

// One shared card. JSON keys in this order, every one always written: "id", "parentID"
// (null without a parent), "title", "type", "payload", "position", "actualWidth",
// "actualHeight", "zIndex", "shadowEnabled". Ids are upper-case UUID text.
struct ShareExportCard {
    std::string id {};
    std::optional<std::string> parentID {};
    std::string title {};
    std::string type {};
    AnyCodableValue payload {};
    ShareExportPosition position {};
    double actualWidth = 0;
    double actualHeight = 0;
    int64_t zIndex = 0;
    bool shadowEnabled = false;

    bool operator==(const ShareExportCard&) const = default;
    AnyCodableValue toJSON() const;
};

// One local file of the bundle: "media-N", its placeholder
// "tolvin-share-media://media/media-N", the path the board names it by ("resources/…"
// or "local-files/…"), its MIME type and its whole content.
struct ShareExportMedia {
    static constexpr std::string_view placeholderPrefix = "tolvin-share-media://media/";

    std::string id {};
    std::string placeholderUrl {};
    std::string originalPath {};
    std::string contentType {};
    int64_t sizeBytes = 0;
    std::string data {};

    bool operator==(const ShareExportMedia&) const = default;
    // The fields by name, "data" as Base64 text.
    AnyCodableValue toJSON() const;
};

struct ShareExportDocument {
    std::string title {};
    std::string rootCardId {};
    // In collection order; never empty.
    std::vector<ShareExportCard> cards {};
    // Sorted by id as text: media-10 before media-2.
    std::vector<ShareExportMedia> media {};
};

// The errors of building a bundle; what() is the text the user reads.
class ShareExportError : public Error {
public:
    enum class Kind {
        unsupportedBrowserCard,
        invalidPayload,
        invalidProcessedPayload,
        missingExternalSource,
        invalidExternalSourcePath,
        missingLocalResource,
        unreadableLocalResource,
        noShareableCards,
        unapprovedLocalFiles,
    };

    static ShareExportError unsupportedBrowserCard(const Uuid& cardID);
    static ShareExportError invalidPayload(const Uuid& cardID);
    static ShareExportError invalidProcessedPayload(const Uuid& cardID);
    static ShareExportError missingExternalSource(const std::string& path);
    static ShareExportError invalidExternalSourcePath(const std::string& path);
    static ShareExportError missingLocalResource(const std::string& path, const std::optional<std::string>& resolvedPath);
    static ShareExportError unreadableLocalResource(const std::string& path, const std::optional<std::string>& resolvedPath);
    static ShareExportError noShareableCards();
    // Files from outside the project, or deleted from it, that the user did not approve
    // for upload.
    static ShareExportError unapprovedLocalFiles();

    Kind kind() const { return m_kind; }

private:
    ShareExportError(Kind kind, const std::string& message) : Error(message), m_kind(kind) { }

    Kind m_kind;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::ShareExportMode> {
    static constexpr std::string_view name = "ShareExportMode";
    static constexpr std::array values {
        std::pair { desktop::ShareExportMode::preview, std::string_view("preview") },
        std::pair { desktop::ShareExportMode::publish, std::string_view("publish") },
    };
};
