// Where a card's text and table bodies live: inline in the card record, or in a side file
// the record names; and the resolution that checks a descriptor and reads its body.
//
// `inline` is a C++ keyword, so the case and factories that the stored form calls
// "inline" are spelled `inlined`; their raw value stays "inline".
#pragma once

#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin {

// Where one body lives.
enum class StoredCardContentMode { inlined, external };

template<>
struct EnumTraits<StoredCardContentMode> {
    static constexpr std::string_view name = "StoredCardContentMode";
    static constexpr std::array values {
        std::pair { StoredCardContentMode::inlined, std::string_view("inline") },
        std::pair { StoredCardContentMode::external, std::string_view("external") },
    };
};

// What a text body holds; carried, but resolution reads every format alike.
enum class StoredTextContentFormat { markdown, html, css, javascript };

template<>
struct EnumTraits<StoredTextContentFormat> {
    static constexpr std::string_view name = "StoredTextContentFormat";
    static constexpr std::array values {
        std::pair { StoredTextContentFormat::markdown, std::string_view("markdown") },
        std::pair { StoredTextContentFormat::html, std::string_view("html") },
        std::pair { StoredTextContentFormat::css, std::string_view("css") },
        std::pair { StoredTextContentFormat::javascript, std::string_view("javascript") },
    };
};

// Whether the write plan keeps a whole card's bodies in the record or in side files.
// Never written into a card record.
enum class StoredCardContentStorageMode { inlined, external };

template<>
struct EnumTraits<StoredCardContentStorageMode> {
    static constexpr std::string_view name = "StoredCardContentStorageMode";
    static constexpr std::array values {
        std::pair { StoredCardContentStorageMode::inlined, std::string_view("inline") },
        std::pair { StoredCardContentStorageMode::external, std::string_view("external") },
    };
};

// One text body (markdown, HTML document, style sheet or script). Reading checks only
// the types; a descriptor that contradicts its mode fails when it is resolved.
struct StoredTextContent {
    struct ResolvedText {
        std::string text {};
        std::vector<StoredCardSidecarFile> sidecars {};
        // The file the text was read from, when it came from one.
        std::optional<std::filesystem::path> sourceURL {};
    };

    StoredCardContentMode mode = StoredCardContentMode::inlined;
    StoredTextContentFormat format = StoredTextContentFormat::markdown;
    std::optional<std::string> value {};
    std::optional<std::string> path {};
    std::optional<std::string> encoding {};

    static StoredTextContent inlined(StoredTextContentFormat format, std::string value);
    // Encoding "utf-8".
    static StoredTextContent external(StoredTextContentFormat format, std::string path);

    // Whether a descriptor may name a local file outside the project (a card kept beside a
    // document of the user's): the card storage's own resolution of a stored payload reads
    // one, nothing else does.
    enum class OutsideFiles { refused, read };

    // Reads at most one file: an external local file (anywhere on the machine with
    // `read`, else only inside the project), a project resource under "resources/", or a
    // side file in the card's own folder; a regular file of at most 256 MB, the project's
    // files reached beneath the project (a symbolic link out of it is refused). Throws
    // StoredCardStorageError (invalidPath for a file outside the project when refused).
    ResolvedText resolveString(const std::filesystem::path& projectURL, const Uuid& cardID, OutsideFiles outside = OutsideFiles::refused) const;
    // resolveString's text, outside files refused.
    std::string resolvedText(const std::filesystem::path& projectURL, const Uuid& cardID) const;

    auto members() const { return std::tie(mode, format, value, path, encoding); }
    bool operator==(const StoredTextContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static StoredTextContent fromJSON(const AnyCodableValue& json);
};

// A table body: inline columns and rows, or a CSV side file in the card's own folder.
struct StoredTableDataSource {
    struct ResolvedTable {
        std::vector<std::string> columns {};
        std::vector<std::vector<std::string>> rows {};
        std::vector<StoredCardSidecarFile> sidecars {};
    };

    StoredCardContentMode mode = StoredCardContentMode::inlined;
    std::optional<std::vector<std::string>> columns {};
    std::optional<std::vector<std::vector<std::string>>> rows {};
    std::optional<std::string> format {};
    std::optional<std::string> path {};
    std::optional<std::string> encoding {};
    std::optional<bool> headerRow {};

    static StoredTableDataSource inlined(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);
    // Format "csv", encoding "utf-8", header row.
    static StoredTableDataSource external(std::string path);

    // Throws StoredCardStorageError.
    ResolvedTable resolveTable(const std::filesystem::path& projectURL, const Uuid& cardID) const;
    CSVTable resolvedTable(const std::filesystem::path& projectURL, const Uuid& cardID) const;

    auto members() const { return std::tie(mode, columns, rows, format, path, encoding, headerRow); }
    bool operator==(const StoredTableDataSource& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static StoredTableDataSource fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
