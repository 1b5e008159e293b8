/*
 * Turns a failure kind and its detail into one finished sentence, and keeps the raw parts beside
 * it for callers that branch on them. The class's static factories call the private constructor,
 * which has describe build the sentence for the base class.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"

namespace tolvin {

// The base class is initialised before the members, so describe still reads the full text; only
// afterwards is it moved into m_text. describe is static and so needs no finished object.
PythonRuntimeError::PythonRuntimeError(Kind kind, std::string text, int64_t number)
    : Error(describe(kind, text, number))
    , m_kind(kind)
    , m_text(std::move(text))
    , m_number(number)
{
}

std::string PythonRuntimeError::describe(Kind kind, const std::string& text, int64_t number)
{
    switch (kind) {
    case Kind::misconfigured:
        return "Managed Python runtime misconfigured: " + text;
    case Kind::manifestInvalid:
        return "Invalid python-manifest.json: " + text;
    case Kind::signatureInvalid:
        return "Signature verification failed: " + text;
    case Kind::unsupportedArchitecture:
        return "No managed Python archive for architecture '" + text + "'.";
    case Kind::unsupportedMacOS:
        return "Managed Python archive requires OS version " + text + " or newer.";
    case Kind::downloadTooLarge:
        return "Managed Python archive exceeds allowed max download size (" + std::to_string(number) + " bytes).";
    case Kind::badStatusCode:
        return "Download failed with HTTP status " + std::to_string(number) + ".";
    case Kind::badArchiveURL:
        return "Invalid archive URL in manifest: " + text;
    case Kind::archiveVerificationFailed:
        return "Managed Python archive verification failed: " + text;
    case Kind::unpackFailed:
        return "Managed Python archive unpack failed: " + text;
    case Kind::healthcheckFailed:
        return "Managed Python runtime healthcheck failed: " + text;
    case Kind::timeout:
        return "Managed Python runtime operation timed out: " + text;
    case Kind::io:
        return "Managed Python runtime IO error: " + text;
    case Kind::disabled:
        return "Managed Python runtime is disabled.";
    }
    // Reached only by a value outside the enumerators, since each named kind returns above.
    return text;
}

} // namespace tolvin
