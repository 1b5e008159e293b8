/*
 * Decodes queued captures and takes them out of the two queues. A file entry is listed, claimed by
 * a rename, read under its claimed name and then removed, in that order, each step using the path
 * the one before returned. Array entries are instead decoded and removed in one pass inside the
 * shared defaults' update. Failures differ by route: decoding throws, claiming returns none, and
 * the array's drain counts undecodable text and drops it.
 */
#include "Model/Services/BrowserInbox/BrowserIngestionQueues.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"

#include <algorithm>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// A missing key and a null both give none, which lets the caller fall back to another key. A value
// of another type throws, with the key added to the error.
std::optional<std::string> boardKey(const AnyCodableValue& json, std::string_view key)
{
    const AnyCodableValue* value = json[key];
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->stringValue())
        throw DecodingError::typeMismatch("Expected to decode String but found another value instead.").prefixed(std::string(key));
    return *value->stringValue();
}

} // namespace

BrowserIngestionQueueEntry BrowserIngestionQueueEntry::decode(std::string_view json)
{
    const AnyCodableValue value = AnyCodableValue::parse(json);
    if (!value.objectValue())
        throw DecodingError::typeMismatch("Expected to decode Dictionary<String, Any> but found another value instead.");
    // Both keys are read before one is chosen, so a number under "project" rejects the entry even
    // when "workspace" holds a text.
    const auto workspace = boardKey(value, "workspace");
    const auto project = boardKey(value, "project");
    const AnyCodableValue* payload = value["payload"];
    if (!payload || payload->isNull())
        throw DecodingError(DecodingError::Kind::keyNotFound, { "payload" }, "No value associated with key \"payload\".");
    BrowserIngestionQueueEntry entry;
    entry.boardId = workspace ? workspace : project;
    try {
        entry.payload = BrowserIngestionPayload::fromJSON(*payload);
    } catch (const DecodingError& error) {
        throw error.prefixed("payload");
    }
    return entry;
}

BrowserIngestionFileQueue::BrowserIngestionFileQueue(fs::path directory, std::string processToken)
    : m_directory(std::move(directory))
    , m_processToken(std::move(processToken))
{
}

void BrowserIngestionFileQueue::ensureDirectoryExists() const
{
    bridge::AppGroupBridge::ensurePrivateDirectory(m_directory);
}

std::vector<fs::path> BrowserIngestionFileQueue::entryURLs(std::string_view boardId) const
{
    const std::string prefix = bridge::AppGroupBridge::filePrefix(boardId);
    std::vector<fs::path> entries;
    std::error_code error;
    // The error_code overloads report instead of throwing. A failure partway ends the loop, and
    // the entries gathered so far are still returned.
    for (auto it = fs::directory_iterator(m_directory, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".") || !name.starts_with(prefix) || it->path().extension() != ".json")
            continue;
        entries.push_back(it->path());
    }
    // Directory iteration has no specified order, so the ascending name order comes from this sort
    // alone.
    std::ranges::stable_sort(entries, [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return entries;
}

// The rename decides between readers: once one has moved the file, another's rename no longer
// finds the source and gives none, as does any other rename error. With the token "41", "a.json"
// becomes "a.json.processing-41", whose extension is no longer ".json", so entryURLs passes over
// it.
std::optional<fs::path> BrowserIngestionFileQueue::claim(const fs::path& entry) const
{
    fs::path claimed = entry;
    claimed += ".processing-" + m_processToken;
    std::error_code error;
    fs::rename(entry, claimed, error);
    if (error)
        return std::nullopt;
    return claimed;
}

std::string BrowserIngestionFileQueue::read(const fs::path& claimed) const
{
    return bridge::AppGroupBridge::readOwnFile(claimed, entryLimit);
}

void BrowserIngestionFileQueue::removeClaimed(const fs::path& claimed) const
{
    std::error_code ignored;
    fs::remove(claimed, ignored);
}

// Works by count, not by position: with A counted twice, [A, B, A, A] becomes [B, A]. The map is
// taken by value because its counts run down here.
std::vector<std::string> BrowserIngestionLegacyQueue::removeConsumed(std::map<std::string, size_t> consumed, const std::vector<std::string>& from)
{
    std::vector<std::string> remaining;
    for (const auto& element : from) {
        const auto found = consumed.find(element);
        if (found != consumed.end() && found->second > 0) {
            --found->second;
            continue;
        }
        remaining.push_back(element);
    }
    return remaining;
}

BrowserIngestionLegacyQueue::Drained BrowserIngestionLegacyQueue::drain(const bridge::AppGroupBridge& group,
    const std::function<bool(const std::optional<std::string>& boardId)>& accept)
{
    Drained drained;
    // Most flushes find nothing: only those that do take the lock.
    const auto snapshot = group.stringArrayValue(key);
    if (!snapshot || snapshot->empty())
        return drained;
    group.updateStringArray(key, [&](std::vector<std::string>& queue) {
        // Starting afresh keeps the totals those of a single pass, should the callback run more
        // than once.
        drained = {};
        std::map<std::string, size_t> consumed;
        for (const auto& element : queue) {
            try {
                auto entry = BrowserIngestionQueueEntry::decode(element);
                // Another board's entry is skipped before it is counted, so it stays in the array
                // for that board's reader.
                if (!accept(entry.boardId))
                    continue;
                drained.payloads.push_back(std::move(entry.payload));
            } catch (const std::exception&) {
                ++drained.undecodableCount;
            }
            // Reached by accepted and by undecodable elements alike; the latter would otherwise be
            // decoded in vain on each drain.
            ++consumed[element];
            ++drained.consumedCount;
        }
        if (drained.consumedCount > 0)
            queue = removeConsumed(std::move(consumed), queue);
        drained.remainingCount = queue.size();
    });
    return drained;
}

} // namespace tolvin::desktop
