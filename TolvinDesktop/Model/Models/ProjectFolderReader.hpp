// Reads a project folder the way the project store loads it, without writing anything:
// the board file, and each card's content from its side file.
//
// Side files are reached only inside the project: a card's path is resolved with its
// symbolic links and must stay inside the project folder, and the file found there is
// opened without following a link again, and only when it is a regular file no larger
// than the card file limit (a larger one is not read at all). The project folder is held
// open and each path opened beneath it in one step (the files of an HTML card's folder
// inside that folder), so containment costs no resolution per file; whatever that step
// does not open (a link leading out, a missing file, an old kernel) is resolved by path,
// which gives the answer and the words of every refusal. A card whose file cannot be
// read as its kind (missing, a folder where a file belongs, a pipe, a device, a link out of
// the project or in a loop, not UTF-8, unreadable, too large) stays as a placeholder: its
// stored entry and `unreadableReason`, which says what is wrong. Its files stay as they
// are; saving never turns what a load could not read into a deletion.
#pragma once

#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Model/Models/FileBaseline.hpp"
#include "Model/Models/FilesystemWorkspaceState.hpp"
#include "Model/Models/ProjectDocument.hpp"
#include "Platform/RootedFolder.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

using FilesystemBindings = std::unordered_map<Uuid, FilesystemCardBinding>;

class ProjectFolderReader {
public:
    static constexpr std::string_view boardFilePath = ".tolvin/workspace.json";
    // The most a card's side file may weigh unless the store is told otherwise.
    static constexpr size_t defaultCardFileReadLimit = size_t(8) << 20;

    explicit ProjectFolderReader(std::filesystem::path projectURL, size_t cardFileReadLimit = defaultCardFileReadLimit);

    const std::filesystem::path& projectURL() const { return m_projectURL; }
    // Whether a folder (or a link to one) stands at the project's path.
    bool projectFolderExists() const;

    struct BoardFile {
        enum class Status { missing, decoded, unreadable };

        Status status = Status::missing;
        // When decoded.
        std::optional<FilesystemWorkspaceState> state {};
        // The bytes read, decoded or not; absent when missing or not readable at all, and
        // once decoded with decodeLettingBytesGo.
        std::optional<std::string> bytes {};
        // With decodeLettingBytesGo: the SHA-256 (hex) of the bytes read.
        std::optional<std::string> digest {};
        // Why an unreadable board file was refused.
        std::string failure {};
    };
    // decodeLettingBytesGo: as decode, the bytes let go as soon as they are parsed (before
    // their values are built, which with the bytes beside them made a large board's peak),
    // their digest kept; a board file that then does not decode is read again for its bytes.
    enum class Decoding { decode, bytesOnly, decodeLettingBytesGo };
    // Missing only when nothing stands at ".tolvin/workspace.json". A file that cannot be
    // read or decoded (not JSON, a key missing, a wrong type anywhere, a date with
    // fractional seconds), or that cannot be looked for (a project folder without
    // permission to look into it), is unreadable. With bytesOnly, a file that reads counts as
    // decoded, without a state.
    BoardFile readBoardFile(Decoding decoding = Decoding::decode) const;

    struct Cards {
        std::vector<ProjectNode> nodes {};
        std::vector<CardLayout> layouts {};
        FilesystemBindings bindings {};
        // Every side file the entries named, as found: read, missing or unreadable.
        SideFileBaselines sideFiles {};
    };
    // An entry's content as the caller already holds it from its files, which have not
    // changed since: taken over in place of reading them again.
    struct KnownContent {
        CardPayload payload;
        // The kind the files were read as.
        CardKind kind = CardKind::link;
        // The entry's side files and their baselines, as last read or written.
        SideFileBaselines files {};
    };
    // Asked for each entry with a path, from the reading threads at once; absent: read it.
    using KnownContentLookup = std::function<std::optional<KnownContent>(const FilesystemWorkspaceEntry& entry)>;

    // A node, its layout and (for an entry with a path) a binding per entry, in file
    // order. An entry whose id an earlier one has is left out when it repeats that entry
    // exactly, and read under a new id otherwise (logged either way). A card read from its file
    // is bound with the kind it was read as; a placeholder keeps the entry's kind and
    // stored payload. Large boards are read on a few threads. Throws CancellationError
    // once `stop` is requested.
    Cards readCards(const std::vector<FilesystemWorkspaceEntry>& entries, std::stop_token stop = {},
        const KnownContentLookup& known = {}) const;

    // The side files of a card of `kind` at a valid `relativePath`: its one file, an HTML
    // card's three, none for a folder, an image or a video.
    static std::vector<std::string> sideFileNames(std::string_view relativePath, CardKind kind);
    // What stands at a side file now, found the way a load reads it.
    FileBaseline sideFileOnDisk(std::string_view relativePath) const;
    // The same with the bytes, when the file reads.
    struct SideFileOnDisk {
        FileBaseline baseline;
        std::optional<std::string> bytes {};
    };
    SideFileOnDisk readSideFileOnDisk(std::string_view relativePath) const;
    // The files of a card of `kind` at `relativePath` as they stand now: its one file, an
    // HTML card's three, none for a folder, an image or a video.
    SideFileBaselines sideFilesOnDisk(std::string_view relativePath, CardKind kind) const;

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
    struct EntryContent;
    using FoundFiles = std::vector<std::pair<std::string, FileBaseline>>;

    // These throw the reader's own unreadable-content error, caught per entry.
    SideFile sideFile(std::string_view relativePath) const;
    SideFile resolvedSideFile(const std::string& relativePath) const;
    EntryContent readEntry(const FilesystemWorkspaceEntry& entry, FoundFiles& files) const;
    EntryContent readContent(const FilesystemWorkspaceEntry& entry, const SideFile& file, FoundFiles& files) const;
    // The bytes of the side file itself (`part` empty) or of the file `part` inside it;
    // throws FileSystemError as SafeFs::readInside does.
    std::string bytesOf(const SideFile& file, std::string_view part) const;
    std::string readBytes(const SideFile& file, std::string_view part, FoundFiles& files, bool isOptional = false) const;
    std::string readText(const SideFile& file, std::string_view part, FoundFiles& files, bool isOptional = false) const;
    FilesystemMarkdownLinkCardDocument readLinkDocument(const SideFile& file, FoundFiles& files) const;
    CardPayload readRichText(const FilesystemWorkspaceEntry& entry, const SideFile& file, std::string markdown) const;
    CardPayload readTable(const FilesystemWorkspaceEntry& entry, const std::string& text) const;
    CardPayload readHTML(const FilesystemWorkspaceEntry& entry, const SideFile& file, FoundFiles& files) const;
    SideFileOnDisk probe(const SideFile& file, std::string_view part) const;

    std::filesystem::path m_projectURL;
    // The project folder's absolute, standardised path, links kept.
    std::filesystem::path m_root;
    size_t m_cardFileReadLimit;
    // The project folder held open, and what it is (a link leading back to it is no file).
    RootedFolder m_folder;
    FileIdentity m_folderIdentity;
};

} // namespace tolvin::desktop
