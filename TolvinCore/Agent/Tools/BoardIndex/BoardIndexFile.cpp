/*
 * Lays out an index file from runs of cards and gives checked, read-only access to one. Each run
 * collects records, texts and payloads with offsets counted from its own start; encode places the
 * runs one after another, moves the offsets to match and fills in the checksums last. Opening goes
 * from the header to the sources, then the section bounds and the records, and after that the
 * accessors follow stored places without checking them again. A delta holds records for its whole
 * board, but those marked as kept point into the base's sections, which bulkOf selects. Payloads,
 * UTF-16 texts and entries may be verified only at their first use.
 */
#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"

#include "Agent/Tools/BoardIndex/BoardIndexCoding.hpp"
#include "Platform/FastHash.hpp"
#include "Platform/FreedMemory.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace tolvin {

namespace {

constexpr std::string_view magic = "TLVNBIDX";
constexpr size_t headerSize = 176;
// The sources begin with a lead: the project as the load saw it and what decides whether
// the board loads at all (the board file and its folder). The head checksum covers the
// header (its own field zero), with the other checksums, and the lead; the rest of the
// sources has a checksum of its own, and so has each later section: the records (the card
// records and the chunk records, with the padding before them), the UTF-16 texts, the
// texts, the payloads and the board file's entries. A check that needs only the board file
// reads the lead alone, whatever the board's size; a search that reads no payload does not
// read them, and only a refresh reads the entries.
constexpr size_t headChecksumOffset = 24;
// The header fields before this one are used by plain number: version at 8, header size at 12,
// file size at 16, sources size at 32, card count at 40, chunk count at 48, text size at 56 and
// payloads size at 64.
constexpr size_t recordsChecksumOffset = 72;
constexpr size_t utf16UnitsOffset = 80;
constexpr size_t utf16ChecksumOffset = 88;
constexpr size_t textChecksumOffset = 96;
constexpr size_t payloadsChecksumOffset = 104;
constexpr size_t leadSizeOffset = 112;
constexpr size_t sourcesChecksumOffset = 120;
constexpr size_t entryCountOffset = 128;
constexpr size_t entriesChecksumOffset = 136;
constexpr size_t flagsOffset = 144;
// A delta's base: its size and head checksum (zero in a full file).
constexpr size_t baseSizeOffset = 152;
constexpr size_t baseChecksumOffset = 160;
// Written as zero, and readHeader refuses a file where it is not.
constexpr size_t reservedOffset = 168;
// Presence has a flag of its own, so that a file with an empty list of entries differs from one
// without entries.
constexpr uint64_t hasEntries = 1;
constexpr uint64_t hasBase = 2;
// A card record holds the id at 0, the parent at 16, whether there is a parent at 32, the type at
// 33, the mark for bulk in the base at 34, a zero at 35, the chunk count at 36, the first chunk at
// 40, the title's offset and length at 44 and 48, the payload's length at 52 and its 64-bit offset
// at 56.
constexpr size_t cardRecordSize = 64;
// A chunk record is four pairs of a 32-bit offset and length: label, text, matching text and
// UTF-16 text. The first three count bytes of the text section, the last counts UTF-16 units.
constexpr size_t chunkRecordSize = 32;
// An entry record holds the text's offset at 0, its hash at 8, its length at 16, the source number
// at 20 and the outcome at 24; the seven bytes left must be zero.
constexpr size_t entryRecordSize = 32;
constexpr uint32_t noSource = std::numeric_limits<uint32_t>::max();
// The records start at a multiple of this (zeros after the sources), so the UTF-16 texts
// that follow them are aligned in the mapped file.
constexpr size_t recordAlignment = 8;
constexpr uint8_t hasTarget = 1;
constexpr uint8_t hasContentHash = 2;
constexpr uint8_t hasBoardFile = 1;
constexpr uint8_t hasBoardFolder = 2;

uint32_t le32(const char* at)
{
    return littleEndian<uint32_t>(at);
}

uint64_t le64(const char* at)
{
    return littleEndian<uint64_t>(at);
}

void putLE(std::string& bytes, size_t at, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[at + i] = char(uint8_t(value >> (8 * i)));
}

size_t paddingAfter(uint64_t sourcesSize)
{
    // With 21 bytes of sources the records would start at 197, which is 5 past a multiple of 8, so
    // 3 zeros bring them to 200. The outer remainder turns a padding of 8 into 0 when the place is
    // aligned already.
    return size_t((recordAlignment - (headerSize + sourcesSize) % recordAlignment) % recordAlignment);
}

uint64_t headChecksum(std::string_view file, uint64_t leadSize)
{
    // Works on a copy of the header, since the stored checksum cannot be part of what it is
    // computed from. The header's hash is fed into the lead's, so one number covers both. The
    // caller must know that the file holds a whole header and leadSize bytes after it.
    std::string header(file.substr(0, headerSize));
    putLE(header, headChecksumOffset, 0, 8);
    return fastHash64(file.substr(headerSize, size_t(leadSize)), fastHash64(header));
}

// The header field that holds the checksum of a section, and that section's checksum.
void checkSection(std::string_view file, size_t checksumOffset, std::string_view section)
{
    if (le64(file.data() + checksumOffset) != fastHash64(section))
        throw BoardIndexDamaged();
}

void writeIdentity(BoardIndexWriter& out, const FileIdentity& identity)
{
    out.u8(uint8_t(identity.kind));
    out.u64(identity.device);
    out.u64(identity.inode);
    out.u64(identity.size);
    out.i64(identity.modifiedNanoseconds);
    out.i64(identity.changedNanoseconds);
}

FileIdentity readIdentity(BoardIndexReader& in)
{
    // The number is checked before it becomes a Kind, so no identity carries a value outside the
    // enumeration.
    const uint8_t kind = in.u8();
    if (kind > uint8_t(FileIdentity::Kind::other))
        throw BoardIndexDamaged();
    FileIdentity identity { .kind = FileIdentity::Kind(kind) };
    identity.device = in.u64();
    identity.inode = in.u64();
    identity.size = in.u64();
    identity.modifiedNanoseconds = in.i64();
    identity.changedNanoseconds = in.i64();
    return identity;
}

template<typename Path>
void writeSource(BoardIndexWriter& out, const BasicBoardIndexSource<Path>& source)
{
    out.text(source.path);
    writeIdentity(out, source.identity);
    // The flag byte tells the reader which optional parts follow. Their order, target before hash,
    // must match readSource.
    out.u8(uint8_t((source.target ? hasTarget : 0) | (source.contentHash ? hasContentHash : 0)));
    if (source.target)
        writeIdentity(out, *source.target);
    if (source.contentHash)
        out.u64(*source.contentHash);
}

BoardIndexFile::SourceView readSource(BoardIndexReader& in)
{
    BoardIndexFile::SourceView source { .path = in.text(), .identity = readIdentity(in) };
    const uint8_t flags = in.u8();
    // An unknown flag is damage: it could announce bytes that this reader would take for the next
    // source.
    if (flags & ~(hasTarget | hasContentHash))
        throw BoardIndexDamaged();
    if (flags & hasTarget)
        source.target = readIdentity(in);
    if (flags & hasContentHash)
        source.contentHash = in.u64();
    return source;
}

template<typename Path>
void writeFolder(BoardIndexWriter& out, const BasicBoardIndexFolder<Path>& folder)
{
    out.text(folder.path);
    out.u8(uint8_t(folder.kind));
    out.u64(folder.device);
    out.u64(folder.inode);
}

BoardIndexFile::FolderView readFolder(BoardIndexReader& in)
{
    BoardIndexFile::FolderView folder { .path = in.text() };
    const uint8_t kind = in.u8();
    if (kind > uint8_t(FileIdentity::Kind::other))
        throw BoardIndexDamaged();
    folder.kind = FileIdentity::Kind(kind);
    folder.device = in.u64();
    folder.inode = in.u64();
    return folder;
}

void putLE(char* at, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        at[i] = char(uint8_t(value >> (8 * i)));
}

// Moves a 32-bit (64-bit) offset of a run's record by where the run's part lands in the file.
void addLE32(char* at, uint64_t base)
{
    // The sum fits in 32 bits, because encode refuses totals above maximumOffset before it moves a
    // single record.
    putLE(at, le32(at) + base, 4);
}

void addLE64(char* at, uint64_t base)
{
    putLE(at, le64(at) + base, 8);
}

// Search texts are handed out as char16_t views straight over the file's bytes, with no step that
// could swap them.
static_assert(std::endian::native == std::endian::little, "the index stores UTF-16 little-endian");

template<typename Text>
void release(Text& text)
{
    // Swapping with an empty object frees the memory at the end of the statement, where clear()
    // would keep the capacity.
    Text().swap(text);
}

// Hands what the runs copied into the file leave back to the system every so often, so
// that the file grows into their pages rather than beside all of them (the allocator keeps
// freed pages otherwise).
class ReleasedRuns {
public:
    void add(size_t bytes)
    {
        m_bytes += bytes;
        if (m_bytes < returnEvery)
            return;
        m_bytes = 0;
        returnFreedMemory();
    }

private:
    // This is 32 MiB, so small runs share one call instead of each paying for its own.
    static constexpr size_t returnEvery = size_t(32) << 20;
    size_t m_bytes = 0;
};

// Records keep offsets and lengths in 32 bits, so text, UTF-16 units and chunks may each number at
// most 4294967295 in one file.
constexpr uint64_t maximumOffset = std::numeric_limits<uint32_t>::max();

} // namespace

