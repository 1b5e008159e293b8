// An error reported by the web engine or by code that drives it: a domain, a code and a
// description, as the engine's own errors carry them.
#pragma once

#include "Platform/Error.hpp"

#include <string>
#include <utility>

namespace tolvin {

// `what()` is the description.
class WebError : public Error {
public:
    WebError(std::string domain, int code, const std::string& description)
        : Error(description)
        , m_domain(std::move(domain))
        , m_code(code)
    {
    }

    const std::string& domain() const { return m_domain; }
    int code() const { return m_code; }

private:
    std::string m_domain;
    int m_code = 0;
};

} // namespace tolvin
