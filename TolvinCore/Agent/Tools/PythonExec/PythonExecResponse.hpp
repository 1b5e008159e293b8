// What `python_exec` answers: how one script run ended, what it printed and the files it
// left behind. Every call that is not refused for its input ends in one of these.
#pragma once

#include "Agent/Tools/PythonRuntime/PythonExecArtifactCollector.hpp"
#include "Platform/JsonCoding.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// One collected file. JSON keys "path", "relative_path", "size_bytes", "mime_type", "kind".
struct PythonExecArtifact {
    std::string path {};
    // Optional in the format; answers always fill it.
    std::optional<std::string> relativePath {};
    int64_t sizeBytes = 0;
    std::string mimeType {};
    std::string kind {};

    static PythonExecArtifact of(const PythonExecArtifactRecord& record);

    bool operator==(const PythonExecArtifact&) const = default;
    AnyCodableValue toJSON() const;
    static PythonExecArtifact fromJSON(const AnyCodableValue& value);
};

// JSON keys are snake_case; absent optional fields are left out, never null.
// (`stdout` and `stderr` being macros, those two members have longer names; their keys
// are "stdout" and "stderr".)
struct PythonExecResponse {
    // "ok" or "error".
    std::string status = "ok";
    std::optional<std::string> errorCode {};
    std::optional<std::string> message {};
    std::optional<std::string> pythonExecutable {};
    std::optional<std::string> pythonVersion {};
    std::optional<std::string> workingDirectory {};
    std::optional<int64_t> durationMs {};
    std::optional<int64_t> exitCode {};
    std::string standardOutput {};
    std::string standardError {};
    bool stdoutTruncated = false;
    bool stderrTruncated = false;
    std::vector<std::string> missingModules {};
    std::vector<PythonExecArtifact> artifacts {};

    // Status "error" with the code, the message and the working directory's path; every
    // other field absent, empty or false.
    static PythonExecResponse error(std::string code, std::string message, const std::filesystem::path& workingDirectory);
    // Status "ok" with the working directory's path.
    static PythonExecResponse success(const std::filesystem::path& workingDirectory);

    bool operator==(const PythonExecResponse&) const = default;
    AnyCodableValue toJSON() const;
    static PythonExecResponse fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
