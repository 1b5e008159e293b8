/*
 * Converts the board file's records to and from JSON values key by key. Kind and ownership stay as
 * raw text in the records and become enum values only when asked for. A state hands its entries to
 * FilesystemWorkspaceEntry, which decodes its layout and payload in turn. The state has two
 * readers: the const one leaves its input alone, while the rvalue one decodes the entries on
 * several threads and empties them out of its input as it goes.
 */
#include "Model/Models/FilesystemWorkspaceState.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/PopulatedMemory.hpp"

#include <memory>
#include <mutex>
#include <optional>

namespace tolvin::desktop {

CardKind cardKindOrLink(std::string_view kindRawValue)
{
    return fromRawValue<CardKind>(kindRawValue).value_or(CardKind::link);
}

FilesystemCardFileOwnership fileOwnershipOrUserFile(std::string_view ownershipRawValue)
{
    return fromRawValue<FilesystemCardFileOwnership>(ownershipRawValue).value_or(FilesystemCardFileOwnership::userFile);
}

AnyCodableValue FilesystemCardBinding::toJSON() const
{
    return JsonKeyedWriter()
        .encode("relativePath", relativePath)
        .encode("kindRawValue", kindRawValue)
        .encode("ownershipRawValue", ownershipRawValue)
        .finish();
}

FilesystemCardBinding FilesystemCardBinding::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    FilesystemCardBinding binding;
    binding.relativePath = reader.decode<std::string>("relativePath");
    binding.kindRawValue = reader.decode<std::string>("kindRawValue");
    binding.ownershipRawValue = reader.decode<std::string>("ownershipRawValue", std::string(rawValue(FilesystemCardFileOwnership::userFile)));
    return binding;
}

CardKind FilesystemWorkspaceEntry::kind() const
{
    // Unlike a binding, an entry carries its payload, so an unknown raw value can fall back to the
    // kind of the actual content instead of to link.
    return fromRawValue<CardKind>(kindRawValue).value_or(payload.kind());
}

AnyCodableValue FilesystemWorkspaceEntry::toJSON() const
{
    // The raw strings are written as held, not as kind() and ownership() resolve them, so a value
    // unknown here survives a load and save unchanged.
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("relativePath", relativePath)
        .encode("kindRawValue", kindRawValue)
        .encode("ownershipRawValue", ownershipRawValue)
        .encode("title", title)
        .encode("shadowEnabled", shadowEnabled)
        .encodeIfPresent("parentID", parentID)
        .encode("createdAt", createdAt)
        .encode("layout", layout)
        .encode("payload", payload)
        .finish();
}

FilesystemWorkspaceEntry FilesystemWorkspaceEntry::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<Uuid>("id"),
        .relativePath = reader.decodeIfPresent<std::string>("relativePath"),
        .kindRawValue = reader.decode<std::string>("kindRawValue"),
        .ownershipRawValue = reader.decode<std::string>("ownershipRawValue", std::string(rawValue(FilesystemCardFileOwnership::userFile))),
        .title = reader.decode<std::string>("title"),
        .shadowEnabled = reader.decode<bool>("shadowEnabled", true),
        .parentID = reader.decodeIfPresent<Uuid>("parentID"),
        .createdAt = reader.decode<Date>("createdAt"),
        .layout = reader.decode<CardLayout>("layout"),
        .payload = reader.decode<CardPayload>("payload"),
    };
}

AnyCodableValue FilesystemWorkspaceState::toJSON() const
{
    return JsonKeyedWriter()
        .encode("version", version)
        .encode("projectId", projectId)
        .encode("createdAt", createdAt)
        .encode("updatedAt", updatedAt)
        .encode("uiState", uiState)
        .encode("entries", entries)
        .finish();
}

FilesystemWorkspaceState FilesystemWorkspaceState::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Braced initialisers run in the order listed, so when several keys are faulty the first one
    // here is the one reported.
    return {
        .version = reader.decode<int64_t>("version"),
        .projectId = reader.decode<std::string>("projectId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .updatedAt = reader.decode<Date>("updatedAt"),
        .uiState = reader.decode<ProjectUIState>("uiState"),
        .entries = reader.decode<std::vector<FilesystemWorkspaceEntry>>("entries"),
    };
}

FilesystemWorkspaceState FilesystemWorkspaceState::fromJSON(AnyCodableValue&& json)
{
    const JsonKeyedReader reader(json);
    // The entries are left for later, after the same five keys in the same order as in the const
    // overload, so both report the same fault first.
    FilesystemWorkspaceState state {
        .version = reader.decode<int64_t>("version"),
        .projectId = reader.decode<std::string>("projectId"),
        .createdAt = reader.decode<Date>("createdAt"),
        .updatedAt = reader.decode<Date>("updatedAt"),
        .uiState = reader.decode<ProjectUIState>("uiState"),
    };
    // These pointers reach into `json` itself, so what is cleared through them below is gone from
    // the caller's value.
    AnyCodableValue* entries = json.objectValue()->find("entries");
    JsonArray* array = entries ? entries->arrayValue() : nullptr;
    // Missing, null or no array: the errors the reader gives.
    if (!array) {
        state.entries = reader.decode<std::vector<FilesystemWorkspaceEntry>>("entries");
        return state;
    }
    // The entries are decoded on a few threads, each taking runs of consecutive entries
    // (the size of the parse's arenas, so each arena still goes with its run's last
    // entry). A board with faulty entries names the first of them, as a plain loop would.
    constexpr size_t entriesPerRun = 256;
    constexpr size_t entriesPerThread = 1024;
    // Read on the calling thread, before the workers start; each worker sets it up again through
    // its own DateCodingScope, so dates are decoded the same way on every thread.
    const DateCodingStrategy dates = currentDateCodingStrategy();
    // Guards `failure` alone. The entries need no lock, since each index writes only its own
    // element and clears only its own source value.
    std::mutex failureLock;
    std::optional<std::pair<size_t, DecodingError>> failure;
    // Reserving first fixes the buffer, so the memory populated next is the very memory that
    // resize then fills. The vector must not grow after that, because the workers write into its
    // elements.
    state.entries.reserve(array->size());
    populateForWriting(state.entries.data(), array->size() * sizeof(FilesystemWorkspaceEntry));
    state.entries.resize(array->size());
    // For 3,000 entries, runs of 256 make eleven full runs and a last one of 184.
    parallelBatches(array->size(), parallelThreadCount(array->size(), entriesPerThread), entriesPerRun, [&] {
        // The scope is owned by the returned lambda, so it lasts as long as that worker goes on
        // decoding. Being held by pointer, it stays in place when the lambda is moved.
        return [&, scope = std::make_unique<DateCodingScope>(dates)](size_t index) {
            try {
                state.entries[index] = FilesystemWorkspaceEntry::fromJSON((*array)[index]);
            } catch (const DecodingError& error) {
                const std::scoped_lock lock(failureLock);
                // Threads can fail in any order, so the lowest index wins: a fault at 700 followed
                // by one at 300 leaves 300. Decoding goes on after a fault, as an earlier entry
                // may still turn out faulty.
                if (!failure || index < failure->first)
                    failure.emplace(index, error);
            }
            (*array)[index] = AnyCodableValue();
        };
    });
    // The index step is put in front first and "entries" before it, so the path reads from the
    // outside in. By now the source entries have been emptied, even the faulty ones, so `json`
    // can't be decoded again.
    if (failure)
        throw failure->second.prefixed(codingIndexStep(failure->first)).prefixed("entries");
    return state;
}

} // namespace tolvin::desktop
