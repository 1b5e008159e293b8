// ICU behind the text rules (Unicode, UnicodeProperties, NumericText), regular expressions
// (Regex), collation (LocalizedCaseInsensitiveCompare, LocalizedStandardCompare), text
// decoding and date and number formatting (DateFormatting, LocaleFormat). It lives in the
// module libTolvinUnicode.so, loaded the first time a text needs more than the fast paths
// those files take for ASCII: linking ICU cost every process about 2.6 ms at start.
#pragma once

#include "Platform/LocaleFormat.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class UnicodeModule {
public:
    // Where a group of a match lies in the searched text, in bytes (UTF-8) or code units
    // (UTF-16).
    struct Range {
        size_t begin = 0;
        size_t end = 0;
    };
    // The groups of one match, group 0 first; absent for a group that did not take part.
    using Groups = std::vector<std::optional<Range>>;

    // A matcher for many UTF-16 texts in turn (Regex::Utf16Searcher); one thread at a time.
    class Utf16Matcher {
    public:
        virtual ~Utf16Matcher() = default;
        // The first `limit` matches, each text within its own bound; throws RegexError.
        virtual std::vector<Regex::Utf16Range> matches(std::u16string_view text, size_t limit) = 0;
    };

    // A compiled pattern; immutable, so one serves many threads.
    class Pattern {
    public:
        virtual ~Pattern() = default;
        // The first `limit` matches in UTF-8 text, leftmost first, none overlapping, all
        // within one bound (Regex's limits); throws RegexError when a search reaches it.
        virtual std::vector<Groups> utf8Matches(std::string_view text, size_t limit) const = 0;
        // Null when the library cannot make one.
        virtual std::unique_ptr<Utf16Matcher> utf16Matcher() const = 0;
    };

    virtual ~UnicodeModule() = default;

    // Null when the pattern does not compile.
    virtual std::unique_ptr<const Pattern> compile(std::string_view pattern, bool caseInsensitive, bool literal) const = 0;

    // The functions of Platform/Unicode of the same names, for any text (their callers
    // answer ASCII themselves).
    virtual bool isNFC(std::string_view text) const = 0;
    virtual std::string nfc(std::string_view text) const = 0;
    virtual std::string nfcKeepingMalformedBytes(std::string_view text) const = 0;
    virtual std::string lowercased(std::string_view text) const = 0;
    virtual std::string uppercased(std::string_view text) const = 0;
    virtual std::string lowercasedKeepingMalformedBytes(std::string_view text) const = 0;
    virtual std::string capitalized(std::string_view text) const = 0;
    virtual std::string trimmingWhitespace(std::string_view text) const = 0;
    virtual size_t graphemeCount(std::string_view text) const = 0;
    virtual std::string prefixGraphemes(std::string_view text, size_t count) const = 0;
    // The byte offset where each character of `text` ends.
    virtual std::vector<size_t> graphemeEnds(std::string_view text) const = 0;

    // Properties of one code point.
    virtual unicode::GeneralCategory generalCategory(char32_t codePoint) const = 0;
    virtual bool isAlphabetic(char32_t codePoint) const = 0;
    virtual bool hasNumericValue(char32_t codePoint) const = 0;
    virtual bool isWhitespace(char32_t codePoint) const = 0;

    // localizedCaseInsensitiveCompare and localizedStandardCompare.
    virtual std::weak_ordering compareIgnoringCase(std::string_view a, std::string_view b) const = 0;
    virtual std::weak_ordering compareNumerically(std::string_view a, std::string_view b) const = 0;

    // TextFolding::foldingCaseAndDiacritics for any text.
    virtual std::string foldingCaseAndDiacritics(std::string_view text) const = 0;

    // TextDecoding::decode once the label is trimmed and lower-cased.
    virtual std::optional<std::u16string> decode(std::string_view bytes, std::string_view label, bool isComplete) const = 0;

    // LocaleFormat and FormattingLocale::current.
    virtual FormattingLocale currentLocale() const = 0;
    virtual std::optional<std::string> currency(double amount, std::string_view currencyCode, const FormattingLocale& locale) const = 0;
    virtual std::optional<std::string> mediumDate(Date date, const FormattingLocale& locale) const = 0;
    // DateFormatting's two functions.
    virtual std::string formatDate(Date date, std::string_view pattern, std::string_view timeZoneIdentifier, std::string_view locale) const = 0;
    virtual std::string currentTimeZoneIdentifier() const = 0;
};

// The module, loaded on first use (once, whichever thread asks first); throws
// LoadableModuleError when it cannot be, and the next call tries again.
const UnicodeModule& unicodeModule();

// The module's entry, `const UnicodeModule* tolvinUnicode()`.
inline constexpr std::string_view unicodeEntrySymbol = "tolvinUnicode";
inline constexpr std::string_view unicodeModuleEnvKey = "TOLVIN_UNICODE_MODULE";
inline constexpr std::string_view unicodeModuleFileName = "libTolvinUnicode.so";

} // namespace tolvin
