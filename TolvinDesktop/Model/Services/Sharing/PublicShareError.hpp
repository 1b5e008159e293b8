// The errors of the share client: what its publish, list and revoke steps throw. The
// text is what the share alerts show.
#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace tolvin::desktop {

class PublicShareError : public Error {
public:
    enum class Kind { exportError, serverError, networkError, noSession, noCards, noPublishedShare };

    // The payload as it is.
    static PublicShareError exportError(std::string message) { return { Kind::exportError, std::move(message) }; }
    // The payload as it is.
    static PublicShareError serverError(std::string message) { return { Kind::serverError, std::move(message) }; }
    // "Network error: " and the payload.
    static PublicShareError networkError(std::string message) { return { Kind::networkError, std::move(message) }; }
    static PublicShareError noSession() { return { Kind::noSession, {} }; }
    // "No shareable cards found."
    static PublicShareError noCards() { return { Kind::noCards, {} }; }
    // "No published link exists for this card yet."
    static PublicShareError noPublishedShare() { return { Kind::noPublishedShare, {} }; }

    Kind kind() const { return m_kind; }
    // The case's payload; empty for the cases without one.
    const std::string& payload() const { return m_payload; }

private:
    PublicShareError(Kind kind, std::string payload);

    Kind m_kind;
    std::string m_payload;
};

} // namespace tolvin::desktop
