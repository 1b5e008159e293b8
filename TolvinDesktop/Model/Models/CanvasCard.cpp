/*
 * Copies, compares, hashes and serialises a card placed on a board. The copy and move operations
 * are spelled out because an atomic member, the kept history signature, can be neither copied nor
 * moved. A new field must therefore be added by hand to the copy constructor, both move
 * operations, `members()` and the two JSON functions, or it is silently dropped there;
 * `historySignature` needs it too if undo should notice it.
 */
#include "Model/Models/CanvasCard.hpp"

#include "Platform/Hasher.hpp"
#include "Platform/JsonCoding.hpp"

#include <vector>

namespace tolvin::desktop {

// `id` reads the parameter before `card` is moved from, because members are initialised in the
// order they are declared. Declaring `card` ahead of `id` would break this.
CanvasCard::CanvasCard(CardData card, Point position, std::optional<Uuid> parentID, Date createdAt)
    : id(card.id)
    , card(std::move(card))
    , position(position)
    , parentID(parentID)
    , createdAt(createdAt)
{
}

CanvasCard::CanvasCard(const CanvasCard& other)
    : id(other.id)
    , card(other.card)
    , position(other.position)
    , parentID(other.parentID)
    , createdAt(other.createdAt)
    , zIndex(other.zIndex)
    , actualHeight(other.actualHeight)
    , actualWidth(other.actualWidth)
    , snapConstraints(other.snapConstraints)
    , unreadableReason(other.unreadableReason)
{
}

CanvasCard& CanvasCard::operator=(const CanvasCard& other)
{
    // The copy is made in full before anything here changes, so a copy that throws leaves this
    // card as it was.
    if (this != &other) {
        CanvasCard copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CanvasCard::CanvasCard(CanvasCard&& other) noexcept
    : id(other.id)
    , card(std::move(other.card))
    , position(other.position)
    , parentID(other.parentID)
    , createdAt(other.createdAt)
    , zIndex(other.zIndex)
    , actualHeight(other.actualHeight)
    , actualWidth(other.actualWidth)
    , snapConstraints(std::move(other.snapConstraints))
    , unreadableReason(std::move(other.unreadableReason))
{
}

CanvasCard& CanvasCard::operator=(CanvasCard&& other) noexcept
{
    id = other.id;
    card = std::move(other.card);
    position = other.position;
    parentID = other.parentID;
    createdAt = other.createdAt;
    zIndex = other.zIndex;
    actualHeight = other.actualHeight;
    actualWidth = other.actualWidth;
    snapConstraints = std::move(other.snapConstraints);
    unreadableReason = std::move(other.unreadableReason);
    // The kept signature describes the content just replaced; left in place, it would be returned
    // for the new content.
    m_historySignature.store(0, std::memory_order_relaxed);
    return *this;
}

bool CanvasCard::operator==(const CanvasCard& other) const
{
    return valuesEqual(members(), other.members());
}

Rect CanvasCard::frame() const
{
    // Each side falls back on its own: a card measured 1 by 80 gets a frame of 360 by 80.
    return { position, { actualWidth > 1 ? actualWidth : unmeasuredWidth, actualHeight > 1 ? actualHeight : unmeasuredHeight } };
}

uint64_t CanvasCard::historySignature() const
{
    // Two threads may both find 0 and compute, but they store the same value as long as the card
    // does not change. Relaxed order is enough because no other data is published through it.
    uint64_t cached = m_historySignature.load(std::memory_order_relaxed);
    if (cached != 0)
        return cached;
    Hasher hasher;
    hasher.combine(id);
    hasher.combine(card);
    hasher.combine(position.x);
    hasher.combine(position.y);
    hasher.combine(parentID);
    hasher.combine(zIndex);
    hasher.combine(actualWidth);
    // The measured height counts too, so that a resize that changes only the height is
    // a step of its own.
    hasher.combine(actualHeight);
    hasher.combine(unreadableReason);
    cached = hasher.finalize();
    // 0 is taken as the mark for not computed, so a hash of 0 is kept as 1; otherwise it would be
    // computed anew on every call.
    if (cached == 0)
        cached = 1;
    m_historySignature.store(cached, std::memory_order_relaxed);
    return cached;
}

AnyCodableValue CanvasCard::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("card", card)
        .encode("position", std::vector<double> { position.x, position.y })
        .encodeIfPresent("parentID", parentID)
        .encode("createdAt", createdAt)
        .encode("zIndex", zIndex)
        .encode("actualWidth", actualWidth)
        .encode("actualHeight", actualHeight)
        .encodeIfPresent("snapConstraints", snapConstraints)
        .encodeIfPresent("unreadableReason", unreadableReason)
        .finish();
}

CanvasCard CanvasCard::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    CanvasCard result;
    result.id = reader.decode<Uuid>("id");
    result.card = reader.decode<CardData>("card");
    const auto position = reader.decode<std::vector<double>>("position");
    // Checked before the indexing below, which would read past the end of a shorter array.
    if (position.size() != 2)
        throw DecodingError::dataCorrupted("Expected a point of two numbers.").prefixed("position");
    result.position = { position[0], position[1] };
    result.parentID = reader.decodeIfPresent<Uuid>("parentID");
    result.createdAt = reader.decode<Date>("createdAt", std::chrono::system_clock::now());
    result.zIndex = reader.decode<int64_t>("zIndex", 0);
    result.actualWidth = reader.decode<double>("actualWidth", unmeasuredWidth);
    result.actualHeight = reader.decode<double>("actualHeight", unmeasuredHeight);
    result.snapConstraints = reader.decodeIfPresent<CardSnapConstraints>("snapConstraints");
    result.unreadableReason = reader.decodeIfPresent<std::string>("unreadableReason");
    return result;
}

bool cardListsEqual(const CanvasCardList& lhs, const CanvasCardList& rhs)
{
    if (lhs.size() != rhs.size())
        return false;
    for (size_t index = 0; index < lhs.size(); ++index) {
        // Equal pointers settle a pair without comparing contents, which is cheap for lists that
        // share their unchanged cards.
        if (lhs[index] != rhs[index] && !(*lhs[index] == *rhs[index]))
            return false;
    }
    return true;
}

} // namespace tolvin::desktop
