// The undo history kept per project: in memory for every folder the model has shown, and
// in the folder's ".canvas-history.json". A stored history is taken back only when the
// board it ends in is the board that was loaded (its compatibility signature); before it
// is stored, snapshots lose what the board file does not keep (chats nobody wrote in,
// selections of them, affinities to chats that are gone) and steps that then change
// nothing. Every write and delete of the file runs on the history queue, one at a time.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Models/ChatCardContent.hpp"
#include "Model/Models/StoredCardForm.hpp"
#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/Enum.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <future>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

std::vector<CanvasHistoryEntry> normalizedStack(const std::vector<CanvasHistoryEntry>& stack, const std::set<Uuid>& validDedicatedChatIds)
{
    std::vector<CanvasHistoryEntry> entries;
    entries.reserve(stack.size());
    for (const auto& entry : stack) {
        CanvasHistorySnapshot before = CanvasViewModel::normalizedSnapshotForProjectHistory(entry.before, validDedicatedChatIds);
        CanvasHistorySnapshot after = CanvasViewModel::normalizedSnapshotForProjectHistory(entry.after, validDedicatedChatIds);
        // A step that only added a chat nobody wrote in has the same content on both sides once
        // the chat is removed, and undoing it would do nothing visible, so it is left out.
        if (before.contentSignature() == after.contentSignature())
            continue;
        entries.push_back({ entry.label, std::move(before), std::move(after), entry.mergeKey, entry.timestamp });
    }
    return entries;
}

// The first 8 bytes of the SHA-256 of the snapshot's canonical JSON, read big-endian.
int64_t digestSignature(const CanvasHistorySnapshot& snapshot)
{
    std::vector<AnyCodableValue> cards;
    cards.reserve(snapshot.cards.size());
    // Has to be in place before the cards are encoded: the form of the dates is part of the
    // digested text, and another form would give another signature for the same board.
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    for (const auto& card : snapshot.cards)
        cards.push_back(card->toJSON());
    // The selection is left out, so a different selection does not make a history unusable.
    // Changing a key or a value's form here changes the signatures, and histories stored earlier
    // would then fail the comparison and be deleted on the next restore.
    const AnyCodableValue payload = JsonKeyedWriter()
                                        .encode("cards", cards)
                                        .encodeIfPresent("currentFolderId", snapshot.currentFolderId)
                                        .encode("backgroundStyle", std::string(rawValue(snapshot.backgroundStyle)))
                                        .encodeIfPresent("boardAgentGuideCardId", snapshot.boardAgentGuideCardId)
                                        .encode("agentAffinityByScope", snapshot.agentAffinityByScope)
                                        .finish();
    const Sha256Digest digest = sha256(payload.serialized(JsonWriteOptions::canonical()));
    // Each round shifts the earlier bytes up by eight bits: bytes 01 and 02 give 0x0102, or 258,
    // after two rounds. A first byte of 0x80 or more makes the signed result negative, which is
    // fine for a value that is only compared.
    uint64_t value = 0;
    for (size_t index = 0; index < 8; ++index)
        value = (value << 8) | digest[index];
    return static_cast<int64_t>(value);
}

// For a snapshot the JSON writer refuses: good within this run only.
int64_t hashedSignature(const CanvasHistorySnapshot& snapshot)
{
    // Covers the same parts as the digest, again without the selection. A file stored with this
    // value is not expected to match in a later run, so its history is then discarded.
    Hasher hasher;
    for (const auto& card : snapshot.cards) {
        hasher.combine(card->historySignature());
        hasher.combine(card->createdAt);
        hasher.combine(card->snapConstraints);
    }
    hasher.combine(snapshot.currentFolderId);
    hasher.combine(rawValue(snapshot.backgroundStyle));
    hasher.combine(snapshot.boardAgentGuideCardId);
    for (const auto& [scope, chat] : snapshot.agentAffinityByScope) {
        hasher.combine(scope);
        hasher.combine(chat);
    }
    return static_cast<int64_t>(hasher.finalize());
}

// The cards as a load reads them back from what a save writes; unchanged cards keep
// their pointer.
CanvasCardList cardsInStoredForm(const CanvasCardList& cards, const FilesystemBindings& bindings)
{
    CanvasCardList stored;
    stored.reserve(cards.size());
    for (const auto& card : cards) {
        const auto binding = bindings.find(card->id);
        // A card without a filesystem binding is passed a null pointer; an empty result means that
        // its stored form is the card as it stands.
        auto data = StoredCardForm::of(card->card, binding == bindings.end() ? nullptr : &binding->second);
        if (!data) {
            stored.push_back(card);
            continue;
        }
        // The card object is shared with other lists, so the changed data goes into a copy and the
        // original stays untouched.
        CanvasCard copy = *card;
        copy.card = std::move(*data);
        stored.push_back(makeSharedCard(std::move(copy)));
    }
    return stored;
}

} // namespace

