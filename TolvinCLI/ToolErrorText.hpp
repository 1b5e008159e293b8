// The wording of a tool's refusal of its input, as `agent call` reports it.
#pragma once

#include "Platform/CodingError.hpp"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct ToolErrorText {
    ToolErrorText() = delete;

    // "Invalid arguments for tool '<name>': <detail>. Run `tolvin agent tool-details <name>
    // --json` for exact schema and examples."
    static std::string formatToolInvocationError(const std::exception& error, std::string_view toolName);
    // The detail for a decoding error: where, what type was expected, and the decoder's
    // description of the problem.
    static std::string describeDecodingError(const DecodingError& error);
    // "cards.[0].title": keys joined by ".", array positions ("Index N") as "[N]".
    static std::string codingPathString(const std::vector<std::string>& codingPath);
};

} // namespace tolvin
