#include "Data/Model/URLTools.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin {

namespace {

bool isTrackingParameter(const Url::QueryItem& encodedItem)
{
    static constexpr std::array trackingNames { std::string_view("fbclid"), std::string_view("gclid"), std::string_view("yclid"), std::string_view("igshid") };
    const std::string name = unicode::lowercased(Url::percentDecoded(encodedItem.name).value_or(encodedItem.name));
    return name.starts_with("utm_") || std::ranges::find(trackingNames, name) != trackingNames.end();
}

} // namespace

std::string URLTools::normalize(std::string_view urlString)
{
    auto url = Url::parse(urlString);
    if (!url)
        return std::string(urlString);
    url->setPercentEncodedFragment(std::nullopt);
    if (auto items = url->percentEncodedQueryItems()) {
        // The kept items keep their own encoding, so nothing but the tracking items changes.
        std::erase_if(*items, isTrackingParameter);
        if (items->empty())
            url->setPercentEncodedQuery(std::nullopt);
        else
            url->setPercentEncodedQueryItems(*items);
    }
    return url->string();
}

std::optional<std::string> URLTools::resolve(std::string_view urlString, const Url& against)
{
    // An empty reference would resolve to the page itself, which is never what a link
    // or an image source on that page means.
    if (urlString.empty())
        return std::nullopt;
    auto resolved = Url::resolve(urlString, against);
    if (!resolved)
        return std::nullopt;
    return resolved->string();
}

std::optional<std::string> URLTools::host(const Url& url)
{
    auto host = url.host();
    if (!host || host->empty())
        return std::nullopt;
    return host;
}

} // namespace tolvin
