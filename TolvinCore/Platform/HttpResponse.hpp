// The answer to an HttpRequest: status, header fields, body and where it came from.
#pragma once

#include "Platform/HttpHeaders.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    // Decoded when the server compressed it; empty in the head a stream delivers.
    std::string body;
    // The URL that answered, after redirects.
    std::string url;

    // 200-299.
    bool isSuccessful() const { return statusCode >= 200 && statusCode <= 299; }

    // The media type of "Content-Type" without its parameters, lower-cased
    // ("text/html"); absent without one.
    std::optional<std::string> mimeType() const;
    // The platform's short lower-case wording of a status ("not found", "too many
    // requests"); a code it does not know reads as its class ("client error").
    static std::string_view localizedString(int statusCode);

    // The "charset" parameter of "Content-Type", unquoted and lower-cased ("utf-8");
    // absent without one.
    std::optional<std::string> textEncodingName() const;
};

} // namespace tolvin
