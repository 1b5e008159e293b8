// The board file ".tolvin/workspace.json" of a project folder: its records, and the tie
// of a card to its side file while a board is open.
#pragma once

#include "Model/Models/CardKind.hpp"
#include "Model/Models/CardPayload.hpp"
#include "Model/Models/ProjectModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin::desktop {

// How a project is stored; a project folder is the only way.
enum class ProjectBackingMode { filesystem };

// Who a card's side file belongs to. Carried from load to save; nothing decides on it.
enum class FilesystemCardFileOwnership {
    // A file of the project folder; every binding the application makes, and the fallback
    // for a missing or unknown raw value.
    userFile,
    // Raw value "tolvinManagedArtifact": kept on every save, never assigned.
    managedArtifact,
    // Every entry kept inside the board file (no "relativePath").
    internalSidecar,
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::ProjectBackingMode> {
    static constexpr std::string_view name = "ProjectBackingMode";
    static constexpr std::array values {
        std::pair { desktop::ProjectBackingMode::filesystem, std::string_view("filesystem") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::FilesystemCardFileOwnership> {
    using Ownership = desktop::FilesystemCardFileOwnership;
    static constexpr std::string_view name = "FilesystemCardFileOwnership";
    static constexpr std::array values {
        std::pair { Ownership::userFile, std::string_view("userFile") },
        std::pair { Ownership::managedArtifact, std::string_view("tolvinManagedArtifact") },
        std::pair { Ownership::internalSidecar, std::string_view("internalSidecar") },
    };
};

namespace tolvin::desktop {

// The kind named by the raw value, else link.
CardKind cardKindOrLink(std::string_view kindRawValue);
// The ownership of the raw value, else userFile.
FilesystemCardFileOwnership fileOwnershipOrUserFile(std::string_view ownershipRawValue);

// Which side file a card is written to, with its kind and ownership, while a board is
// open. Rebuilt from the board file at every load; stored in no file. JSON (for
// completeness): "relativePath", "kindRawValue", "ownershipRawValue" (optional on reading,
// "userFile").
struct FilesystemCardBinding {
    std::string relativePath {};
    std::string kindRawValue {};
    std::string ownershipRawValue {};

    FilesystemCardBinding() = default;
    FilesystemCardBinding(std::string relativePath, CardKind kind, FilesystemCardFileOwnership ownership)
        : relativePath(std::move(relativePath))
        , kindRawValue(rawValue(kind))
        , ownershipRawValue(rawValue(ownership))
    {
    }

    CardKind kind() const { return cardKindOrLink(kindRawValue); }
    FilesystemCardFileOwnership ownership() const { return fileOwnershipOrUserFile(ownershipRawValue); }

    bool operator==(const FilesystemCardBinding&) const = default;

    AnyCodableValue toJSON() const;
    static FilesystemCardBinding fromJSON(const AnyCodableValue& json);
};

// One card of the board file. "relativePath" and "parentID" are written only when
// present; "ownershipRawValue" (absent: "userFile") and "shadowEnabled" (absent or null:
// true) are optional on reading and always written. "payload" holds the whole content,
// also for cards whose side file holds the same.
struct FilesystemWorkspaceEntry {
    Uuid id {};
    // The side file or folder, relative to the project folder, as stored.
    std::optional<std::string> relativePath {};
    std::string kindRawValue {};
    std::string ownershipRawValue = std::string(rawValue(FilesystemCardFileOwnership::userFile));
    std::string title {};
    bool shadowEnabled = true;
    std::optional<Uuid> parentID {};
    Date createdAt {};
    CardLayout layout {};
    CardPayload payload {};

    // The kind of `kindRawValue`, else the payload's.
    CardKind kind() const;
    FilesystemCardFileOwnership ownership() const { return fileOwnershipOrUserFile(ownershipRawValue); }

    AnyCodableValue toJSON() const;
    static FilesystemWorkspaceEntry fromJSON(const AnyCodableValue& json);
};

// The board file: all six keys are required; other keys are ignored.
struct FilesystemWorkspaceState {
    // Written as 1; any integer reads.
    int64_t version = 1;
    // Any string reads; made as an upper-case UUID.
    std::string projectId {};
    Date createdAt {};
    Date updatedAt {};
    ProjectUIState uiState {};
    // In the order the save visits the cards.
    std::vector<FilesystemWorkspaceEntry> entries {};

    AnyCodableValue toJSON() const;
    static FilesystemWorkspaceState fromJSON(const AnyCodableValue& json);
    // The same, the entries taken out of `json` one by one as they are read: a parsed
    // board's values come from arenas of a few hundred entries each, each given back with
    // its last entry, so the entries and the board file's values never stand side by side
    // in full (for 100,000 small cards, each about three times the file).
    static FilesystemWorkspaceState fromJSON(AnyCodableValue&& json);
};

} // namespace tolvin::desktop