BoardIndexCardRun::Ref BoardIndexCardRun::addText(std::string_view text)
{
    // Checked before the casts below, which would otherwise cut off the high bits. The place
    // returned counts from the start of this run's text until encode moves it.
    if (m_text.size() + text.size() > maximumOffset)
        throw std::length_error("board too large to index");
    const Ref ref { uint32_t(m_text.size()), uint32_t(text.size()) };
    m_text.append(text);
    return ref;
}

void BoardIndexCardRun::addCard(const Uuid& id, const std::optional<Uuid>& parentID, WorkspaceCardType type, std::string_view title, const AnyCodableValue& payload)
{
    const size_t payloadStart = m_payloads.size();
    m_payloads.value(payload);
    // Only a single payload is held to 32 bits here. Its offset has 64, so the payloads of a run
    // may add up to more.
    if (m_payloads.size() - payloadStart > maximumOffset)
        throw std::length_error("board too large to index");
    char record[cardRecordSize] = {};
    std::memcpy(record, id.bytes().data(), 16);
    if (parentID)
        std::memcpy(record + 16, parentID->bytes().data(), 16);
    // This byte, not the parent bytes, says whether there is a parent, so a missing parent cannot
    // be taken for an id of zeros. Bytes 34 and 35 stay zero, which means that the card's bulk is
    // in the same file.
    record[32] = char(parentID ? 1 : 0);
    record[33] = char(uint8_t(type));
    // The card's chunk count (at 36) grows as its chunks are added.
    putLE(record + 40, m_chunkCount, 4);
    const Ref titleRef = addText(title);
    putLE(record + 44, titleRef.offset, 4);
    putLE(record + 48, titleRef.length, 4);
    putLE(record + 52, m_payloads.size() - payloadStart, 4);
    putLE(record + 56, payloadStart, 8);
    m_cards.append(record, cardRecordSize);
    ++m_cardCount;
}

