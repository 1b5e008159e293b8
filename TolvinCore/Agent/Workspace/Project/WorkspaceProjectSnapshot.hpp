// One project folder as it was read at one moment: the board's metadata, its root folder,
// one record per card (frame, snaps, stacks, payload), the problems met while reading,
// the number of files read and a fingerprint of every byte read. Built by
// WorkspaceProjectSnapshotStore, validated by WorkspaceProjectCompiler, hashed and
// archived by the checkpoint store. An immutable value: copy it between threads freely.
//
// The model enforces no rule across records: duplicate ids, parents and anchors that name
// no card, cycles and non-finite numbers are all representable, for the checks to report.
#pragma once

#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin {

enum class WorkspaceProjectStorageMode {
    // The legacy package form; no loader produces it.
    tolv,
    // A folder with ".tolvin/workspace.json" and card files beside it.
    filesystem,
};

template<>
struct EnumTraits<WorkspaceProjectStorageMode> {
    static constexpr std::string_view name = "WorkspaceProjectStorageMode";
    static constexpr std::array values {
        std::pair { WorkspaceProjectStorageMode::tolv, std::string_view("tolv") },
        std::pair { WorkspaceProjectStorageMode::filesystem, std::string_view("filesystem") },
    };
};

// The records with a JSON form use their field names as keys (camelCase, also inside
// snake_case output), leave absent optionals out, read null as absent, write UUIDs in
// upper case and read them in either case; a missing, null or mistyped required key fails
// the whole record. Dates follow the thread's DateCodingScope.
struct WorkspaceProjectSnapshot {
    struct Point {
        double x = 0;
        double y = 0;

        bool operator==(const Point&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(std::tie(x, y)); }
        AnyCodableValue toJSON() const;
        static Point fromJSON(const AnyCodableValue& json);
    };

    // (x, y) is the origin corner; width and height extend in the positive directions.
    struct Frame {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        // Not normalised: a negative width gives a centre left of x.
        Point center() const { return { x + width * 0.5, y + height * 0.5 }; }

        bool operator==(const Frame&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(std::tie(x, y, width, height)); }
    };

    // One snap of a card to another card. `side` is kept as read; the constraint check
    // accepts "left", "right", "top" and "bottom".
    struct SnapConstraint {
        Uuid anchorId {};
        std::string side {};
        double crossOffset = 0;
        Point localOffset {};
        double gap = 0;

        auto members() const { return std::tie(anchorId, side, crossOffset, localOffset, gap); }
        bool operator==(const SnapConstraint& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }
        AnyCodableValue toJSON() const;
        static SnapConstraint fromJSON(const AnyCodableValue& json);
    };

    // At most one snap per side.
    struct SnapConstraints {
        std::optional<SnapConstraint> left {};
        std::optional<SnapConstraint> right {};
        std::optional<SnapConstraint> top {};
        std::optional<SnapConstraint> bottom {};

        // The sides present, in the order left, right, top, bottom.
        std::vector<SnapConstraint> all() const;

        auto members() const { return std::tie(left, right, top, bottom); }
        bool operator==(const SnapConstraints& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }
        AnyCodableValue toJSON() const;
        static SnapConstraints fromJSON(const AnyCodableValue& json);
    };

    // One ordered stack of cards inside a folder card. `axis` is kept as read.
    struct GroupStack {
        std::string axis {};
        Uuid anchorId {};
        std::vector<Uuid> orderedIds {};
        double crossOffset = 0;

        auto members() const { return std::tie(axis, anchorId, orderedIds, crossOffset); }
        bool operator==(const GroupStack& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }
        AnyCodableValue toJSON() const;
        static GroupStack fromJSON(const AnyCodableValue& json);
    };

