#include "Agent/Tools/PythonRuntime/PythonRuntimeManifest.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue PythonRuntimeArchiveDescriptor::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("arch", arch)
        .encode("url", url)
        .encode("sha256", sha256)
        .encode("size", size)
        .encode("min_macos", minMacOS)
        .encode("archive_signature", archiveSignature)
        .encode("python_path", pythonPath);
    return writer.finish();
}

PythonRuntimeArchiveDescriptor PythonRuntimeArchiveDescriptor::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .arch = reader.decode<std::string>("arch"),
        .url = reader.decode<std::string>("url"),
        .sha256 = reader.decode<std::string>("sha256"),
        .size = reader.decode<int64_t>("size"),
        .minMacOS = reader.decode<std::string>("min_macos"),
        .archiveSignature = reader.decode<std::string>("archive_signature"),
        .pythonPath = reader.decode<std::string>("python_path"),
    };
}

AnyCodableValue PythonRuntimeManifest::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("runtime_version", runtimeVersion).encode("archives", archives);
    return writer.finish();
}

PythonRuntimeManifest PythonRuntimeManifest::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .runtimeVersion = reader.decode<std::string>("runtime_version"),
        .archives = reader.decode<std::vector<PythonRuntimeArchiveDescriptor>>("archives"),
    };
}

} // namespace tolvin