// Adds to the card added last, so a card must be in the run already. As chunks go only to the last
// card, those of one card lie side by side, and a first number and a count are enough to find
// them.
void BoardIndexCardRun::addChunk(std::string_view label, std::string_view text, std::string_view matchingText)
{
    const Ref textRef = addText(text);
    // Labels repeat from chunk to chunk, so each distinct one is stored once per run and shared
    // through this map.
    auto labelRef = m_labels.find(label);
    if (labelRef == m_labels.end())
        labelRef = m_labels.emplace(std::string(label), addText(label)).first;
    // A text that already equals its matching form is stored once, and both pairs point to the
    // same bytes.
    const Ref matchingRef = matchingText == text ? textRef : addText(matchingText);
    const size_t utf16Start = m_utf16.size();
    unicode::appendUTF16(m_utf16, text);
    // Start and length are cast to 32 bits further down; once the total fits, both of them do.
    if (m_utf16.size() > maximumOffset)
        throw std::length_error("board too large to index");
    char record[chunkRecordSize];
    const Ref refs[] = { labelRef->second, textRef, matchingRef, { uint32_t(utf16Start), uint32_t(m_utf16.size() - utf16Start) } };
    for (size_t i = 0; i < 4; ++i) {
        putLE(record + 8 * i, refs[i].offset, 4);
        putLE(record + 8 * i + 4, refs[i].length, 4);
    }
    m_chunks.append(record, chunkRecordSize);
    ++m_chunkCount;
    // The last record is changed in place: its chunk count goes up by one for the chunk just
    // appended.
    char* card = m_cards.data() + m_cards.size() - cardRecordSize;
    putLE(card + 36, le32(card + 36) + 1, 4);
}

// Copies a card out of an index file without decoding its payload, so that its bulk becomes this
// run's own. It is read through the file's accessors, so a card whose bulk lies in a base is
// copied from there.
void BoardIndexCardRun::addStoredCard(const BoardIndexFile& file, size_t index)
{
    const std::string_view payload = file.storedPayload(index);
    if (payload.size() > maximumOffset)
        throw std::length_error("board too large to index");
    const size_t payloadStart = m_payloads.size();
    m_payloads.bytes(payload);
    char record[cardRecordSize] = {};
    // The first 34 bytes are the id, the parent, the parent flag and the type. Byte 34 is left out
    // on purpose: a mark for bulk in the base would be wrong for a copy that carries its bulk with
    // it.
    std::memcpy(record, file.cardRecord(index).data(), 34);
    putLE(record + 40, m_chunkCount, 4);
    const Ref titleRef = addText(file.title(index));
    putLE(record + 44, titleRef.offset, 4);
    putLE(record + 48, titleRef.length, 4);
    putLE(record + 52, payload.size(), 4);
    putLE(record + 56, payloadStart, 8);
    m_cards.append(record, cardRecordSize);
    ++m_cardCount;
    for (size_t number = 0; number < file.chunkCount(index); ++number) {
        const auto chunk = file.chunk(index, number);
        // Chunks go through addChunk rather than being copied as records, because their offsets
        // belong to the other file. Labels are shared again within this run, and the UTF-16 form
        // is made anew from the text.
        addChunk(chunk.label, chunk.text, chunk.matchingText);
    }
}

std::filesystem::path BoardIndexFile::deltaPath(const std::filesystem::path& path)
{
    std::filesystem::path delta = path;
    // The delta lies beside its base: "ab12.index" gives "ab12.delta".
    delta.replace_extension(".delta");
    return delta;
}

