// Small helpers for the command-line workspace tool tests: boards written into temporary
// project folders, calls with JSON text, and the fixture board.
#pragma once

#include "Agent/AgentError.hpp"
#include "Agent/AgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Failure messages show JSON values as text.
inline void PrintTo(const AnyCodableValue& value, std::ostream* out)
{
    *out << value.serialized(JsonWriteOptions { .prettyPrinted = false, .sortedKeys = true, .escapeSlashes = false });
}

} // namespace tolvin

namespace tolvin::testing {

// "00000000-0000-4000-8000-0000000000NN": the ids of the fixture board.
inline std::string cardID(int number)
{
    // The last group of a UUID has 12 digits, so 7 becomes 000000000007. An int has at most 10
    // digits, so the subtraction cannot wrap. A negative number would put a dash into the id.
    std::string digits = std::to_string(number);
    return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

inline std::filesystem::path fixtureBoard()
{
    return std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Agent/CLIWorkspaceTools/board";
}

// Tests fill this with designated initializers, which C++ requires in the order of the fields.
// Moving a field can therefore stop callers from compiling.
struct EntrySpec {
    int id = 0;
    std::string kind = "richText";
    // Fits the default kind, so a spec of another kind brings its own payload.
    AnyCodableValue payload = JsonObject { { "richText", JsonObject { { "markdown", "text" } } } };
    std::optional<int> parent {};
    std::optional<std::string> relativePath {};
    std::string title = "Card";
};

// Every entry sits at 0, 0 and measures 100 by 50, the frame that the slide test expects back from
// its tool.
inline AnyCodableValue boardEntry(const EntrySpec& spec)
{
    JsonObject entry {
        { "id", cardID(spec.id) },
        { "kindRawValue", spec.kind },
        { "title", spec.title },
        { "shadowEnabled", true },
        { "createdAt", "2024-05-01T09:30:00Z" },
        { "layout", JsonObject { { "position", JsonObject { { "x", 0 }, { "y", 0 } } }, { "zIndex", 0 }, { "actualWidth", 100 }, { "actualHeight", 50 } } },
        { "payload", spec.payload },
    };
    // Without a parent or a path the key is absent, not null, so the entry reads as one at the top
    // level with its content inline.
    if (spec.parent)
        entry.set("parentID", cardID(*spec.parent));
    if (spec.relativePath)
        entry.set("relativePath", *spec.relativePath);
    return entry;
}

// A temporary project folder.
class TestProject : public TestFolder {
public:
    TestProject() : TestFolder("tolvin-cli-tools") { }

    // Entries are written in the order given and ids are not checked, so a test can store the same
    // id twice. A second call replaces the board.
    void writeBoard(const std::vector<EntrySpec>& entries) const
    {
        JsonArray array;
        for (const auto& entry : entries)
            array.push_back(boardEntry(entry));
        const AnyCodableValue board = JsonObject {
            { "version", 3 },
            { "projectId", "test" },
            { "createdAt", "2024-05-01T09:30:00Z" },
            { "updatedAt", "2024-05-01T09:30:00Z" },
            { "uiState", JsonObject {} },
            { "entries", std::move(array) },
        };
        write(".tolvin/workspace.json", board.serialized(JsonWriteOptions::pretty()));
    }

    // The names of the request files waiting in the control inbox.
    std::vector<std::string> inboxFiles() const
    {
        std::vector<std::string> names;
        // With an error code the iterator does not throw for a missing inbox but equals the end,
        // and the list stays empty. The order of the names is whatever the file system gives.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(RuntimeControlPaths::inbox(path()), error))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

inline AnyCodableValue call(AgentTool& tool, std::string_view input)
{
    return tool.run(AnyCodableValue::parse(input), AgentToolContext::forIsolatedCall(), {});
}

inline AnyCodableValue callWithValue(AgentTool& tool, const AnyCodableValue& input)
{
    return tool.run(input, AgentToolContext::forIsolatedCall(), {});
}

// The message of the AgentError::invalidPlan that the call throws ("" when it throws none).
inline std::string invalidPlanMessage(AgentTool& tool, std::string_view input)
{
    // Errors of other types, such as a DecodingError, are not caught and fail the calling test. An
    // AgentError of another kind is recorded as a failure, but its message is still returned.
    try {
        call(tool, input);
    } catch (const AgentError& error) {
        EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
        return error.message();
    }
    return "";
}

} // namespace tolvin::testing
