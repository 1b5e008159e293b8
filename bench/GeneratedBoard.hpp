// A generated project folder of any size for the benchmarks: a pretty-printed board file
// whose entries carry their payloads (notes, links, tables, folders), and content files
// for about three cards in four (and a second one for HTML cards) (markdown notes and link cards, plain text, CSV tables,
// legacy link files and HTML card folders), as a board saved by the application holds.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/FileSystem.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace tolvin::bench {

// The number is zero-padded to twelve digits, so card 7 ends in `000000000007` and no two cards
// share an identifier. The buffer holds exactly the 36 characters and the terminator.
inline std::string generatedCardID(int n)
{
    char text[37];
    std::snprintf(text, sizeof text, "5C0FFEE0-0000-4000-8000-%012d", n);
    return text;
}

// A step of 3 has no common divisor with the ten words, so ten in a row use each word once before
// repeating. Sentence 1 starts at index 7 and reads "metrics launch customer"; numbers ten apart
// read the same. The words hold no comma, quote or line break, which lets writeContent() put them
// unescaped into CSV, JSON and front matter. `n` must not be negative, or the index would be too.
inline std::string generatedSentence(int n, int words)
{
    static const char* vocabulary[] = { "launch", "pricing", "roadmap", "customer", "release", "design", "budget", "metrics", "growth", "sprint" };
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += ' ';
        text += vocabulary[(n * 7 + i * 3) % 10];
    }
    return text;
}

// The constructor does all the work: entry() builds each card's JSON and writes its content file
// on the way, and the board file comes last. Nothing is random and the dates are fixed, so a given
// count describes the same cards on each run.
class GeneratedBoard {
public:
    // Also the distance between folder cards: 0, 50, 100 and so on are folders, and the 49 numbers
    // after each are its children.
    static constexpr int cardsPerFolder = 50;