// Takes the contents by value because it empties the runs while copying them. Throws
// std::length_error when a size passes what the format can hold, and std::invalid_argument or
// std::out_of_range when the base or the card order does not fit the runs.
std::string BoardIndexFile::encode(BoardIndexContents contents)
{
    BoardIndexWriter sources;
    // What the sources and folders take (the load diagnostics aside), written with no copy.
    size_t sourcesEstimate = 1024 + 2 * (contents.projectPath.size() + contents.resolvedProjectPath.size());
    // Counts a source at its largest: a length, the path, two identities of 41 bytes (a kind byte
    // and five 8-byte numbers), the flags and a hash. A low estimate would only cost a copy, since
    // the writer still grows.
    for (const auto& source : contents.sources)
        sourcesEstimate += 8 + source.path.size() + 2 * 41 + 1 + 8;
    for (const auto& folder : contents.folders)
        sourcesEstimate += 8 + folder.path.size() + 17;
    sources.reserve(sourcesEstimate);
    sources.text(contents.projectPath);
    sources.text(contents.resolvedProjectPath);
    sources.u64(contents.projectDevice);
    sources.u64(contents.projectInode);
    sources.i64(contents.loadStartedNanoseconds);
    const auto boardFile = std::find_if(contents.sources.begin(), contents.sources.end(), [](const auto& source) { return source.path == boardFilePath; });
    const auto boardFolder = std::find_if(contents.folders.begin(), contents.folders.end(), [](const auto& folder) { return folder.path == boardFolderPath; });
    const bool withBoardFile = boardFile != contents.sources.end();
    const bool withBoardFolder = boardFolder != contents.folders.end();
    sources.u8(uint8_t((withBoardFile ? hasBoardFile : 0) | (withBoardFolder ? hasBoardFolder : 0)));
    if (withBoardFile)
        writeSource(sources, *boardFile);
    if (withBoardFolder)
        writeFolder(sources, *boardFolder);
    // The lead ends here. The board file and its folder are written again in the full lists below,
    // so a source's number is its position in contents.sources with nothing skipped.
    const uint64_t leadSize = sources.size();
    sources.u64(contents.sources.size());
    for (const auto& source : contents.sources)
        writeSource(sources, source);
    sources.u64(contents.folders.size());
    for (const auto& folder : contents.folders)
        writeFolder(sources, folder);
    sources.value(contents.loadDiagnostics);

    auto& runs = contents.cardRuns;
    const BoardIndexFile* keptFrom = contents.keptFrom;
    const BoardIndexFile* base = contents.base.get();
    // Base and kept file come together or not at all. The base must be a full file, and the kept
    // file must be that base or a delta of it, so a kept card is found at most one file away.
    if ((keptFrom == nullptr) != (base == nullptr) || (base && (base->m_base || (keptFrom != base && keptFrom->m_base.get() != base))))
        throw std::invalid_argument("a delta keeps cards of its base, or of a delta of it");
    std::vector<BoardIndexCardPlace> order = std::move(contents.cardOrder);
    // No order given means the new cards in run order: runs of two cards and one card give (0,0),
    // (0,1), (1,0).
    if (order.empty()) {
        for (uint32_t run = 0; run < runs.size(); ++run) {
            for (uint32_t card = 0; card < runs[run].m_cardCount; ++card)
                order.push_back({ run, card });
        }
    }
    // Each run's bulk follows that of the runs before it; its records' offsets move by as
    // much.
    struct RunBase {
        uint64_t chunks = 0;
        uint64_t text = 0;
        uint64_t utf16 = 0;
        uint64_t payloads = 0;
    };
    std::vector<RunBase> runBases(runs.size());
    RunBase end;
    // Running totals give each run its start. With texts of 10, 4 and 6 bytes the runs start at 0,
    // 10 and 14, so a title at 2 in the third run ends up at 16.
    for (size_t run = 0; run < runs.size(); ++run) {
        runBases[run] = end;
        end.chunks += runs[run].m_chunkCount;
        end.text += runs[run].m_text.size();
        end.utf16 += runs[run].m_utf16.size();
        end.payloads += runs[run].m_payloads.size();
    }
    // Cards are counted from the order, which includes kept ones, but chunks and texts from the
    // runs alone, because the bulk of a kept card stays in the base.
    const uint64_t cardCount = order.size();
    const uint64_t chunkCount = end.chunks;
    const uint64_t utf16Units = end.utf16;
    const uint64_t textSize = end.text;
    const uint64_t payloadsSize = end.payloads;
    const uint64_t entryCount = contents.entries ? contents.entries->size() : 0;
    const uint64_t sourcesSize = sources.size();
    const size_t padding = paddingAfter(sourcesSize);
    const uint64_t recordsSize = padding + cardCount * cardRecordSize + chunkCount * chunkRecordSize;
    const uint64_t utf16Size = utf16Units * sizeof(char16_t);
    const uint64_t entriesSize = entryCount * entryRecordSize;
    const uint64_t fileSize = headerSize + sourcesSize + recordsSize + utf16Size + textSize + payloadsSize + entriesSize;
    // Checked before the file is built and before a run is released. The limits on chunks, UTF-16
    // units and text also ensure that the 32-bit offsets moved below cannot wrap.
    if (fileSize > maximumBytes || chunkCount > maximumOffset || utf16Units > maximumOffset || textSize > maximumOffset)
        throw std::length_error("board too large to index");

    // The header starts as zeros and the checksum fields stay so until their sections are in
    // place. Reserving the exact size keeps the appends from copying what is already written.
    std::string file(headerSize, '\0');
    file.reserve(size_t(fileSize));
    std::memcpy(file.data(), magic.data(), magic.size());
    putLE(file, 8, formatVersion, 4);
    putLE(file, 12, headerSize, 4);
    putLE(file, 16, fileSize, 8);
    putLE(file, 32, sourcesSize, 8);
    putLE(file, 40, cardCount, 8);
    putLE(file, 48, chunkCount, 8);
    putLE(file, 56, textSize, 8);
    putLE(file, 64, payloadsSize, 8);
    putLE(file, utf16UnitsOffset, utf16Units, 8);
    putLE(file, leadSizeOffset, leadSize, 8);
    putLE(file, entryCountOffset, entryCount, 8);
    putLE(file, flagsOffset, (contents.entries ? hasEntries : 0) | (base ? hasBase : 0), 8);
    if (base) {
        // The base is named by its size and head checksum. That checksum covers the base's other
        // checksums, so it stands for the contents of all its sections.
        putLE(file, baseSizeOffset, base->m_bytes.size(), 8);
        putLE(file, baseChecksumOffset, le64(base->m_bytes.data() + headChecksumOffset), 8);
    }
    file += sources.written();
    sources.release();
    file.append(padding, '\0');

    for (const auto& place : order) {
        const size_t at = file.size();
        if (place.run == BoardIndexCardPlace::kept) {
            if (place.card >= keptFrom->m_cardCount)
                throw std::out_of_range("no such card to keep");
            // Its bulk is in the base: the kept file's own, or the kept file's base.
            file.append(keptFrom->cardRecord(place.card));
            // The record's places are taken over unmoved and will be read against the base. A card
            // kept from a delta must therefore be one whose bulk is in the base, as isInBase
            // tells.
            file[at + 34] = 1;
            continue;
        }
        if (place.run >= runs.size() || place.card >= runs[place.run].m_cardCount)
            throw std::out_of_range("no such card in the runs");
        file.append(runs[place.run].m_cards, place.card * cardRecordSize, cardRecordSize);
        // Taken after the append, which may move the string's bytes. Only the first chunk, title
        // offset and payload offset depend on where the run lands; counts and lengths stay as they
        // are.
        char* record = file.data() + at;
        addLE32(record + 40, runBases[place.run].chunks);
        addLE32(record + 44, runBases[place.run].text);
        addLE64(record + 56, runBases[place.run].payloads);
    }
    ReleasedRuns released;
    for (size_t run = 0; run < runs.size(); ++run) {
        const size_t at = file.size();
        file += runs[run].m_chunks;
        for (size_t chunk = 0; chunk < runs[run].m_chunkCount; ++chunk) {
            char* record = file.data() + at + chunk * chunkRecordSize;
            // The first three pairs point into the text section and move by the run's text start.
            // The fourth, at 24, moves by the start in UTF-16 units, not bytes.
            for (size_t ref = 0; ref < 3; ++ref)
                addLE32(record + 8 * ref, runBases[run].text);
            addLE32(record + 24, runBases[run].utf16);
        }
        released.add(runs[run].m_cards.size() + runs[run].m_chunks.size());
        release(runs[run].m_cards);
        release(runs[run].m_chunks);
    }
    // Each run's part is copied where it goes and released.
    for (auto& run : runs) {
        // Sections hold the parts of all runs in run order, the same order that the run starts
        // were added up in. Card and chunk records are 64 and 32 bytes, so this section starts at
        // a multiple of 8 like the records before it.
        file.append(reinterpret_cast<const char*>(run.m_utf16.data()), run.m_utf16.size() * sizeof(char16_t));
        released.add(run.m_utf16.size() * sizeof(char16_t));
        release(run.m_utf16);
    }
    for (auto& run : runs) {
        file += run.m_text;
        released.add(run.m_text.size());
        release(run.m_text);
        release(run.m_labels);
    }
    for (auto& run : runs) {
        file += run.m_payloads.written();
        released.add(run.m_payloads.size());
        run.m_payloads.release();
    }
    if (contents.entries) {
        for (const auto& entry : *contents.entries) {
            // The source is a position in contents.sources, so one past the end is refused here
            // just as entries() refuses it on reading.
            if (entry.textLength > maximumOffset || (entry.source && *entry.source >= contents.sources.size()))
                throw std::length_error("board too large to index");
            char record[entryRecordSize] = {};
            putLE(record, entry.textOffset, 8);
            putLE(record + 8, entry.textHash, 8);
            putLE(record + 16, entry.textLength, 4);
            putLE(record + 20, entry.source.value_or(noSource), 4);
            record[24] = char(entry.outcome);
            file.append(record, entryRecordSize);
        }
    }
    // The walk starts behind the lead, which the head checksum covers. The pairs must stay in file
    // order, because each section is found only by adding up the sizes before it.
    size_t at = headerSize + size_t(leadSize);
    for (const auto& [checksumOffset, size] : { std::pair { sourcesChecksumOffset, sourcesSize - leadSize }, std::pair { recordsChecksumOffset, recordsSize }, std::pair { utf16ChecksumOffset, utf16Size },
             std::pair { textChecksumOffset, textSize }, std::pair { payloadsChecksumOffset, payloadsSize }, std::pair { entriesChecksumOffset, entriesSize } }) {
        putLE(file, checksumOffset, fastHash64(std::string_view(file).substr(at, size_t(size))), 8);
        at += size_t(size);
    }
    // This must come last: it covers the header, and with it the checksums just written. A header
    // field changed after this would make the file read as damaged.
    putLE(file, headChecksumOffset, headChecksum(file, leadSize), 8);
    return file;
}

