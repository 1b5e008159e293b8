// The quality warnings: ragged tables, malformed link and image addresses, and folder
// directories that no folder card owns. None of them changes a compile's status.
#include "Agent/Workspace/Project/WorkspaceProjectChecks.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <set>
#include <unordered_set>

namespace tolvin {

namespace {

constexpr auto warning = WorkspaceCompileSeverity::warning;

// A string as it is, a number as its decimal text; nothing for other values. (Number
// texts always parse as relative references, so numbers never warn.)
std::optional<std::string> stringValue(const AnyCodableValue& value)
{
    if (const std::string* text = value.stringValue())
        return *text;
    // An integer is written by std::to_string and does not reach the floating-point text below.
    if (auto integer = value.intValue())
        return std::to_string(*integer);
    if (auto number = value.doubleValue())
        return NumberText::swiftDescription(*number);
    return std::nullopt;
}

// The address under `kind`."url" when it is not blank and does not parse as an RFC 3986
// reference (handed over untrimmed).
std::optional<std::string> malformedAddress(const AnyCodableValue& payload, std::string_view kind)
{
    const AnyCodableValue* member = payload[kind];
    if (!member || !member->isObject())
        return std::nullopt;
    const AnyCodableValue* url = (*member)["url"];
    auto text = url ? stringValue(*url) : std::nullopt;
    // Trimming serves the blank test alone: a field of spaces gives no warning, while Url::parse
    // sees the text with any surrounding spaces.
    if (!text || unicode::trimmingWhitespace(*text).empty() || Url::parse(*text))
        return std::nullopt;
    return text;
}

// Splits at slashes and drops empty pieces, so leading, trailing and doubled slashes leave no
// trace: "/a//b/" gives "a" and "b", and "/" gives nothing.
std::vector<std::string> pathPieces(std::string_view path)
{
    std::vector<std::string> pieces;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        if (slash != 0)
            pieces.emplace_back(path.substr(0, slash));
        // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and
        // repeat the last piece for ever.
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return pieces;
}

} // namespace

std::vector<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::validateWarnings(const WorkspaceProjectSnapshot& snapshot)
{
    std::vector<WorkspaceCompileDiagnostic> diagnostics;
    for (const auto& card : snapshot.cards) {
        if (auto table = tableShapeWarning(card))
            diagnostics.push_back(std::move(*table));
        if (auto url = malformedURLWarning(card))
            diagnostics.push_back(std::move(*url));
    }

    // The ordered set gives at most one warning per distinct path, in an order that does not
    // depend on the snapshot's folder list.
    std::set<std::string> folderPaths;
    for (const auto& folder : snapshot.folders)
        folderPaths.insert(folder.path);
    std::unordered_set<std::string> folderCardIDs;
    for (const auto& card : snapshot.cards) {
        // Ids and directory names are both lower-cased, so letter case cannot keep a directory
        // from its card.
        if (cardType(card.payload) == "folder")
            folderCardIDs.insert(card.id.lowercaseString());
    }
    for (const auto& path : folderPaths) {
        if (path == ".")
            continue;
        const auto pieces = pathPieces(path);
        // Only the last piece is compared: "a/b/ID" is matched by a folder card with that id,
        // whatever the directories above it are called. A path without pieces, such as an empty
        // one, matches nothing and is reported.
        if (!pieces.empty() && folderCardIDs.contains(unicode::lowercased(pieces.back())))
            continue;
        diagnostics.push_back({
            .severity = warning,
            .code = "folder.orphan_directory",
            .message = "Folder directory exists but no matching folder card id was found.",
            .path = path,
            .cardID = std::nullopt,
            .hint = "Directory name should match a folder card UUID.",
            .owner = WorkspaceCompileDiagnosticOwner::user,
            .actionability = WorkspaceCompileDiagnosticActionability::fixable,
        });
    }
    return diagnostics;
}

std::optional<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::tableShapeWarning(const CardRecord& card)
{
    const AnyCodableValue* table = card.payload["table"];
    const AnyCodableValue* rows = table ? (*table)["rows"] : nullptr;
    if (!rows || !rows->isArray())
        return std::nullopt;
    // The first row that is an array sets the width. Rows of 2, 2 and 1 cells warn at the third,
    // which ends the search, so a card gets at most one table warning. A row that is no array
    // neither sets nor breaks the width.
    std::optional<size_t> expectedCount;
    for (const auto& row : *rows->arrayValue()) {
        const JsonArray* cells = row.arrayValue();
        if (!cells)
            continue;
        if (!expectedCount) {
            expectedCount = cells->size();
            continue;
        }
        if (cells->size() != *expectedCount)
            return makeDiagnostic(card, warning, "quality.table_row_shape", "Table rows have non-uniform column counts.");
    }
    return std::nullopt;
}

std::optional<WorkspaceCompileDiagnostic> WorkspaceProjectChecks::malformedURLWarning(const CardRecord& card)
{
    if (!card.payload.isObject())
        return std::nullopt;
    // The link is tried first and returns at once, so a card with both addresses malformed reports
    // the link alone.
    if (auto link = malformedAddress(card.payload, "link"))
        return makeDiagnostic(card, warning, "quality.url_malformed", "Item card URL appears malformed.", std::move(link));
    if (auto image = malformedAddress(card.payload, "image"))
        return makeDiagnostic(card, warning, "quality.url_malformed", "Image card URL appears malformed.", std::move(image));
    return std::nullopt;
}

} // namespace tolvin
