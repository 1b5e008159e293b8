#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

const WorkspaceBoardCards::Lookup& WorkspaceBoardCards::lookup() const
{
    std::call_once(m_lookupBuilt, [this] {
        const size_t count = size();
        m_lookup.firstIndexByID.reserve(count);
        for (size_t index = 0; index < count; ++index) {
            m_lookup.firstIndexByID.emplace(id(index), index);
            if (const auto& parent = parentID(index))
                m_lookup.childIDsByParent[*parent].push_back(id(index));
        }
    });
    return m_lookup;
}

std::optional<size_t> WorkspaceBoardCards::indexOf(const Uuid& id) const
{
    const auto& byID = lookup().firstIndexByID;
    if (const auto found = byID.find(id); found != byID.end())
        return found->second;
    return std::nullopt;
}

const std::vector<Uuid>& WorkspaceBoardCards::childIDs(const Uuid& parent) const
{
    static const std::vector<Uuid> none;
    const auto& byParent = lookup().childIDsByParent;
    const auto found = byParent.find(parent);
    return found == byParent.end() ? none : found->second;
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
    const auto chunks = this->chunks(index);
    CutChunks& cut = m_chunks[index];
    std::call_once(cut.converted, [&] {
        for (const auto& chunk : chunks)
            cut.utf16Texts.push_back(unicode::toUTF16(chunk.text));
    });
    return { cut.utf16Texts.begin(), cut.utf16Texts.end() };
}

} // namespace tolvin
