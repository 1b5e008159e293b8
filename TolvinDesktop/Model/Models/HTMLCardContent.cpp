/*
 * Converts HTML cards, their public functions and the functions' parameters to and from JSON, and
 * builds public functions from the workspace's own records. The JSON methods nest: a card writes
 * and reads its list of functions, and each function its list of parameters. Conversion from the
 * workspace goes through the text of each enumeration value and throws a typed error when this
 * side has no matching text. JSON reading is more forgiving, with defaults for most keys and
 * lenient type and format.
 */
#include "Model/Models/HTMLCardContent.hpp"

#include "Model/Models/CardFieldCoding.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

using Texts = std::vector<std::string>;

// Maps the type and format by their raw text rather than by position, so the two pairs of
// enumerations may order their values differently. The type is checked first, so a parameter with
// both unsupported reports only the type.
HTMLCardPublicFunctionParameter convertedParameter(const WorkspaceHTMLPublicFunctionParameter& parameter)
{
    const std::string typeText(rawValue(parameter.type));
    const auto type = fromRawValue<HTMLCardPublicFunctionParameterType>(typeText);
    if (!type)
        throw HTMLCardPublicFunctionConversionError::unsupportedParameterType(typeText);
    const std::string formatText(rawValue(parameter.format));
    const auto format = fromRawValue<HTMLCardPublicFunctionParameterFormat>(formatText);
    if (!format)
        throw HTMLCardPublicFunctionConversionError::unsupportedParameterFormat(formatText);
    return {
        .name = parameter.name,
        .description = parameter.description,
        .type = *type,
        .required = parameter.required,
        .aliases = parameter.aliases,
        .valueOptions = parameter.valueOptions,
        .format = *format,
    };
}

} // namespace

// The message is built before the raw text is moved into the error; in the opposite order it would
// quote a moved-from string.
HTMLCardPublicFunctionConversionError HTMLCardPublicFunctionConversionError::unsupportedParameterType(std::string rawValue)
{
    const std::string description = "Unsupported HTML public-function parameter type '" + rawValue + "'.";
    return { Kind::unsupportedParameterType, std::move(rawValue), description };
}

HTMLCardPublicFunctionConversionError HTMLCardPublicFunctionConversionError::unsupportedParameterFormat(std::string rawValue)
{
    const std::string description = "Unsupported HTML public-function parameter format '" + rawValue + "'.";
    return { Kind::unsupportedParameterFormat, std::move(rawValue), description };
}

// The keys for valueOptions and the other fields are part of the stored format: "value_options" is
// spelled differently from its field, and fromJSON must use the same spelling.
AnyCodableValue HTMLCardPublicFunctionParameter::toJSON() const
{
    return JsonKeyedWriter()
        .encode("name", name)
        .encode("description", description)
        .encode("type", type)
        .encode("required", required)
        .encode("aliases", aliases)
        .encode("value_options", valueOptions)
        .encode("format", format)
        .finish();
}

// A parameter given by name alone reads as a required plain string with no aliases and no value
// options. An optional parameter must therefore say "required": false explicitly.
HTMLCardPublicFunctionParameter HTMLCardPublicFunctionParameter::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .name = reader.decode<std::string>("name"),
        .description = reader.decode("description", std::string()),
        .type = decodeLenient(reader, "type", HTMLCardPublicFunctionParameterType::string),
        .required = reader.decode("required", true),
        .aliases = reader.decode("aliases", Texts()),
        .valueOptions = reader.decode("value_options", Texts()),
        .format = decodeLenient(reader, "format", HTMLCardPublicFunctionParameterFormat::plain),
    };
}

// Either the whole function is converted or none of it: an exception from any parameter leaves
// before the result is returned.
HTMLCardPublicFunction HTMLCardPublicFunction::fromWorkspaceFunction(const WorkspaceHTMLPublicFunction& workspaceFunction)
{
    HTMLCardPublicFunction function {
        .id = workspaceFunction.id,
        .name = workspaceFunction.name,
        .description = workspaceFunction.description,
        .jsFunction = workspaceFunction.jsFunction,
        .aliases = workspaceFunction.aliases,
    };
    // Parameters are appended in the workspace's order, which the result keeps.
    for (const auto& parameter : workspaceFunction.parameters)
        function.parameters.push_back(convertedParameter(parameter));
    return function;
}

// Empty descriptions and lists are written too, so the output has the same keys for every
// function.
AnyCodableValue HTMLCardPublicFunction::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("description", description)
        .encode("js_function", jsFunction)
        .encode("aliases", aliases)
        .encode("parameters", parameters)
        .finish();
}

// The id, name and js_function have no default, since a function lacking one of them could not be
// identified or called; a missing description, alias list or parameter list reads as empty.
HTMLCardPublicFunction HTMLCardPublicFunction::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<std::string>("id"),
        .name = reader.decode<std::string>("name"),
        .description = reader.decode("description", std::string()),
        .jsFunction = reader.decode<std::string>("js_function"),
        .aliases = reader.decode("aliases", Texts()),
        .parameters = reader.decode("parameters", std::vector<HTMLCardPublicFunctionParameter>()),
    };
}

// Only the summary and the persisted state are left out when absent. The state is written as a
// plain string, so its JSON text is not expanded into the surrounding object.
AnyCodableValue HTMLCardContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("html", html)
        .encode("css", css)
        .encode("js", js)
        .encode("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encode("public_functions", publicFunctions)
        .finish();
}

// Missing "allow_remote_assets" means true, so a card that must keep remote assets off has to
// store false. A missing style sheet or script reads as empty text, while an absent summary or
// state stays absent rather than becoming an empty string.
HTMLCardContent HTMLCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .html = reader.decode<std::string>("html"),
        .css = reader.decode("css", std::string()),
        .js = reader.decode("js", std::string()),
        .allowRemoteAssets = reader.decode("allow_remote_assets", true),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .publicFunctions = reader.decode("public_functions", std::vector<HTMLCardPublicFunction>()),
    };
}

} // namespace tolvin::desktop
