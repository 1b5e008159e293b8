// One board index file: what a load of the board found (its cards, already cut into search
// chunks, with their stored payloads, and the load diagnostics) and what it depended on
// (every file and folder it looked at, with their identities).
//
// The file is a header (magic, format version, sizes, checksums), then the sources (led by
// what decides whether the board loads at all), the fixed-size card records, and the cards'
// bulk: their chunk records, the chunk texts as UTF-16, the texts and the payloads; then
// the board file's entries.
//
// A file written by a refresh (a delta) holds the bulk of the cards it loaded again only:
// the others' is in the full file it was made from (its base), which it names by size and
// head checksum, and each card record says which of the two holds its bulk.
//
// Files live in the user's cache and are treated as outside input: open() checks the
// checksums and every offset and length of what it reads before anything is used, and
// answers a damaged, foreign or older file with nothing (a delta that does not match its
// base is passed over).
#pragma once

#include "Agent/Tools/BoardIndex/BoardIndexCoding.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/MappedFile.hpp"
#include "Platform/RootedFolder.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin {

// A file or folder the load looked at, by its path below the project folder (a string
// when written, a view into the file when read).
template<typename Path>
struct BasicBoardIndexSource {
    Path path;
    // Links followed on the way, not at the end.
    FileIdentity identity;
    // Where a link at the end leads (links followed all the way).
    std::optional<FileIdentity> target;
    // fastHash64 of the bytes the load used, for files it read.
    std::optional<uint64_t> contentHash;
};
using BoardIndexSource = BasicBoardIndexSource<std::string>;

// A folder on the way to a source: replacing it (by a link, say) changes what the paths
// below it reach, while its contents changing does not matter here.
template<typename Path>
struct BasicBoardIndexFolder {
    Path path;
    FileIdentity::Kind kind = FileIdentity::Kind::missing;
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const BasicBoardIndexFolder&) const = default;
};
using BoardIndexFolder = BasicBoardIndexFolder<std::string>;

// What a load made of one entry of the board file, so that a later refresh can reload only
// the entries whose text or files changed and take the others' cards from the file.
struct BoardIndexEntry {
    // The entry became the next card of the file, the next load diagnostic, or a record
    // whose payload has no known kind (left out silently).
    enum class Outcome : uint8_t { card, diagnostic, noCard };

    // Where the entry's text lies in the board file, and the fastHash64 of that text.
    uint64_t textOffset = 0;
    uint64_t textLength = 0;
    uint64_t textHash = 0;
    // The source that the entry's content path names (its index in the file's sources),
    // absent when it names none.
    std::optional<uint32_t> source;
    Outcome outcome = Outcome::card;

    bool operator==(const BoardIndexEntry&) const = default;
};

class BoardIndexFile;

// Consecutive cards in the forms the file keeps them in (card and chunk records, texts,
// UTF-16 texts and stored payloads), with offsets of their own, so that runs are made on
// several threads; encode() joins them in order and moves each run's offsets to its place.
class BoardIndexCardRun {
public:
    // The card's stored payload is kept in its binary form (BoardIndexWriter::value). Throws
    // EncodingError for a payload that has no JSON text and std::length_error for a run too
    // large to index.
    void addCard(const Uuid& id, const std::optional<Uuid>& parentID, WorkspaceCardType type, std::string_view title, const AnyCodableValue& payload);
    // A search chunk of the card added last: its label, its text and the text in matching
    // form; the text is stored again as UTF-16 (unicode::toUTF16).
    void addChunk(std::string_view label, std::string_view text, std::string_view matchingText);
    // The card `index` of `file` as it is stored there (payload, title, chunks); throws
    // BoardIndexDamaged when its payloads do not check out.
    void addStoredCard(const BoardIndexFile& file, size_t index);
    // The bytes of the run's chunk records, texts, UTF-16 texts and payloads.
    size_t bulkSize() const { return m_chunks.size() + m_text.size() + m_utf16.size() * sizeof(char16_t) + m_payloads.size(); }

private:
    friend class BoardIndexFile;
    struct Ref {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    Ref addText(std::string_view text);

    size_t m_cardCount = 0;
    size_t m_chunkCount = 0;
    std::string m_cards;
    std::string m_chunks;
    std::u16string m_utf16;
    std::string m_text;
    BoardIndexWriter m_payloads;
    // Labels repeat from card to card and are stored once a run.
    std::unordered_map<std::string, Ref, TextHash, std::equal_to<>> m_labels;
};

// Where a card of a file being written comes from: a card run, or the earlier file the new
// one keeps cards of.
struct BoardIndexCardPlace {
    static constexpr uint32_t kept = UINT32_MAX;

