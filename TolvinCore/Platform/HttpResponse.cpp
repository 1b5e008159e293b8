#include "Platform/HttpResponse.hpp"

#include <algorithm>
#include <utility>
#include <string_view>
#include <vector>

namespace tolvin {

namespace {

constexpr std::string_view whitespace = " \t";

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

// A quoted-string parameter value without its quotes and backslash escapes.
std::string unquoted(std::string_view value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    std::string text;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

// The Content-Type value split at ";" outside quoted strings.
std::vector<std::string_view> contentTypeParts(std::string_view value)
{
    std::vector<std::string_view> parts;
    bool isQuoted = false;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && isQuoted) {
            ++i;
        } else if (value[i] == '"') {
            isQuoted = !isQuoted;
        } else if (value[i] == ';' && !isQuoted) {
            parts.push_back(trimmed(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(trimmed(value.substr(std::min(start, value.size()))));
    return parts;
}

// A repeated Content-Type field is a server's mistake; the first one counts.
std::optional<std::string> firstContentType(const HttpHeaders& headers)
{
    auto values = headers.values("Content-Type");
    if (values.empty())
        return std::nullopt;
    return std::move(values.front());
}

} // namespace

std::optional<std::string> HttpResponse::mimeType() const
{
    const auto contentType = firstContentType(headers);
    if (!contentType)
        return std::nullopt;
    const auto type = contentTypeParts(*contentType).front();
    if (type.empty())
        return std::nullopt;
    return asciiLowercased(type);
}

std::optional<std::string> HttpResponse::textEncodingName() const
{
    const auto contentType = firstContentType(headers);
    if (!contentType)
        return std::nullopt;
    const auto parts = contentTypeParts(*contentType);
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t equals = parts[i].find('=');
        if (equals == std::string_view::npos || !equalsIgnoringASCIICase(trimmed(parts[i].substr(0, equals)), "charset"))
            continue;
        const std::string charset = unquoted(trimmed(parts[i].substr(equals + 1)));
        if (charset.empty())
            return std::nullopt;
        return asciiLowercased(charset);
    }
    return std::nullopt;
}

} // namespace tolvin
