#include "Model/ViewModels/CanvasScreen/QuickAddLinks.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <cctype>
#include <vector>

namespace tolvin::desktop {

namespace {

bool hasHost(const Url& url)
{
    const auto host = url.host();
    return host && !host->empty();
}

bool isASCIIAlnum(char c)
{
    // The cast matters because std::isalnum is undefined for negative values, which bytes outside
    // ASCII can have where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Dotted labels of letters, digits and hyphens whose last label is two letters or more,
// optionally followed by ":port" and a path, query or fragment.
bool startsWithDomain(std::string_view text)
{
    // Only the part before the first of these marks is checked: "example.com:8080/a" is judged by
    // "example.com".
    size_t end = 0;
    while (end < text.size() && text[end] != '/' && text[end] != ':' && text[end] != '?' && text[end] != '#')
        ++end;
    const std::string_view host = text.substr(0, end);
    std::vector<std::string_view> labels;
    size_t start = 0;
    // The index runs one past the last character so that the final label is pushed too. "a..com"
    // yields an empty middle label, which is refused below.
    for (size_t index = 0; index <= host.size(); ++index) {
        if (index == host.size() || host[index] == '.') {
            labels.push_back(host.substr(start, index - start));
            start = index + 1;
        }
    }
    if (labels.size() < 2)
        return false;
    for (const auto label : labels) {
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!isASCIIAlnum(c) && c != '-')
                return false;
    }
    const std::string_view topLevel = labels.back();
    if (topLevel.size() < 2)
        return false;
    for (const char c : topLevel)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool isLeadingPunctuation(char c)
{
    return c == '(' || c == '[' || c == '{' || c == '<' || c == '"' || c == '\'';
}

bool isTrailingPunctuation(char c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == ']' || c == '}' || c == '>'
        || c == '"' || c == '\'';
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::optional<std::string> QuickAddLinks::normalizeURLString(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    if (const auto url = Url::parse(trimmed); url && url->scheme() && hasHost(*url)) {
        const std::string scheme = ascii::lowercased(*url->scheme());
        if (scheme == "http" || scheme == "https")
            return url->string();
    }
    // Text with inner whitespace is not one address, so it gets no prefix here;
    // extractFirstURLString() then searches its words.
    if (trimmed.find_first_of(" \n\t") != std::string::npos)
        return std::nullopt;
    if (const auto url = Url::parse("https://" + trimmed); url && hasHost(*url))
        return url->string();
    return std::nullopt;
}

std::optional<std::string> QuickAddLinks::extractFirstURLString(std::string_view text)
{
    if (auto whole = normalizeURLString(text))
        return whole;
    const auto link = firstDetectedLink(text);
    return link ? normalizeURLString(*link) : std::nullopt;
}

std::optional<std::string> QuickAddLinks::firstDetectedLink(std::string_view text)
{
    size_t index = 0;
    while (index < text.size()) {
        while (index < text.size() && isSeparator(text[index]))
            ++index;
        size_t end = index;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        std::string_view word = text.substr(index, end - index);
        // Moving on before the word is trimmed lets every rejected word, even one trimmed to
        // nothing, lead on to the next.
        index = end;
        while (!word.empty() && isLeadingPunctuation(word.front()))
            word.remove_prefix(1);
        // Together the two loops peel nested marks: "(example.com)." loses its bracket in front,
        // then the full stop and the closing bracket.
        while (!word.empty() && isTrailingPunctuation(word.back()))
            word.remove_suffix(1);
        if (word.empty())
            continue;
        const std::string lowered = ascii::lowercased(word);
        if (lowered.starts_with("www.") || startsWithDomain(word))
            return std::string(word);
        // startsWithDomain() stops at the colon and sees only "http" or "https", a single label,
        // so full addresses need this test of their own.
        if ((lowered.starts_with("http://") || lowered.starts_with("https://")) && Url::parse(word))
            return std::string(word);
    }
    return std::nullopt;
}

} // namespace tolvin::desktop
