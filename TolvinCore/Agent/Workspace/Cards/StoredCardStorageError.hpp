// The one error of card storage, and the record of one card side file.
#pragma once

#include "Platform/Error.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <string>

namespace tolvin {

// `what()` is the message, unchanged, whatever the kind.
class StoredCardStorageError : public Error {
public:
    enum class Kind { invalidPayload, invalidDescriptor, invalidPath, missingSidecar, unsupportedEncoding, invalidCSV };

    StoredCardStorageError(Kind kind, std::string message) : Error(message), m_kind(kind), m_message(std::move(message)) { }

    static StoredCardStorageError invalidPayload(std::string message) { return { Kind::invalidPayload, std::move(message) }; }
    static StoredCardStorageError invalidDescriptor(std::string message) { return { Kind::invalidDescriptor, std::move(message) }; }
    static StoredCardStorageError invalidPath(std::string message) { return { Kind::invalidPath, std::move(message) }; }
    static StoredCardStorageError missingSidecar(std::string message) { return { Kind::missingSidecar, std::move(message) }; }
    static StoredCardStorageError unsupportedEncoding(std::string message) { return { Kind::unsupportedEncoding, std::move(message) }; }
    static StoredCardStorageError invalidCSV(std::string message) { return { Kind::invalidCSV, std::move(message) }; }

    Kind kind() const { return m_kind; }
    const std::string& message() const { return m_message; }

    bool operator==(const StoredCardStorageError& other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    Kind m_kind;
    std::string m_message;
};

// One side file: where it lies relative to the project folder (forward slashes), or, for
// a file outside the project read by a resolution, its absolute file URL text; and its
// bytes, compared byte for byte.
struct StoredCardSidecarFile {
    std::string relativePath {};
    std::string data {};

    bool operator==(const StoredCardSidecarFile& other) const
    {
        return valuesEqual(relativePath, other.relativePath) && data == other.data;
    }
    void hash(Hasher& hasher) const
    {
        hasher.combine(relativePath);
        hasher.combine(data.size());
        hasher.combineBytes(data.data(), data.size());
    }
};

} // namespace tolvin
