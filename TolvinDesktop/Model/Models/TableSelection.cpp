/*
 * Turns a table selection into single-key JSON and back, and feeds it to a hasher. Writing picks
 * the key from the variant's current case; reading first finds the one known key and then lets
 * decodeCase build the case from its payload. The case names stand in toJSON, in the list in
 * fromJSON and in decodeCase, and the three have to agree.
 */
#include "Model/Models/TableSelection.hpp"

#include "Platform/JsonCoding.hpp"

#include <vector>

namespace tolvin::desktop {

namespace {

// The set sorts the numbers and drops repeats: [2, 0, 2] becomes {0, 2}. An empty array gives an
// empty set, which is still a rows or columns selection and not equal to `None`.
std::set<int64_t> indexSet(const JsonKeyedReader& reader)
{
    const auto indices = reader.decode<std::vector<int64_t>>("_0");
    return { indices.begin(), indices.end() };
}

AnyCodableValue indexSetPayload(const std::set<int64_t>& indices)
{
    return JsonKeyedWriter().encode("_0", std::vector<int64_t>(indices.begin(), indices.end())).finish();
}

TableSelection decodeCase(std::string_view name, const AnyCodableValue& payload)
{
    const JsonKeyedReader reader(payload);
    if (name == "none")
        return { TableSelection::None {} };
    if (name == "cell") {
        const auto row = reader.decode<int64_t>("row");
        return { TableSelection::Cell { row, reader.decode<int64_t>("column") } };
    }
    if (name == "row")
        return { TableSelection::Row { reader.decode<int64_t>("_0") } };
    if (name == "column")
        return { TableSelection::Column { reader.decode<int64_t>("_0") } };
    if (name == "rows")
        return { TableSelection::Rows { indexSet(reader) } };
    if (name == "columns")
        return { TableSelection::Columns { indexSet(reader) } };
    // Takes whatever name is left, which is "all" for the list fromJSON passes. A name added to
    // that list without a branch above would be read as `All`.
    return { TableSelection::All {} };
}

} // namespace

void TableSelection::hash(Hasher& hasher) const
{
    // Keeps cases with the same contents apart: row 3 and column 3 would otherwise feed the same
    // number. For `None` and `All` it is the only thing fed.
    hasher.combine(value.index());
    std::visit(
        [&](const auto& selection) {
            using Case = std::decay_t<decltype(selection)>;
            if constexpr (std::is_same_v<Case, Cell>) {
                hasher.combine(selection.row);
                hasher.combine(selection.column);
            } else if constexpr (std::is_same_v<Case, Row> || std::is_same_v<Case, Column>) {
                hasher.combine(selection.index);
            } else if constexpr (std::is_same_v<Case, Rows> || std::is_same_v<Case, Columns>) {
                // Sets iterate in order, so equal sets feed the same numbers.
                hasher.combine(selection.indices.size());
                for (int64_t index : selection.indices)
                    hasher.combine(index);
            }
        },
        value);
}

AnyCodableValue TableSelection::toJSON() const
{
    return std::visit(
        [](const auto& selection) -> AnyCodableValue {
            using Case = std::decay_t<decltype(selection)>;
            // The last branch stands for `All` without testing for it, so a new case needs a
            // branch of its own or it is written as "all".
            if constexpr (std::is_same_v<Case, None>)
                return encodeSingleKeyCase("none");
            else if constexpr (std::is_same_v<Case, Cell>)
                return encodeSingleKeyCase("cell", JsonKeyedWriter().encode("row", selection.row).encode("column", selection.column).finish());
            else if constexpr (std::is_same_v<Case, Row>)
                return encodeSingleKeyCase("row", JsonKeyedWriter().encode("_0", selection.index).finish());
            else if constexpr (std::is_same_v<Case, Column>)
                return encodeSingleKeyCase("column", JsonKeyedWriter().encode("_0", selection.index).finish());
            else if constexpr (std::is_same_v<Case, Rows>)
                return encodeSingleKeyCase("rows", indexSetPayload(selection.indices));
            else if constexpr (std::is_same_v<Case, Columns>)
                return encodeSingleKeyCase("columns", indexSetPayload(selection.indices));
            else
                return encodeSingleKeyCase("all");
        },
        value);
}

TableSelection TableSelection::fromJSON(const AnyCodableValue& json)
{
    const JsonCase found = decodeSingleKeyCase(json, { "none", "cell", "row", "column", "rows", "columns", "all" });
    try {
        return decodeCase(found.name, found.payload);
    } catch (const DecodingError& error) {
        // decodeCase sees only the payload, so the key it was found under is added to the error
        // here. A failure to find the key itself happens before the `try` and has no case name to
        // add.
        throw error.prefixed(found.name);
    }
}

} // namespace tolvin::desktop