// MARK: Normalising

bool CanvasViewModel::shouldPersistCardInProjectHistory(const CanvasCard& card)
{
    // Cards that are not chats are kept, and so are dedicated agent chats even when empty. Another
    // chat needs a message, a draft image or draft text that is more than whitespace: a draft of
    // two spaces alone does not count.
    const auto* chat = card.card.payload.as<ChatCardContent>();
    return !chat || card.card.isDedicatedAgentChat() || !chat->chat.messages.empty() || !unicode::trimmingWhitespace(chat->draftText).empty()
        || !chat->draftImagePaths.empty();
}

CanvasCardList CanvasViewModel::normalizedCardsForProjectHistory(const CanvasCardList& cards)
{
    CanvasCardList normalized;
    normalized.reserve(cards.size());
    for (const auto& card : GroupZOrderCanonicalizer::canonicalized(cards)) {
        if (!shouldPersistCardInProjectHistory(*card))
            continue;
        CardData repaired = normalizePersistedCardData(card->card);
        // Equal data keeps the shared pointer, so a long history does not hold a separate copy of
        // every unchanged card in each snapshot.
        if (repaired == card->card) {
            normalized.push_back(card);
            continue;
        }
        CanvasCard copy = *card;
        copy.card = std::move(repaired);
        normalized.push_back(makeSharedCard(std::move(copy)));
    }
    return normalized;
}

CanvasHistorySnapshot CanvasViewModel::normalizedSnapshotForProjectHistory(const CanvasHistorySnapshot& snapshot,
    const std::set<Uuid>& validDedicatedChatIds)
{
    CanvasHistorySnapshot normalized = snapshot;
    normalized.cards = normalizedCardsForProjectHistory(snapshot.cards);
    // Built from the cards that are left, not from the snapshot's own, so the selection cannot
    // name a chat that was just removed.
    std::set<Uuid> kept;
    for (const auto& card : normalized.cards)
        kept.insert(card->id);
    std::erase_if(normalized.selectedCardIds, [&](const Uuid& id) { return !kept.contains(id); });
    // Checked against the ids handed in, not against the snapshot's cards: an affinity goes when
    // its chat is not among them, even if this older snapshot still contains the chat.
    std::erase_if(normalized.agentAffinityByScope, [&](const auto& entry) { return !validDedicatedChatIds.contains(entry.second); });
    return normalized;
}

CanvasHistoryState CanvasViewModel::normalizedHistoryStateForProjectHistory(const CanvasHistoryState& state,
    const std::set<Uuid>& validDedicatedChatIds)
{
    return { normalizedStack(state.undoStack, validDedicatedChatIds), normalizedStack(state.redoStack, validDedicatedChatIds) };
}

// MARK: Signature

int64_t CanvasViewModel::historyCompatibilitySignature(const CanvasHistorySnapshot& snapshot, const std::set<Uuid>& validDedicatedChatIds,
    const FilesystemBindings& bindings)
{
    // The steps follow what a save and a load do to the board, so that the signature taken when
    // storing equals the one taken after loading. The cards are first brought to their stored
    // form, then normalised, and the guide card is checked last against the cards that remain.
    CanvasHistorySnapshot stored = snapshot;
    stored.cards = cardsInStoredForm(snapshot.cards, bindings);
    CanvasHistorySnapshot normalized = normalizedSnapshotForProjectHistory(stored, validDedicatedChatIds);
    // A load keeps a guide card only when it is a note on the board.
    if (const auto& guide = normalized.boardAgentGuideCardId; guide && std::ranges::none_of(normalized.cards, [&](const auto& card) {
            return card->id == *guide && card->card.kind == CardKind::richText;
        }))
        normalized.boardAgentGuideCardId.reset();
    // Sorted by id so that the order of the list does not count: a board listed as B, A gives the
    // same signature as one listed as A, B.
    std::ranges::stable_sort(normalized.cards, {}, [](const SharedCanvasCard& card) { return card->id.uppercaseString(); });
    try {
        return digestSignature(normalized);
    } catch (const std::exception&) {
        return hashedSignature(normalized);
    }
}

// The signature of the board as a save would write it now, which is compared with the one kept
// beside a stored history.
int64_t CanvasViewModel::historyCompatibilitySignature() const
{
    return historyCompatibilitySignature(historyCompatibilitySnapshot(), currentDedicatedAgentChatIds(),
        m_projectStore->filesystemBindingsByCardID());
}