    uint32_t run = 0;
    uint32_t card = 0;
};

// Everything a file holds, for writing one.
struct BoardIndexContents {
    // The project folder as the load was given it (absolute, standardised) and resolved.
    std::string projectPath;
    std::string resolvedProjectPath;
    uint64_t projectDevice = 0;
    uint64_t projectInode = 0;
    // When the load began, in nanoseconds since 1970 by the wall clock.
    int64_t loadStartedNanoseconds = 0;
    // Their paths view what outlives encode().
    std::vector<BasicBoardIndexSource<std::string_view>> sources;
    std::vector<BasicBoardIndexFolder<std::string_view>> folders;
    // The load diagnostics as their JSON array.
    AnyCodableValue loadDiagnostics;
    // The cards of the runs, in board order unless `cardOrder` says otherwise.
    std::vector<BoardIndexCardRun> cardRuns;
    // For a delta: the earlier file whose cards `cardOrder` keeps (their records are copied),
    // and the full file that holds those cards' bulk (`keptFrom` itself or its base), which
    // the new file refers to instead of holding it.
    const BoardIndexFile* keptFrom = nullptr;
    std::shared_ptr<const BoardIndexFile> base;
    // The cards in board order, from the runs and (`kept`) from `keptFrom`; empty for
    // every card of the runs in their order.
    std::vector<BoardIndexCardPlace> cardOrder;
    // Each entry of the board file in entry order; absent when the load could not tell
    // them apart.
    std::optional<std::vector<BoardIndexEntry>> entries;
};

class BoardIndexFile {
public:
    static constexpr uint32_t formatVersion = 5;
    // The board file and its folder, below the project folder.
    static constexpr std::string_view boardFilePath = ".tolvin/workspace.json";
    static constexpr std::string_view boardFolderPath = ".tolvin";
    // Larger boards are loaded every time rather than indexed.
    static constexpr uint64_t maximumBytes = uint64_t(3) << 30;

    // The file's bytes; throws std::length_error for a board too large to index. Each
    // run's parts are released once they are copied, so the cards are not held twice.
    static std::string encode(BoardIndexContents contents);
    // Where the delta made from the full file at `path` is kept.
    static std::filesystem::path deltaPath(const std::filesystem::path& path);
    // What open() reads and checks: the board file's sources alone (what decides whether
    // the board loads; the other sources and the cards are then not available), everything
    // a search of the cards' text needs (no payload), or everything a call that reads whole
    // cards needs (no UTF-16 text). A section left out is checked before its first read,
    // which throws BoardIndexDamaged if it is damaged.
    enum class Part { boardFile, searchText, whole };
    // Work done with the sources once they are read and checked, beside reading the rest
    // (a freshness check): it may use only the project, the sources and the folders.
    using Alongside = std::function<void(const BoardIndexFile&)>;

    // The checked index at `path` (a full file), or the delta beside it when that names it
    // as its base; absent when the full file is missing, damaged or written by another
    // format version. `alongside` (if given) has run once it returns a file.
    static std::shared_ptr<const BoardIndexFile> open(const std::filesystem::path& path, Part part = Part::whole, const Alongside& alongside = {});
    // Bytes encode() has just made in this process (with the base it named): their
    // structure is checked, their checksums are not computed again.
    static std::shared_ptr<const BoardIndexFile> fromEncoded(std::string bytes, std::shared_ptr<const BoardIndexFile> base = nullptr);

    const std::string& projectPath() const { return m_projectPath; }
    const std::string& resolvedProjectPath() const { return m_resolvedProjectPath; }
    uint64_t projectDevice() const { return m_projectDevice; }
    uint64_t projectInode() const { return m_projectInode; }
    int64_t loadStartedNanoseconds() const { return m_loadStartedNanoseconds; }
    // The sources and folders as stored, their paths viewing the file's bytes (valid as
    // long as this object); empty in a file made by this process (fromEncoded).
    using SourceView = BasicBoardIndexSource<std::string_view>;
    using FolderView = BasicBoardIndexFolder<std::string_view>;
    const std::vector<SourceView>& sources() const { return m_sources; }
    const std::vector<FolderView>& folders() const { return m_folders; }
    // The board file and its folder among them, when the load looked at them (read with
    // every part).
    const std::optional<SourceView>& boardFile() const { return m_boardFile; }
    const std::optional<FolderView>& boardFolder() const { return m_boardFolder; }
    const AnyCodableValue& loadDiagnostics() const { return m_loadDiagnostics; }
    // The board file's entries, when the load told them apart, read and checked on first
    // use: throws BoardIndexDamaged when they do not read or do not match the cards and
    // the load diagnostics.
    const std::optional<std::vector<BoardIndexEntry>>& entries() const;
    // The whole file.
    std::string_view bytes() const { return m_bytes; }
    // The full file that holds the bulk of the cards this delta keeps from it (null for a
    // full file), and whether the card `index`'s bulk is there.
    const std::shared_ptr<const BoardIndexFile>& base() const { return m_base; }
    bool isInBase(size_t index) const;
    // The bytes of this file's own bulk (chunk records, texts, UTF-16 texts, payloads) and
    // of its payloads alone, and of the card's payload: most of a card's bulk, so that a
    // delta whose base holds mostly cards no longer there is seen without reading them.
    size_t bulkSize() const;
    size_t payloadsSize() const { return m_payloads.size(); }
    size_t payloadSize(size_t index) const;
    // The same file's bytes with another load time.
    std::string withLoadStarted(int64_t nanoseconds) const;

