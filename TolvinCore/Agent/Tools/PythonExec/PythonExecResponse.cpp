/*
 * Builds the tool's answers and turns them into JSON and back. A run's collected file records
 * become artifacts through `of`, `error` and `success` start a response, and the execution step
 * then fills in the interpreter, output and files before `toJSON` writes it. Writer and reader
 * name their keys separately, so a key changed in one must be changed in the other, or a written
 * answer can no longer be read back.
 */
#include "Agent/Tools/PythonExec/PythonExecResponse.hpp"

namespace tolvin {

// The values are given by position, so their order must follow the order in which the struct
// declares its fields. Two text fields swapped would still compile.
PythonExecArtifact PythonExecArtifact::of(const PythonExecArtifactRecord& record)
{
    return { record.path, record.relativePath, record.sizeBytes, record.mimeType, record.kind };
}

AnyCodableValue PythonExecArtifact::toJSON() const
{
    return JsonKeyedWriter()
        .encode("path", path)
        .encodeIfPresent("relative_path", relativePath)
        .encode("size_bytes", sizeBytes)
        .encode("mime_type", mimeType)
        .encode("kind", kind)
        .finish();
}

// Only `relative_path` may be absent; the other four keys are read as required, just as `toJSON`
// always writes them.
PythonExecArtifact PythonExecArtifact::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .path = reader.decode<std::string>("path"),
        .relativePath = reader.decodeIfPresent<std::string>("relative_path"),
        .sizeBytes = reader.decode<int64_t>("size_bytes"),
        .mimeType = reader.decode<std::string>("mime_type"),
        .kind = reader.decode<std::string>("kind"),
    };
}

// Fields not named here keep the defaults of the struct, so a call that fails before any run has
// no exit code or duration, rather than a zero that looks like a result.
PythonExecResponse PythonExecResponse::error(std::string code, std::string message, const std::filesystem::path& workingDirectory)
{
    return { .status = "error", .errorCode = std::move(code), .message = std::move(message), .workingDirectory = workingDirectory.string() };
}

PythonExecResponse PythonExecResponse::success(const std::filesystem::path& workingDirectory)
{
    return { .status = "ok", .workingDirectory = workingDirectory.string() };
}

// The status, both output texts, their truncation flags and the two lists are written even when
// empty or false, so a consumer can read them without testing for the key.
AnyCodableValue PythonExecResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encodeIfPresent("error_code", errorCode)
        .encodeIfPresent("message", message)
        .encodeIfPresent("python_executable", pythonExecutable)
        .encodeIfPresent("python_version", pythonVersion)
        .encodeIfPresent("working_directory", workingDirectory)
        .encodeIfPresent("duration_ms", durationMs)
        .encodeIfPresent("exit_code", exitCode)
        .encode("stdout", standardOutput)
        .encode("stderr", standardError)
        .encode("stdout_truncated", stdoutTruncated)
        .encode("stderr_truncated", stderrTruncated)
        .encode("missing_modules", missingModules)
        .encode("artifacts", artifacts)
        .finish();
}

// Mirrors `toJSON`: what is written unconditionally is read with `decode`, the rest with
// `decodeIfPresent`. A new field needs the same choice on both sides.
PythonExecResponse PythonExecResponse::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .status = reader.decode<std::string>("status"),
        .errorCode = reader.decodeIfPresent<std::string>("error_code"),
        .message = reader.decodeIfPresent<std::string>("message"),
        .pythonExecutable = reader.decodeIfPresent<std::string>("python_executable"),
        .pythonVersion = reader.decodeIfPresent<std::string>("python_version"),
        .workingDirectory = reader.decodeIfPresent<std::string>("working_directory"),
        .durationMs = reader.decodeIfPresent<int64_t>("duration_ms"),
        .exitCode = reader.decodeIfPresent<int64_t>("exit_code"),
        .standardOutput = reader.decode<std::string>("stdout"),
        .standardError = reader.decode<std::string>("stderr"),
        .stdoutTruncated = reader.decode<bool>("stdout_truncated"),
        .stderrTruncated = reader.decode<bool>("stderr_truncated"),
        .missingModules = reader.decode<std::vector<std::string>>("missing_modules"),
        .artifacts = reader.decode<std::vector<PythonExecArtifact>>("artifacts"),
    };
}

} // namespace tolvin
