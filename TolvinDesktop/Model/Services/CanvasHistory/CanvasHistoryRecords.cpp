/*
 * Hashes, compares and codes the values of the undo history. contentSignature() gives the history
 * controller a quick test for changes that matter, while the equality operator compares the full
 * snapshot. Coding is nested: a state codes its entries, an entry its two snapshots, and a
 * snapshot its cards. Each fromJSON() reads the keys its toJSON() writes, so the two must change
 * together.
 */
#include "Model/Services/CanvasHistory/CanvasHistoryRecords.hpp"

#include "Platform/Hasher.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

// An unknown style fails the whole decoding instead of falling back to the default. The prefix
// adds the key to the error, to show where it arose.
CanvasBackgroundStyle decodeBackgroundStyle(const JsonKeyedReader& reader)
{
    const auto text = reader.decode<std::string>("backgroundStyle");
    const auto style = fromRawValue<CanvasBackgroundStyle>(text);
    if (!style)
        throw DecodingError::dataCorrupted("Cannot initialize CanvasBackgroundStyle from invalid String value " + text)
            .prefixed("backgroundStyle");
    return *style;
}

} // namespace

uint64_t CanvasHistorySnapshot::contentSignature() const
{
    // Each card's signature is already a keyed hash; folding them with a mixing step is
    // as good as hashing them again, and the fold runs on every change of a large board.
    uint64_t folded = cards.size();
    for (const auto& card : cards) {
        // The running value enters each step, which makes card order count. The multiplier is odd
        // and the shift step can be reversed, so from the same running value two different card
        // signatures never fold to the same result in this step.
        folded = (folded ^ card->historySignature()) * 0x9e3779b97f4a7c15ULL;
        // Multiplying carries differences only towards the high bits; this brings them back down
        // for the next card.
        folded ^= folded >> 32;
    }
    Hasher hasher;
    hasher.combine(folded);
    hasher.combine(currentFolderId);
    hasher.combine(rawValue(backgroundStyle));
    hasher.combine(boardAgentGuideCardId);
    // std::map keeps its keys in ascending order.
    for (const auto& [scope, chatId] : agentAffinityByScope) {
        hasher.combine(scope);
        hasher.combine(std::optional<Uuid>(chatId));
    }
    return hasher.finalize();
}

// Stricter than contentSignature(): two snapshots that differ only in selection have equal
// signatures but are not equal here. The default comparisons of entries and states build on this.
bool CanvasHistorySnapshot::operator==(const CanvasHistorySnapshot& other) const
{
    return cardListsEqual(cards, other.cards) && selectedCardIds == other.selectedCardIds && currentFolderId == other.currentFolderId
        && backgroundStyle == other.backgroundStyle && boardAgentGuideCardId == other.boardAgentGuideCardId
        && agentAffinityByScope == other.agentAffinityByScope;
}

AnyCodableValue CanvasHistorySnapshot::toJSON() const
{
    std::vector<AnyCodableValue> cardValues;
    cardValues.reserve(cards.size());
    for (const auto& card : cards)
        cardValues.push_back(card->toJSON());
    // The set hands out its ids in ascending order, so the same selection is written the same way
    // each time. Absent ids are left out rather than written as null, which the property-list
    // encoder refuses.
    return JsonKeyedWriter()
        .encode("cards", cardValues)
        .encode("selectedCardIds", std::vector<Uuid>(selectedCardIds.begin(), selectedCardIds.end()))
        .encodeIfPresent("currentFolderId", currentFolderId)
        .encode("backgroundStyle", std::string(rawValue(backgroundStyle)))
        .encodeIfPresent("boardAgentGuideCardId", boardAgentGuideCardId)
        .encode("agentAffinityByScope", agentAffinityByScope)
        .finish();
}

CanvasHistorySnapshot CanvasHistorySnapshot::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    CanvasHistorySnapshot snapshot;
    // Cards keep their stored order, on which contentSignature() depends.
    for (auto& card : reader.decode<std::vector<CanvasCard>>("cards"))
        snapshot.cards.push_back(makeSharedCard(std::move(card)));
    const auto selected = reader.decode<std::vector<Uuid>>("selectedCardIds");
    // An id stored twice ends up in the set once.
    snapshot.selectedCardIds = { selected.begin(), selected.end() };
    snapshot.currentFolderId = reader.decodeIfPresent<Uuid>("currentFolderId");
    snapshot.backgroundStyle = decodeBackgroundStyle(reader);
    snapshot.boardAgentGuideCardId = reader.decodeIfPresent<Uuid>("boardAgentGuideCardId");
    snapshot.agentAffinityByScope = reader.decode<std::map<std::string, Uuid>>("agentAffinityByScope");
    return snapshot;
}

// The merge key and timestamp are stored too, so a new change can still merge into an entry that
// was read back. How the timestamp is written depends on the date coding in force around the call,
// which must be the same for reading.
AnyCodableValue CanvasHistoryEntry::toJSON() const
{
    return JsonKeyedWriter()
        .encode("label", label)
        .encode("before", before)
        .encode("after", after)
        .encodeIfPresent("mergeKey", mergeKey)
        .encode("timestamp", timestamp)
        .finish();
}

CanvasHistoryEntry CanvasHistoryEntry::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    CanvasHistoryEntry entry;
    entry.label = reader.decode<std::string>("label");
    entry.before = reader.decode<CanvasHistorySnapshot>("before");
    entry.after = reader.decode<CanvasHistorySnapshot>("after");
    entry.mergeKey = reader.decodeIfPresent<std::string>("mergeKey");
    entry.timestamp = reader.decode<Date>("timestamp");
    return entry;
}

AnyCodableValue CanvasHistoryState::toJSON() const
{
    return JsonKeyedWriter().encode("undoStack", undoStack).encode("redoStack", redoStack).finish();
}

// Takes the stacks as stored, whatever their length and including entries that change nothing;
// CanvasHistoryController::restore() drops the latter.
CanvasHistoryState CanvasHistoryState::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    CanvasHistoryState state;
    state.undoStack = reader.decode<std::vector<CanvasHistoryEntry>>("undoStack");
    state.redoStack = reader.decode<std::vector<CanvasHistoryEntry>>("redoStack");
    return state;
}

} // namespace tolvin::desktop