// Gives null when the file cannot be mapped. The bytes are a view into the mapping that the object
// owns, so they last as long as the object does; nothing in them has been checked yet.
std::shared_ptr<BoardIndexFile> BoardIndexFile::mapped(const std::filesystem::path& path)
{
    auto mapped = MappedFile::open(path, maximumBytes);
    if (!mapped)
        return nullptr;
    std::shared_ptr<BoardIndexFile> file(new BoardIndexFile());
    file->m_mapped = std::move(mapped);
    file->m_bytes = file->m_mapped->bytes();
    return file;
}

// Returns null for an index that cannot be used, whether missing or damaged, so that the caller
// has one case to handle. With Part::boardFile only the header and lead are read, and card
// accessors must not be used on the result.
std::shared_ptr<const BoardIndexFile> BoardIndexFile::open(const std::filesystem::path& path, Part part, const Alongside& alongside)
{
    std::shared_ptr<BoardIndexFile> file = mapped(path);
    if (!file)
        return nullptr;
    try {
        file->readHeader(true);
        // A file under the index's own name must be a full one. A delta there would have no base
        // to read its kept cards from.
        if (file->m_hasBase)
            return nullptr;
    } catch (const BoardIndexDamaged&) {
        return nullptr;
    }
    // A delta answers for its base when it names it; one that does not (or does not read)
    // is passed over, and the base answers alone.
    std::shared_ptr<BoardIndexFile> base;
    if (auto delta = mapped(deltaPath(path))) {
        try {
            delta->readHeader(true);
            if (delta->m_hasBase && delta->m_baseSize == file->m_bytes.size() && delta->m_baseChecksum == le64(file->m_bytes.data() + headChecksumOffset)) {
                // The delta becomes the file that answers, and the full file moves to `base`. If
                // the delta's header throws, this line is not reached and the full file stays in
                // use.
                base = std::exchange(file, std::move(delta));
                file->m_base = base;
            }
        } catch (const BoardIndexDamaged&) {
        }
    }
    const auto readCards = [&] {
        // The base goes first: readRecords checks the places of kept cards against the base's
        // sections, which must have been located by then.
        if (base)
            base->readBulk(part);
        file->readCards(part, true);
    };
    try {
        if (part != Part::boardFile)
            file->readSources(true);
        if (part == Part::boardFile || !alongside) {
            if (part != Part::boardFile)
                readCards();
            if (alongside)
                alongside(*file);
            return file;
        }
        // The work beside reads only the project, the sources and the folders; the rest is
        // read meanwhile, on the other of two threads.
        parallelBatches(2, 2, 1, [&] {
            // The work beside can finish before the cards are found to be damaged, so open may
            // still return null after it has run. Its results count only together with a file.
            return [&](size_t task) {
                if (task == 0)
                    alongside(*file);
                else
                    readCards();
            };
        });
        return file;
    } catch (const BoardIndexDamaged&) {
        return nullptr;
    }
}

std::shared_ptr<const BoardIndexFile> BoardIndexFile::fromEncoded(std::string bytes, std::shared_ptr<const BoardIndexFile> base)
{
    std::shared_ptr<BoardIndexFile> file(new BoardIndexFile());
    // The string is moved into the object before the view is taken, since a move may leave the
    // characters at another address.
    file->m_owned = std::move(bytes);
    file->m_bytes = file->m_owned;
    // Bytes just encoded in this process need no checksum comparison, here or in the later checks
    // at first use. Bounds are still checked.
    file->m_madeHere = true;
    try {
        file->readHeader(false);
        // A delta needs its base and a full file must come without one. The base must also be the
        // very one the delta names, or the kept places would point into other bytes.
        if (file->m_hasBase != bool(base)
            || (base && (file->m_baseSize != base->m_bytes.size() || file->m_baseChecksum != le64(base->m_bytes.data() + headChecksumOffset))))
            return nullptr;
        file->m_base = std::move(base);
        // The sources are walked without keeping views of them. Their count and the load
        // diagnostics are still taken, as entries() checks against both.
        file->readSources(false, false);
        file->readCards(Part::whole, false);
    } catch (const BoardIndexDamaged&) {
        return nullptr;
    }
    return file;
}

