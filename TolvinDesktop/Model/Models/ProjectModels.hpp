// The records a board is handed around in besides its cards: where each card lies
// (`CardLayout` with its snap attachments), how the canvas was left (`ProjectUIState`)
// and what each card is (`ProjectNode`). Lengths are canvas points.
//
// JSON: keys are the field names; optional fields are left out when absent and read as
// absent when missing or null; unknown keys are ignored. Dates follow the coder's date
// setting (the board file's is whole-second ISO 8601).
#pragma once

#include "Model/Models/CardPayload.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace tolvin::desktop {

// The stored form of a point: {"x": …, "y": …}. 0 and -0 compare and hash alike.
struct CGPointCodable {
    double x = 0;
    double y = 0;

    CGPointCodable() = default;
    CGPointCodable(double x, double y) : x(x), y(y) { }
    explicit CGPointCodable(Point point) : x(point.x), y(point.y) { }

    Point cgPoint() const { return { x, y }; }

    bool operator==(const CGPointCodable&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(x, y)); }

    AnyCodableValue toJSON() const;
    static CGPointCodable fromJSON(const AnyCodableValue& json);
};

// Read exactly: "Left" is no side.
enum class CardSnapSide { right, left, top, bottom };

// One attachment of a card to an anchor card, on `side` of the anchor.
struct CardSnapConstraint {
    Uuid anchorId {};
    CardSnapSide side = CardSnapSide::right;
    // Along that side of the anchor.
    double crossOffset = 0;
    // The card's frame origin when it was attached.
    CGPointCodable localOffset {};
    // Between the anchor's edge and the card.
    double gap = 0;

    CardSnapConstraint() = default;
    CardSnapConstraint(Uuid anchorId, CardSnapSide side, double crossOffset, Point localOffset, double gap)
        : anchorId(anchorId)
        , side(side)
        , crossOffset(crossOffset)
        , localOffset(localOffset)
        , gap(gap)
    {
    }

    auto members() const { return std::tie(anchorId, side, crossOffset, localOffset, gap); }
    bool operator==(const CardSnapConstraint&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static CardSnapConstraint fromJSON(const AnyCodableValue& json);
};

// At most one attachment per side; {} is four empty slots.
struct CardSnapConstraints {
    std::optional<CardSnapConstraint> left {};
    std::optional<CardSnapConstraint> right {};
    std::optional<CardSnapConstraint> top {};
    std::optional<CardSnapConstraint> bottom {};

    auto members() const { return std::tie(left, right, top, bottom); }
    bool operator==(const CardSnapConstraints&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static CardSnapConstraints fromJSON(const AnyCodableValue& json);
};

// Where one card lies: every key but "snapConstraints" is required.
struct CardLayout {
    // The node this layout places.
    Uuid id {};
    // The frame's minimum-x, minimum-y corner.
    CGPointCodable position {};
    // Higher is drawn above lower.
    int64_t zIndex = 0;
    double actualWidth = 0;
    double actualHeight = 0;
    std::optional<CardSnapConstraints> snapConstraints {};

    CardLayout() = default;
    CardLayout(Uuid id, Point position, int64_t zIndex, double actualWidth, double actualHeight,
        std::optional<CardSnapConstraints> snapConstraints = std::nullopt)
        : id(id)
        , position(position)
        , zIndex(zIndex)
        , actualWidth(actualWidth)
        , actualHeight(actualHeight)
        , snapConstraints(std::move(snapConstraints))
    {
    }

    auto members() const { return std::tie(id, position, zIndex, actualWidth, actualHeight, snapConstraints); }
    bool operator==(const CardLayout&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static CardLayout fromJSON(const AnyCodableValue& json);
};

// How the canvas was left. "backgroundStyle" and the three maps are required (an empty
// map is written as {}); the six optional fields are left out when absent.
struct ProjectUIState {
    // "Grid", "Dots" or "Plain" as written; the canvas reads it leniently when it opens.
    std::string backgroundStyle = std::string(defaultBackgroundStyle);
    // The view centre of the folder shown when the board was saved.
    std::optional<CGPointCodable> viewportCenter {};
    // The folder card shown; absent for the top level.
    std::optional<Uuid> currentFolderId {};
    std::optional<bool> leftSidebarOpen {};
    // Absent means 468 points.
    std::optional<double> chatSidebarWidth {};
    std::optional<bool> chatSidebarOpen {};
    std::optional<Uuid> boardAgentGuideCardId {};
    // Scope key ("board", "card:<id>", "group:<id>", "selection:<ids>") to chat id.
    std::map<std::string, Uuid> agentAffinityByScope {};
    // Folder key (upper-case folder id or "root") to view centre.
    std::map<std::string, CGPointCodable> viewportCentersByFolder {};
    // Folder key to zoom, 1 being 100 %.
    std::map<std::string, double> zoomLevelsByFolder {};

    static constexpr std::string_view defaultBackgroundStyle = "Dots";

    auto members() const
    {
        return std::tie(backgroundStyle, viewportCenter, currentFolderId, leftSidebarOpen, chatSidebarWidth, chatSidebarOpen,
            boardAgentGuideCardId, agentAffinityByScope, viewportCentersByFolder, zoomLevelsByFolder);
    }
    bool operator==(const ProjectUIState&) const = default;
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static ProjectUIState fromJSON(const AnyCodableValue& json);
};

// What one card is. "shadowEnabled" reads as true when missing or null and is always
// written; "unreadableReason" is written only when set.
struct ProjectNode {
    Uuid id {};
    // The folder or group card that holds it; absent at the top level.
    std::optional<Uuid> parentID {};
    std::string title {};
    bool shadowEnabled = true;
    CardPayload payload {};
    // The chat card of the agent responsible for the card. No board file keeps it.
    std::optional<Uuid> responsibleAgentChatId {};
    Date createdAt {};
    // Set for a placeholder: the card's side file could not be read (what is wrong, in
    // words for its card). Its payload is then the board file's, and a save writes its
    // entry back without touching its files. No board file keeps it.
    std::optional<std::string> unreadableReason {};

    auto members() const { return std::tie(id, parentID, title, shadowEnabled, payload, responsibleAgentChatId, createdAt, unreadableReason); }
    bool operator==(const ProjectNode& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static ProjectNode fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::CardSnapSide> {
    static constexpr std::string_view name = "CardSnapSide";
    static constexpr std::array values {
        std::pair { desktop::CardSnapSide::right, std::string_view("right") },
        std::pair { desktop::CardSnapSide::left, std::string_view("left") },
        std::pair { desktop::CardSnapSide::top, std::string_view("top") },
        std::pair { desktop::CardSnapSide::bottom, std::string_view("bottom") },
    };
};
