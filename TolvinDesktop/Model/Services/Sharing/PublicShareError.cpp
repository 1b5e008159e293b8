/*
 * Fixes an error's user-visible text once, at construction, from its kind and payload; the base
 * class receives the text while the bare payload stays readable beside it.
 */
#include "Model/Services/Sharing/PublicShareError.hpp"

namespace tolvin::desktop {

namespace {

std::string describe(PublicShareError::Kind kind, const std::string& payload)
{
    switch (kind) {
    case PublicShareError::Kind::exportError:
    case PublicShareError::Kind::serverError:
        return payload;
    case PublicShareError::Kind::networkError:
        return "Network error: " + payload;
    case PublicShareError::Kind::noSession:
        return "You are not signed in to sharing: no access token is available.";
    case PublicShareError::Kind::noCards:
        return "No shareable cards found.";
    case PublicShareError::Kind::noPublishedShare:
        return "No published link exists for this card yet.";
    }
    return payload;
}

} // namespace

// describe() reads `payload` before the move: the base class is initialised ahead of the members.
PublicShareError::PublicShareError(Kind kind, std::string payload)
    : Error(describe(kind, payload))
    , m_kind(kind)
    , m_payload(std::move(payload))
{
}

} // namespace tolvin::desktop
