// Rules shared by the command-line workspace tools: finding the project a call works on,
// the lenient reading of values stored in folder objects, and the geometry item that the
// layout tools report for a card.
#pragma once

#include "Agent/Workspace/Project/WorkspaceProjectSnapshot.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct CLIWorkspaceToolSupport {
    CLIWorkspaceToolSupport() = delete;

    // A "project_path" that is not blank after trimming names the project, spelled as
    // given (no tilde expansion or tidying; a relative path starts at the working folder);
    // otherwise the project the tool is bound to; absent when there is neither.
    static std::optional<std::filesystem::path> resolveProjectURL(
        const std::optional<std::string>& path, const std::optional<std::filesystem::path>& defaultProjectURL);
    // As resolveProjectURL, throwing AgentError::invalidPlan
    // "<tool> requires project_path when session is not bound." when there is none.
    static std::filesystem::path requireProjectURL(
        std::string_view toolName, const std::optional<std::string>& path, const std::optional<std::filesystem::path>& defaultProjectURL);

    // A string unchanged, an integer as decimal text, a double as its shortest text with a
    // fraction kept on whole values ("2.0"); absent for any other kind.
    static std::optional<std::string> scalarText(const AnyCodableValue& value);
    // An integer unchanged, a double truncated toward zero (absent outside 64 bits), a
    // string of decimal digits with an optional sign and nothing else; absent otherwise.
    static std::optional<int64_t> integerValue(const AnyCodableValue& value);

    // The text an error shows a user: a decoding error's short platform wording, any other
    // error's own description.
    static std::string errorDescription(const std::exception& error);

    // A group or folder card is one whose stored payload object holds the key "folder";
    // the object under it (when it is one) is the folder object.
    static bool isGroupCard(const AnyCodableValue& payload);
    static const JsonObject* folderObject(const AnyCodableValue& payload);

    static AnyCodableValue frameJSON(const WorkspaceProjectSnapshot::Frame& frame);
    // {"card_id", "parent_id"?, "frame", "center", "z_index", "snap_constraints"?}; the snap
    // constraints only when asked for and stored.
    static AnyCodableValue layoutItem(const WorkspaceProjectSnapshot::CardRecord& card, bool includeConstraints);
};

} // namespace tolvin
