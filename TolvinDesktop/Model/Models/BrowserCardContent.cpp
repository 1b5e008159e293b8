/*
 * Writes a browser card's content to JSON and reads it back under the same keys, leaving out
 * optional fields that are unset.
 */
#include "Model/Models/BrowserCardContent.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

AnyCodableValue BrowserCardContent::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("current_url", currentURL)
        .encodeIfPresent("page_title", pageTitle)
        .encodeIfPresent("favicon_url", faviconURL)
        .encodeIfPresent("last_error", lastError)
        .finish();
}

BrowserCardContent BrowserCardContent::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The fallback for "current_url" is an empty address, the same value a new content starts
    // with, so a missing key does not fail the read.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .currentURL = reader.decode("current_url", std::string()),
        .pageTitle = reader.decodeIfPresent<std::string>("page_title"),
        .faviconURL = reader.decodeIfPresent<std::string>("favicon_url"),
        .lastError = reader.decodeIfPresent<std::string>("last_error"),
    };
}

} // namespace tolvin::desktop
