// The fixed instruction text that opens every seed prompt of an outside agent (Claude
// and Codex alike): how to work on the board through `tolvin`, under which output
// contract, with which stop rules, retrieval ladder and card, layout and media contracts.
#pragma once

#include <string>
#include <string_view>

namespace tolvin {

struct CoreAgentInstructionText {
    CoreAgentInstructionText() = delete;

    // The text for a project folder (given as a path, not standardised). The prose names
    // the path as it is; it appears in shell commands only on lines of their own
    // ("  - tolvin …", never inside a markdown code span, which a back-quote in a folder
    // name would cut short), single-quoted, so a folder name with quotes, "$(…)" or
    // back-quotes cannot become part of a command. Ends with two line feeds.
    static std::string text(std::string_view projectPath);

    // `text` as one word of a POSIX shell command line: between single quotes, each
    // single quote written as '\''.
    static std::string shellQuoted(std::string_view text);
};

} // namespace tolvin
