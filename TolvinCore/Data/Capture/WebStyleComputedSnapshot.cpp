/*
 * Converts a computed-style sample and its parts to and from JSON values. Each type has a matching
 * pair: toJSON writes the members one key at a time, and fromJSON reads the same keys back into a
 * new value. The two halves are tied together only by the key strings, so a key renamed in one has
 * to be renamed in the other. The snapshot's own pair sits on top and handles lists of the other
 * types.
 */
#include "Data/Capture/WebStyleComputedSnapshot.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue WebStyleObservation::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("property", property);
    writer.encode("value", value);
    writer.encode("count", count);
    return writer.finish();
}

WebStyleObservation WebStyleObservation::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Designated initialisers have to follow the order in which the header declares the members,
    // so moving a member there means moving its line here too.
    return {
        .property = reader.decode<std::string>("property"),
        .value = reader.decode<std::string>("value"),
        .count = reader.decode<int64_t>("count"),
    };
}

AnyCodableValue WebStyleVariableObservation::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("name", name);
    writer.encode("value", value);
    writer.encode("count", count);
    return writer.finish();
}

WebStyleVariableObservation WebStyleVariableObservation::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .name = reader.decode<std::string>("name"),
        .value = reader.decode<std::string>("value"),
        .count = reader.decode<int64_t>("count"),
    };
}

AnyCodableValue WebStyleComputedSnapshot::SemanticRole::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("selector", selector);
    // The styles are optional members, so they go through encodeIfPresent, and fromJSON reads them
    // with the matching decodeIfPresent; the selector uses the plain calls on both sides.
    writer.encodeIfPresent("backgroundColor", backgroundColor);
    writer.encodeIfPresent("textColor", textColor);
    writer.encodeIfPresent("fontFamily", fontFamily);
    writer.encodeIfPresent("fontSize", fontSize);
    writer.encodeIfPresent("lineHeight", lineHeight);
    return writer.finish();
}

WebStyleComputedSnapshot::SemanticRole WebStyleComputedSnapshot::SemanticRole::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .selector = reader.decode<std::string>("selector"),
        .backgroundColor = reader.decodeIfPresent<std::string>("backgroundColor"),
        .textColor = reader.decodeIfPresent<std::string>("textColor"),
        .fontFamily = reader.decodeIfPresent<std::string>("fontFamily"),
        .fontSize = reader.decodeIfPresent<std::string>("fontSize"),
        .lineHeight = reader.decodeIfPresent<std::string>("lineHeight"),
    };
}

AnyCodableValue WebStyleComputedSnapshot::toJSON() const
{
    JsonKeyedWriter writer;
    // The lists are encoded even when they are empty, because fromJSON asks for them with decode
    // and not with decodeIfPresent.
    writer.encode("declarations", declarations);
    writer.encode("cssVariables", cssVariables);
    writer.encode("semanticRoles", semanticRoles);
    writer.encodeIfPresent("visualCanvasBackground", visualCanvasBackground);
    writer.encode("sampledNodeCount", sampledNodeCount);
    writer.encodeIfPresent("viewportWidth", viewportWidth);
    writer.encodeIfPresent("viewportHeight", viewportHeight);
    return writer.finish();
}

WebStyleComputedSnapshot WebStyleComputedSnapshot::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The choice between decode and decodeIfPresent follows the member's type. A member that
    // becomes optional needs the change both here and in toJSON.
    return {
        .declarations = reader.decode<std::vector<WebStyleObservation>>("declarations"),
        .cssVariables = reader.decode<std::vector<WebStyleVariableObservation>>("cssVariables"),
        .semanticRoles = reader.decode<std::vector<SemanticRole>>("semanticRoles"),
        .visualCanvasBackground = reader.decodeIfPresent<std::string>("visualCanvasBackground"),
        .sampledNodeCount = reader.decode<int64_t>("sampledNodeCount"),
        .viewportWidth = reader.decodeIfPresent<int64_t>("viewportWidth"),
        .viewportHeight = reader.decodeIfPresent<int64_t>("viewportHeight"),
    };
}

} // namespace tolvin
