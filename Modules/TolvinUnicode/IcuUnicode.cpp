// ICU behind the core's text rules, regular expressions, collation, text decoding and
// date and number formatting.
#include "Platform/UnicodeModule.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/stringpiece.h>
#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace tolvin {

namespace {

// Text ------------------------------------------------------------------------------

const icu::Normalizer2& nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is handed out by reference and must not be deleted.
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !normalizer)
        throw std::runtime_error("ICU NFC normalizer unavailable");
    return *normalizer;
}

icu::UnicodeString toICU(std::string_view text)
{
    // Malformed UTF-8 becomes U+FFFD here, so a method that goes through this conversion cannot
    // give back the original bytes. nfcKeepingMalformedBytes and lowercasedKeepingMalformedBytes
    // hand ICU the UTF-8 itself first.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string fromICU(const UChar* text, int32_t length)
{
    return toUTF8(icu::UnicodeString(text, length));
}

// The iterator refers to the string instead of copying it, so the string must outlive the iterator
// and stay unchanged. Callers pass a named local declared before the iterator, never a temporary.
std::unique_ptr<icu::BreakIterator> characterIterator(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        throw std::runtime_error("ICU character break iterator unavailable");
    iterator->setText(text);
    return iterator;
}

// The sign alone counts, since compare() may return any magnitude: -7 gives less, 0 gives
// equivalent.
std::weak_ordering weakOrdering(int order)
{
    if (order < 0)
        return std::weak_ordering::less;
    if (order > 0)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

// A root-locale collator set up by `configure`; absent when ICU fails to make or set it.
template<typename Configure>
std::unique_ptr<icu::Collator> rootCollator(const Configure& configure)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return nullptr;
    configure(*made, status);
    return U_FAILURE(status) ? nullptr : std::move(made);
}

// A collator is not safe to configure concurrently but is safe to use from several
// threads once set up, so one of each is made per process.
const icu::Collator* caseInsensitiveCollator()
{
    // Secondary strength weighs base letters and accents but not case: "a" equals "A", while "e"
    // and "é" differ. The static is initialized once, so a failure is remembered too and later
    // calls keep returning null.
    static const auto collator = rootCollator([](icu::Collator& made, UErrorCode&) { made.setStrength(icu::Collator::SECONDARY); });
    return collator.get();
}

const icu::Collator* numericCollator()
{
    // Numeric collation compares a run of digits by its value, so "file2" sorts before "file10",
    // where a byte comparison would put "file10" first.
    static const auto collator = rootCollator([](icu::Collator& made, UErrorCode& status) { made.setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status); });
    return collator.get();
}

// Text decoding ------------------------------------------------------------------------

struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

// The labels the Encoding Standard maps to windows-1252.
bool isWindows1252Label(std::string_view label)
{
    // The comparison is exact, so a label has to arrive lower-cased and trimmed to match. "Latin1"
    // is not found here and goes to ICU's own alias lookup.
    static constexpr std::array labels {
        "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1",
        "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252", "x-cp1252",
    };
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

Converter openConverter(std::string_view label)
{
    // A true ISO-8859-1 converter turns byte 0x80 into a control character; windows-1252 turns it
    // into the euro sign.
    const std::string name = isWindows1252Label(label) ? std::string("windows-1252") : std::string(label);
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    // By default ICU puts U+FFFD in place of malformed input and carries on. With the stop
    // callback the conversion reports an error instead, which decode turns into nullopt.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// Formatting ---------------------------------------------------------------------------

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};

struct DateFormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};

std::optional<std::string> fromBuffer(const std::array<UChar, 256>& buffer, int32_t length, UErrorCode status)
{
    // On overflow ICU returns the length it would have needed, which must not be used to read the
    // buffer. A length equal to the capacity is refused as well, so at most 255 code units are
    // accepted.
    if (U_FAILURE(status) || length < 0 || length >= int32_t(buffer.size()))
        return std::nullopt;
    return fromICU(buffer.data(), length);
}

// Regular expressions ------------------------------------------------------------------

