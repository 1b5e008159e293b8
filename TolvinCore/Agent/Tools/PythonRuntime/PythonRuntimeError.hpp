// The errors of the managed Python runtime: what went wrong in preparing, verifying,
// unpacking or checking it. `what()` is the sentence shown as the runtime's status.
#pragma once

#include "Platform/Error.hpp"

#include <cstdint>
#include <string>

namespace tolvin {

class PythonRuntimeError : public Error {
public:
    enum class Kind {
        misconfigured,
        manifestInvalid,
        signatureInvalid,
        unsupportedArchitecture,
        // The running system is older than every archive's minimum. The manifest keeps its
        // "min_macos" key; on Linux the version is the distribution's os-release VERSION_ID.
        unsupportedMacOS,
        downloadTooLarge,
        badStatusCode,
        badArchiveURL,
        archiveVerificationFailed,
        unpackFailed,
        healthcheckFailed,
        timeout,
        io,
        disabled,
    };

    static PythonRuntimeError misconfigured(std::string text) { return { Kind::misconfigured, std::move(text) }; }
    static PythonRuntimeError manifestInvalid(std::string text) { return { Kind::manifestInvalid, std::move(text) }; }
    static PythonRuntimeError signatureInvalid(std::string text) { return { Kind::signatureInvalid, std::move(text) }; }
    static PythonRuntimeError unsupportedArchitecture(std::string arch) { return { Kind::unsupportedArchitecture, std::move(arch) }; }
    static PythonRuntimeError unsupportedMacOS(std::string minimum) { return { Kind::unsupportedMacOS, std::move(minimum) }; }
    static PythonRuntimeError downloadTooLarge(int64_t limit) { return { Kind::downloadTooLarge, {}, limit }; }
    static PythonRuntimeError badStatusCode(int64_t status) { return { Kind::badStatusCode, {}, status }; }
    static PythonRuntimeError badArchiveURL(std::string url) { return { Kind::badArchiveURL, std::move(url) }; }
    static PythonRuntimeError archiveVerificationFailed(std::string text) { return { Kind::archiveVerificationFailed, std::move(text) }; }
    static PythonRuntimeError unpackFailed(std::string text) { return { Kind::unpackFailed, std::move(text) }; }
    static PythonRuntimeError healthcheckFailed(std::string text) { return { Kind::healthcheckFailed, std::move(text) }; }
    static PythonRuntimeError timeout(std::string text) { return { Kind::timeout, std::move(text) }; }
    static PythonRuntimeError io(std::string text) { return { Kind::io, std::move(text) }; }
    static PythonRuntimeError disabled() { return { Kind::disabled, {} }; }

    Kind kind() const { return m_kind; }
    // The text the case carries (empty for the numeric cases and `disabled`).
    const std::string& text() const { return m_text; }
    // The limit of downloadTooLarge, the status of badStatusCode; 0 otherwise.
    int64_t number() const { return m_number; }

private:
    PythonRuntimeError(Kind kind, std::string text, int64_t number = 0);

    static std::string describe(Kind kind, const std::string& text, int64_t number);

    Kind m_kind;
    std::string m_text;
    int64_t m_number;
};

} // namespace tolvin
