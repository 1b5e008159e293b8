/*
 * Builds decoding errors and the texts shown for them. The path grows from the inside out: an
 * error starts where decoding failed, and prefixed makes a new one with an outer step in front.
 */
#include "Platform/CodingError.hpp"

namespace tolvin {

DecodingError::DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription, std::string expectedType)
    : Error(debugDescription)
    , m_kind(kind)
    , m_codingPath(std::move(codingPath))
    , m_debugDescription(std::move(debugDescription))
    , m_expectedType(std::move(expectedType))
{
}

DecodingError DecodingError::dataCorrupted(std::string debugDescription)
{
    return DecodingError(Kind::dataCorrupted, {}, std::move(debugDescription));
}

DecodingError DecodingError::typeMismatch(std::string debugDescription)
{
    return DecodingError(Kind::typeMismatch, {}, std::move(debugDescription));
}

std::string DecodingError::codingPathText() const
{
    std::string text;
    for (const auto& step : m_codingPath) {
        if (!text.empty())
            text += '.';
        text += step;
    }
    return text;
}

std::string DecodingError::localizedDescription() const
{
    // With no default case, compilers can warn when a new Kind is not handled here.
    switch (m_kind) {
    case Kind::keyNotFound:
    case Kind::valueNotFound:
        return "The data couldn't be read because it is missing.";
    case Kind::typeMismatch:
    case Kind::dataCorrupted:
        break;
    }
    return "The data couldn't be read because it isn't in the correct format.";
}

// An error at "title", prefixed with "Index 2" and then with "cards", has the path cards, Index 2,
// title. Kind, description and expected type carry over unchanged.
DecodingError DecodingError::prefixed(std::string step) const
{
    std::vector<std::string> path;
    path.reserve(m_codingPath.size() + 1);
    path.push_back(std::move(step));
    path.insert(path.end(), m_codingPath.begin(), m_codingPath.end());
    return DecodingError(m_kind, std::move(path), m_debugDescription, m_expectedType);
}

std::string codingIndexStep(size_t index)
{
    return "Index " + std::to_string(index);
}

} // namespace tolvin