CanvasHistorySnapshot CanvasViewModel::historyCompatibilitySnapshot() const
{
    // The cards a save writes.
    return currentSnapshot(cardsPreparedForSave().cards);
}

// MARK: Writing

fs::path CanvasViewModel::projectHistoryKey(const fs::path& projectURL)
{
    // A folder reached directly and through a symbolic link gives one key, so both ways share the
    // same cached history and the same file.
    return FileSystem::resolvingSymlinks(FileSystem::standardized(projectURL));
}

// Blocks the caller until the work has run, which is why the work may capture the caller's locals
// by reference. It must not be called from the history queue itself: the queue runs one job at a
// time and would wait for itself.
void CanvasViewModel::runOnHistoryPersistenceQueueAndWait(std::function<void()> work)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    m_historyPersistenceQueue->post([&] {
        work();
        done.set_value();
    });
    finished.wait();
}

void CanvasViewModel::waitForHistoryPersistence()
{
    // An empty job is enough: when its turn has come and gone, the writes queued ahead of it are
    // done.
    runOnHistoryPersistenceQueueAndWait([] { });
}

// Runs on the history queue and works from its arguments alone, without touching the model. An
// empty result means that there was nothing to store and no file to replace.
std::optional<CachedProjectHistoryState> CanvasViewModel::storeHistory(const CanvasHistoryState& stacks, const CanvasHistorySnapshot& snapshot,
    const std::set<Uuid>& validDedicatedChatIds, const FilesystemBindings& bindings, const fs::path& file)
{
    CanvasHistoryState normalized = normalizedHistoryStateForProjectHistory(stacks, validDedicatedChatIds);
    std::error_code error;
    // Tested after normalising, so a history whose steps were all dropped counts as empty too. If
    // a file exists, even an empty history is written over it, or the old steps would come back on
    // the next load. symlink_status does not follow links, so a dangling link counts as existing.
    if (normalized.undoStack.empty() && normalized.redoStack.empty() && fs::symlink_status(file, error).type() == fs::file_type::not_found)
        return std::nullopt;
    CachedProjectHistoryState state { std::move(normalized), historyCompatibilitySignature(snapshot, validDedicatedChatIds, bindings) };
    ProjectHistoryFile::write(state, file);
    return state;
}

void CanvasViewModel::storeHistoryAndWait(const fs::path& key, const CanvasHistoryState& stacks, const CanvasHistorySnapshot& snapshot,
    const std::set<Uuid>& validDedicatedChatIds)
{
    std::optional<CachedProjectHistoryState> stored;
    // Only the file work happens on the queue; the map of histories is changed afterwards on the
    // calling thread, once `stored` has been filled in.
    runOnHistoryPersistenceQueueAndWait([&] {
        stored = storeHistory(stacks, snapshot, validDedicatedChatIds, m_projectStore->filesystemBindingsByCardID(), key / projectHistoryFileName);
    });
    // Without a file the folder's history is the empty one a load starts with.
    if (stored)
        m_historyByProjectURL[key] = std::move(*stored);
    else
        m_historyByProjectURL.erase(key);
}

// The flag is looked at once, when the queued job starts. A job already past that check finishes
// its write, and one still waiting does nothing when its turn comes.
void CanvasViewModel::cancelPendingAsynchronousHistoryPersistWork()
{
    if (m_pendingAsynchronousHistoryPersistWork)
        m_pendingAsynchronousHistoryPersistWork->store(true);
    m_pendingAsynchronousHistoryPersistWork.reset();
}