    // In a temporary folder removed with the board, or in `folder` (kept).
    explicit GeneratedBoard(int cardCount, std::optional<std::filesystem::path> folder = std::nullopt)
        : m_cardCount(cardCount)
    {
        // `m_temporary` stays empty for a caller's folder, so the board never removes it. It is
        // not emptied first either: files left there by a larger board remain.
        if (folder)
            m_path = *folder;
        else
            m_path = m_temporary.emplace("tolvin-bench-board").path();
        const auto& root = m_path;
        // Made before the loop, because entry() already writes content files below them.
        for (const char* sub : { ".tolvin", "notes", "tables", "links", "cards" })
            FileSystem::createDirectories(root / sub);
        JsonArray entries;
        // reserve() takes an unsigned size, so `cardCount` must not be negative; zero gives an
        // empty list of entries.
        entries.reserve(size_t(cardCount));
        for (int n = 0; n < cardCount; ++n)
            entries.push_back(entry(n));
        const AnyCodableValue board = JsonObject {
            { "version", 1 },
            { "projectId", "bench" },
            { "createdAt", "2026-01-05T09:00:00Z" },
            { "updatedAt", "2026-01-05T09:00:00Z" },
            { "uiState", JsonObject { { "backgroundStyle", "Dots" } } },
            { "entries", std::move(entries) },
        };
        m_boardText = *board.jsonString();
        FileSystem::writeFileAtomically(boardFile(), m_boardText);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path boardFile() const { return m_path / ".tolvin" / "workspace.json"; }
    const std::string& boardText() const { return m_boardText; }
    int cardCount() const { return m_cardCount; }
    int contentFileCount() const { return m_contentFiles; }

private:
    static bool isFolder(int n) { return n % cardsPerFolder == 0; }

    // Mixed kinds, every payload inside the board file.
    static AnyCodableValue payload(int n)
    {
        // Stays a note when `n % 5` is 0, 3 or 4 and the card is no folder. Folder numbers are
        // multiples of 5, so folders take places from notes only, never from links or tables.
        WorkspaceCardPayload typed = WorkspaceRichTextPayload { .markdown = "# Note " + std::to_string(n) + "\n\n" + generatedSentence(n, 16) + "\n\n" + generatedSentence(n + 1, 12) };
        if (isFolder(n))
            typed = WorkspaceFolderPayload { .layout = "grid" };
        else if (n % 5 == 1)
            typed = WorkspaceLinkPayload { .url = "https://example.com/" + std::to_string(n), .note = generatedSentence(n, 12), .summary = generatedSentence(n, 10) };
        else if (n % 5 == 2) {
            WorkspaceTablePayload table { .columns = { "Step", "Owner", "Status" } };
            for (int row = 0; row < 4; ++row)
                table.rows.push_back({ std::to_string(row), generatedSentence(n + row, 2), row % 2 ? "done" : "open" });
            typed = std::move(table);
        }
        auto json = typed.toJSON();
        // entry() reads this tag back as the card's `kindRawValue`, so it must be there before the
        // payload is returned.
        json.objectValue()->set("type", std::string(rawValue(typed.type())));
        return json;
    }

    void write(const std::string& relativePath, const std::string& bytes)
    {
        FileSystem::writeFileAtomically(m_path / relativePath, bytes);
        // Counts files, not cards: an HTML card passes here twice.
        ++m_contentFiles;
    }

    // The content file of card `n`, if it has one; returns its relative path.
    std::string writeContent(int n)
    {
        const std::string name = std::to_string(n);
        // Folder cards get no file whatever their remainder: card 100 would otherwise get a note,
        // as 100 % 11 is 1.
        if (isFolder(n))
            return {};
        // Remainders 0, 9 and 10 leave the card with its payload alone. Eleven shares no divisor
        // with the five of payload(), so file and payload kinds need not match: card 12 has a
        // table payload (12 % 5 = 2) and a Markdown note (12 % 11 = 1).
        switch (n % 11) {
        case 1:
        case 6: {
            const std::string path = "notes/" + name + ".md";
            write(path, "# Note " + name + "\n\n" + generatedSentence(n, 60) + "\n\n- " + generatedSentence(n + 2, 8) + "\n- " + generatedSentence(n + 3, 8) + "\n");
            return path;
        }
        case 2: {
            const std::string path = "links/" + name + ".md";
            write(path, "---\ntolvin-kind: link\nurl: https://example.com/" + name + "\nnote: " + generatedSentence(n, 10) + "\nsummary: " + generatedSentence(n + 1, 16)
                    + "\n---\n" + generatedSentence(n + 4, 30) + "\n");
            return path;
        }
        case 3: {
            const std::string path = "tables/" + name + ".csv";
            std::string csv = "Step,Owner,Status\r\n";
            for (int row = 0; row < 12; ++row)
                csv += std::to_string(row) + "," + generatedSentence(n + row, 2) + "," + (row % 2 ? "done" : "open") + "\r\n";
            write(path, csv);
            return path;
        }
        case 4: {
            const std::string path = "notes/" + name + ".txt";
            write(path, generatedSentence(n, 50) + "\n");
            return path;
        }
        case 5: {
            const std::string path = "links/" + name + ".link.json";
            write(path, R"({"url":"https://example.org/)" + name + R"(","note":")" + generatedSentence(n, 6) + R"("})");
            return path;
        }
        case 7: {
            // An HTML card's path is its folder, not a file in it.
            const std::string path = "cards/" + name;
            FileSystem::createDirectories(m_path / path);
            write(path + "/index.html", "<main><h1>Card " + name + "</h1><p>" + generatedSentence(n, 25) + "</p></main>\n");
            write(path + "/styles.css", "main { color: teal; }\n");
            return path;
        }
        case 8: {
            const std::string path = "notes/" + name + ".markdown";
            write(path, "Plain note " + name + ": " + generatedSentence(n + 5, 40) + "\n");
            return path;
        }
        default:
            return {};
        }
    }

    AnyCodableValue entry(int n)
    {
        auto body = payload(n);
        const std::string relativePath = writeContent(n);
        // Copied into its own string, since `body` is moved into the object below.
        std::string kind(*body["type"]->stringValue());
        // Cards lie in rows of 100 by number, whatever their folder: card 250 is at x 15000, y
        // 400. Steps of 300 by 200 leave gaps around cards of 240 by 160.
        JsonObject object {
            { "id", generatedCardID(n) },
            { "kindRawValue", kind },
            { "title", "Card " + std::to_string(n) },
            { "shadowEnabled", true },
            { "createdAt", "2026-01-05T09:00:00Z" },
            { "layout", JsonObject {
                { "position", JsonObject { { "x", (n % 100) * 300 }, { "y", (n / 100) * 200 } } },
                { "zIndex", n },
                { "actualWidth", 240 },
                { "actualHeight", 160 },
            } },
            { "payload", std::move(body) },
        };
        // A card without a file has no `relativePath` key at all, rather than an empty one.
        if (!relativePath.empty())
            object.set("relativePath", relativePath);
        // Rounds down to the folder card: 73 - 73 % 50 = 50. The parent has the lower number, so
        // it precedes its children in the list.
        if (!isFolder(n))
            object.set("parentID", generatedCardID(n - n % cardsPerFolder));
        return object;
    }

    std::optional<TemporaryDirectory> m_temporary;
    std::filesystem::path m_path;
    int m_cardCount;
    int m_contentFiles = 0;
    std::string m_boardText;
};

} // namespace tolvin::bench
