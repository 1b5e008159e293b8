// A URL or relative reference split into its RFC 3986 components, with relative
// resolution, query items and percent-coding.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class Url {
public:
    struct QueryItem {
        std::string name;
        // Absent for an item written without "=".
        std::optional<std::string> value;
        bool operator==(const QueryItem&) const = default;
    };

    // Which characters a component keeps unencoded.
    enum class Component { path, query, queryItem, fragment, unreserved };

    // Absent unless the whole text is an RFC 3986 URI reference: white space, non-ASCII
    // characters and malformed "%" escapes are refused. The empty text is a reference.
    static std::optional<Url> parse(std::string_view text);
    // `reference` resolved against `base` by the RFC 3986 rules; a reference that has a
    // scheme comes back as written. A base without a scheme is allowed.
    static std::optional<Url> resolve(std::string_view reference, const Url& base);
    // "file://" and the absolute path, percent-encoded.
    static Url fromFilePath(const std::filesystem::path& path);

    // Components as written, still percent-encoded; absent when the text has none.
    const std::optional<std::string>& scheme() const { return m_scheme; }
    // The text after "//" up to the path, when there is one (it may be empty).
    const std::optional<std::string>& authority() const { return m_authority; }
    // The authority without user information and port; IPv6 literals keep their brackets.
    std::optional<std::string> host() const;
    // The port the authority names; absent without one or when it is not a number.
    std::optional<int> port() const;
    // "scheme://host:port" in lower case, the port filled in for http (80) and https
    // (443); absent without a scheme or a host. URLs of one origin give the same text.
    std::optional<std::string> origin() const;
    const std::string& percentEncodedPath() const { return m_path; }
    const std::optional<std::string>& percentEncodedQuery() const { return m_query; }
    const std::optional<std::string>& percentEncodedFragment() const { return m_fragment; }

    // The path percent-decoded; absent when the escapes do not decode to UTF-8.
    std::optional<std::string> path() const;
    // The query split at "&" and each item at its first "="; absent without a query.
    // The decoded form keeps an item's text as written when its escapes do not decode.
    std::optional<std::vector<QueryItem>> queryItems() const;
    std::optional<std::vector<QueryItem>> percentEncodedQueryItems() const;

    // The caller's text must already be valid for its component.
    void setPercentEncodedPath(std::string path) { m_path = std::move(path); }
    void setPercentEncodedQuery(std::optional<std::string> query) { m_query = std::move(query); }
    void setPercentEncodedQueryItems(const std::optional<std::vector<QueryItem>>& items);
    // Encodes the items; absent removes the query.
    void setQueryItems(const std::optional<std::vector<QueryItem>>& items);
    // The query made of `items`, in order, with names and values encoded strictly: only
    // RFC 3986 unreserved characters stay as they are, so a "+" reaches a service as "+"
    // (never as a space) and no value can end its item early. For requests to services.
    void setStrictlyEncodedQueryItems(const std::vector<QueryItem>& items);
    // `path` (valid path text whose "/"s separate segments) after the path, with exactly
    // one "/" at the joint: "/res/v1" or "/res/v1/" and "web/search" give
    // "/res/v1/web/search"; an empty path gives "/web/search".
    void appendPath(std::string_view path);
    // One more segment, encoded strictly so that none of its characters, "/" included,
    // can add a segment. "." and ".." stay what they are: callers refuse them.
    void appendPathSegment(std::string_view segment);
    void setPercentEncodedFragment(std::optional<std::string> fragment) { m_fragment = std::move(fragment); }

    // The components joined back into one text.
    std::string string() const;

    bool isFileURL() const;
    // The local path of a "file" URL whose host is empty or "localhost"; absent otherwise.
    std::optional<std::filesystem::path> filePath() const;

    static std::string percentEncoded(std::string_view text, Component component);
    // Absent when an escape is malformed or the bytes are not UTF-8.
    static std::optional<std::string> percentDecoded(std::string_view text);

    bool operator==(const Url&) const = default;

private:
    Url() = default;

    std::optional<std::string> m_scheme;
    std::optional<std::string> m_authority;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

} // namespace tolvin