    struct CardRecord {
        Uuid id {};
        // The containing folder or group card; absent on the board root.
        std::optional<Uuid> parentID {};
        std::string title {};
        Date createdAt {};
        // The content file relative to the project, or the board-file marker path
        // (WorkspaceProjectSnapshotStore::markerPath) for a card kept inside the board file.
        std::string path {};
        // Always absent from the loader: nesting is carried by `parentID`.
        std::optional<Uuid> folderID {};
        Frame frame {};
        int64_t zIndex = 0;
        std::optional<SnapConstraints> snapConstraints {};
        // {"type": kind, kind: {…}}, built from the entry and its content file.
        AnyCodableValue payload {};
        // A folder card's stacks; empty for every other card.
        std::vector<GroupStack> groupStacks {};

        auto members() const
        {
            return std::tie(id, parentID, title, createdAt, path, folderID, frame, zIndex, snapConstraints, payload, groupStacks);
        }
        bool operator==(const CardRecord& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const;
    };

    struct FolderRecord {
        // Absent for the board root.
        std::optional<Uuid> folderID {};
        // "." for the board root.
        std::string path {};
        std::optional<Point> viewportCenter {};
        std::optional<double> zoomLevel {};

        auto members() const { return std::tie(folderID, path, viewportCenter, zoomLevel); }
        bool operator==(const FolderRecord& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }
    };

    struct ProjectMetadata {
        int64_t structureVersion = 0;
        std::string projectId {};
        Date createdAt {};
        Date updatedAt {};
        std::string resourcesFolderName {};
        std::string backgroundStyle {};
        std::optional<Uuid> currentFolderId {};
        std::optional<bool> leftSidebarOpen {};
        std::optional<double> chatSidebarWidth {};
        std::optional<bool> chatSidebarOpen {};
        std::optional<Uuid> boardAgentGuideCardId {};
        // Dedicated agent chat per scope key; written also when empty.
        std::map<std::string, Uuid> agentAffinityByScope {};

        auto members() const
        {
            return std::tie(structureVersion, projectId, createdAt, updatedAt, resourcesFolderName, backgroundStyle,
                currentFolderId, leftSidebarOpen, chatSidebarWidth, chatSidebarOpen, boardAgentGuideCardId,
                agentAffinityByScope);
        }
        bool operator==(const ProjectMetadata& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const;
        AnyCodableValue toJSON() const;
        static ProjectMetadata fromJSON(const AnyCodableValue& json);
    };

    // The folder passed to the loader, as passed.
    std::filesystem::path rootURL {};
    WorkspaceProjectStorageMode storageMode = WorkspaceProjectStorageMode::filesystem;
    ProjectMetadata metadata {};
    // Exactly one, the board root, from the loader.
    std::vector<FolderRecord> folders {};
    // One per entry that loaded, in entry order.
    std::vector<CardRecord> cards {};
    // One "parse.card" error per entry that failed, in entry order.
    std::vector<WorkspaceCompileDiagnostic> loadDiagnostics {};
    // The board file when it exists, plus every content file read for a card that loaded.
    int64_t checkedFiles = 0;
    // 64 lower-case hexadecimal digits (WorkspaceProjectSnapshotStore::makeFingerprint).
    std::string projectFingerprint {};

    // Only when the load was asked to record its sources (for caches that must notice when
    // the project changes, and reload only what changed): each entry in entry order, with
    // its content path as written and whether it became a card record (or else a load
    // diagnostic); where each entry's text lies in the board file, with the fastHash64 of
    // that text (absent when the entries cannot be told apart by their text, see
    // WorkspaceProjectSnapshotStore::readBoardFileEntries); and every file read with the
    // fastHash64 of the bytes the load used.
    struct EntrySource {
        std::optional<std::string> relativePath {};
        bool loaded = false;
    };
    struct EntryText {
        uint64_t offset = 0;
        uint64_t length = 0;
        uint64_t hash = 0;
    };
    struct ReadFile {
        std::filesystem::path path;
        uint64_t contentHash = 0;
    };
    std::vector<EntrySource> entrySources {};
    std::optional<std::vector<EntryText>> entryTexts {};
    std::vector<ReadFile> readFiles {};
};

} // namespace tolvin
