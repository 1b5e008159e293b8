// The root of every error the core library throws.
#pragma once

#include <stdexcept>
#include <string>

namespace tolvin {

// Each area derives one error class from this, with a `kind` for its cases;
// `what()` is the user-facing description.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by a call whose std::stop_token was triggered.
class CancellationError : public Error {
public:
    CancellationError() : Error("The operation was cancelled.") { }
};

} // namespace tolvin
