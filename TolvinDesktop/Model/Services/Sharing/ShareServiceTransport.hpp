// How the share client talks HTTP: the common form of share API requests (a JSON POST
// to the base URL and a path, "Content-Type" alone among the headers, the token and the
// device id only in the body), the decoding of their answers before their status is
// looked at, and the texts of answers that do not decode. No request follows a redirect.
#pragma once

#include "Model/Services/Sharing/PublicShareError.hpp"
#include "Model/Services/Sharing/ShareServiceConfiguration.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Http.hpp"
#include "Platform/JsonCoding.hpp"

#include <string>
#include <string_view>

namespace tolvin::desktop {

class ShareServiceTransport {
public:
    static constexpr size_t excerptLength = 300;

    ShareServiceTransport(ShareServiceConfiguration configuration, const HttpClient& http)
        : m_configuration(std::move(configuration))
        , m_http(http)
    {
    }

    const ShareServiceConfiguration& configuration() const { return m_configuration; }

    // POSTs `body` to the base URL with `path` appended, waiting at most the API
    // time-out for more data. Throws HttpError when no answer came.
    HttpResponse postJSON(std::string_view path, const AnyCodableValue& body) const;
    // Sends a prepared request as it is, redirects not followed.
    HttpResponse send(HttpRequest request) const;

    // The answer decoded as `Record` whatever its status; an answer that does not decode
    // throws serverError "Unexpected server response (<status>)." with " Response: " and
    // an excerpt when the body has text.
    template<typename Record>
    static Record decodeResponse(const HttpResponse& response)
    {
        try {
            return Record::fromJSON(AnyCodableValue::parse(response.body));
        } catch (const std::exception&) {
            throw PublicShareError::serverError("Unexpected server response (" + std::to_string(response.statusCode) + ")."
                + responseExcerpt(response.body));
        }
    }

    // " Response: " and the body's first 300 characters once trimmed; empty for a body
    // that is not UTF-8 or holds only white space.
    static std::string responseExcerpt(std::string_view body);

private:
    ShareServiceConfiguration m_configuration;
    const HttpClient& m_http;
};

} // namespace tolvin::desktop
