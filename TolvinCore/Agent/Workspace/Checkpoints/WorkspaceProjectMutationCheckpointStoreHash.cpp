// The state and card hashes: SHA-256 over a canonical JSON text of what a board is.
// Every deliverable must produce this text byte for byte, since stored hashes written by
// one are compared with hashes computed by another.

#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/JsonCoding.hpp"

#include <algorithm>
#include <utility>

namespace tolvin {

using Store = WorkspaceProjectMutationCheckpointStore;
using Snapshot = WorkspaceProjectSnapshot;

namespace {

AnyCodableValue framePayload(const Snapshot::Frame& frame)
{
    return JsonObject { { "x", frame.x }, { "y", frame.y }, { "width", frame.width }, { "height", frame.height } };
}

AnyCodableValue metadataPayload(const Snapshot::ProjectMetadata& metadata)
{
    return JsonKeyedWriter()
        .encode("structure_version", metadata.structureVersion)
        .encode("project_id", metadata.projectId)
        .encode("resources_folder_name", metadata.resourcesFolderName)
        .encode("background_style", metadata.backgroundStyle)
        .encodeIfPresent("current_folder_id", metadata.currentFolderId)
        .finish();
}

} // namespace

AnyCodableValue Store::cardHashPayload(const Snapshot::CardRecord& card)
{
    return JsonKeyedWriter()
        .encode("id", card.id)
        .encodeIfPresent("parent_id", card.parentID)
        .encode("title", card.title)
        .encode("path", card.path)
        .encodeIfPresent("folder_id", card.folderID)
        .encode("frame", framePayload(card.frame))
        .encode("z_index", card.zIndex)
        .encodeIfPresent("snap_constraints", card.snapConstraints)
        .encode("payload", card.payload)
        .encode("group_stacks", card.groupStacks)
        .finish();
}

AnyCodableValue Store::stateHashPayload(const Snapshot& snapshot)
{
    std::vector<const Snapshot::CardRecord*> cards;
    cards.reserve(snapshot.cards.size());
    for (const auto& card : snapshot.cards)
        cards.push_back(&card);
    // Upper-case canonical text sorts like the id's bytes, so this is the text order.
    std::stable_sort(cards.begin(), cards.end(), [](const auto* a, const auto* b) { return a->id < b->id; });

    JsonArray cardPayloads;
    cardPayloads.reserve(cards.size());
    for (const auto* card : cards)
        cardPayloads.push_back(cardHashPayload(*card));
    return JsonObject { { "metadata", metadataPayload(snapshot.metadata) }, { "cards", std::move(cardPayloads) } };
}

std::string Store::stateHash(const Snapshot& snapshot)
{
    return digestHex(stateHashPayload(snapshot));
}

std::string Store::cardHash(const Snapshot::CardRecord& card)
{
    return digestHex(cardHashPayload(card));
}

std::string Store::digestHex(const AnyCodableValue& value)
{
    try {
        return sha256Hex(value.serialized(JsonWriteOptions::canonical()));
    } catch (const EncodingError&) {
        // A bare "hash_error" would make every board holding a NaN hash alike, so that a
        // change to such a card went unseen; the words keep such boards apart and can
        // never be the text of a board that encodes.
        auto options = JsonWriteOptions::canonical();
        options.nonFiniteAsWords = true;
        return std::string(hashErrorText) + ":" + sha256Hex(value.serialized(options));
    }
}

} // namespace tolvin
