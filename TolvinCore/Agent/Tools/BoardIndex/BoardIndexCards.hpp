// The cards of a board served from its index file: ids, parents, kinds, titles and search
// chunks straight from the mapped file; a whole card only when a call asks for it, read
// from its stored payload exactly as a load of the board reads it.
#pragma once

#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshot.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvin {

// Adds the card that the loader makes of `record` to `run`, with its board-search chunks;
// false when the record makes no card (its payload has no known kind). Throws what
// BoardIndexCardRun::addCard throws.
bool addIndexedCard(BoardIndexCardRun& run, const WorkspaceProjectSnapshot::CardRecord& record);

class BoardIndexCards final : public WorkspaceBoardCards {
public:
    // `pendingWrite`, when given, is joined before the cards go.
    explicit BoardIndexCards(std::shared_ptr<const BoardIndexFile> file, std::jthread pendingWrite = {});

    size_t size() const override { return m_ids.size(); }
    const Uuid& id(size_t index) const override { return m_ids[index]; }
    const std::optional<Uuid>& parentID(size_t index) const override { return m_parentIDs[index]; }
    WorkspaceCardType type(size_t index) const override { return m_file->type(index); }
    std::string_view title(size_t index) const override { return m_file->title(index); }
    // Throws BoardIndexDamaged in the cases a checked file cannot rule out: a payload that
    // no longer reads as a card, or damaged payloads in a file opened for its search text.
    const WorkspaceCard& card(size_t index) const override;
    std::vector<Chunk> chunks(size_t index) const override;
    std::vector<std::u16string_view> utf16Texts(size_t index) const override { return m_file->utf16Texts(index); }

private:
    std::shared_ptr<const BoardIndexFile> m_file;
    std::vector<Uuid> m_ids;
    std::vector<std::optional<Uuid>> m_parentIDs;
    mutable std::mutex m_cardsLock;
    mutable std::vector<std::unique_ptr<const WorkspaceCard>> m_cards;
    std::jthread m_pendingWrite;
};

} // namespace tolvin
