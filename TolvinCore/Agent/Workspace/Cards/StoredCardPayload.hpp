// A card's content as a stored card record holds it, and the conversion between that and
// the runtime payload ({"type": kind, kind: {…}}): the write plan lists the side files to
// write and writes nothing; resolution reads them back.
#pragma once

#include "Agent/Workspace/Cards/StoredCardContent.hpp"
#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Agent/Workspace/Cards/StoredStructuredPayloads.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"

#include <concepts>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin {

struct StoredCardWritePlan;
struct StoredCardResolvedPayload;

// Rich text, table and HTML cards get a structured record whose bodies may live in side
// files; every other kind is stored verbatim as `Passthrough`. Its JSON form is
// {"type": kind, kind: record} for the structured cases and the held value otherwise.
class StoredCardPayload {
public:
    struct Passthrough {
        AnyCodableValue value;

        bool operator==(const Passthrough&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(uint64_t(value.hash())); }
    };

    // Cases in declaration order.
    using Storage = std::variant<StoredRichTextPayload, StoredTablePayload, StoredHTMLPayload, Passthrough>;

    template<typename Record>
        requires std::constructible_from<Storage, Record&&>
    StoredCardPayload(Record&& record) : m_storage(std::forward<Record>(record))
    {
    }

    const Storage& storage() const { return m_storage; }
    template<typename Record>
    const Record* as() const { return std::get_if<Record>(&m_storage); }

    // Every failure is StoredCardStorageError::invalidPayload, except a table with no
    // columns in external mode (invalidCSV) and text that is not UTF-8
    // (unsupportedEncoding). In external mode a rich-text "sourceURL" naming a project
    // resource or an outside file is stored as a reference, with no side file; one naming
    // this card's own markdown side file writes the markdown there again.
    static StoredCardWritePlan writePlan(const AnyCodableValue& from, const Uuid& cardID, StoredCardContentStorageMode storageMode);

    // The runtime payload again, with every file read listed. Throws the content
    // sources' StoredCardStorageError.
    StoredCardResolvedPayload resolvedPayload(const std::filesystem::path& projectURL, const Uuid& cardID) const;

    // From the stored JSON form; throws StoredCardStorageError::invalidPayload or the
    // record's DecodingError.
    static StoredCardPayload fromRawStoredPayload(const AnyCodableValue& rawStoredPayload);
    AnyCodableValue asStoredRawValue() const;

    // The side-file paths the bodies name, outside local files left out.
    std::vector<std::string> referencedSidecarPaths() const;

    bool operator==(const StoredCardPayload&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(m_storage); }

    AnyCodableValue toJSON() const { return asStoredRawValue(); }
    static StoredCardPayload fromJSON(const AnyCodableValue& json) { return fromRawStoredPayload(json); }

private:
    Storage m_storage;
};

struct StoredCardWritePlan {
    StoredCardPayload payload;
    // All inside the card's resource folder, in the order the plan made them.
    std::vector<StoredCardSidecarFile> sidecarFiles {};

    // Writes each side file atomically under `projectURL`, creating its folders; a path
    // that would leave the card's folder (symbolic links included) throws invalidPath
    // before anything is written for it.
    void writeSidecarFiles(const std::filesystem::path& projectURL, const Uuid& cardID) const;

    bool operator==(const StoredCardWritePlan& other) const
    {
        return payload == other.payload && valuesEqual(sidecarFiles, other.sidecarFiles);
    }
    void hash(Hasher& hasher) const
    {
        hasher.combine(payload);
        hasher.combine(sidecarFiles);
    }
};

struct StoredCardResolvedPayload {
    AnyCodableValue runtimePayload {};
    // Every file read, in reading order.
    std::vector<StoredCardSidecarFile> referencedSidecars {};

    bool operator==(const StoredCardResolvedPayload& other) const
    {
        return runtimePayload == other.runtimePayload && valuesEqual(referencedSidecars, other.referencedSidecars);
    }
    void hash(Hasher& hasher) const
    {
        hasher.combine(uint64_t(runtimePayload.hash()));
        hasher.combine(referencedSidecars);
    }
};

} // namespace tolvin