void BoardIndexFile::readHeader(bool checksums)
{
    const std::string_view bytes = m_bytes;
    // The stored size must equal the real one, so a file that was cut short or has bytes added is
    // refused before the other fields are used.
    if (bytes.size() < headerSize || bytes.substr(0, magic.size()) != magic || le32(bytes.data() + 8) != formatVersion
        || le32(bytes.data() + 12) != headerSize || le64(bytes.data() + 16) != bytes.size())
        throw BoardIndexDamaged();
    const uint64_t sourcesSize = le64(bytes.data() + 32);
    const uint64_t leadSize = le64(bytes.data() + leadSizeOffset);
    // Both sizes must be in range before the checksum is computed, because that hashes leadSize
    // bytes behind the header.
    if (sourcesSize > bytes.size() - headerSize || leadSize > sourcesSize)
        throw BoardIndexDamaged();
    if (checksums && le64(bytes.data() + headChecksumOffset) != headChecksum(bytes, leadSize))
        throw BoardIndexDamaged();
    const uint64_t flags = le64(bytes.data() + flagsOffset);
    if ((flags & ~(hasEntries | hasBase)) != 0 || le64(bytes.data() + reservedOffset) != 0)
        throw BoardIndexDamaged();
    m_hasEntries = flags & hasEntries;
    m_hasBase = flags & hasBase;
    m_baseSize = le64(bytes.data() + baseSizeOffset);
    m_baseChecksum = le64(bytes.data() + baseChecksumOffset);
    if (!m_hasBase && (m_baseSize != 0 || m_baseChecksum != 0))
        throw BoardIndexDamaged();

    // The reader sees only the lead, so a wrong length inside it cannot run on into the rest of
    // the sources.
    BoardIndexReader in(bytes.substr(headerSize, size_t(leadSize)));
    m_projectPath = std::string(in.text());
    m_resolvedProjectPath = std::string(in.text());
    m_projectDevice = in.u64();
    m_projectInode = in.u64();
    // Remembered so that withLoadStarted can overwrite this number in place; the two paths before
    // it vary in length.
    m_loadStartedOffset = headerSize + in.position();
    m_loadStartedNanoseconds = in.i64();
    const uint8_t leadFlags = in.u8();
    if (leadFlags & ~(hasBoardFile | hasBoardFolder))
        throw BoardIndexDamaged();
    if (leadFlags & hasBoardFile)
        m_boardFile = readSource(in);
    if (leadFlags & hasBoardFolder)
        m_boardFolder = readFolder(in);
    // The lead must be used up exactly, and its two entries must be the board file and the board
    // folder, since callers rely on them without looking at the full lists.
    if (!in.atEnd() || (m_boardFile && m_boardFile->path != boardFilePath) || (m_boardFolder && m_boardFolder->path != boardFolderPath))
        throw BoardIndexDamaged();
}

void BoardIndexFile::readSources(bool checksums, bool views)
{
    const std::string_view bytes = m_bytes;
    const uint64_t leadSize = le64(bytes.data() + leadSizeOffset);
    const std::string_view sources = bytes.substr(headerSize + size_t(leadSize), size_t(le64(bytes.data() + 32) - leadSize));
    if (checksums)
        checkSection(bytes, sourcesChecksumOffset, sources);
    BoardIndexReader in(sources);
    const uint64_t sourceCount = in.u64();
    // A source takes at least one byte, so a greater count is damage; this also bounds the reserve
    // below.
    if (sourceCount > sources.size())
        throw BoardIndexDamaged();
    m_sourceCount = size_t(sourceCount);
    if (views)
        m_sources.reserve(m_sourceCount);
    for (uint64_t i = 0; i < sourceCount; ++i) {
        // Sources vary in length and have no table of places, so each must be read to reach the
        // folders, even when no views are kept.
        auto source = readSource(in);
        if (views)
            m_sources.push_back(source);
    }
    const uint64_t folderCount = in.u64();
    if (folderCount > sources.size())
        throw BoardIndexDamaged();
    if (views)
        m_folders.reserve(size_t(folderCount));
    for (uint64_t i = 0; i < folderCount; ++i) {
        auto folder = readFolder(in);
        if (views)
            m_folders.push_back(folder);
    }
    m_loadDiagnostics = in.value();
    if (!in.atEnd())
        throw BoardIndexDamaged();
}

void BoardIndexFile::locateSections()
{
    const std::string_view bytes = m_bytes;
    // Sizes are checked one by one against what is left, so no sum can overflow.
    const uint64_t sourcesSize = le64(bytes.data() + 32);
    std::string_view rest = bytes.substr(headerSize + size_t(sourcesSize));
    const auto section = [&](uint64_t count, uint64_t recordSize) {
        // Dividing avoids the product, which could wrap for a damaged count. With 100 bytes left
        // and 64-byte records, a count of 2 is refused because 100 / 64 is 1.
        if (recordSize != 0 && count > rest.size() / recordSize)
            throw BoardIndexDamaged();
        const std::string_view piece = rest.substr(0, size_t(count * recordSize));
        rest.remove_prefix(piece.size());
        return piece;
    };
    m_padding = section(paddingAfter(sourcesSize), 1);
    m_cardCount = size_t(le64(bytes.data() + 40));
    m_cards = section(m_cardCount, cardRecordSize);
    m_chunks = section(le64(bytes.data() + 48), chunkRecordSize);
    const std::string_view utf16 = section(le64(bytes.data() + utf16UnitsOffset), sizeof(char16_t));
    // The cast relies on the padding before the records, which places this section at an even
    // distance from the start of the file.
    m_utf16 = { reinterpret_cast<const char16_t*>(utf16.data()), utf16.size() / sizeof(char16_t) };
    m_text = section(le64(bytes.data() + 56), 1);
    m_payloads = section(le64(bytes.data() + 64), 1);
    m_entryRecords = section(le64(bytes.data() + entryCountOffset), entryRecordSize);
    // The sections must fill the file exactly, and entry records without their flag are damage.
    // The padding must be zeros even where no checksum is compared.
    if (!rest.empty() || m_text.size() > maximumOffset || m_utf16.size() > maximumOffset || (!m_hasEntries && !m_entryRecords.empty())
        || m_padding.find_first_not_of('\0') != std::string_view::npos)
        throw BoardIndexDamaged();
}