// A read-only view for ICU over UTF-8 (native indexes are byte offsets) or UTF-16 text
// (native indexes are code units).
class SearchedText {
public:
    // Keeps a view and no copy, so the bytes behind the text must stay alive and unchanged for as
    // long as a matcher reads through this object.
    explicit SearchedText(std::string_view text)
        : m_length(text.size())
    {
        UErrorCode status = U_ZERO_ERROR;
        // Passing nullptr makes ICU allocate the UText, which the destructor closes. An empty view
        // may carry a null pointer, so a literal takes its place.
        m_text = utext_openUTF8(nullptr, text.empty() ? "" : text.data(), int64_t(text.size()), &status);
        check(status);
    }
    ~SearchedText() { utext_close(m_text); }
    SearchedText(const SearchedText&) = delete;
    SearchedText& operator=(const SearchedText&) = delete;

    UText* get() const { return m_text; }
    size_t length() const { return m_length; }

private:
    static void check(UErrorCode status)
    {
        if (U_FAILURE(status))
            throw std::runtime_error("Cannot open text for regular-expression matching");
    }

    UText* m_text = nullptr;
    size_t m_length = 0;
};

int32_t stepLimit(size_t textLength)
{
    // ICU takes the limit as a signed 32-bit number, so the sum is capped before the cast. A
    // wrapped value could come out negative, which ICU rejects, or zero, which it takes as no
    // limit.
    constexpr auto largest = size_t(std::numeric_limits<int32_t>::max());
    return int32_t(std::min(largest, size_t(Regex::baseStepLimit) + textLength / Regex::textUnitsPerStep));
}

// Other failures pass through, and the callers then return the matches gathered so far. Reaching a
// limit throws instead, and those matches are dropped.
void throwIfLimitReached(UErrorCode status)
{
    if (status == U_REGEX_TIME_OUT)
        throw RegexError(RegexError::Kind::timedOut);
    if (status == U_REGEX_STACK_OVERFLOW)
        throw RegexError(RegexError::Kind::stackOverflow);
}

// Reuses one matcher and one UText for text after text, which saves creating a matcher each time.
// In exchange matches() changes the object's state, so two threads must not use one instance at
// once; each needs its own from utf16Matcher().
class IcuUtf16Matcher final : public UnicodeModule::Utf16Matcher {
public:
    explicit IcuUtf16Matcher(std::unique_ptr<icu::RegexMatcher> matcher)
        : m_matcher(std::move(matcher))
    {
    }
    ~IcuUtf16Matcher() override { utext_close(&m_text); }
    IcuUtf16Matcher(const IcuUtf16Matcher&) = delete;
    IcuUtf16Matcher& operator=(const IcuUtf16Matcher&) = delete;

    // reset() starts the step count and the match state afresh, so each text has its own
    // bound.
    std::vector<Regex::Utf16Range> matches(std::u16string_view text, size_t limit) override
    {
        std::vector<Regex::Utf16Range> ranges;
        UErrorCode status = U_ZERO_ERROR;
        // Given an initialized UText, ICU reopens it in place, which is why m_text starts as
        // UTEXT_INITIALIZER.
        utext_openUChars(&m_text, text.empty() ? u"" : text.data(), int64_t(text.size()), &status);
        if (U_FAILURE(status))
            throw std::runtime_error("Cannot open text for regular-expression matching");
        // The step limit depends on the text's length and is set anew here. The stack limit does
        // not; utf16Matcher() has set it already and reset() leaves it in place.
        m_matcher->setTimeLimit(stepLimit(text.size()), status);
        m_matcher->reset(&m_text);
        if (U_FAILURE(status))
            return ranges;
        while (m_matcher->find(status) && U_SUCCESS(status)) {
            const int64_t start = m_matcher->start64(status);
            const int64_t end = m_matcher->end64(status);
            // The range holds start and length in code units: a match from 3 to 7 is stored as {3,
            // 4}. utf8Matches stores start and end instead. An empty match is kept with length 0,
            // and find() moves past it by itself.
            if (U_SUCCESS(status) && end >= start)
                ranges.push_back({ size_t(start), size_t(end - start) });
            if (ranges.size() >= limit)
                return ranges;
        }
        // find() returns false both when there are no more matches and when it fails, so the
        // status has to tell the two apart.
        throwIfLimitReached(status);
        return ranges;
    }

private:
    std::unique_ptr<icu::RegexMatcher> m_matcher;
    UText m_text = UTEXT_INITIALIZER;
};

