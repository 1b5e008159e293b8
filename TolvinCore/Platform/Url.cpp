/*
 * Splits URL text into its parts, changes them and joins them back. uriparser judges whether text
 * is valid and merges relative references; the split itself is done here by searching for
 * delimiters. The parts are stored percent-encoded, and host, port, decoded path and query items
 * are worked out from them at each call. Query setters that take plain text encode it and then
 * join it through setPercentEncodedQueryItems. For the optional parts, absent and empty differ: an
 * empty one still writes its delimiter in string().
 */
#include "Platform/Url.hpp"

#include "Platform/HexDigits.hpp"
#include "Platform/Unicode.hpp"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace tolvin {

namespace {

// Stands in for the scheme of a base that has none, so that the resolver, which wants
// an absolute base, can still merge paths; it is taken off the result again.
constexpr std::string_view placeholderScheme = "x-tolvin-base:";

// Owns the member lists uriparser allocates, hence no copying: two owners would free them twice.
// The parsed ranges point into the caller's text, which must outlive this object.
struct ParsedUri {
    UriUriA uri {};
    bool isValid = false;

    explicit ParsedUri(std::string_view text)
    {
        const char* errorPosition = nullptr;
        isValid = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPosition) == URI_SUCCESS;
    }
    ~ParsedUri() { uriFreeUriMembersA(&uri); }
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
};

// Absent when uriparser cannot measure or write the text.
std::optional<std::string> uriText(const UriUriA& uri)
{
    int required = 0;
    if (uriToStringCharsRequiredA(&uri, &required) != URI_SUCCESS)
        return std::nullopt;
    // The required count leaves out the terminating NUL, while the written count includes it: for
    // "a/b" they are 3 and 4, so the buffer takes 4 characters and is cut back to 3.
    std::string text(size_t(required) + 1, '\0');
    int written = 0;
    if (uriToStringA(text.data(), &uri, required + 1, &written) != URI_SUCCESS)
        return std::nullopt;
    text.resize(size_t(written > 0 ? written - 1 : 0));
    return text;
}

