// The read side of the checkpoint store: lists, filters and orders the checkpoint files,
// derives per-card histories and the digest, and takes periodic checkpoints when due.
// Writes nothing except through the periodic capture, and never throws for missing
// folders or bad files: a file that cannot be read or decoded right now (corrupt,
// foreign, pruned between listing and reading) simply does not appear.

#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace tolvin {

namespace fs = std::filesystem;
using Store = WorkspaceProjectMutationCheckpointStore;
using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;

namespace {

int64_t atLeastOne(int64_t limit)
{
    return std::max<int64_t>(limit, 1);
}

template<typename Record>
void keepFirst(std::vector<Record>& records, int64_t limit)
{
    if (std::cmp_greater(records.size(), atLeastOne(limit)))
        records.resize(static_cast<size_t>(atLeastOne(limit)));
}

// The largest checkpoint file read; the store's own are a few kilobytes to a few
// megabytes (a snapshot archive of a large board).
constexpr size_t maximumCheckpointFileBytes = size_t(64) << 20;

// Every JSON file directly in `folder` that decodes as a Record, in listing order.
template<typename Record>
std::vector<Record> readCheckpointFolder(const std::optional<DirectoryHandle>& folder)
{
    std::vector<Record> records;
    if (!folder)
        return records;
    std::vector<std::string> names;
    try {
        names = folder->entryNames();
    } catch (const FileSystemError&) {
        return records;
    }
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    for (const auto& name : names) {
        if (unicode::lowercased(fs::path(name).extension().string()) != ".json")
            continue;
        try {
            // Only regular files, reached without following a link: a pipe named like a
            // checkpoint must not block the reader, nor a link carry another file in.
            records.push_back(Record::fromJSON(AnyCodableValue::parse(folder->readRegularFile(name, maximumCheckpointFileBytes))));
        } catch (const std::exception&) {
            continue;
        }
    }
    return records;
}

// The folder when it is there as a real folder inside the project's control folder.
std::optional<DirectoryHandle> existingFolder(const fs::path& projectURL, Store::Folder folder)
{
    try {
        return Store::openFolder(projectURL, folder, false);
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

// Newest first; within one second (the files' precision) by descending id.
template<typename Record>
void sortNewestFirst(std::vector<Record>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.checkpointID > b.checkpointID;
    });
}

std::string normalizedCommand(std::string_view command)
{
    return unicode::lowercased(unicode::trimmingWhitespace(command));
}

// Card ids are UUIDs written in upper case; an agent may write them in lower case.
std::string upperCaseASCII(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

struct CardAccumulator {
    std::optional<std::string> lastMutationCheckpointID;
    std::optional<std::string> lastMutationCommand;
    std::optional<Date> lastMutationAt;
    std::optional<ChangeType> lastChangeType;
    std::optional<std::string> lastBeforeHash;
    std::optional<std::string> lastAfterHash;
    int64_t mutationCount = 0;
    int64_t addedCount = 0;
    int64_t removedCount = 0;
    int64_t updatedCount = 0;

    // Checkpoints arrive newest first, so the first difference seen is the last change.
    void add(const WorkspaceProjectMutationCheckpoint& checkpoint, const WorkspaceProjectMutationCardDiff& diff)
    {
        if (!lastMutationCheckpointID) {
            lastMutationCheckpointID = checkpoint.checkpointID;
            lastMutationCommand = checkpoint.command;
            lastMutationAt = checkpoint.createdAt;
            lastChangeType = diff.changeType;
            lastBeforeHash = diff.beforeHash;
            lastAfterHash = diff.afterHash;
        }
        ++mutationCount;
        ++(diff.changeType == ChangeType::added ? addedCount : diff.changeType == ChangeType::removed ? removedCount : updatedCount);
    }
};

// The ids to summarise: the requested ones, or else every card changed in the window.
std::vector<std::string> summaryTargets(const std::optional<std::vector<std::string>>& cardIDs,
    const std::vector<WorkspaceProjectMutationCheckpoint>& window)
{
    std::vector<std::string> ids;
    for (const auto& id : cardIDs.value_or(std::vector<std::string> {}))
        ids.push_back(upperCaseASCII(id));
    if (auto requested = Store::normalizedCardIDs(ids); !requested.empty())
        return requested;

    ids.clear();
    for (const auto& checkpoint : window) {
        for (const auto& diff : checkpoint.cardDiffs)
            ids.push_back(upperCaseASCII(diff.cardID));
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

std::vector<WorkspaceProjectStateCheckpoint> Store::recentProjectCheckpoints(const fs::path& projectURL, int64_t limit,
    const std::optional<std::set<WorkspaceProjectCheckpointTrigger>>& triggers) const
{
    auto checkpoints = readCheckpointFolder<WorkspaceProjectStateCheckpoint>(existingFolder(normalizedProjectURL(projectURL), Folder::stateEntries));
    if (triggers)
        std::erase_if(checkpoints, [&](const auto& checkpoint) { return !triggers->contains(checkpoint.trigger); });
    sortNewestFirst(checkpoints);
    keepFirst(checkpoints, limit);
    return checkpoints;
}

std::vector<WorkspaceProjectMutationCheckpoint> Store::allMutationCheckpoints(const fs::path& projectURL) const
{
    auto checkpoints = readCheckpointFolder<WorkspaceProjectMutationCheckpoint>(existingFolder(normalizedProjectURL(projectURL), Folder::mutationCheckpoints));
    sortNewestFirst(checkpoints);
    return checkpoints;
}

std::vector<WorkspaceProjectMutationCheckpoint> Store::recentCheckpoints(const fs::path& projectURL, int64_t limit) const
{
    auto checkpoints = allMutationCheckpoints(projectURL);
    keepFirst(checkpoints, limit);
    return checkpoints;
}

std::optional<WorkspaceProjectMutationCheckpoint> Store::mutationCheckpoint(const fs::path& projectURL, std::string_view checkpointID) const
{
    const auto key = unicode::lowercased(unicode::trimmingWhitespace(checkpointID));
    if (key.empty())
        return std::nullopt;
    for (auto& checkpoint : allMutationCheckpoints(projectURL)) {
        if (unicode::lowercased(checkpoint.checkpointID) == key)
            return std::move(checkpoint);
    }
    return std::nullopt;
}

std::vector<WorkspaceProjectMutationCheckpointSummary> Store::recentMutationCheckpointSummaries(const fs::path& projectURL, int64_t limit,
    const std::optional<std::set<std::string>>& commands) const
{
    std::optional<std::unordered_set<std::string>> wanted;
    if (commands) {
        wanted.emplace();
        for (const auto& command : *commands) {
            if (auto normalized = normalizedCommand(command); !normalized.empty())
                wanted->insert(std::move(normalized));
        }
    }
    // The cut comes before the filter: matches among the newest `limit`, not the newest matches.
    std::vector<WorkspaceProjectMutationCheckpointSummary> summaries;
    for (const auto& checkpoint : recentCheckpoints(projectURL, limit)) {
        if (!wanted || wanted->contains(normalizedCommand(checkpoint.command)))
            summaries.push_back(WorkspaceProjectMutationCheckpointSummary::of(checkpoint));
    }
    return summaries;
}

std::vector<WorkspaceProjectCardCheckpointSummary> Store::cardCheckpointSummaries(const fs::path& projectURL, int64_t mutationWindow,
    const std::optional<std::vector<std::string>>& cardIDs) const
{
    const auto url = normalizedProjectURL(projectURL);
    const auto window = recentCheckpoints(url, mutationWindow);
    const auto targets = summaryTargets(cardIDs, window);
    if (targets.empty())
        return {};
    const std::unordered_set<std::string> isTarget(targets.begin(), targets.end());

    const auto snapshot = m_snapshotStore->loadSnapshot(url);
    std::unordered_map<std::string, std::string> currentHashes;
    currentHashes.reserve(targets.size());
    for (const auto& card : snapshot.cards) {
        if (auto id = card.id.uppercaseString(); isTarget.contains(id))
            currentHashes[std::move(id)] = cardHash(card);
    }

    std::unordered_map<std::string, CardAccumulator> accumulators;
    accumulators.reserve(targets.size());
    for (const auto& checkpoint : window) {
        for (const auto& diff : checkpoint.cardDiffs) {
            if (auto id = upperCaseASCII(diff.cardID); isTarget.contains(id))
                accumulators[std::move(id)].add(checkpoint, diff);
        }
    }

    std::vector<WorkspaceProjectCardCheckpointSummary> summaries;
    summaries.reserve(targets.size());
    for (const auto& id : targets) {
        const auto hash = currentHashes.find(id);
        const auto found = accumulators.find(id);
        const CardAccumulator history = found != accumulators.end() ? found->second : CardAccumulator {};
        summaries.push_back({
            .cardID = id,
            .presentInCurrentSnapshot = hash != currentHashes.end(),
            .currentHash = hash != currentHashes.end() ? std::optional(hash->second) : std::nullopt,
            .lastMutationCheckpointID = history.lastMutationCheckpointID,
            .lastMutationCommand = history.lastMutationCommand,
            .lastMutationAt = history.lastMutationAt,
            .lastChangeType = history.lastChangeType,
            .lastBeforeHash = history.lastBeforeHash,
            .lastAfterHash = history.lastAfterHash,
            .mutationCount = history.mutationCount,
            .addedCount = history.addedCount,
            .removedCount = history.removedCount,
            .updatedCount = history.updatedCount,
        });
    }
    // Most recently changed first; cards without a change in the window after them, by id.
    std::stable_sort(summaries.begin(), summaries.end(), [](const auto& a, const auto& b) {
        if (a.lastMutationAt.has_value() != b.lastMutationAt.has_value())
            return a.lastMutationAt.has_value();
        if (a.lastMutationAt != b.lastMutationAt)
            return *a.lastMutationAt > *b.lastMutationAt;
        return a.cardID < b.cardID;
    });
    return summaries;
}

WorkspaceProjectCheckpointDigest Store::checkpointDigest(const fs::path& projectURL, int64_t stateLimit, int64_t mutationLimit,
    int64_t mutationWindowForCards, const std::optional<std::vector<std::string>>& cardIDs,
    const std::optional<std::set<WorkspaceProjectCheckpointTrigger>>& triggers) const
{
    const auto url = normalizedProjectURL(projectURL);
    auto projectCheckpoints = recentProjectCheckpoints(url, stateLimit, triggers);
    auto mutations = recentMutationCheckpointSummaries(url, mutationLimit, std::nullopt);
    auto cards = cardCheckpointSummaries(url, mutationWindowForCards, cardIDs);
    auto latest = projectCheckpoints.empty() ? std::nullopt : std::optional(projectCheckpoints.front());
    return {
        .projectPath = url.string(),
        .latestProjectCheckpoint = std::move(latest),
        .recentProjectCheckpoints = std::move(projectCheckpoints),
        .recentMutationCheckpoints = std::move(mutations),
        .cardCheckpointSummaries = std::move(cards),
        .generatedAt = std::chrono::system_clock::now(),
    };
}

std::optional<WorkspaceProjectStateCheckpoint> Store::capturePeriodicCheckpointIfDue(const fs::path& projectURL, double intervalSeconds,
    const std::optional<std::string>& reason, bool includeSnapshot, Date now) const
{
    constexpr auto periodic = WorkspaceProjectCheckpointTrigger::periodic;
    const auto latest = recentProjectCheckpoints(projectURL, 1, std::set { periodic });
    if (!latest.empty()) {
        // In seconds as doubles: stored times may lie centuries apart from `now`.
        const double elapsed = DateTime::timeIntervalSinceReferenceDate(now) - DateTime::timeIntervalSinceReferenceDate(latest.front().createdAt);
        const double interval = std::isnan(intervalSeconds) ? 1 : std::max(intervalSeconds, 1.0);
        if (elapsed < interval)
            return std::nullopt;
    }
    return captureProjectCheckpoint(projectURL, periodic, reason, includeSnapshot);
}

} // namespace tolvin
