// The two ways tools describe a caught error inside their JSON results: the readable
// text a person sees, and the fuller one for diagnosis.
#pragma once

#include <exception>
#include <string>

namespace tolvin {

// The user-facing text: AgentError's "Invalid plan: …", a decoding error's short
// wording ("The data couldn't be read because it isn't in the correct format."), else
// what().
std::string localizedErrorDescription(const std::exception& error);

// The full text: an AgentError as its case and quoted message (invalidPlan("…")), a
// decoding error with its kind, coding path and detail, else what().
std::string debugErrorDescription(const std::exception& error);

} // namespace tolvin
