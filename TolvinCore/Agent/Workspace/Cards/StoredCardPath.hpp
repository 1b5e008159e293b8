// Where a card's side files live inside the project folder, and the rules that classify,
// check and resolve every path a card record names.
#pragma once

#include "Platform/Uuid.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Project-relative side-file paths of a card, named by its upper-case id:
// "resources/cards/<ID>" with "/content.md", "/table.csv" and "/html/…".
struct StoredCardPath {
    StoredCardPath() = delete;

    static std::string root(const Uuid& cardID);
    static std::string richTextMarkdown(const Uuid& cardID);
    static std::string tableCSV(const Uuid& cardID);
    static std::string htmlRoot(const Uuid& cardID);
    static std::string htmlDocument(const Uuid& cardID);
    static std::string htmlCSS(const Uuid& cardID);
    static std::string htmlJS(const Uuid& cardID);
};

// The rules below fail with StoredCardStorageError::invalidPath, quoting the path exactly
// as passed. None of them writes or creates anything.

// The lexically standardised absolute path of an external local file: a "file:" URL, an
// absolute path or one starting with "~" (after trimming). Absent for anything else,
// "resources/" paths and web URLs included. Never fails.
std::optional<std::filesystem::path> externalLocalFileURL(std::string_view from);

// "resources/…" after trimming, percent-decoding, turning "\" into "/" and dropping one
// leading "/"; absent when a segment is empty, "." or "..", or holds ":". Never fails.
std::optional<std::string> normalizedProjectResourcePath(std::string_view from);

// The file of a project resource path; it must stay inside the project's "resources"
// folder, symbolic links resolved.
std::filesystem::path resolveProjectResourceFileURL(const std::filesystem::path& projectURL, std::string_view relativePath,
    const Uuid& cardID);

// Accepts a project-relative path, without "." or ".." segments, under the card's
// resource folder (compared without regard to case).
void validateRelativeSidecarPath(std::string_view path, const Uuid& cardID);

// The file of a card side-file path; it must stay inside the project folder and the
// card's own resource folder (case kept), symbolic links resolved.
std::filesystem::path resolveFileURL(const std::filesystem::path& projectURL, std::string_view relativePath, const Uuid& cardID);

} // namespace tolvin
