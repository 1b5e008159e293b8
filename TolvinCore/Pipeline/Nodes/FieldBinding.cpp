#include "Pipeline/Nodes/FieldBinding.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

std::optional<std::string> FieldBinding::registryID() const
{
    if (auto* registry = std::get_if<Registry>(&value))
        return registry->id;
    return std::nullopt;
}

std::optional<std::string> FieldBinding::scriptCode() const
{
    if (auto* script = std::get_if<Script>(&value))
        return script->code;
    return std::nullopt;
}

AnyCodableValue FieldBinding::toJSON() const
{
    if (auto* registry = std::get_if<Registry>(&value))
        return encodeSingleKeyCase("registry", JsonKeyedWriter().encode("id", registry->id).finish());
    return encodeSingleKeyCase("script", JsonKeyedWriter().encode("code", std::get<Script>(value).code).finish());
}

FieldBinding FieldBinding::fromJSON(const AnyCodableValue& value)
{
    JsonCase jsonCase = decodeSingleKeyCase(value, { "registry", "script" });
    if (jsonCase.name == "registry")
        return registry(decodeCaseMember<std::string>(jsonCase, "id"));
    return script(decodeCaseMember<std::string>(jsonCase, "code"));
}

} // namespace tolvin