// An asynchronous request is skipped if this state of the history was already scheduled for the
// folder: after version 12 was scheduled, another request at 12 returns and one at 13 goes on. A
// synchronous request is carried out regardless.
void CanvasViewModel::persistCurrentProjectHistoryState(HistoryPersistenceMode mode)
{
    const fs::path key = projectHistoryKey(m_projectURL);
    const int64_t version = m_history.stateVersion();
    if (mode == HistoryPersistenceMode::asynchronous) {
        const auto scheduled = m_lastScheduledHistoryVersionByProject.find(key);
        if (scheduled != m_lastScheduledHistoryVersionByProject.end() && scheduled->second == version)
            return;
    }
    m_lastScheduledHistoryVersionByProject[key] = version;
    // Stacks, board and chat ids are gathered together on the calling thread, so the signature
    // written belongs to the same moment as the steps.
    CanvasHistoryState stacks = m_history.snapshotState();
    CanvasHistorySnapshot snapshot = historyCompatibilitySnapshot();
    std::set<Uuid> validChatIds = currentDedicatedAgentChatIds();

    // The state gathered above is newer than that of a write still waiting, so the older one is
    // dropped before the new one is queued or run.
    cancelPendingAsynchronousHistoryPersistWork();
    if (mode == HistoryPersistenceMode::synchronous) {
        storeHistoryAndWait(key, stacks, snapshot, validChatIds);
        return;
    }
    // The work holds copies only, and a flag the next request (or the model going away) sets.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_pendingAsynchronousHistoryPersistWork = cancelled;
    // The bindings are also read now, not when the job runs. This path writes the file but leaves
    // m_historyByProjectURL alone, so the copy in memory can be older than the file.
    m_historyPersistenceQueue->post([cancelled, key, stacks = std::move(stacks), snapshot = std::move(snapshot),
                                        validChatIds = std::move(validChatIds), bindings = m_projectStore->filesystemBindingsByCardID()] {
        if (!cancelled->load())
            storeHistory(stacks, snapshot, validChatIds, bindings, key / projectHistoryFileName);
    });
}

// Stores the model's present stacks and board under the given folder, so it has to be called while
// the model still shows that folder. Recording the version makes a later asynchronous request for
// the same state unnecessary.
void CanvasViewModel::cacheHistoryState(const fs::path& projectURL)
{
    const fs::path key = projectHistoryKey(projectURL);
    m_lastScheduledHistoryVersionByProject[key] = m_history.stateVersion();
    storeHistoryAndWait(key, m_history.snapshotState(), historyCompatibilitySnapshot(), currentDedicatedAgentChatIds());
}

// MARK: Taking a history back

std::optional<CachedProjectHistoryState> CanvasViewModel::loadPersistedHistoryState(const fs::path& projectURL)
{
    // A write still queued for this folder lands first.
    waitForHistoryPersistence();
    // The path is turned into a key here again, so callers can pass either a project folder or a
    // key that is already resolved.
    return ProjectHistoryFile::read(projectHistoryKey(projectURL), projectHistoryFileName);
}

void CanvasViewModel::removePersistedHistoryState(const fs::path& projectURL)
{
    const fs::path file = projectHistoryKey(projectURL) / projectHistoryFileName;
    // Going through the queue places the deletion after writes queued earlier, which therefore
    // cannot bring the file back.
    runOnHistoryPersistenceQueueAndWait([&] { ProjectHistoryFile::remove(file); });
}

// Expects the project's board to be loaded already, since its signature decides. Memory is tried
// first, then the file, and without a match the history starts empty.
void CanvasViewModel::restoreCachedHistoryStateForCurrentProject()
{
    const fs::path key = projectHistoryKey(m_projectURL);
    // Worked out only when there is a history to compare it with: it encodes every card.
    std::optional<int64_t> signature;
    // The signature is computed at the first comparison and reused for the second, so at most one
    // pass over the cards is needed even when both memory and file are checked.
    const auto matches = [&](int64_t stored) {
        if (!signature)
            signature = historyCompatibilitySignature();
        return stored == *signature;
    };
    if (const auto cached = m_historyByProjectURL.find(key); cached != m_historyByProjectURL.end()) {
        if (matches(cached->second.historyCompatibilitySignature)) {
            m_history.restore(cached->second.historyState);
            return;
        }
        // A mismatch in memory does not settle it: asynchronous writes do not refresh this copy,
        // so the file may hold a later history that does match.
        m_historyByProjectURL.erase(cached);
    }
    if (auto stored = loadPersistedHistoryState(key)) {
        if (matches(stored->historyCompatibilitySignature)) {
            // Restored before the next line moves the state into the map; the other way round,
            // there would be nothing left to restore from.
            m_history.restore(stored->historyState);
            m_historyByProjectURL[key] = std::move(*stored);
            return;
        }
        // The board changed since this history was stored.
        removePersistedHistoryState(key);
    }
    // Needed so that the stacks of the project shown before do not remain and apply to this board.
    m_history.reset();
}

void CanvasViewModel::clearCachedHistoryState(const fs::path& projectURL)
{
    const fs::path key = projectHistoryKey(projectURL);
    m_historyByProjectURL.erase(key);
    // With the version forgotten, the next asynchronous request writes the history again even if
    // its version has not changed since; otherwise it would be skipped and the file would stay
    // missing.
    m_lastScheduledHistoryVersionByProject.erase(key);
    removePersistedHistoryState(key);
    // Without the history no undo can bring a pruned file back.
    clearDeletedProjectResourceTombstones(projectURL);
}

} // namespace tolvin::desktop
