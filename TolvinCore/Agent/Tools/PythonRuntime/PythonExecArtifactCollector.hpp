// Finds the files a Python script produced, by literal path or glob pattern inside the
// run's working directory, and describes each with its size, MIME type and kind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct PythonExecArtifactRecord {
    // Absolute and standardised.
    std::string path;
    // Below the working directory with "/" separators; the bare file name otherwise.
    std::string relativePath;
    // 0 when the size cannot be read.
    int64_t sizeBytes = 0;
    std::string mimeType;
    // "image", "video", "audio", "text" or "data".
    std::string kind;

    bool operator==(const PythonExecArtifactRecord&) const = default;
};

// Stateless. Never reports a file outside the working directory, a folder or a symbolic
// link, never the same file twice, and never more than the maximum.
class PythonExecArtifactCollector {
public:
    // Literal patterns (without "*" or "?") first, in pattern order; then the wildcard
    // patterns against every regular file below the folder, in the order the walk meets
    // them. A pattern matches a file's path relative to the folder, its full path or its
    // bare name. Unusable patterns and unreadable entries are skipped.
    std::vector<PythonExecArtifactRecord> collect(const std::vector<std::string>& patterns,
        const std::filesystem::path& workingDirectory, int64_t maxArtifacts) const;

    // The anchored regular expression (ICU syntax) for a glob: "**" any text, "*" any text
    // within one path segment, "?" any one character; every other character literal.
    static std::string globToRegex(std::string_view glob);
    // By the lower-cased file extension; "application/octet-stream" when unknown.
    static std::string inferMimeType(std::string_view extension);
    // By the lower-cased file extension; "data" when unknown.
    static std::string inferKind(std::string_view extension);
};

} // namespace tolvin
