// One card as placed on a board: its content record, where its frame lies, what holds
// it, when it was made, how it stacks and how large it was measured.
//
// JSON (the undo history's form, not the board file's): "id", "card" and "position"
// ([x, y]) are required; "parentID" and "snapConstraints" are written only when set;
// "createdAt", "zIndex", "actualWidth" and "actualHeight" are always written and read
// as now, 0, 360 and 1200 when missing or null; "unreadableReason" only when set. A present value of the wrong type fails.
// Dates follow the enclosing coder's date setting.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Models/ProjectModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct CanvasCard {
    // The size a card has until it is measured.
    static constexpr double unmeasuredWidth = 360;
    static constexpr double unmeasuredHeight = 1200;

    // Always `card.id`.
    Uuid id {};
    CardData card {};
    // The frame's top-left corner; y grows downward.
    Point position {};
    // The folder or group holding the card; none at the board root.
    std::optional<Uuid> parentID {};
    Date createdAt {};
    // Higher draws above lower.
    int64_t zIndex = 0;
    double actualHeight = unmeasuredHeight;
    double actualWidth = unmeasuredWidth;
    std::optional<CardSnapConstraints> snapConstraints {};
    // Set while the card's side file cannot be read: what is wrong, shown on the card. The
    // card is then a placeholder holding what the board file stores; saving writes its
    // entry back and never its files.
    std::optional<std::string> unreadableReason {};

    CanvasCard() = default;
    // Takes the card's id; unmeasured, at z-index 0, free of snap constraints.
    CanvasCard(CardData card, Point position, std::optional<Uuid> parentID = std::nullopt,
        Date createdAt = std::chrono::system_clock::now());

    CanvasCard(const CanvasCard& other);
    CanvasCard& operator=(const CanvasCard& other);
    CanvasCard(CanvasCard&&) noexcept;
    CanvasCard& operator=(CanvasCard&&) noexcept;

    // The frame for hit testing: a measured side of 1 or less counts as 360 wide or
    // 1200 high.
    Rect frame() const;

    // What the undo history compares: everything but the creation time and the snap
    // constraints, the measured height included. Equal within one run only. Computed once
    // per card and kept: call it only on cards that no longer change (the document's
    // shared cards); a copy starts without the kept value.
    uint64_t historySignature() const;

    auto members() const
    {
        return std::tie(id, card, position, parentID, createdAt, zIndex, actualHeight, actualWidth, snapConstraints, unreadableReason);
    }
    bool operator==(const CanvasCard& other) const;

    AnyCodableValue toJSON() const;
    static CanvasCard fromJSON(const AnyCodableValue& json);

private:
    // 0 means not computed yet.
    mutable std::atomic<uint64_t> m_historySignature { 0 };
};

// The document's cards are shared and never changed in place: an edit copies the card.
using SharedCanvasCard = std::shared_ptr<const CanvasCard>;
using CanvasCardList = std::vector<SharedCanvasCard>;

inline SharedCanvasCard makeSharedCard(CanvasCard card) { return std::make_shared<const CanvasCard>(std::move(card)); }

// Cards compare by value, not by pointer.
bool cardListsEqual(const CanvasCardList& lhs, const CanvasCardList& rhs);

} // namespace tolvin::desktop