// A compiled pattern does not change, and the state of a search lives in a matcher that each call
// creates for itself. One pattern can therefore serve several threads at once.
class IcuPattern final : public UnicodeModule::Pattern {
public:
    explicit IcuPattern(std::unique_ptr<icu::RegexPattern> pattern)
        : m_pattern(std::move(pattern))
    {
    }

    // ICU counts the steps from the last reset, so the limit covers every match found in
    // the text, not each on its own.
    std::vector<UnicodeModule::Groups> utf8Matches(std::string_view text, size_t limit) const override
    {
        std::vector<UnicodeModule::Groups> matches;
        const SearchedText searched(text);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(status));
        if (U_FAILURE(status))
            return matches;
        matcher->setTimeLimit(stepLimit(searched.length()), status);
        matcher->setStackLimit(Regex::stackLimitBytes, status);
        matcher->reset(searched.get());
        if (U_FAILURE(status))
            return matches;
        // The count leaves out the whole match, which is group 0. Hence the extra place reserved
        // below and the loop that runs up to and including the count.
        const int32_t groups = matcher->groupCount();
        // The size is tested first, so a limit of 0 returns without searching and no steps are
        // spent on a match past the limit.
        while (matches.size() < limit && matcher->find(status) && U_SUCCESS(status)) {
            auto& ranges = matches.emplace_back();
            ranges.reserve(size_t(groups) + 1);
            for (int32_t group = 0; group <= groups; ++group) {
                const int64_t start = matcher->start64(group, status);
                const int64_t end = matcher->end64(group, status);
                // A group that took no part in the match starts at -1. Its default entry keeps the
                // index equal to the group number: (a)|(b) on "b" gives 0 to 1 for group 0, an
                // unset group 1, and 0 to 1 for group 2.
                if (U_FAILURE(status) || end < start || start < 0)
                    ranges.emplace_back();
                else
                    ranges.push_back(UnicodeModule::Range { size_t(start), size_t(end) });
            }
        }
        throwIfLimitReached(status);
        return matches;
    }

    // An ICU matcher keeps a pointer to the pattern that made it, so the returned object must not
    // outlive this one. A failure gives null, which the caller has to test.
    std::unique_ptr<UnicodeModule::Utf16Matcher> utf16Matcher() const override
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(status));
        if (U_SUCCESS(status) && matcher)
            matcher->setStackLimit(Regex::stackLimitBytes, status);
        if (U_FAILURE(status) || !matcher)
            return nullptr;
        return std::make_unique<IcuUtf16Matcher>(std::move(matcher));
    }

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

// The module ---------------------------------------------------------------------------

