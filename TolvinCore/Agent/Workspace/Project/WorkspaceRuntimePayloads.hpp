// The snapshot loader's builders of card payloads from content files: each returns the
// runtime form {"type": kind, kind: {…}} that inline payloads have, so every check and
// tool sees one shape whatever the storage. Pure: they read no file and never fail.
#pragma once

#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tolvin {

struct WorkspaceRuntimePayloads {
    WorkspaceRuntimePayloads() = delete;

    // The rich-text, table and HTML builders merge into the stored payload: a stored
    // payload that is no object starts empty, "type" is replaced, the kind's sub-object is
    // kept when it is an object (else started empty), the kind's keys are set in it, and
    // every other key stays. The stored payload is taken over, not copied.

    // Sets "markdown" and "sourceURL" (the file URL text of `sourceURL`).
    static AnyCodableValue runtimeRichTextPayload(AnyCodableValue base, std::string markdown, const std::filesystem::path& sourceURL);
    // Sets "columns" and "rows".
    static AnyCodableValue runtimeTablePayload(AnyCodableValue base, const std::vector<std::string>& columns,
        const std::vector<std::vector<std::string>>& rows);
    // Sets "html", "css" and "js"; a missing style or script file is the empty text.
    static AnyCodableValue runtimeHTMLPayload(AnyCodableValue base, std::string html, std::string css, std::string js);
    // A new payload from the document alone, with fourteen keys under "link":
    // "sanitizedHTML" is always null, and so are an absent summary and aspect ratio.
    static AnyCodableValue runtimeLinkPayload(const FilesystemMarkdownLinkCardDocument& document);
};

} // namespace tolvin
