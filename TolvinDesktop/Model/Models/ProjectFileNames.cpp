/*
 * Turns card titles and stored paths into the relative paths of card files, and file names back
 * into titles. A path a card already has is migrated from the legacy link name and then claimed; a
 * new one is built from the sanitised title, given its extension and then numbered until it is
 * free. The functions keep no state of their own: the caller passes in the set of claimed or
 * reserved paths, and it has to outlive the single call for two cards to be kept apart.
 */
#include "Model/Models/ProjectFileNames.hpp"

#include "Platform/PathComponents.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"

#include <charconv>
#include <cstdint>

namespace tolvin::desktop {

namespace {

std::string trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

// ".link.json" in any letter case, compared as ASCII so that exactly those ten bytes end
// the name.
bool endsWithLegacyLinkSuffix(std::string_view component)
{
    constexpr std::string_view suffix = ProjectFileNames::legacyLinkSuffix;
    // Without this test the subtraction below would wrap round for a short name and substr would
    // throw.
    if (component.size() < suffix.size())
        return false;
    const std::string_view tail = component.substr(component.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? char(tail[i] - 'A' + 'a') : tail[i];
        if (c != suffix[i])
            return false;
    }
    return true;
}

// Cuts the last ten bytes unchecked, so callers test endsWithLegacyLinkSuffix first. It takes a
// whole path as well as a single component.
std::string withoutLegacyLinkSuffix(std::string_view component)
{
    return std::string(component.substr(0, component.size() - ProjectFileNames::legacyLinkSuffix.size()));
}

// An optional sign and ASCII digits that fit a signed 64-bit integer.
bool isInt64Text(std::string_view text)
{
    const bool isNegative = text.starts_with('-');
    // from_chars accepts no "+", so the sign is taken off here and only a "-" is put back.
    if (isNegative || text.starts_with('+'))
        text.remove_prefix(1);
    // from_chars stops at the first other character and still reports success, so "12a" has to be
    // refused here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // from_chars reads the digits; a "-" in front widens the range by one.
    const std::string number = (isNegative ? "-" : "") + std::string(text);
    int64_t value = 0;
    // Overflow is reported as an error: 9223372036854775808 fails, while the same digits after a
    // "-" pass.
    return std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc {};
}

std::string collapsedHyphens(std::string_view text)
{
    std::string result;
    for (char c : text) {
        // Compares with the last character kept, so "a--b---c" gives "a-b-c"; runs of "_" stay.
        if (c == '-' && result.ends_with('-'))
            continue;
        result += c;
    }
    return result;
}

std::string trimmedOf(std::string_view text, std::string_view characters)
{
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::optional<std::string> ProjectFileNames::validRelativePath(std::string_view relativePath)
{
    std::string path = trimmed(relativePath);
    if (path.empty() || path.starts_with('/') || path.find('\0') != std::string::npos)
        return std::nullopt;
    size_t start = 0;
    // "notes/a.md" is checked as "notes", then "a.md". The test of a part comes before the return,
    // so the last part is checked too, and "notes/" fails on the empty part after its slash.
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string_view part = std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        if (slash == std::string::npos)
            return path;
        start = slash + 1;
    }
}

bool ProjectFileNames::isFilesystemLinkDocumentPath(std::string_view path)
{
    return endsWithLegacyLinkSuffix(PathComponents::lastPathComponent(path));
}

std::string ProjectFileNames::defaultFilesystemEntryTitle(const std::optional<std::string>& relativePath, CardKind kind)
{
    if (!relativePath || relativePath->empty())
        return kind == CardKind::folder ? "Folder" : std::string(rawValue(kind));
    const std::string component = PathComponents::lastPathComponent(*relativePath);
    // These cards stand for folders, where a dot is part of the name: "v1.2" must not lose its
    // ".2".
    if (kind == CardKind::folder || kind == CardKind::html)
        return component;
    if (kind == CardKind::link && endsWithLegacyLinkSuffix(component))
        return withoutLegacyLinkSuffix(component);
    return PathComponents::lastPathComponentDeletingExtension(component);
}

std::string ProjectFileNames::filesystemDisplayTitle(std::string_view path, bool isDirectory)
{
    const std::string component = PathComponents::lastPathComponent(path);
    if (isDirectory)
        return component;
    // No card kind is known here, so the suffix alone decides, unlike in
    // defaultFilesystemEntryTitle, which also asks for a link card.
    if (endsWithLegacyLinkSuffix(component))
        return withoutLegacyLinkSuffix(component);
    return PathComponents::lastPathComponentDeletingExtension(component);
}

std::optional<CardKind> ProjectFileNames::filesystemBackedKind(const CardPayload& payload, const FilesystemCardBinding* existingBinding)
{
    const CardKind kind = payload.kind();
    // A card whose payload has changed kind since it was bound no longer matches its binding and
    // gets no kind here. The null test must stay ahead of the dereference.
    if (kind == CardKind::chat || kind == CardKind::browser || !existingBinding || existingBinding->kind() != kind)
        return std::nullopt;
    return kind;
}

std::optional<std::string> ProjectFileNames::migratedFilesystemRelativePath(const std::optional<std::string>& path, CardKind kind)
{
    if (kind != CardKind::link || !path)
        return path;
    // Trimmed before the suffix test, since a trailing blank would hide the suffix.
    // "Links/Shop.LINK.JSON" then becomes "Links/Shop.md".
    std::string trimmedPath = trimmed(*path);
    if (!endsWithLegacyLinkSuffix(trimmedPath))
        return trimmedPath;
    return withoutLegacyLinkSuffix(trimmedPath) + ".md";
}

std::optional<std::string> ProjectFileNames::claimExistingFilesystemRelativePath(const std::optional<std::string>& path, CardKind kind,
    PathSet& claimedPaths)
{
    const auto migrated = migratedFilesystemRelativePath(path, kind);
    if (!migrated)
        return std::nullopt;
    // Trimmed again because migration hands back other kinds' paths untrimmed; otherwise "a.csv"
    // and "a.csv " would count as two claims.
    std::string claimed = trimmed(*migrated);
    // The empty test comes first, so an empty path never enters the set. The insertion is both the
    // test and the claim: it fails for a path already there.
    if (claimed.empty() || !claimedPaths.insert(claimed).second)
        return std::nullopt;
    return claimed;
}

bool ProjectFileNames::isLinkPlaceholderTitle(std::string_view title)
{
    return unicode::lowercased(trimmed(title)) == "loading...";
}

bool ProjectFileNames::isLinkPlaceholderBaseName(std::string_view fileName)
{
    const std::string base = unicode::lowercased(trimmed(PathComponents::lastPathComponentDeletingExtension(fileName)));
    if (base == "loading")
        return true;
    constexpr std::string_view prefix = "loading-";
    // A sign counts as part of the number, so "loading--5.md" is a placeholder name as well.
    return base.starts_with(prefix) && isInt64Text(std::string_view(base).substr(prefix.size()));
}

bool ProjectFileNames::shouldRenameExistingFilesystemRelativePath(std::string_view path, const ProjectNode& node, CardKind kind)
{
    // Such titles give no better name: "Loading..." sanitises to "Loading", which is a placeholder
    // again, and a blank title falls back to the kind's name.
    if (kind != CardKind::link || trimmed(node.title).empty() || isLinkPlaceholderTitle(node.title))
        return false;
    return isLinkPlaceholderBaseName(PathComponents::lastPathComponent(path));
}

std::string ProjectFileNames::sanitizedFilesystemBaseName(std::string_view text, std::string_view fallback)
{
    std::string mapped;
    // Goes by scalar, not by byte, so a letter of several bytes is kept whole. "/" and "." become
    // "-", so a title such as "a/b.c" gives "a-b-c" and can add neither a folder nor an extension.
    for (const char32_t scalar : unicode::scalars(trimmed(text))) {
        if (scalar == ' ')
            mapped += '-';
        else if (scalar == '-' || scalar == '_' || unicode::isLetterMarkOrNumber(scalar))
            mapped += unicode::utf8(scalar);
        else
            mapped += '-';
    }
    std::string result = trimmedOf(collapsedHyphens(mapped), "-_");
    // The fallback is returned as given, without being sanitised.
    return result.empty() ? std::string(fallback) : result;
}

std::string ProjectFileNames::defaultFilesystemBaseName(const ProjectNode& node, CardKind kind)
{
    const std::string kindName(rawValue(kind));
    const std::string title = trimmed(node.title);
    std::string name = sanitizedFilesystemBaseName(title.empty() ? kindName : title, kindName);
    // The extension is added after sanitising, which would turn its dot into "-". A title
    // "notes.md" therefore gives "notes-md.md".
    if (kind == CardKind::link || kind == CardKind::richText)
        return name + ".md";
    if (kind == CardKind::table)
        return name + ".csv";
    return name;
}

std::string ProjectFileNames::uniquedFilesystemRelativePath(std::string_view candidate, const std::optional<std::string>& preservedPath,
    PathSet& reservedPaths, const std::function<bool(const std::string&)>& isTaken)
{
    const std::string path = trimmed(candidate);
    // An empty isTaken is skipped, as calling an empty std::function throws.
    const auto taken = [&](const std::string& name) { return reservedPaths.contains(name) || (isTaken && isTaken(name)); };
    // Reserving happens together with choosing, so the next call with the same set already sees
    // this name as taken.
    auto reserve = [&](std::string name) {
        reservedPaths.insert(name);
        return name;
    };
    // The preserved path wins even when it is reserved or taken, so a card can keep its own file's
    // name.
    if ((preservedPath && *preservedPath == path) || !taken(path))
        return reserve(path);
    const auto slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // The stem comes from the last component alone, so the folder is put back through the prefix.
    const std::string stem = PathComponents::lastPathComponentDeletingExtension(path);
    const std::string extension = PathComponents::pathExtension(path);
    const std::string prefix = directory.empty() || directory == "." ? std::string() : directory + "/";
    for (uint64_t n = 1;; ++n) {
        // With "docs/a.csv" and "docs/a-1.csv" taken, this tries "docs/a-1.csv", then returns
        // "docs/a-2.csv". The number goes before the extension, so the file keeps its type.
        std::string name = prefix + stem + "-" + std::to_string(n) + (extension.empty() ? "" : "." + extension);
        if (!taken(name))
            return reserve(std::move(name));
    }
}

} // namespace tolvin::desktop