bool isAlphaNumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "%" is allowed in no component, so text that is already encoded gets encoded again.
bool isAllowed(char c, Url::Component component)
{
    if (isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~')
        return true;
    if (component == Url::Component::unreserved)
        return false;
    const bool isPathCharacter = std::string_view("!$&'()*+,;=:@/").find(c) != std::string_view::npos;
    if (component == Url::Component::path)
        return isPathCharacter;
    // These three would end an item, split its name from its value, or be read as a space by form
    // decoders. The whole-query component keeps them, since there they are syntax.
    if (component == Url::Component::queryItem && (c == '&' || c == '=' || c == '+'))
        return false;
    return isPathCharacter || c == '?';
}

// An empty query has no items; otherwise every piece between "&"s is one, empty or not.
std::vector<Url::QueryItem> splitQuery(std::string_view query)
{
    std::vector<Url::QueryItem> items;
    if (query.empty())
        return items;
    size_t start = 0;
    while (true) {
        const size_t end = query.find('&', start);
        const std::string_view item = query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Only the first "=" divides, so "a=b=c" is the name "a" with the value "b=c". "a=" has an
        // empty value, "a" has none.
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            items.push_back({ std::string(item), std::nullopt });
        else
            items.push_back({ std::string(item.substr(0, equals)), std::string(item.substr(equals + 1)) });
        if (end == std::string_view::npos)
            return items;
        // After a trailing "&" this equals the size, which find and substr accept, so "a&" gives
        // "a" and then an empty item.
        start = end + 1;
    }
}

std::string decodedOrAsWritten(const std::string& text)
{
    return Url::percentDecoded(text).value_or(text);
}

// Folds only A to Z, so the result does not depend on the process locale.
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text)
{
    if (!ParsedUri(text).isValid)
        return std::nullopt;

    // The text is a valid reference, so the split of RFC 3986 appendix B is exact.
    Url url;
    // The first delimiter must be the ":" for a scheme to exist: in "a/b:c" the "/" comes first,
    // so the colon belongs to the path.
    const size_t schemeEnd = text.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 && text[schemeEnd] == ':') {
        url.m_scheme = std::string(text.substr(0, schemeEnd));
        text.remove_prefix(schemeEnd + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const size_t end = text.find_first_of("/?#");
        url.m_authority = std::string(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    // The fragment comes off before the query because it may itself contain "?": in "/p#a?b" the
    // fragment is "a?b" and there is no query.
    const size_t fragmentStart = text.find('#');
    if (fragmentStart != std::string_view::npos) {
        url.m_fragment = std::string(text.substr(fragmentStart + 1));
        text = text.substr(0, fragmentStart);
    }
    const size_t queryStart = text.find('?');
    if (queryStart != std::string_view::npos) {
        url.m_query = std::string(text.substr(queryStart + 1));
        text = text.substr(0, queryStart);
    }
    url.m_path = std::string(text);
    return url;
}

std::optional<Url> Url::resolve(std::string_view reference, const Url& base)
{
    auto parsedReference = parse(reference);
    if (!parsedReference)
        return std::nullopt;
    // Returned ahead of the resolver, which would also remove dot segments such as "/a/../b".
    if (parsedReference->scheme())
        return parsedReference;

    const bool needsPlaceholder = !base.scheme();
    // A named local, because baseUri keeps pointing into this text until the result has been
    // written out. With the base "/a/b" and the reference "c", the resolver sees
    // "x-tolvin-base:/a/b" and gives "x-tolvin-base:/a/c", which becomes "/a/c".
    const std::string baseText = needsPlaceholder ? std::string(placeholderScheme) + base.string() : base.string();
    const ParsedUri relativeUri(reference);
    const ParsedUri baseUri(baseText);
    if (!relativeUri.isValid || !baseUri.isValid)
        return std::nullopt;

    // Zeroed and guarded before the call, so that every return below frees it, a failed merge
    // included. It is declared after both inputs and therefore released before them.
    UriUriA resolved {};
    const auto freeResolved = [](UriUriA* uri) { uriFreeUriMembersA(uri); };
    const std::unique_ptr<UriUriA, decltype(freeResolved)> guard(&resolved, freeResolved);
    if (uriAddBaseUriExA(&resolved, &relativeUri.uri, &baseUri.uri, URI_RESOLVE_STRICTLY) != URI_SUCCESS)
        return std::nullopt;
    auto text = uriText(resolved);
    if (!text)
        return std::nullopt;
    if (needsPlaceholder) {
        if (!text->starts_with(placeholderScheme))
            return std::nullopt;
        text->erase(0, placeholderScheme.size());
    }
    return parse(*text);
}

Url Url::fromFilePath(const std::filesystem::path& path)
{
    Url url;
    url.m_scheme = "file";
    url.m_authority = "";
    url.m_path = percentEncoded(std::filesystem::absolute(path).string(), Component::path);
    return url;
}

std::optional<std::string> Url::host() const
{
    if (!m_authority)
        return std::nullopt;
    std::string_view host = *m_authority;
    const size_t at = host.rfind('@');
    if (at != std::string_view::npos)
        host.remove_prefix(at + 1);
    // The colons inside an IPv6 literal are not port separators, so the search starts at the "]".
    // In "[::1]:8080" that is index 4, the colon is found at 5 and the host is "[::1]". Without a
    // colon the whole rest is the host.
    const size_t literalEnd = host.starts_with('[') ? host.find(']') : 0;
    const size_t colon = host.find(':', literalEnd == std::string_view::npos ? 0 : literalEnd);
    return std::string(host.substr(0, colon));
}

std::optional<int> Url::port() const
{
    if (!m_authority)
        return std::nullopt;
    std::string_view rest = *m_authority;
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    // Skips the colons of an IPv6 literal, as host() does.
    const size_t literalEnd = rest.starts_with('[') ? rest.find(']') : 0;
    const size_t colon = rest.find(':', literalEnd == std::string_view::npos ? 0 : literalEnd);
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = rest.substr(colon + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole remainder has to be a number that fits an int: "h:" and "h:80x" both give no port.
    if (digits.empty() || error != std::errc {} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> Url::origin() const
{
    const auto hostName = host();
    if (!m_scheme || !hostName || hostName->empty())
        return std::nullopt;
    std::string scheme = *m_scheme;
    std::string lowerHost = *hostName;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    for (std::string* text : { &scheme, &lowerHost })
        std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::optional<int> portNumber = port();
    if (!portNumber && scheme == "http")
        portNumber = 80;
    if (!portNumber && scheme == "https")
        portNumber = 443;
    return scheme + "://" + lowerHost + ":" + (portNumber ? std::to_string(*portNumber) : std::string());
}

// The value "a+b&c" is stored as "a%2Bb%26c". An empty list leaves an empty query rather than
// none, so string() still writes the "?".
void Url::setStrictlyEncodedQueryItems(const std::vector<QueryItem>& items)
{
    std::vector<QueryItem> encoded;
    encoded.reserve(items.size());
    for (const auto& item : items) {
        std::optional<std::string> value;
        if (item.value)
            value = percentEncoded(*item.value, Component::unreserved);
        encoded.push_back({ percentEncoded(item.name, Component::unreserved), std::move(value) });
    }
    setPercentEncodedQueryItems(encoded);
}

void Url::appendPath(std::string_view path)
{
    // Strips every leading "/" of the addition. An empty addition still leaves the path ending in
    // "/".
    while (path.starts_with('/'))
        path.remove_prefix(1);
    if (!m_path.ends_with('/'))
        m_path += '/';
    m_path += path;
}

void Url::appendPathSegment(std::string_view segment)
{
    // Encoding comes first, so a leading "/" is already "%2F" when appendPath strips slashes.
    appendPath(percentEncoded(segment, Component::unreserved));
}

std::optional<std::string> Url::path() const
{
    return percentDecoded(m_path);
}

std::optional<std::vector<Url::QueryItem>> Url::percentEncodedQueryItems() const
{
    if (!m_query)
        return std::nullopt;
    return splitQuery(*m_query);
}

// Splits before decoding, so an encoded delimiter stays inside its item: "a=1%262&b" gives "a"
// with "1&2", then "b". A "+" is left as it is.
std::optional<std::vector<Url::QueryItem>> Url::queryItems() const
{
    auto items = percentEncodedQueryItems();
    if (!items)
        return std::nullopt;
    for (auto& item : *items) {
        item.name = decodedOrAsWritten(item.name);
        if (item.value)
            item.value = decodedOrAsWritten(*item.value);
    }
    return items;
}

// Joins names and values unchanged, so an unencoded "&" in one would read back as two items. An
// item without a value is written without "=", which keeps it distinct from an empty value.
void Url::setPercentEncodedQueryItems(const std::optional<std::vector<QueryItem>>& items)
{
    if (!items) {
        m_query.reset();
        return;
    }
    std::string query;
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i > 0)
            query += '&';
        query += item.name;
        if (item.value)
            query += '=' + *item.value;
    }
    m_query = std::move(query);
}

void Url::setQueryItems(const std::optional<std::vector<QueryItem>>& items)
{
    if (!items) {
        m_query.reset();
        return;
    }
    std::vector<QueryItem> encoded;
    encoded.reserve(items->size());
    for (const auto& item : *items) {
        std::optional<std::string> value;
        if (item.value)
            value = percentEncoded(*item.value, Component::queryItem);
        encoded.push_back({ percentEncoded(item.name, Component::queryItem), std::move(value) });
    }
    setPercentEncodedQueryItems(encoded);
}

// Presence, not content, decides each delimiter, so a parsed URL comes back exactly as it was
// written, "p?" included.
std::string Url::string() const
{
    std::string text;
    if (m_scheme)
        text += *m_scheme + ':';
    if (m_authority)
        text += "//" + *m_authority;
    text += m_path;
    if (m_query)
        text += '?' + *m_query;
    if (m_fragment)
        text += '#' + *m_fragment;
    return text;
}

bool Url::isFileURL() const
{
    return m_scheme && equalsIgnoringASCIICase(*m_scheme, "file");
}

std::optional<std::filesystem::path> Url::filePath() const
{
    if (!isFileURL())
        return std::nullopt;
    const auto hostName = host();
    if (hostName && !hostName->empty() && !equalsIgnoringASCIICase(*hostName, "localhost"))
        return std::nullopt;
    auto decoded = path();
    if (!decoded || decoded->empty())
        return std::nullopt;
    return std::filesystem::path(*decoded);
}

std::string Url::percentEncoded(std::string_view text, Component component)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (isAllowed(c, component)) {
            result += c;
            continue;
        }
        // Unsigned, because a negative char would give a negative index into digits. The byte 0xC3
        // gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        result += '%';
        result += digits[byte >> 4];
        result += digits[byte & 0xF];
    }
    return result;
}

std::optional<std::string> Url::percentDecoded(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        // Both hex digits must lie within the text: "%4" has size 2, so index 0 + 2 is already
        // past the end.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, which is "/". The loop's own step then passes the "%".
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, since one character can span several escapes, as in "%C3%A9".
    if (!unicode::isValidUTF8(result))
        return std::nullopt;
    return result;
}

} // namespace tolvin
