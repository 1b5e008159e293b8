/*
 * Builds and reads links that point to a project, and optionally to a card and a zoom level. The
 * constructor tidies the project URL for both directions, so a parsed link and a built one hold it
 * in the same form. Parsing gives nothing if the scheme, host or project does not fit, or if an
 * optional value is present but malformed.
 */
#include "Canvas/TolvinCardDeepLink.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>
#include <vector>

namespace tolvin {

namespace {

// Brings different spellings of one path, such as through a symbolic link, to one form. URLs
// without a file path pass through unchanged.
Url normalizedProjectURL(const Url& url)
{
    const auto path = url.filePath();
    if (!path)
        return url;
    auto normalized = FileSystem::standardized(*path);
    try {
        normalized = FileSystem::resolvingSymlinks(normalized);
    } catch (const FileSystemError&) {
        // A link loop: keep the tidied path rather than fail a value that cannot fail.
    }
    std::string text = normalized.string();
    // Restores a closing slash that the steps above dropped, so the URL keeps its directory form.
    if (path->string().ends_with('/') && !text.ends_with('/'))
        text += '/';
    return Url::fromFilePath(text);
}

// The shortest round-trip text without a pointless fraction: 1 for 1.0, 2.5 for 2.50;
// an exponent stays as it is (1e-05).
std::string zoomString(double zoom)
{
    std::string text = NumberText::swiftDescription(zoom);
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    // Without an exponent the search gives npos, and the minimum turns that into the end of the
    // text.
    const size_t exponent = std::min(text.find_first_of("eE", point), text.size());
    size_t end = exponent;
    // In "2.50" this drops one zero, leaving "2.5". In "1.0" it stops right after the point, and
    // the next step removes the point too, leaving "1".
    while (end > point + 1 && text[end - 1] == '0')
        --end;
    if (end == point + 1)
        --end;
    text.erase(end, exponent - end);
    return text;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    return unicode::lowercased(a) == unicode::lowercased(b);
}

// The first item of that exact name, trimmed; absent when it is missing, has no value or
// holds only white space.
std::optional<std::string> firstValue(const std::vector<Url::QueryItem>& items, std::string_view name)
{
    // The first item of the name decides: if it is blank, a later one with a value is not
    // consulted.
    for (const auto& item : items) {
        if (item.name != name)
            continue;
        if (!item.value)
            return std::nullopt;
        std::string trimmed = unicode::trimmingWhitespace(*item.value);
        if (trimmed.empty())
            return std::nullopt;
        return trimmed;
    }
    return std::nullopt;
}

} // namespace

TolvinCardDeepLink::TolvinCardDeepLink(const Url& projectURL, std::optional<Uuid> cardID, std::optional<double> zoom)
    : m_projectURL(normalizedProjectURL(projectURL))
    , m_cardID(cardID)
    , m_zoom(zoom)
{
}

Url TolvinCardDeepLink::url() const
{
    std::vector<Url::QueryItem> items { { "project", m_projectURL.string() } };
    if (m_cardID)
        items.push_back({ "card_id", m_cardID->uppercaseString() });
    if (m_zoom)
        items.push_back({ "zoom", zoomString(*m_zoom) });
    // Only the two constants are parsed here, so the result does not depend on the caller's
    // values; those are added as query items.
    auto link = *Url::parse(std::string(scheme) + "://" + std::string(host));
    link.setQueryItems(items);
    return link;
}

Url TolvinCardDeepLink::url(const Url& projectURL, std::optional<Uuid> cardID, std::optional<double> zoom)
{
    return TolvinCardDeepLink(projectURL, cardID, zoom).url();
}

std::string TolvinCardDeepLink::urlString(const Url& projectURL, std::optional<Uuid> cardID, std::optional<double> zoom)
{
    return TolvinCardDeepLink(projectURL, cardID, zoom).absoluteString();
}

std::optional<TolvinCardDeepLink> TolvinCardDeepLink::parse(const Url& url)
{
    if (!url.scheme() || !equalsIgnoringASCIICase(*url.scheme(), scheme))
        return std::nullopt;
    const auto linkHost = url.host();
    if (!linkHost || !equalsIgnoringASCIICase(*linkHost, host))
        return std::nullopt;
    // A link without a query is treated as having no items, and so fails at the missing project.
    const auto items = url.queryItems().value_or(std::vector<Url::QueryItem> {});

    const auto projectText = firstValue(items, "project");
    if (!projectText)
        return std::nullopt;
    const auto projectURL = Url::parse(*projectText);
    // A project given as a web address is refused.
    if (!projectURL || !projectURL->isFileURL())
        return std::nullopt;

    std::optional<Uuid> cardID;
    // A missing or blank card id still gives a link, just without a card, but an unreadable one
    // rejects the whole link.
    if (const auto cardText = firstValue(items, "card_id")) {
        cardID = Uuid::fromString(*cardText);
        if (!cardID)
            return std::nullopt;
    }

    std::optional<double> zoom;
    if (const auto zoomText = firstValue(items, "zoom")) {
        // So "2.5" is accepted, while "0", "-1" and "abc" each reject the link.
        zoom = NumberText::parseDouble(*zoomText);
        // Infinity is refused with zero and negatives: no canvas can show it.
        if (!zoom || !std::isfinite(*zoom) || *zoom <= 0)
            return std::nullopt;
    }
    return TolvinCardDeepLink(*projectURL, cardID, zoom);
}

void TolvinCardDeepLink::hash(Hasher& hasher) const
{
    // Hashes the tidied URL, so two spellings brought to the same form hash alike.
    hasher.combine(m_projectURL.string());
    hasher.combine(m_cardID);
    hasher.combine(m_zoom);
}

} // namespace tolvin
