/*
 * Moves cards between the loader's form and the index file, calling CLIWorkspaceCardsLoader::card
 * in both directions so that a card read from the index is made the same way as one the loader
 * reads. On the way in, a record becomes one card and its search chunks in a run. On the way out,
 * ids and parents are copied at construction, texts stay views into the file that this object
 * shares, and a whole card is made from its stored payload on first request and then kept.
 */
#include "Agent/Tools/BoardIndex/BoardIndexCards.hpp"

#include "Agent/Tools/BoardIndex/BoardIndexCoding.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"
#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"

namespace tolvin {

bool addIndexedCard(BoardIndexCardRun& run, const WorkspaceProjectSnapshot::CardRecord& record)
{
    const auto card = CLIWorkspaceCardsLoader::card(record);
    if (!card)
        return false;
    // The card must go in before its chunks, because addChunk counts each chunk on the run's last
    // card. The payload stored is the record's own, not the typed one, so card() can give the
    // loader the same input again.
    run.addCard(card->id, card->parentID, card->type, card->title, record.payload);
    WorkspaceCardToolkit::forEachSearchChunk(*card, WorkspaceCardSearchOptions::boardSearch(), [&](std::string_view label, std::string_view text) {
        run.addChunk(label, text, cardtext::matchingForm(text, false));
    });
    return true;
}

BoardIndexCards::BoardIndexCards(std::shared_ptr<const BoardIndexFile> file, std::jthread pendingWrite)
    : m_file(std::move(file))
    , m_cards(m_file->cardCount())
    , m_pendingWrite(std::move(pendingWrite))
{
    const size_t count = m_file->cardCount();
    m_ids.reserve(count);
    m_parentIDs.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        m_ids.push_back(m_file->cardID(index));
        m_parentIDs.push_back(m_file->parentID(index));
    }
}

const WorkspaceCard& BoardIndexCards::card(size_t index) const
{
    {
        const std::lock_guard lock(m_cardsLock);
        if (m_cards[index])
            return *m_cards[index];
    }
    // The card as the loader made it from the record: the record's id, parent and title
    // with the payload read as a typed payload.
    const WorkspaceProjectSnapshot::CardRecord record {
        .id = m_ids[index],
        .parentID = m_parentIDs[index],
        .title = std::string(m_file->title(index)),
        .payload = m_file->payload(index),
    };
    auto made = CLIWorkspaceCardsLoader::card(record);
    if (!made)
        throw BoardIndexDamaged();
    const std::lock_guard lock(m_cardsLock);
    // The lock was dropped while the card was made, so two threads may make the same one. The
    // first to get here is kept and the other is discarded, so a reference already handed out
    // stays valid.
    if (!m_cards[index])
        m_cards[index] = std::make_unique<const WorkspaceCard>(std::move(*made));
    return *m_cards[index];
}

std::vector<WorkspaceBoardCards::Chunk> BoardIndexCards::chunks(size_t index) const
{
    std::vector<Chunk> views;
    const size_t count = m_file->chunkCount(index);
    views.reserve(count);
    for (size_t number = 0; number < count; ++number) {
        const auto chunk = m_file->chunk(index, number);
        views.push_back({ chunk.label, chunk.text, chunk.matchingText });
    }
    return views;
}

} // namespace tolvin