// The records and the sections the call reads are checked here; the others before their
// first read.
void BoardIndexFile::checkSections(Part part, bool checksums)
{
    const std::string_view bytes = m_bytes;
    if (checksums) {
        // The padding, card records and chunk records are one stretch with one checksum, as encode
        // counts them in recordsSize.
        checkSection(bytes, recordsChecksumOffset, bytes.substr(m_padding.data() - bytes.data(), m_padding.size() + m_cards.size() + m_chunks.size()));
        checkSection(bytes, textChecksumOffset, m_text);
    }
    checkChunkRecords();
    // A search reads the UTF-16 texts at once and leaves the payloads for later; a whole read does
    // the reverse. For bytes encoded here both calls cost nothing and only mark the sections as
    // checked.
    if (!checksums || part == Part::searchText)
        checkUTF16();
    if (!checksums || part == Part::whole)
        checkPayloads();
}

// A delta's base has read its bulk before (readBulk, or when it was opened itself).
void BoardIndexFile::readCards(Part part, bool checksums)
{
    locateSections();
    checkSections(part, checksums);
    readRecords();
}

void BoardIndexFile::readBulk(Part part)
{
    locateSections();
    checkSections(part, true);
}

// Every chunk record's places are checked once, so the accessors need not.
void BoardIndexFile::checkChunkRecords() const
{
    const auto checkRef = [&](const char* at) {
        // Added in 64 bits: an offset of 4294967295 with a length of 2 would wrap to 1 in 32 bits
        // and pass.
        if (uint64_t(le32(at)) + le32(at + 4) > m_text.size())
            throw BoardIndexDamaged();
    };
    for (size_t chunk = 0; chunk < m_chunks.size() / chunkRecordSize; ++chunk) {
        const char* record = m_chunks.data() + chunk * chunkRecordSize;
        checkRef(record);
        checkRef(record + 8);
        checkRef(record + 16);
        if (uint64_t(le32(record + 24)) + le32(record + 28) > m_utf16.size())
            throw BoardIndexDamaged();
    }
}

// Every card record's places are checked once, against the file that holds its bulk.
void BoardIndexFile::readRecords() const
{
    const size_t typeCount = allCases<WorkspaceCardType>().size();
    for (size_t index = 0; index < m_cardCount; ++index) {
        const char* record = m_cards.data() + index * cardRecordSize;
        // The mark at 34 may be set only when there is a base, so bulkOf has a file to turn to.
        // The type is checked against the known kinds, which lets type() cast it directly.
        if (uint8_t(record[32]) > 1 || uint8_t(record[33]) >= typeCount || uint8_t(record[34]) > (m_base ? 1 : 0) || record[35] != 0)
            throw BoardIndexDamaged();
        const BoardIndexFile& bulk = bulkOf(index);
        const uint64_t firstChunk = le32(record + 40);
        const uint64_t payloadOffset = le64(record + 56);
        // The payload is checked in two steps because its offset has 64 bits, and adding the
        // length could wrap. The other sums are of 32-bit numbers held in 64 bits.
        if (firstChunk + le32(record + 36) > bulk.m_chunks.size() / chunkRecordSize || uint64_t(le32(record + 44)) + le32(record + 48) > bulk.m_text.size()
            || payloadOffset > bulk.m_payloads.size() || le32(record + 52) > bulk.m_payloads.size() - payloadOffset)
            throw BoardIndexDamaged();
    }
}

// Gives a copy of the file with another load time. The time lies in the lead, which only the head
// checksum covers, so the other checksums still hold. A new head checksum also means that a delta
// naming the old one no longer belongs to these bytes.
std::string BoardIndexFile::withLoadStarted(int64_t nanoseconds) const
{
    std::string bytes(m_bytes);
    putLE(bytes, m_loadStartedOffset, uint64_t(nanoseconds), 8);
    putLE(bytes, headChecksumOffset, headChecksum(bytes, le64(bytes.data() + leadSizeOffset)), 8);
    return bytes;
}

// The index must be below cardCount(); the accessors built on this do not check it.
std::string_view BoardIndexFile::cardRecord(size_t index) const
{
    return m_cards.substr(index * cardRecordSize, cardRecordSize);
}

bool BoardIndexFile::isInBase(size_t index) const
{
    return m_base && cardRecord(index)[34] != 0;
}

Uuid BoardIndexFile::cardID(size_t index) const
{
    Uuid::Bytes bytes;
    std::memcpy(bytes.data(), cardRecord(index).data(), bytes.size());
    return Uuid(bytes);
}

std::optional<Uuid> BoardIndexFile::parentID(size_t index) const
{
    const std::string_view record = cardRecord(index);
    if (record[32] == 0)
        return std::nullopt;
    Uuid::Bytes bytes;
    std::memcpy(bytes.data(), record.data() + 16, bytes.size());
    return Uuid(bytes);
}

WorkspaceCardType BoardIndexFile::type(size_t index) const
{
    return WorkspaceCardType(uint8_t(cardRecord(index)[33]));
}

