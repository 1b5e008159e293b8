#include "TolvinCLI/ToolErrorText.hpp"

#include "TolvinCLI/TolvinCLIError.hpp"

#include <algorithm>
#include <optional>

namespace tolvin {

namespace {

// An "Index N" step of a coding path, as the decoder writes array positions.
std::optional<std::string_view> indexOfStep(std::string_view step)
{
    constexpr std::string_view prefix = "Index ";
    if (!step.starts_with(prefix) || step.size() == prefix.size())
        return std::nullopt;
    const auto digits = step.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return digits;
}

} // namespace

std::string ToolErrorText::formatToolInvocationError(const std::exception& error, std::string_view toolName)
{
    const auto* decoding = dynamic_cast<const DecodingError*>(&error);
    const std::string detail = decoding ? describeDecodingError(*decoding) : localizedDescription(error);
    const std::string name(toolName);
    return "Invalid arguments for tool '" + name + "': " + detail + ". Run `tolvin agent tool-details " + name
        + " --json` for exact schema and examples.";
}

std::string ToolErrorText::describeDecodingError(const DecodingError& error)
{
    const std::string path = codingPathString(error.codingPath());
    const std::string& type = error.expectedType().empty() ? std::string("Value") : error.expectedType();
    const std::string& debug = error.debugDescription();
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
        return path.empty() ? "Type mismatch for " + type + ": " + debug : "Type mismatch at " + path + " for " + type + ": " + debug;
    case DecodingError::Kind::valueNotFound:
        return path.empty() ? "Missing value for " + type + ": " + debug : "Missing value at " + path + " for " + type + ": " + debug;
    case DecodingError::Kind::keyNotFound:
        // The decoder's path already ends with the missing key.
        if (!path.empty())
            return "Missing required key at " + path + ".";
        return "Missing required key '" + (error.codingPath().empty() ? std::string() : error.codingPath().back()) + "'.";
    case DecodingError::Kind::dataCorrupted:
        return path.empty() ? debug : debug + " at " + path;
    }
    return error.localizedDescription();
}

std::string ToolErrorText::codingPathString(const std::vector<std::string>& codingPath)
{
    std::string text;
    for (const auto& step : codingPath) {
        if (!text.empty())
            text += '.';
        if (auto index = indexOfStep(step)) {
            text += '[';
            text += *index;
            text += ']';
        } else {
            text += step;
        }
    }
    return text;
}

} // namespace tolvin
