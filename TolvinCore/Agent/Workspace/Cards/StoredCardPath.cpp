/*
 * Names a card's side files and turns path text from card records into absolute file paths. Text
 * is first judged on its own; what passes is joined to the standardised project folder and judged
 * again, by path prefix and with symbolic links resolved. The two resolving functions return the
 * joined path, not the target of a link. The checking and resolving functions throw on refusal,
 * while the two classifying ones answer with an absent value.
 */
#include "Agent/Workspace/Cards/StoredCardPath.hpp"

#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <vector>

namespace tolvin {

namespace fs = std::filesystem;

// The result has no final slash, so a test for being inside this folder has to add one first.
std::string StoredCardPath::root(const Uuid& cardID)
{
    return "resources/cards/" + cardID.uppercaseString();
}

std::string StoredCardPath::richTextMarkdown(const Uuid& cardID)
{
    return root(cardID) + "/content.md";
}

std::string StoredCardPath::tableCSV(const Uuid& cardID)
{
    return root(cardID) + "/table.csv";
}

std::string StoredCardPath::htmlRoot(const Uuid& cardID)
{
    return root(cardID) + "/html";
}

std::string StoredCardPath::htmlDocument(const Uuid& cardID)
{
    return htmlRoot(cardID) + "/index.html";
}

std::string StoredCardPath::htmlCSS(const Uuid& cardID)
{
    return htmlRoot(cardID) + "/styles.css";
}

std::string StoredCardPath::htmlJS(const Uuid& cardID)
{
    return htmlRoot(cardID) + "/script.js";
}

namespace {

std::string withForwardSlashes(std::string_view path)
{
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Neighbouring slashes and a slash at either end yield empty segments: "a//b/" gives "a", "", "b"
// and "", and empty text gives one empty segment. The views point into the caller's text, which
// must outlive them.
std::vector<std::string_view> splitKeepingEmpty(std::string_view text)
{
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            segments.push_back(text.substr(start));
            return segments;
        }
        segments.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
}

// The path text with a final "/", so prefix tests compare whole components.
std::string folderPrefix(const fs::path& folder)
{
    std::string text = folder.string();
    // Without the slash, "/p/resources2/x" would count as inside "/p/resources". A folder already
    // ending in one, such as "/", is left alone.
    if (!text.ends_with('/'))
        text += '/';
    return text;
}

fs::path standardizedProject(const fs::path& projectURL)
{
    // A relative project folder is taken from the process's current directory. Candidates are
    // built on this result, so both sides of a prefix test are written alike.
    return FileSystem::standardized(fs::absolute(projectURL));
}

// The folder's path joined with `relative` as URL path appending does: a leading "/" of
// the relative part does not make it absolute.
fs::path appendingPath(const fs::path& folder, std::string_view relative)
{
    return FileSystem::standardized(fs::path(folder.string() + "/" + std::string(relative)));
}

[[noreturn]] void throwInvalidPath(std::string_view path, std::string_view closing)
{
    throw StoredCardStorageError::invalidPath("Sidecar path `" + std::string(path) + "` " + std::string(closing));
}

} // namespace

std::optional<fs::path> externalLocalFileURL(std::string_view from)
{
    const std::string trimmed = unicode::trimmingWhitespace(from);
    if (trimmed.empty())
        return std::nullopt;
    // A "file:" URL is settled in this branch: without an absolute path it is absent and does not
    // fall through to the plain path rule.
    if (auto url = Url::parse(trimmed); url && url->isFileURL()) {
        auto path = url->filePath();
        if (!path || !path->is_absolute())
            return std::nullopt;
        return FileSystem::standardized(*path);
    }
    if (!trimmed.starts_with('/') && !trimmed.starts_with('~'))
        return std::nullopt;
    auto path = Paths::expandingTilde(trimmed);
    if (!path || !path->is_absolute())
        return std::nullopt;
    return FileSystem::standardized(*path);
}

std::optional<std::string> normalizedProjectResourcePath(std::string_view from)
{
    const std::string trimmed = unicode::trimmingWhitespace(from);
    if (trimmed.empty())
        return std::nullopt;
    // Decoding comes before the slash conversion and the segment checks, so "resources%2Fa%5Cb.md"
    // becomes "resources/a/b.md" and an encoded ".." is seen as one. Text that does not decode is
    // used as it stands.
    std::string text = withForwardSlashes(Url::percentDecoded(trimmed).value_or(trimmed));
    if (text.starts_with('/'))
        text.erase(0, 1);
    if (!text.starts_with("resources/"))
        return std::nullopt;
    // Empty segments are refused too, so "resources/" alone and "resources/a/" are both absent.
    for (std::string_view segment : splitKeepingEmpty(text)) {
        if (segment.empty() || segment == "." || segment == ".." || segment.find(':') != std::string_view::npos)
            return std::nullopt;
    }
    return text;
}

fs::path resolveProjectResourceFileURL(const fs::path& projectURL, std::string_view relativePath, const Uuid& cardID)
{
    const std::string identifier = cardID.uppercaseString();
    const auto normalized = normalizedProjectResourcePath(relativePath);
    if (!normalized)
        throwInvalidPath(relativePath, "must stay under `resources/` for card " + identifier + ".");

    const fs::path project = standardizedProject(projectURL);
    const fs::path candidate = appendingPath(project, *normalized);
    const fs::path resourcesRoot = project / "resources";
    const std::string prefix = folderPrefix(resourcesRoot);
    const std::string candidateText = candidate.string();
    // The size test refuses the "resources" folder itself, which is no file in it.
    const bool isLexicallyInside = candidateText.starts_with(prefix) && candidateText.size() > prefix.size();
    // A symbolic link inside the folder may still lead out of the project.
    if (!isLexicallyInside || !FileSystem::isContained(candidate, resourcesRoot) || !FileSystem::isContained(candidate, project))
        throwInvalidPath(relativePath, "escapes the resources root for card " + identifier + ".");
    return candidate;
}

void validateRelativeSidecarPath(std::string_view path, const Uuid& cardID)
{
    // A leading "\" passes this test but becomes "/" below, and then fails the card folder test.
    if (path.starts_with('/'))
        throwInvalidPath(path, "must be project-relative.");
    const std::string converted = withForwardSlashes(path);
    for (std::string_view segment : splitKeepingEmpty(converted)) {
        if (segment == "." || segment == "..")
            throwInvalidPath(path, "must not contain `.` or `..` segments.");
    }
    const std::string cardRoot = StoredCardPath::root(cardID);
    // Only the text is compared here, ignoring case; resolveFileURL later insists on the exact
    // case, so passing here does not ensure that the path resolves.
    if (!unicode::lowercased(converted).starts_with(unicode::lowercased(cardRoot) + "/"))
        throwInvalidPath(path, "must stay under `" + cardRoot + "/`.");
}

fs::path resolveFileURL(const fs::path& projectURL, std::string_view relativePath, const Uuid& cardID)
{
    const fs::path project = standardizedProject(projectURL);
    const fs::path candidate = appendingPath(project, withForwardSlashes(relativePath));
    const std::string candidateText = candidate.string();
    // The card folder test below does not replace this one: if the card folder were itself a link
    // leading out of the project, a file could be inside it and still outside the project.
    if (!candidateText.starts_with(folderPrefix(project)) || !FileSystem::isContained(candidate, project))
        throwInvalidPath(relativePath, "escapes the project root for card " + cardID.uppercaseString() + ".");

    const std::string cardRootPath = StoredCardPath::root(cardID);
    const fs::path cardRoot = appendingPath(project, cardRootPath);
    if (!candidateText.starts_with(folderPrefix(cardRoot)) || !FileSystem::isContained(candidate, cardRoot))
        throwInvalidPath(relativePath, "must stay under `" + cardRootPath + "/`.");
    return candidate;
}

} // namespace tolvin
