// The stored forms of the three card kinds whose bodies may live in side files: rich
// text, table and HTML. Display settings stay inline; bodies go through content sources.
#pragma once

#include "Agent/Workspace/Cards/StoredCardContent.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin {

// Colours and rich-text data are opaque JSON values, carried unchanged.
struct StoredRichTextPayload {
    std::optional<std::string> summary {};
    StoredTextContent markdownSource {};
    std::optional<AnyCodableValue> rtfData {};
    std::optional<AnyCodableValue> backgroundColor {};
    std::optional<double> fontScale {};
    std::optional<std::string> fontName {};
    std::optional<AnyCodableValue> textColor {};

    auto members() const { return std::tie(summary, markdownSource, rtfData, backgroundColor, fontScale, fontName, textColor); }
    bool operator==(const StoredRichTextPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static StoredRichTextPayload fromJSON(const AnyCodableValue& json);
};

// The lists are taken as they come; nothing checks them against the table's size.
struct StoredTablePayload {
    std::optional<std::string> summary {};
    StoredTableDataSource dataSource {};
    std::optional<bool> showsRowHeaders {};
    std::optional<bool> usesManualSize {};
    std::optional<std::vector<double>> columnWidths {};
    std::optional<std::vector<double>> rowHeights {};
    std::optional<std::vector<std::string>> rowColors {};
    std::optional<double> fontSize {};

    auto members() const
    {
        return std::tie(summary, dataSource, showsRowHeaders, usesManualSize, columnWidths, rowHeights, rowColors, fontSize);
    }
    bool operator==(const StoredTablePayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static StoredTablePayload fromJSON(const AnyCodableValue& json);
};

// "allow_remote_assets" stays absent when absent; only "public_functions" defaults (to
// the empty list) and is always written.
struct StoredHTMLPayload {
    std::optional<std::string> summary {};
    StoredTextContent htmlSource {};
    StoredTextContent cssSource {};
    StoredTextContent jsSource {};
    std::optional<bool> allowRemoteAssets {};
    std::optional<std::string> persistedState {};
    std::vector<WorkspaceHTMLPublicFunction> publicFunctions {};

    auto members() const { return std::tie(summary, htmlSource, cssSource, jsSource, allowRemoteAssets, persistedState, publicFunctions); }
    bool operator==(const StoredHTMLPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static StoredHTMLPayload fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
