/*
 * Finds the files a script left in its working directory and describes each by path, size, MIME
 * type and kind. Patterns without a wildcard are looked up directly and come first; the rest
 * become regular expressions, tested against the files met in one walk of the folder tree. Both
 * routes pass through artifact(), which refuses links, non-files and paths outside the folder, and
 * feed one shared list that drops repeats and carries the maximum. When literal names fill the
 * list, the walk does not take place.
 */
#include "Agent/Tools/PythonRuntime/PythonExecArtifactCollector.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::string withForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string lowercasedExtension(const fs::path& path)
{
    // The extension comes with its dot, so "A.PNG" gives "png". The test for empty matters because
    // substr(1) throws on an empty string.
    const auto extension = path.extension().string();
    return unicode::lowercased(extension.empty() ? extension : extension.substr(1));
}

// The path of `file` below `base` ("/" separators), or its bare name when it is not below.
std::string relativePath(const fs::path& file, const fs::path& base)
{
    const auto filePath = FileSystem::standardized(file).string();
    auto basePath = FileSystem::standardized(base).string();
    if (!basePath.ends_with('/'))
        basePath += '/';
    if (filePath.starts_with(basePath))
        return withForwardSlashes(filePath.substr(basePath.size()));
    return file.filename().string();
}

std::optional<PythonExecArtifactRecord> artifact(const fs::path& file, const fs::path& workingDirectory)
{
    const auto standardFile = FileSystem::standardized(file);
    const auto standardFolder = FileSystem::standardized(workingDirectory).string();
    // The closing slash makes the comparison stop at a folder boundary: without it,
    // "/work/out2/a.png" would count as lying below "/work/out".
    const auto prefix = standardFolder.ends_with('/') ? standardFolder : standardFolder + '/';
    if (standardFile.string() != standardFolder && !standardFile.string().starts_with(prefix))
        return std::nullopt;
    std::error_code error;
    // The entry itself, not what a symbolic link points to: links are never reported.
    const auto status = fs::symlink_status(standardFile, error);
    if (error || !fs::is_regular_file(status))
        return std::nullopt;
    // A size that cannot be read does not drop the file; the record then reports 0 bytes.
    const auto size = fs::file_size(standardFile, error);
    const auto extension = lowercasedExtension(standardFile);
    return PythonExecArtifactRecord {
        .path = standardFile.string(),
        .relativePath = relativePath(standardFile, workingDirectory),
        .sizeBytes = error ? 0 : static_cast<int64_t>(size),
        .mimeType = PythonExecArtifactCollector::inferMimeType(extension),
        .kind = PythonExecArtifactCollector::inferKind(extension),
    };
}

std::optional<Regex> compiledGlob(std::string_view pattern)
{
    const auto trimmed = unicode::trimmingWhitespace(pattern);
    if (trimmed.empty())
        return std::nullopt;
    return Regex::compile(PythonExecArtifactCollector::globToRegex(withForwardSlashes(trimmed)));
}

bool isWildcard(std::string_view pattern)
{
    // Only these two characters make a wildcard, so a name such as "[ab].png" is looked up
    // literally.
    return pattern.find_first_of("*?") != std::string_view::npos;
}

// The result being built: records in order, each path once, up to the maximum.
class ArtifactList {
public:
    explicit ArtifactList(int64_t maximum) : m_maximum(maximum) { }

    // A maximum of 0 or less counts as full from the start, which gives an empty result.
    bool isFull() const { return static_cast<int64_t>(m_records.size()) >= m_maximum; }

    // Ignores an absent record and a path already listed, but does not check the maximum; callers
    // ask isFull() before each addition.
    void add(std::optional<PythonExecArtifactRecord> record)
    {
        if (record && m_paths.insert(record->path).second)
            m_records.push_back(std::move(*record));
    }

    // Moves the records out, so it must be the last use of the list.
    std::vector<PythonExecArtifactRecord> take() { return std::move(m_records); }

private:
    int64_t m_maximum;
    std::set<std::string> m_paths;
    std::vector<PythonExecArtifactRecord> m_records;
};

