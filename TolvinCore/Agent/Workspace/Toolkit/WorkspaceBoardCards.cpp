/*
 * Answers id and parent lookups for any card source, and holds the in-memory source that cuts
 * cards into search chunks. Lookups go through the virtual accessors, so the base class needs no
 * knowledge of how cards are stored. Sorted ids, the child map, chunks and UTF-16 texts are each
 * built under a once_flag on first need and then only read, which lets const methods share them
 * between threads.
 */
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cstring>

namespace tolvin {

namespace {

template<typename Sorted>
Sorted sortKey(const Uuid& id, size_t index)
{
    // The halves are copied in the machine's byte order. That order need not match the id's text
    // order, since entries and search keys are built the same way.
    Sorted key { .index = index };
    std::memcpy(&key.high, id.bytes().data(), sizeof key.high);
    std::memcpy(&key.low, id.bytes().data() + sizeof key.high, sizeof key.low);
    return key;
}

} // namespace

std::optional<size_t> WorkspaceBoardCards::indexOf(const Uuid& id) const
{
    // A call that names a few cards looks them up one by one; ordering every id pays only
    // for many lookups.
    constexpr size_t scannedLookups = 8;
    // The first eight calls scan and the ninth sorts. Relaxed order is enough because the counter
    // only picks the method; call_once publishes the sorted ids.
    if (m_lookups.fetch_add(1, std::memory_order_relaxed) < scannedLookups) {
        for (size_t index = 0; index < size(); ++index) {
            if (this->id(index) == id)
                return index;
        }
        return std::nullopt;
    }
    std::call_once(m_idsSorted, [this] {
        const size_t count = size();
        m_sortedIDs.reserve(count);
        for (size_t index = 0; index < count; ++index)
            m_sortedIDs.push_back(sortKey<SortedID>(this->id(index), index));
        std::sort(m_sortedIDs.begin(), m_sortedIDs.end());
    });
    // Place 0 is the lowest, so the search lands on the first entry of an id: with the id at
    // places 2 and 5, it finds 2.
    const SortedID key = sortKey<SortedID>(id, 0);
    const auto found = std::lower_bound(m_sortedIDs.begin(), m_sortedIDs.end(), key);
    if (found != m_sortedIDs.end() && found->high == key.high && found->low == key.low)
        return found->index;
    return std::nullopt;
}

const std::vector<Uuid>& WorkspaceBoardCards::childIDs(const Uuid& parent) const
{
    std::call_once(m_childrenMapped, [this] {
        for (size_t index = 0; index < size(); ++index) {
            if (const auto& parentID = this->parentID(index))
                m_childIDsByParent[*parentID].push_back(id(index));
        }
    });
    // Shared by all parents without children, so a reference can be returned without adding to the
    // map.
    static const std::vector<Uuid> none;
    const auto found = m_childIDsByParent.find(parent);
    return found == m_childIDsByParent.end() ? none : found->second;
}

WorkspaceCardList::WorkspaceCardList(std::vector<WorkspaceCard> cards)
    : m_cards(std::move(cards))
    , m_chunks(std::make_unique<CutChunks[]>(m_cards.size()))
{
}

std::vector<WorkspaceBoardCards::Chunk> WorkspaceCardList::chunks(size_t index) const
{
    CutChunks& cut = m_chunks[index];
    std::call_once(cut.cut, [&] {
        // The callback gets views, so label and text are copied. The three lists grow together,
        // and one index reads them all.
        WorkspaceCardToolkit::forEachSearchChunk(m_cards[index], WorkspaceCardSearchOptions::boardSearch(), [&](std::string_view label, std::string_view text) {
            cut.matchingTexts.push_back(cardtext::matchingForm(text, false));
            cut.labels.emplace_back(label);
            cut.texts.emplace_back(text);
        });
    });
    std::vector<Chunk> views;
    views.reserve(cut.texts.size());
    for (size_t i = 0; i < cut.texts.size(); ++i)
        views.push_back({ cut.labels[i], cut.texts[i], cut.matchingTexts[i] });
    return views;
}

std::vector<std::u16string_view> WorkspaceCardList::utf16Texts(size_t index) const
{
    // Must come first: it makes sure the chunks are cut, and its views point into the kept texts.
    const auto chunks = this->chunks(index);
    CutChunks& cut = m_chunks[index];
    std::call_once(cut.converted, [&] {
        for (const auto& chunk : chunks)
            cut.utf16Texts.push_back(unicode::toUTF16(chunk.text));
    });
    return { cut.utf16Texts.begin(), cut.utf16Texts.end() };
}

} // namespace tolvin
