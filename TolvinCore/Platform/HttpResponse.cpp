/*
 * Reads the media type and charset out of a response's Content-Type field and supplies a phrase
 * for a status code. Both readers take the first such field, split it into trimmed parts at
 * semicolons, and use the part before the first semicolon as the type and the later ones as
 * parameters. The parts are views into the field's text, so each reader keeps that text in a local
 * variable while it works.
 */
#include "Platform/HttpResponse.hpp"

#include <algorithm>
#include <utility>
#include <string_view>
#include <vector>

namespace tolvin {

namespace {

constexpr std::string_view whitespace = " \t";

// Text of nothing but spaces and tabs gives an empty view, which also keeps the subtraction below
// from running on npos.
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
    // The bounds leave out both quotes. A backslash directly before the closing quote has nothing
    // to escape and is kept as text, so the closing quote is never taken as content.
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
    // The value text/html; x="a;b" gives two parts, since the second semicolon is inside quotes.
    std::vector<std::string_view> parts;
    bool isQuoted = false;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Steps over the escaped character so that \" does not end the quoted string.
        if (value[i] == '\\' && isQuoted) {
            ++i;
        } else if (value[i] == '"') {
            isQuoted = !isQuoted;
        } else if (value[i] == ';' && !isQuoted) {
            parts.push_back(trimmed(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last part is added even when empty, as after a trailing ";", so the result has at least
    // one part and mimeType() can call front().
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
    // A field such as "; charset=utf-8" has parameters but no type, and counts as absent.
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
    // Starts at 1 to pass over the media type. For text/html; Charset="UTF-8" the name matches
    // without regard to case and the result is "utf-8".
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t equals = parts[i].find('=');
        if (equals == std::string_view::npos || !equalsIgnoringASCIICase(trimmed(parts[i].substr(0, equals)), "charset"))
            continue;
        const std::string charset = unquoted(trimmed(parts[i].substr(equals + 1)));
        // The first charset parameter decides: an empty one gives no encoding, and later ones are
        // not tried.
        if (charset.empty())
            return std::nullopt;
        return asciiLowercased(charset);
    }
    return std::nullopt;
}

// Looks for the exact code first and falls back to a phrase for its hundred: 404 gives "not
// found", while 499, which the table lacks, gives "client error". The views point to string
// literals, so callers may keep them.
std::string_view HttpResponse::localizedString(int statusCode)
{
    static constexpr std::pair<int, std::string_view> phrases[] = {
        { 100, "continue" }, { 101, "switching protocols" },
        { 200, "no error" }, { 201, "created" }, { 202, "accepted" }, { 203, "non-authoritative information" },
        { 204, "no content" }, { 205, "reset content" }, { 206, "partial content" },
        { 300, "multiple choices" }, { 301, "moved permanently" }, { 302, "found" }, { 303, "see other" },
        { 304, "not modified" }, { 305, "use proxy" }, { 307, "temporarily redirected" }, { 308, "permanent redirect" },
        { 400, "bad request" }, { 401, "unauthorized" }, { 402, "payment required" }, { 403, "forbidden" },
        { 404, "not found" }, { 405, "method not allowed" }, { 406, "unacceptable" }, { 407, "proxy authentication required" },
        { 408, "request timed out" }, { 409, "conflict" }, { 410, "no longer exists" }, { 411, "length required" },
        { 412, "precondition failed" }, { 413, "request too large" }, { 414, "requested URL too long" },
        { 415, "unsupported media type" }, { 416, "requested range not satisfiable" }, { 417, "expectation failed" },
        { 422, "unprocessable entity" }, { 428, "precondition required" }, { 429, "too many requests" },
        { 431, "request header fields too large" },
        { 500, "internal server error" }, { 501, "unimplemented" }, { 502, "bad gateway" }, { 503, "service unavailable" },
        { 504, "gateway timed out" }, { 505, "unsupported version" }, { 511, "network authentication required" },
    };
    for (const auto& [code, phrase] : phrases) {
        if (code == statusCode)
            return phrase;
    }
    if (statusCode >= 100 && statusCode < 200)
        return "informational";
    if (statusCode >= 200 && statusCode < 300)
        return "success";
    if (statusCode >= 300 && statusCode < 400)
        return "redirected";
    if (statusCode >= 400 && statusCode < 500)
        return "client error";
    return "server error";
}

} // namespace tolvin