void collectWildcards(const std::vector<Regex>& expressions, const fs::path& workingDirectory, ArtifactList& list)
{
    std::error_code error;
    // Folders that may not be read are passed over instead of ending the walk. Another error while
    // advancing ends it, and what was found until then is kept.
    fs::recursive_directory_iterator walk(workingDirectory, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (list.isFull())
            return;
        const auto& entry = *walk;
        // Kept apart from the walk's own error, so that one unreadable entry is skipped without
        // stopping the loop.
        std::error_code statusError;
        if (!entry.is_regular_file(statusError) || statusError || entry.is_symlink(statusError))
            continue;
        const auto& path = entry.path();
        // One match among the three forms is enough. For "out/plots/a.png" the pattern "*.png"
        // fails on the relative path, as a single star stops at "/", but matches the bare name, so
        // it finds files at every depth.
        const auto texts = { relativePath(path, workingDirectory), withForwardSlashes(path.string()), path.filename().string() };
        const bool matches = std::any_of(expressions.begin(), expressions.end(), [&](const Regex& expression) {
            return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return expression.hasMatch(text); });
        });
        if (matches)
            list.add(artifact(path, workingDirectory));
    }
}

} // namespace

std::vector<PythonExecArtifactRecord> PythonExecArtifactCollector::collect(const std::vector<std::string>& patterns,
    const fs::path& workingDirectory, int64_t maxArtifacts) const
{
    std::vector<std::string> literals;
    std::vector<std::string> wildcards;
    for (const auto& pattern : patterns) {
        auto trimmed = unicode::trimmingWhitespace(pattern);
        if (!trimmed.empty())
            (isWildcard(trimmed) ? wildcards : literals).push_back(std::move(trimmed));
    }
    ArtifactList list(maxArtifacts);
    for (const auto& literal : literals) {
        if (list.isFull())
            break;
        // A literal names one exact place: "a.png" does not find "out/a.png". An absolute path is
        // accepted here, but artifact() still refuses it outside the working directory.
        const auto path = literal.starts_with('/') ? fs::path(literal) : workingDirectory / literal;
        std::error_code error;
        if (fs::exists(fs::symlink_status(path, error)))
            list.add(artifact(path, workingDirectory));
    }
    if (wildcards.empty() || list.isFull())
        return list.take();
    std::vector<Regex> expressions;
    for (const auto& wildcard : wildcards) {
        // A pattern that gives no expression is left out, and the others still apply.
        if (auto expression = compiledGlob(wildcard))
            expressions.push_back(std::move(*expression));
    }
    if (!expressions.empty())
        collectWildcards(expressions, workingDirectory, list);
    return list.take();
}

std::string PythonExecArtifactCollector::globToRegex(std::string_view glob)
{
    std::string expression = "^";
    for (size_t index = 0; index < glob.size(); ++index) {
        const char c = glob[index];
        // The double star must be tested before the single one, which would otherwise take each
        // star separately and never cross a "/".
        if (c == '*' && index + 1 < glob.size() && glob[index + 1] == '*') {
            expression += ".*";
            ++index;
        } else if (c == '*') {
            expression += "[^/]*";
        } else if (c == '?') {
            expression += '.';
        } else if (std::string_view(".+()[]{}^$|\\").find(c) != std::string_view::npos) {
            expression += '\\';
            expression += c;
        } else {
            expression += c;
        }
    }
    return expression + "$";
}

// Expects the extension in lower case and without its dot, as lowercasedExtension() delivers it.
// This table and the lists in inferKind() are separate, so a new extension has to be considered
// for both.
std::string PythonExecArtifactCollector::inferMimeType(std::string_view extension)
{
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        { "png", "image/png" }, { "jpg", "image/jpeg" }, { "jpeg", "image/jpeg" }, { "gif", "image/gif" },
        { "webp", "image/webp" }, { "bmp", "image/bmp" }, { "svg", "image/svg+xml" }, { "tif", "image/tiff" },
        { "tiff", "image/tiff" }, { "mp4", "video/mp4" }, { "mov", "video/quicktime" }, { "mkv", "video/x-matroska" },
        { "wav", "audio/wav" }, { "mp3", "audio/mpeg" }, { "flac", "audio/flac" }, { "json", "application/json" },
        { "csv", "text/csv" }, { "txt", "text/plain" }, { "md", "text/markdown" },
    };
    for (const auto& [candidate, type] : types) {
        if (candidate == extension)
            return std::string(type);
    }
    return "application/octet-stream";
}

std::string PythonExecArtifactCollector::inferKind(std::string_view extension)
{
    const auto isOneOf = [&](std::initializer_list<std::string_view> extensions) {
        return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
    };
    if (isOneOf({ "png", "jpg", "jpeg", "gif", "webp", "bmp", "svg", "tif", "tiff" }))
        return "image";
    if (isOneOf({ "mp4", "mov", "m4v", "mkv", "webm" }))
        return "video";
    if (isOneOf({ "wav", "mp3", "aac", "m4a", "flac", "ogg" }))
        return "audio";
    if (isOneOf({ "txt", "md", "json", "csv", "tsv", "html", "xml", "yaml", "yml" }))
        return "text";
    // Also the answer for a file without an extension.
    return "data";
}

} // namespace tolvin
