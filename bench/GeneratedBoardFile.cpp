/*
 * Builds the text of a board file in memory and writes nothing to disk. For each number
 * generatedBoardText() makes an identifier, a grid place and a payload whose words come from
 * generatedSentence(), then turns the whole board into JSON. The result depends on the card count
 * alone.
 */
#include "GeneratedBoardFile.hpp"
#include "GeneratedBoard.hpp"

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <cstdio>

namespace tolvin::bench {

namespace {

// Remainder 1 gives a link, 2 a table, and 0, 3 and 4 keep the note, so three cards in five are
// notes. There are no folder cards here: card 0 is a note.
AnyCodableValue payload(int n)
{
    WorkspaceCardPayload typed = WorkspaceRichTextPayload { .markdown = "# Note " + std::to_string(n) + "\n\n" + generatedSentence(n, 40) + "\n\n" + generatedSentence(n + 1, 30) };
    if (n % 5 == 1)
        typed = WorkspaceLinkPayload { .url = "https://example.com/" + std::to_string(n), .note = generatedSentence(n, 12), .summary = generatedSentence(n, 20) };
    if (n % 5 == 2) {
        WorkspaceTablePayload table { .columns = { "Step", "Owner", "Status" } };
        for (int row = 0; row < 8; ++row)
            table.rows.push_back({ std::to_string(row), generatedSentence(n + row, 2), row % 2 ? "done" : "open" });
        typed = std::move(table);
    }
    auto json = typed.toJSON();
    json.objectValue()->set("type", std::string(rawValue(typed.type())));
    return json;
}

std::string cardID(int n)
{
    char text[37];
    std::snprintf(text, sizeof text, "5C0FFEE0-0000-4000-8000-%012d", n);
    return text;
}

} // namespace

std::string generatedBoardText(int cardCount)
{
    JsonArray entries;
    for (int n = 0; n < cardCount; ++n) {
        // The kind is found by decoding the card's own JSON, which needs the `type` tag payload()
        // sets. payload() gives equal results for equal numbers, so this kind fits the second copy
        // stored under `payload`.
        entries.push_back(JsonObject {
            { "id", cardID(n) },
            { "kindRawValue", std::string(rawValue(WorkspaceCardPayload::fromJSON(payload(n)).type())) },
            { "title", "Card " + std::to_string(n) },
            { "shadowEnabled", true },
            { "createdAt", "2026-01-05T09:00:00Z" },
            { "layout", JsonObject {
                { "position", JsonObject { { "x", (n % 100) * 300 }, { "y", (n / 100) * 200 } } },
                { "zIndex", n },
                { "actualWidth", 240 },
                { "actualHeight", 160 },
            } },
            { "payload", payload(n) },
        });
    }
    const AnyCodableValue board = JsonObject {
        { "version", 1 },
        { "projectId", "bench" },
        { "createdAt", "2026-01-05T09:00:00Z" },
        { "updatedAt", "2026-01-05T09:00:00Z" },
        { "uiState", JsonObject { { "backgroundStyle", "Dots" } } },
        { "entries", std::move(entries) },
    };
    return *board.jsonString();
}

} // namespace tolvin::bench
