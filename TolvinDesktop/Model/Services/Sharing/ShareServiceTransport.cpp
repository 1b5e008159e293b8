/*
 * Sends share API calls as JSON POSTs through one send step that turns redirects off, and makes
 * the short body excerpt used in error texts.
 */
#include "Model/Services/Sharing/ShareServiceTransport.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

namespace tolvin::desktop {

HttpResponse ShareServiceTransport::postJSON(std::string_view path, const AnyCodableValue& body) const
{
    std::string url = m_configuration.baseURL + std::string(path);
    // A base URL that does not parse falls back to plain joining of the two texts.
    if (auto base = Url::parse(m_configuration.baseURL)) {
        base->appendPath(path);
        url = base->string();
    }
    return send(HttpRequest {
        .method = "POST",
        .url = std::move(url),
        .headers = { { "Content-Type", "application/json" } },
        .body = body.serialized(),
        .timeout = m_configuration.apiTimeout,
    });
}

HttpResponse ShareServiceTransport::send(HttpRequest request) const
{
    // The request is a copy, so this overrides the caller's setting without touching the caller's
    // object.
    request.followsRedirects = false;
    return m_http.send(request);
}

std::string ShareServiceTransport::responseExcerpt(std::string_view body)
{
    if (!unicode::isValidUTF8(body))
        return {};
    const std::string trimmed = unicode::trimmingWhitespace(body);
    if (trimmed.empty())
        return {};
    return " Response: " + unicode::prefixGraphemes(trimmed, excerptLength);
}

} // namespace tolvin::desktop
