/*
 * Small helpers for the workspace tools: they settle which project a call means, read loosely
 * typed JSON values, turn errors into text and build the geometry JSON for a card. They keep no
 * state; requireProjectURL builds on resolveProjectURL, and layoutItem on frameJSON. A value that
 * does not fit comes back as absent, and only requireProjectURL turns absence into an error.
 */
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>
#include <limits>

namespace tolvin {

namespace fs = std::filesystem;

std::optional<fs::path> CLIWorkspaceToolSupport::resolveProjectURL(const std::optional<std::string>& path, const std::optional<fs::path>& defaultProjectURL)
{
    // Trimming only tests for blankness: a path that is used keeps its spaces, while "  " falls
    // back to the bound project.
    if (path && !unicode::trimmingWhitespace(*path).empty())
        return fs::absolute(fs::path(*path));
    return defaultProjectURL;
}

fs::path CLIWorkspaceToolSupport::requireProjectURL(std::string_view toolName, const std::optional<std::string>& path, const std::optional<fs::path>& defaultProjectURL)
{
    if (auto projectURL = resolveProjectURL(path, defaultProjectURL))
        return *projectURL;
    throw AgentError::invalidPlan(std::string(toolName) + " requires project_path when session is not bound.");
}

std::optional<std::string> CLIWorkspaceToolSupport::scalarText(const AnyCodableValue& value)
{
    if (auto text = value.stringValue())
        return *text;
    if (auto integer = value.intValue())
        return std::to_string(*integer);
    if (auto number = value.doubleValue())
        return NumberText::swiftDescription(*number);
    return std::nullopt;
}

std::optional<int64_t> CLIWorkspaceToolSupport::integerValue(const AnyCodableValue& value)
{
    if (auto integer = value.intValue())
        return *integer;
    if (auto number = value.doubleValue()) {
        const double truncated = std::trunc(*number);
        // 2^63 itself does not fit; every double below it in magnitude does.
        constexpr double limit = 9223372036854775808.0;
        // Checked before the cast, which is undefined for a value out of range. Truncation comes
        // first, so -2.9 gives -2; -2^63 is accepted because it fits exactly, while 2^63 is one
        // too many.
        if (!std::isfinite(truncated) || truncated >= limit || truncated < -limit)
            return std::nullopt;
        return static_cast<int64_t>(truncated);
    }
    if (auto text = value.stringValue())
        return NumberText::parseInteger(*text);
    return std::nullopt;
}

std::string CLIWorkspaceToolSupport::errorDescription(const std::exception& error)
{
    if (auto decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    return error.what();
}

bool CLIWorkspaceToolSupport::isGroupCard(const AnyCodableValue& payload)
{
    // Only the key counts: with "folder": "x" this is true while folderObject gives null, so
    // callers must check that pointer.
    return payload["folder"] != nullptr;
}

const JsonObject* CLIWorkspaceToolSupport::folderObject(const AnyCodableValue& payload)
{
    // The result points into `payload` and must not be used after it is gone.
    const AnyCodableValue* folder = payload["folder"];
    return folder ? folder->objectValue() : nullptr;
}

AnyCodableValue CLIWorkspaceToolSupport::frameJSON(const WorkspaceProjectSnapshot::Frame& frame)
{
    return JsonObject { { "x", frame.x }, { "y", frame.y }, { "width", frame.width }, { "height", frame.height } };
}

AnyCodableValue CLIWorkspaceToolSupport::layoutItem(const WorkspaceProjectSnapshot::CardRecord& card, bool includeConstraints)
{
    const WorkspaceProjectSnapshot::Point center = card.frame.center();
    JsonObject item;
    item.set("card_id", card.id.uppercaseString());
    // A card without a parent has no parent_id key at all, rather than a null one.
    if (card.parentID)
        item.set("parent_id", card.parentID->uppercaseString());
    item.set("frame", frameJSON(card.frame));
    item.set("center", JsonObject { { "x", center.x }, { "y", center.y } });
    item.set("z_index", card.zIndex);
    if (includeConstraints && card.snapConstraints)
        item.set("snap_constraints", card.snapConstraints->toJSON());
    return item;
}

} // namespace tolvin
