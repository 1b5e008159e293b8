/*
 * Writes a table card's content as a keyed JSON record and reads it back under the same keys, so a
 * key changed in one method has to change in the other.
 */
#include "Model/Models/TableCardContent.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

AnyCodableValue TableCardContent::toJSON() const
{
    // An absent summary leaves its key out, while empty lists are still written.
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("columns", columns)
        .encode("rows", rows)
        .encode("showsRowHeaders", showsRowHeaders)
        .encode("usesManualSize", usesManualSize)
        .encode("columnWidths", columnWidths)
        .encode("rowHeights", rowHeights)
        .encode("fontSize", fontSize)
        .encode("rowColors", rowColors)
        .finish();
}

TableCardContent TableCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    using Numbers = std::vector<double>;
    // The fallbacks repeat the member initialisers in the header. Change both together, or a
    // record lacking a key would read differently from a newly made table.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .columns = reader.decode<std::vector<std::string>>("columns"),
        .rows = reader.decode<std::vector<std::vector<std::string>>>("rows"),
        .showsRowHeaders = reader.decode("showsRowHeaders", false),
        .usesManualSize = reader.decode("usesManualSize", false),
        .columnWidths = reader.decode("columnWidths", Numbers()),
        .rowHeights = reader.decode("rowHeights", Numbers()),
        .fontSize = reader.decode("fontSize", 15.0),
        .rowColors = reader.decode("rowColors", std::vector<std::string>()),
    };
}

} // namespace tolvin::desktop