class IcuUnicode final : public UnicodeModule {
public:
    std::unique_ptr<const Pattern> compile(std::string_view pattern, bool caseInsensitive, bool literal) const override
    {
        const SearchedText patternText(pattern);
        // The literal flag turns metacharacters into plain text, so "a.b" no longer matches "axb".
        // Case-insensitivity still applies beside it.
        const uint32_t flags = (caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0) | (literal ? UREGEX_LITERAL : 0);
        UParseError parseError {};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(patternText.get(), flags, parseError, status));
        // A pattern with a syntax error gives null rather than an exception; the position in
        // parseError is not passed on.
        if (U_FAILURE(status) || !compiled)
            return nullptr;
        return std::make_unique<IcuPattern>(std::move(compiled));
    }

    bool isNFC(std::string_view text) const override
    {
        UErrorCode status = U_ZERO_ERROR;
        // Validity is tested first, because toICU would replace malformed bytes and the check
        // would then judge a different text. Malformed text thus counts as not normalized.
        const bool result = unicode::isValidUTF8(text) && nfcNormalizer().isNormalized(toICU(text), status);
        return U_SUCCESS(status) && result;
    }

    std::string nfc(std::string_view text) const override
    {
        // Text already in NFC skips the second conversion. Otherwise "e" followed by U+0301, three
        // bytes, becomes the two-byte U+00E9, and malformed bytes come back as U+FFFD.
        if (isNFC(text))
            return std::string(text);
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString normalized = nfcNormalizer().normalize(toICU(text), status);
        if (U_FAILURE(status))
            return std::string(text);
        return toUTF8(normalized);
    }

    std::string nfcKeepingMalformedBytes(std::string_view text) const override
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
        const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
        // The order matters: the normalizer is used only once the status shows that it was
        // obtained.
        if (U_FAILURE(status) || normalizer->isNormalizedUTF8(piece, status))
            return std::string(text);
        std::string composed;
        icu::StringByteSink<std::string> sink(&composed, static_cast<int32_t>(text.size()));
        // The check above may have left a failure behind, and ICU functions return at once when
        // handed one.
        status = U_ZERO_ERROR;
        normalizer->normalizeUTF8(0, piece, sink, nullptr, status);
        return U_SUCCESS(status) ? composed : nfc(text);
    }

    std::string lowercased(std::string_view text) const override
    {
        auto icuText = toICU(text);
        // The root locale makes the result independent of the host's language: "I" becomes "i"
        // even where Turkish is the default.
        icuText.toLower(icu::Locale::getRoot());
        return toUTF8(icuText);
    }

    // Decomposed, non-spacing marks dropped, case-folded, composed again.
    std::string foldingCaseAndDiacritics(std::string_view text) const override
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
        const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            return lowercased(text);
        // Decomposing first splits an accented letter so that its accent can be dropped: "É"
        // becomes "E" and U+0301, then "E", then "e" after folding. If this step fails, the
        // fallback lowers case but keeps accents.
        const icu::UnicodeString decomposed = decomposition->normalize(toICU(text), status);
        if (U_FAILURE(status))
            return lowercased(text);
        icu::UnicodeString stripped;
        for (int32_t i = 0; i < decomposed.length();) {
            const UChar32 c = decomposed.char32At(i);
            // Spacing and enclosing marks are other categories and stay in the text.
            if (u_charType(c) != U_NON_SPACING_MARK)
                stripped.append(c);
            // Advances by one or two code units, so a surrogate pair is read once and as a whole.
            i += U16_LENGTH(c);
        }
        stripped.foldCase();
        const icu::UnicodeString composed = composition->normalize(stripped, status);
        return toUTF8(U_FAILURE(status) ? stripped : composed);
    }

    std::string uppercased(std::string_view text) const override
    {
        auto icuText = toICU(text);
        // Full case mapping can lengthen the text, as "ß" becomes "SS", so offsets into the input
        // do not carry over to the result.
        icuText.toUpper(icu::Locale::getRoot());
        return toUTF8(icuText);
    }

    std::string lowercasedKeepingMalformedBytes(std::string_view text) const override
    {
        std::string lower;
        UErrorCode status = U_ZERO_ERROR;
        icu::StringByteSink<std::string> sink(&lower, static_cast<int32_t>(text.size()));
        icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
        return U_SUCCESS(status) ? lower : lowercased(text);
    }

    // Walks the code points and remembers whether the previous one was a letter. A letter after a
    // non-letter is title-cased and the letters following it are lower-cased: "hELLO wORLD"
    // becomes "Hello World". Digits are non-letters too, so "ab1cd" becomes "Ab1Cd".
    std::string capitalized(std::string_view text) const override
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        std::string out;
        out.reserve(text.size());
        bool followsLetter = false;
        for (int32_t offset = 0; offset < length;) {
            UChar32 c;
            U8_NEXT(bytes, offset, length, c);
            // U8_NEXT gives a negative value for malformed bytes. It has to be replaced before
            // U8_APPEND_UNSAFE, which encodes without checking.
            if (c < 0)
                c = 0xFFFD;
            const bool isLetter = u_isalpha(c);
            // These mappings give one code point for one, so a leading "ß" stays as it is, unlike
            // in uppercased.
            if (isLetter)
                c = followsLetter ? u_tolower(c) : u_totitle(c);
            followsLetter = isLetter;
            char buffer[U8_MAX_LENGTH];
            int32_t size = 0;
            U8_APPEND_UNSAFE(buffer, size, c);
            out.append(buffer, static_cast<size_t>(size));
        }
        return out;
    }

    // Moves two byte offsets inward over whole code points and cuts once, so the text between them
    // keeps its exact bytes. In " a " start stops at 1 and end at 2.
    std::string trimmingWhitespace(std::string_view text) const override
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        int32_t start = 0;
        while (start < length) {
            int32_t next = start;
            UChar32 c;
            U8_NEXT(bytes, next, length, c);
            // A malformed byte is not white space and ends the trimming on this side.
            if (c < 0 || !u_isUWhiteSpace(c))
                break;
            start = next;
        }
        int32_t end = length;
        // Bounded by start, so text made of white space alone leaves both offsets at its end and
        // gives an empty string.
        while (end > start) {
            int32_t previous = end;
            UChar32 c;
            U8_PREV(bytes, 0, previous, c);
            if (c < 0 || !u_isUWhiteSpace(c))
                break;
            end = previous;
        }
        return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }

    size_t graphemeCount(std::string_view text) const override
    {
        auto icuText = toICU(text);
        auto iterator = characterIterator(icuText);
        size_t count = 0;
        // next() skips the boundary at 0 and reports the end of one cluster per call, so the calls
        // count clusters. "a" followed by CR LF gives 2, and empty text gives 0.
        for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next())
            ++count;
        return count;
    }

    std::string prefixGraphemes(std::string_view text, size_t count) const override
    {
        auto icuText = toICU(text);
        auto iterator = characterIterator(icuText);
        int32_t end = 0;
        for (size_t taken = 0; taken < count; ++taken) {
            int32_t next = iterator->next();
            // Running out of clusters means that the text is no longer than asked for, so the
            // whole of it is returned.
            if (next == icu::BreakIterator::DONE)
                return toUTF8(icuText);
            end = next;
        }
        return toUTF8(icu::UnicodeString(icuText, 0, end));
    }

    // Iterating over the UTF-8 bytes themselves gives boundaries as byte offsets.
    std::vector<size_t> graphemeEnds(std::string_view text) const override
    {
        std::vector<size_t> ends;
        UErrorCode status = U_ZERO_ERROR;
        // The iterator reads the caller's bytes through this UText, which is declared first and
        // therefore closed after the iterator is gone.
        std::unique_ptr<UText, decltype(&utext_close)> utf8(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
        std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            throw std::runtime_error("ICU character break iterator unavailable");
        iterator->setText(utf8.get(), status);
        if (U_FAILURE(status))
            throw std::runtime_error("ICU character break iterator unavailable");
        // Position 0 is not recorded, and the last entry equals the text's size. A two-byte "é"
        // followed by "a" gives 2 and 3; empty text gives an empty list.
        iterator->first();
        for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next())
            ends.push_back(static_cast<size_t>(end));
        return ends;
    }

    unicode::GeneralCategory generalCategory(char32_t codePoint) const override
    {
        using unicode::GeneralCategory;
        // The mask has a single bit set, that of the code point's category, so the order of the
        // tests does not matter. Controls, format characters and unassigned code points match none
        // of them and end up as other.
        const uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
        if (mask & U_GC_L_MASK)
            return GeneralCategory::letter;
        if (mask & U_GC_M_MASK)
            return GeneralCategory::mark;
        if (mask & U_GC_N_MASK)
            return GeneralCategory::number;
        if (mask & U_GC_P_MASK)
            return GeneralCategory::punctuation;
        if (mask & U_GC_S_MASK)
            return GeneralCategory::symbol;
        if (mask & U_GC_Z_MASK)
            return GeneralCategory::separator;
        return GeneralCategory::other;
    }

    bool isAlphabetic(char32_t codePoint) const override { return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC); }

    bool hasNumericValue(char32_t codePoint) const override
    {
        // The numeric type covers more than decimal digits: "½" and "²" count as well.
        return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    }

    bool isWhitespace(char32_t codePoint) const override { return u_isUWhiteSpace(static_cast<UChar32>(codePoint)); }

    // When no collator can be made, compares the lower-cased texts by code point.
    std::weak_ordering compareIgnoringCase(std::string_view a, std::string_view b) const override
    {
        const auto* collator = caseInsensitiveCollator();
        if (!collator)
            return weakOrdering(lowercased(a).compare(lowercased(b)));
        UErrorCode status = U_ZERO_ERROR;
        const auto order = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        // A failed comparison leaves the two texts tied, whereas compareNumerically falls back to
        // their bytes.
        if (U_FAILURE(status))
            return std::weak_ordering::equivalent;
        return weakOrdering(static_cast<int>(order));
    }

    // When no collator can be made or the texts are too long for one, compares bytes.
    std::weak_ordering compareNumerically(std::string_view a, std::string_view b) const override
    {
        constexpr auto limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
        // The lengths are tested before the casts below, since ICU's StringPiece takes a 32-bit
        // length.
        const auto* collator = a.size() <= limit && b.size() <= limit ? numericCollator() : nullptr;
        UErrorCode status = U_ZERO_ERROR;
        const auto order = collator
            ? collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status)
            : UCOL_EQUAL;
        if (!collator || U_FAILURE(status))
            return weakOrdering(a.compare(b));
        return weakOrdering(static_cast<int>(order));
    }

    std::optional<std::u16string> decode(std::string_view bytes, std::string_view label, bool isComplete) const override
    {
        const Converter converter = openConverter(label);
        if (!converter)
            return std::nullopt;
        std::u16string text;
        std::vector<char16_t> buffer(16 * 1024);
        const char* source = bytes.data();
        const char* const sourceEnd = bytes.data() + bytes.size();
        while (true) {
            UChar* target = reinterpret_cast<UChar*>(buffer.data());
            UErrorCode status = U_ZERO_ERROR;
            // ICU moves target and source forward, so the loop resumes where it stopped: 20000
            // ASCII bytes take two passes, of 16384 and 3616 units. isComplete is the flush flag.
            // With the bytes E2 82, the start of a euro sign, true makes the call fail and false
            // gives empty text.
            ucnv_toUnicode(converter.get(), &target, target + buffer.size(), &source, sourceEnd, nullptr, isComplete, &status);
            text.append(buffer.data(), reinterpret_cast<char16_t*>(target));
            // The buffer was full, which is no error in the input. The converter holds any
            // characters that did not fit and delivers them on the next pass.
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_FAILURE(status))
                return std::nullopt;
            return text;
        }
    }

    FormattingLocale currentLocale() const override
    {
        FormattingLocale locale { uloc_getDefault(), "UTC" };
        std::array<UChar, 128> zone {};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = ucal_getDefaultTimeZone(zone.data(), int32_t(zone.size()), &status);
        // UTC stays in place when ICU fails, finds no zone, or returns a name that does not fit
        // the array with its terminating NUL.
        if (U_SUCCESS(status) && length > 0 && length < int32_t(zone.size()))
            locale.timeZone = fromICU(zone.data(), length);
        return locale;
    }

    std::optional<std::string> currency(double amount, std::string_view currencyCode, const FormattingLocale& locale) const override
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UNumberFormat, NumberFormatCloser> format(unum_open(UNUM_CURRENCY, nullptr, 0, locale.identifier.c_str(), nullptr, &status));
        if (U_FAILURE(status))
            return std::nullopt;
        icu::UnicodeString code = toICU(currencyCode);
        std::array<UChar, 256> buffer {};
        // The currency code is passed without a length, so it needs the terminated buffer. The
        // cast is there because ICU's parameter is not const.
        const int32_t length = unum_formatDoubleCurrency(format.get(), amount, const_cast<UChar*>(code.getTerminatedBuffer()), buffer.data(), int32_t(buffer.size()), nullptr, &status);
        return fromBuffer(buffer, length, status);
    }

    std::optional<std::string> mediumDate(Date date, const FormattingLocale& locale) const override
    {
        const icu::UnicodeString zone = toICU(locale.timeZone);
        UErrorCode status = U_ZERO_ERROR;
        // The first style is for the time and the second for the date, so the output has a date
        // and no time of day. The zone still decides which day an instant falls on.
        std::unique_ptr<UDateFormat, DateFormatCloser> format(
            udat_open(UDAT_NONE, UDAT_MEDIUM, locale.identifier.c_str(), zone.getBuffer(), zone.length(), nullptr, 0, &status));
        if (U_FAILURE(status))
            return std::nullopt;
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
        std::array<UChar, 256> buffer {};
        const int32_t length = udat_format(format.get(), UDate(milliseconds), buffer.data(), int32_t(buffer.size()), nullptr, &status);
        return fromBuffer(buffer, length, status);
    }

    std::string formatDate(Date date, std::string_view pattern, std::string_view timeZoneIdentifier, std::string_view locale) const override
    {
        // Foundation's formatters use the Gregorian calendar whatever the locale prefers.
        const std::string calendarLocale = std::string(locale) + "@calendar=gregorian";
        // getBuffer() promises no terminating NUL, so zone and pattern are passed with their
        // lengths, and both strings are named to stay alive through udat_open.
        const auto zone = toICU(timeZoneIdentifier);
        const auto icuPattern = toICU(pattern);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UDateFormat, DateFormatCloser> formatter(udat_open(UDAT_PATTERN, UDAT_PATTERN, calendarLocale.c_str(),
            zone.getBuffer(), zone.length(), icuPattern.getBuffer(), icuPattern.length(), &status));
        if (U_FAILURE(status) || !formatter)
            throw std::runtime_error(std::string("ICU date formatter unavailable: ") + u_errorName(status));

        const auto milliseconds = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
        UChar buffer[128];
        status = U_ZERO_ERROR;
        const int32_t length = udat_format(formatter.get(), milliseconds, buffer, std::size(buffer), nullptr, &status);
        // A result longer than 128 units is formatted again into a string of exactly the length
        // ICU reported. That leaves no room for a NUL, which ICU reports as a warning and not a
        // failure; the length is passed on explicitly.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            std::u16string large(static_cast<size_t>(length), u'\0');
            status = U_ZERO_ERROR;
            udat_format(formatter.get(), milliseconds, large.data(), length, nullptr, &status);
            if (U_FAILURE(status))
                throw std::runtime_error(std::string("ICU date formatting failed: ") + u_errorName(status));
            return fromICU(large.data(), length);
        }
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU date formatting failed: ") + u_errorName(status));
        return fromICU(buffer, length);
    }

    std::string currentTimeZoneIdentifier() const override
    {
        // ICU's host-zone detection clears and refills a process-wide cache.
        static std::mutex mutex;
        const std::lock_guard lock(mutex);
        UChar buffer[128];
        UErrorCode status = U_ZERO_ERROR;
        // Detects the zone anew (TZ, then /etc/localtime) instead of ICU's cached default.
        const int32_t length = ucal_getHostTimeZone(buffer, std::size(buffer), &status);
        // A name too long for the buffer is a failure as well and gives the same placeholder.
        if (U_FAILURE(status) || length <= 0)
            return "Etc/Unknown";
        return fromICU(buffer, length);
    }
};

} // namespace

} // namespace tolvin

extern "C" __attribute__((visibility("default"))) const tolvin::UnicodeModule* tolvinUnicode()
{
    // Created on the first call and kept for the life of the process, so callers share the
    // instance and must not delete it.
    static const tolvin::IcuUnicode unicode;
    return &unicode;
}