std::string_view BoardIndexFile::title(size_t index) const
{
    const char* record = cardRecord(index).data();
    // The record is in this file, but the title's bytes may be in the base, so the offset is
    // resolved against whichever file holds the card's bulk.
    return bulkOf(index).text(le32(record + 44), le32(record + 48));
}

void BoardIndexFile::checkUTF16() const
{
    // Threads that arrive together wait for one check. When it throws, the flag stays unset, so a
    // later call checks again and throws again instead of handing out damaged text.
    std::call_once(m_utf16Checked, [&] {
        if (!m_madeHere)
            checkSection(m_bytes, utf16ChecksumOffset, { reinterpret_cast<const char*>(m_utf16.data()), m_utf16.size() * sizeof(char16_t) });
    });
}

void BoardIndexFile::checkPayloads() const
{
    std::call_once(m_payloadsChecked, [&] {
        if (!m_madeHere)
            checkSection(m_bytes, payloadsChecksumOffset, m_payloads);
    });
}

const std::optional<std::vector<BoardIndexEntry>>& BoardIndexFile::entries() const
{
    // Read once; a damaged section throws on every call, as it is never marked read.
    std::call_once(m_entriesRead, [&] {
        // The result then stays without a value, which callers can tell from a list that is empty.
        if (!m_hasEntries)
            return;
        if (!m_madeHere)
            checkSection(m_bytes, entriesChecksumOffset, m_entryRecords);
        const size_t count = m_entryRecords.size() / entryRecordSize;
        const size_t diagnostics = m_loadDiagnostics.arrayValue() ? m_loadDiagnostics.arrayValue()->size() : 0;
        std::vector<BoardIndexEntry> entries;
        entries.reserve(count);
        size_t cards = 0;
        size_t failures = 0;
        for (size_t index = 0; index < count; ++index) {
            const char* record = m_entryRecords.data() + index * entryRecordSize;
            const uint32_t source = le32(record + 20);
            const uint8_t outcome = uint8_t(record[24]);
            // A source number must lie within the sources read, so readSources has to come first.
            // The trailing bytes must be zero, as encode leaves them.
            if (outcome > uint8_t(BoardIndexEntry::Outcome::noCard) || (source != noSource && source >= m_sourceCount)
                || std::string_view(record + 25, entryRecordSize - 25).find_first_not_of('\0') != std::string_view::npos)
                throw BoardIndexDamaged();
            BoardIndexEntry entry {
                .textOffset = le64(record),
                .textLength = le32(record + 16),
                .textHash = le64(record + 8),
                .outcome = BoardIndexEntry::Outcome(outcome),
            };
            if (source != noSource)
                entry.source = source;
            cards += entry.outcome == BoardIndexEntry::Outcome::card;
            failures += entry.outcome == BoardIndexEntry::Outcome::diagnostic;
            entries.push_back(entry);
        }
        // Each card outcome stands for one card record and each diagnostic outcome for one load
        // diagnostic, while noCard counts for neither. Five entries with three cards, one
        // diagnostic and one noCard need exactly three records and one diagnostic.
        if (cards != m_cardCount || failures != diagnostics)
            throw BoardIndexDamaged();
        m_entries = std::move(entries);
    });
    return m_entries;
}

size_t BoardIndexFile::bulkSize() const
{
    // Counts this file's own bulk only: for a delta, the bulk its kept cards use in the base is
    // not included. UTF-16 is held in units, hence the factor.
    return m_chunks.size() + m_text.size() + m_utf16.size() * sizeof(char16_t) + m_payloads.size();
}

size_t BoardIndexFile::payloadSize(size_t index) const
{
    return le32(cardRecord(index).data() + 52);
}

std::string_view BoardIndexFile::storedPayload(size_t index) const
{
    const BoardIndexFile& bulk = bulkOf(index);
    // The check runs on the file that holds the bytes, so a kept card has the base's payloads
    // verified, not the delta's. It can throw at this first read when the file was opened for its
    // search text.
    bulk.checkPayloads();
    const char* record = cardRecord(index).data();
    return bulk.m_payloads.substr(size_t(le64(record + 56)), le32(record + 52));
}

AnyCodableValue BoardIndexFile::payload(size_t index) const
{
    BoardIndexReader in(storedPayload(index));
    return in.value();
}

size_t BoardIndexFile::chunkCount(size_t index) const
{
    return le32(cardRecord(index).data() + 36);
}

BoardIndexFile::ChunkView BoardIndexFile::chunk(size_t index, size_t number) const
{
    const BoardIndexFile& bulk = bulkOf(index);
    // Chunk numbers count from the card's first chunk: with a first chunk of 40, number 2 is
    // record 42, at byte 1344 of the section. The number must be below chunkCount(index).
    const char* at = bulk.m_chunks.data() + (le32(cardRecord(index).data() + 40) + number) * chunkRecordSize;
    return { bulk.text(le32(at), le32(at + 4)), bulk.text(le32(at + 8), le32(at + 12)), bulk.text(le32(at + 16), le32(at + 20)) };
}

std::vector<std::u16string_view> BoardIndexFile::utf16Texts(size_t index) const
{
    const BoardIndexFile& bulk = bulkOf(index);
    // Checked in the file that holds the text, since a delta and its base each have a checksum for
    // their own UTF-16 section.
    bulk.checkUTF16();
    const char* record = cardRecord(index).data();
    const size_t first = le32(record + 40);
    const size_t count = le32(record + 36);
    std::vector<std::u16string_view> texts;
    texts.reserve(count);
    // One view per chunk in chunk order, so position n here belongs to the same chunk as
    // chunk(index, n).
    for (size_t chunk = first; chunk < first + count; ++chunk) {
        const char* at = bulk.m_chunks.data() + chunk * chunkRecordSize;
        texts.push_back(bulk.m_utf16.substr(le32(at + 24), le32(at + 28)));
    }
    return texts;
}

} // namespace tolvin
