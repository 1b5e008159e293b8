// Builds project folders for the snapshot loader and compiler tests: board entries as
// JSON text and a temporary project with its files.
#pragma once

#include "Platform/FileSystem.hpp"
#include "support/TestFolder.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

// One board entry; the texts are spliced into the board file as they stand.
struct BoardEntry {
    std::string id;
    std::optional<std::string> relativePath {};
    std::string kind = "richText";
    std::optional<std::string> parentID {};
    std::string payload = "null";
    std::string layout = R"({"position":{"x":0,"y":0},"zIndex":0,"actualWidth":100,"actualHeight":50})";
};

// "00000000-0000-4000-8000-00000000000N" for small N: easy to read in expectations.
inline std::string testID(int number)
{
    std::string digits = std::to_string(number);
    return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

inline std::string jsonQuoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\n' || c == '\t' || c == '\0') {
            quoted += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\u0000";
            continue;
        }
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

inline std::string boardJSON(const std::vector<BoardEntry>& entries, std::string_view uiState = "{}")
{
    std::string json = R"({"version":3,"projectId":"test-project","createdAt":"2024-05-01T09:30:00Z","updatedAt":"2024-05-02T10:00:00Z","uiState":)";
    json += uiState;
    json += R"(,"entries":[)";
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (i > 0)
            json += ',';
        json += R"({"id":")" + entry.id + "\"";
        if (entry.relativePath)
            json += R"(,"relativePath":)" + jsonQuoted(*entry.relativePath);
        json += R"(,"kindRawValue":)" + jsonQuoted(entry.kind) + R"(,"title":"Card","shadowEnabled":true)";
        if (entry.parentID)
            json += R"(,"parentID":")" + *entry.parentID + "\"";
        json += R"(,"createdAt":"2024-05-01T09:30:00Z","layout":)" + entry.layout + R"(,"payload":)" + entry.payload + "}";
    }
    return json + "]}";
}

// A temporary project folder holding boards made of BoardEntry records.
class ProjectFolder : public TestFolder {
public:
    ProjectFolder() : TestFolder("tolvin-project") { }

    void writeBoard(const std::vector<BoardEntry>& entries, std::string_view uiState = "{}") const
    {
        write(".tolvin/workspace.json", boardJSON(entries, uiState));
    }
};

} // namespace tolvin::testing
