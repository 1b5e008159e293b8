// Errors raised while turning JSON values into records and back.
#pragma once

#include "Platform/Error.hpp"

#include <string>
#include <vector>

namespace tolvin {

// A decoding failure, with the path of keys and "Index N" steps that led to it.
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription, std::string expectedType = {});

    static DecodingError dataCorrupted(std::string debugDescription);
    static DecodingError typeMismatch(std::string debugDescription);

    Kind kind() const { return m_kind; }
    const std::vector<std::string>& codingPath() const { return m_codingPath; }
    const std::string& debugDescription() const { return m_debugDescription; }
    // For type mismatches and missing values: the name of the type that was wanted, in
    // the decoder's own wording ("String", "Int", "Array<Any>"); empty when not known.
    const std::string& expectedType() const { return m_expectedType; }

    // The coding path joined with ".", for messages ("cards.Index 2.title").
    std::string codingPathText() const;

    // The platform's short user-facing wording of this error's kind.
    std::string localizedDescription() const;

    // The same error, one step deeper in the caller's terms: `step` goes first on the path.
    DecodingError prefixed(std::string step) const;

private:
    Kind m_kind;
    std::vector<std::string> m_codingPath;
    std::string m_debugDescription;
    std::string m_expectedType;
};

// An encoding failure: a value that JSON cannot hold (a NaN or an infinity).
class EncodingError : public Error {
public:
    explicit EncodingError(std::string debugDescription) : Error(std::move(debugDescription)) { }
};

// Steps on a coding path that name an array element.
std::string codingIndexStep(size_t index);

} // namespace tolvin
