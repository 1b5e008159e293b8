// Turns text a user typed or an agent supplied into the http or https address a browser
// card loads, and tells addresses of a development server on this machine.
#pragma once

#include "Platform/Error.hpp"
#include "Platform/Url.hpp"

#include <string>
#include <string_view>

namespace tolvin::desktop {

class BrowserCardURLNormalizationError : public Error {
public:
    enum class Kind { unsupportedScheme, empty, invalidURL };

    // "Browser cards support http and https URLs, not ftp."
    static BrowserCardURLNormalizationError unsupportedScheme(std::string scheme);
    // "Enter a URL."
    static BrowserCardURLNormalizationError empty();
    // "Enter a valid URL."
    static BrowserCardURLNormalizationError invalidURL();

    Kind kind() const { return m_kind; }
    // The lower-cased scheme of unsupportedScheme; empty otherwise.
    const std::string& scheme() const { return m_scheme; }

    bool operator==(const BrowserCardURLNormalizationError& other) const { return m_kind == other.m_kind && m_scheme == other.m_scheme; }

private:
    BrowserCardURLNormalizationError(Kind kind, std::string scheme, const std::string& description);

    Kind m_kind;
    std::string m_scheme;
};

struct BrowserCardURLNormalizer {
    BrowserCardURLNormalizer() = delete;

    // Text with an http(s) scheme comes back as parsed; text without a scheme gets
    // "http://" for the local host forms and "https://" otherwise. Throws
    // BrowserCardURLNormalizationError.
    static Url normalize(std::string_view text);

    // http or https on localhost, ::1, 0.0.0.0 or any 127.x address.
    static bool isLocalDevelopmentURL(const Url& url);
};

} // namespace tolvin::desktop
