// The wording of a tool's refusal of its input, as `agent call` reports it.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct ToolErrorText {
    ToolErrorText() = delete;

    // "Invalid arguments for tool '<name>': <detail>. Run `tolvin agent tool-details <name>
    // --json` for exact schema and examples." A detail that ends a sentence itself gets no
    // second full stop; a long one is cut short. The tool's input and input schema, when
    // given, let a value outside an enumeration be named with the values it accepts.
    static std::string formatToolInvocationError(const std::exception& error, std::string_view toolName,
        const AnyCodableValue& input = {}, const std::optional<AnyCodableValue>& inputSchema = std::nullopt);
    // The detail for a decoding error: where, what type was expected, and the decoder's
    // description of the problem; for a string that no case of an enumeration has, the
    // value, where it was and the values the input schema accepts there.
    static std::string describeDecodingError(const DecodingError& error, const AnyCodableValue& input = {},
        const std::optional<AnyCodableValue>& inputSchema = std::nullopt);
    // "cards.[0].title": keys joined by ".", array positions ("Index N") as "[N]".
    static std::string codingPathString(const std::vector<std::string>& codingPath);
};

} // namespace tolvin
