// Link cards stored as markdown files: a block of front-matter lines between two "---"
// lines (link, note, summary, property rows, images, flags), then the card's markdown
// body. A file that reads without error is a link card; any other markdown is a note.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/Error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct FilesystemMarkdownLinkCardDocument {
    // "remote" or "local".
    std::string source = "remote";
    std::string url {};
    std::string note {};
    std::optional<std::string> summary {};
    std::string richText {};
    std::vector<WorkspaceRowItem> rowItems {};
    std::vector<WorkspaceRowItem> availableFields {};
    std::vector<WorkspaceRowItem> hiddenRowItems {};
    std::vector<std::string> images {};
    int64_t currentImageIndex = 0;
    std::vector<std::string> availableImages {};
    std::optional<double> heroImageAspectRatio {};
    bool isTemplate = false;

    bool operator==(const FilesystemMarkdownLinkCardDocument&) const = default;
};

struct FilesystemMarkdownLinkCardCodec {
    FilesystemMarkdownLinkCardCodec() = delete;

    static constexpr std::string_view kindKey = "tolvin-kind";
    static constexpr std::string_view kindValue = "link";

    class CodecError : public Error {
    public:
        enum class Kind { invalidFrontMatterLine, unsupportedKind, invalidStringArray, invalidRowItems, missingFrontMatter };

        static CodecError invalidFrontMatterLine(std::string line);
        static CodecError unsupportedKind(std::optional<std::string> kind);
        static CodecError invalidStringArray(std::string key);
        static CodecError invalidRowItems(std::string key);
        static CodecError missingFrontMatter();

        Kind kind() const { return m_kind; }
        // The offending line, the kind read, or the key; absent for missingFrontMatter and
        // for a missing kind.
        const std::optional<std::string>& payload() const { return m_payload; }

        bool operator==(const CodecError& other) const { return m_kind == other.m_kind && m_payload == other.m_payload; }

    private:
        CodecError(Kind kind, std::optional<std::string> payload, std::string description);

        Kind m_kind;
        std::optional<std::string> m_payload;
    };

    // The file text: the front-matter lines joined by line feeds, one line feed, then the
    // body. Values the reader would take for something else ("null", text in quotes,
    // line breaks where only one line fits) are written as JSON strings or arrays, which
    // the reader accepts. Never fails.
    static std::string encode(const FilesystemMarkdownLinkCardDocument& document);
    // `document` written over `previous`, the text of its file as someone wrote it: a key
    // whose value did not change keeps its lines as they stand (one left out stays out,
    // keys the codec does not know stay), a changed one is written as encode() writes it,
    // in its place or, new, before the closing line; the body stays when unchanged, and
    // CR LF line ends stay. encode(document) when `previous` is no link card document.
    static std::string encode(const FilesystemMarkdownLinkCardDocument& document, std::string_view previous);
    // Throws CodecError at the first problem; carriage-return line feeds read as line feeds.
    static FilesystemMarkdownLinkCardDocument decode(std::string_view text);
    static std::optional<FilesystemMarkdownLinkCardDocument> decodeIfPresent(std::string_view text);
};

} // namespace tolvin
