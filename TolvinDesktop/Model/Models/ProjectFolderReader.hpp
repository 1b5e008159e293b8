// Reads a project folder the way the project store loads it, without writing anything:
// the board file, and each card's content from its side file.
//
// Side files are reached only inside the project: a card's path is resolved with its
// symbolic links and must stay inside the project folder, and the file found there is
// opened without following a link again. A card whose path leads elsewhere is left out
// with a logged warning, never followed; so is one whose file cannot be read as its kind
// (without a warning). Its files stay as they are.
#pragma once

#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Model/Models/FilesystemWorkspaceState.hpp"
#include "Model/Models/ProjectDocument.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

using FilesystemBindings = std::unordered_map<Uuid, FilesystemCardBinding>;

class ProjectFolderReader {
public:
    static constexpr std::string_view boardFilePath = ".tolvin/workspace.json";

    explicit ProjectFolderReader(std::filesystem::path projectURL);

    const std::filesystem::path& projectURL() const { return m_projectURL; }
    // Whether a folder (or a link to one) stands at the project's path.
    bool projectFolderExists() const;

    struct BoardFile {
        enum class Status { missing, decoded, unreadable };

        Status status = Status::missing;
        // When decoded.
        std::optional<FilesystemWorkspaceState> state {};
        // The bytes read, decoded or not; absent when missing or not readable at all.
        std::optional<std::string> bytes {};
        // Why an unreadable board file was refused.
        std::string failure {};
    };
    enum class Decoding { decode, bytesOnly };
    // Missing only when nothing stands at ".tolvin/workspace.json". A file that cannot be
    // read or decoded (not JSON, a key missing, a wrong type anywhere, a date with
    // fractional seconds) is unreadable. With bytesOnly, a file that reads counts as
    // decoded, without a state.
    BoardFile readBoardFile(Decoding decoding = Decoding::decode) const;

    struct Cards {
        std::vector<ProjectNode> nodes {};
        std::vector<CardLayout> layouts {};
        FilesystemBindings bindings {};
    };
    // A node, its layout and (for an entry with a path) a binding per entry whose content
    // could be read, in file order; a later entry's binding replaces an earlier one's.
    Cards readCards(const std::vector<FilesystemWorkspaceEntry>& entries) const;

    // The entry's stored payload, or its content read from the side file the path names;
    // absent when the path is unusable or the file cannot be read as its kind.
    std::optional<CardPayload> readFilesystemBackedPayload(const FilesystemWorkspaceEntry& entry) const;

    // The document of a board file's state and the cards read from it.
    static ProjectDocument document(const FilesystemWorkspaceState& state, Cards cards);
    // The state of a folder without a (readable) board file: version 1, a new project id,
    // created and updated at `now`, the default canvas state, no entries.
    static FilesystemWorkspaceState freshState(Date now);

    // The standardised absolute location of a valid relative path, symbolic links left as
    // they are; absent for a path that is not valid.
    std::optional<std::filesystem::path> filesystemEntryURL(std::string_view relativePath) const;

private:
    struct SideFile;

    std::optional<SideFile> sideFile(std::string_view relativePath) const;
    CardKind inferredFilesystemEntryKind(const SideFile& file, CardKind preferredKind,
        std::optional<FilesystemMarkdownLinkCardDocument>& probedLink) const;
    std::optional<FilesystemMarkdownLinkCardDocument> readFilesystemLinkDocument(const SideFile& file, bool logFailures) const;
    std::optional<std::string> readText(const std::string& relativePath) const;
    std::optional<CardPayload> readContent(const FilesystemWorkspaceEntry& entry, const SideFile& file) const;

    std::filesystem::path m_projectURL;
};

} // namespace tolvin::desktop