    size_t cardCount() const { return m_cardCount; }
    Uuid cardID(size_t index) const;
    std::optional<Uuid> parentID(size_t index) const;
    WorkspaceCardType type(size_t index) const;
    std::string_view title(size_t index) const;
    // The stored payload, read from its binary form; throws BoardIndexDamaged when the
    // payloads were not checked on opening and are damaged.
    AnyCodableValue payload(size_t index) const;
    // Views into the mapped file, valid as long as this object.
    struct ChunkView {
        std::string_view label;
        std::string_view text;
        std::string_view matchingText;
    };
    // How many chunks the card has, and each in chunk order.
    size_t chunkCount(size_t index) const;
    ChunkView chunk(size_t index, size_t number) const;
    // The chunks' texts as UTF-16, in chunk order.
    std::vector<std::u16string_view> utf16Texts(size_t index) const;

private:
    BoardIndexFile() = default;
    static std::shared_ptr<BoardIndexFile> mapped(const std::filesystem::path& path);
    // Read the header and the lead, then the other sources, then the records, checking
    // every record and the sections `part` needs; throw BoardIndexDamaged.
    void readHeader(bool checksums);
    // `views`: keep the sources and folders (a file made here, which no freshness check
    // reads, only passes them).
    void readSources(bool checksums, bool views = true);
    void readCards(Part part, bool checksums);
    // Find the sections after the sources, checking their sizes.
    void locateSections();
    // As the base of a delta: the sections its cards' bulk lies in, checked as far as the
    // delta's reads need them now.
    void readBulk(Part part);
    void readRecords() const;
    void checkChunkRecords() const;
    void checkSections(Part part, bool checksums);
    std::string_view cardRecord(size_t index) const;
    // The file that holds the card's chunk records, texts and payload.
    const BoardIndexFile& bulkOf(size_t index) const { return isInBase(index) ? *m_base : *this; }
    std::string_view text(uint32_t offset, uint32_t length) const { return m_text.substr(offset, length); }
    std::string_view storedPayload(size_t index) const;
    void checkUTF16() const;
    void checkPayloads() const;
    friend class BoardIndexCardRun;

    std::optional<MappedFile> m_mapped;
    std::string m_owned;
    std::string_view m_bytes;
    std::shared_ptr<const BoardIndexFile> m_base;
    uint64_t m_baseSize = 0;
    uint64_t m_baseChecksum = 0;
    std::string m_projectPath;
    std::string m_resolvedProjectPath;
    uint64_t m_projectDevice = 0;
    uint64_t m_projectInode = 0;
    int64_t m_loadStartedNanoseconds = 0;
    size_t m_loadStartedOffset = 0;
    std::optional<SourceView> m_boardFile;
    std::optional<FolderView> m_boardFolder;
    std::vector<SourceView> m_sources;
    size_t m_sourceCount = 0;
    std::vector<FolderView> m_folders;
    AnyCodableValue m_loadDiagnostics;
    size_t m_cardCount = 0;
    std::string_view m_padding;
    std::string_view m_cards;
    std::string_view m_chunks;
    std::u16string_view m_utf16;
    std::string_view m_text;
    std::string_view m_payloads;
    std::string_view m_entryRecords;
    bool m_hasEntries = false;
    // Bytes encode() made in this process, whose checksums need no second look.
    bool m_madeHere = false;
    bool m_hasBase = false;
    mutable std::once_flag m_utf16Checked;
    mutable std::once_flag m_payloadsChecked;
    mutable std::once_flag m_entriesRead;
    mutable std::optional<std::vector<BoardIndexEntry>> m_entries;
};

} // namespace tolvin
