/*
 * Converts a board export to and from keyed JSON, with the same four keys in both directions.
 */
#include "Pipeline/WorkspaceExport.hpp"

namespace tolvin {

AnyCodableValue WorkspaceExport::toJSON() const
{
    return JsonKeyedWriter()
        .encode("exportedAt", exportedAt)
        .encode("nodes", nodes)
        .encode("poles", poles)
        .encode("selection", selection)
        .finish();
}

WorkspaceExport WorkspaceExport::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Fields are filled by position, so this list must keep the struct's declaration order.
    return {
        reader.decode<Date>("exportedAt"),
        reader.decode<std::vector<ExportedNode>>("nodes"),
        reader.decode<std::vector<std::string>>("poles"),
        reader.decode<std::vector<Uuid>>("selection"),
    };
}

} // namespace tolvin
