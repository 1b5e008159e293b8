#include "Agent/Tools/PythonRuntime/PythonRuntimeStatus.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

PythonRuntimeStatus PythonRuntimeStatus::initial(Date now)
{
    return { .state = PythonRuntimePreparationState::idle, .message = "Runtime idle.", .updatedAt = now };
}

std::string PythonRuntimeStatus::fileText() const
{
    const DateCodingScope seconds(DateCodingStrategy::referenceDateSeconds);
    JsonKeyedWriter writer;
    writer.encode("state", state)
        .encodeIfPresent("runtimeVersion", runtimeVersion)
        .encodeIfPresent("architecture", architecture)
        .encodeIfPresent("interpreterPath", interpreterPath)
        .encodeIfPresent("message", message)
        .encode("updatedAt", updatedAt);
    return writer.finish().serialized();
}

std::optional<PythonRuntimeStatus> PythonRuntimeStatus::fromFileText(std::string_view text)
{
    const DateCodingScope seconds(DateCodingStrategy::referenceDateSeconds);
    try {
        const auto value = AnyCodableValue::parse(text);
        const JsonKeyedReader reader(value);
        return PythonRuntimeStatus {
            .state = reader.decode<PythonRuntimePreparationState>("state"),
            .runtimeVersion = reader.decodeIfPresent<std::string>("runtimeVersion"),
            .architecture = reader.decodeIfPresent<std::string>("architecture"),
            .interpreterPath = reader.decodeIfPresent<std::string>("interpreterPath"),
            .message = reader.decodeIfPresent<std::string>("message"),
            .updatedAt = reader.decode<Date>("updatedAt"),
        };
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace tolvin
