#include "Platform/Unicode.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tolvin::unicode {

namespace {

const icu::Normalizer2& nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !normalizer)
        throw std::runtime_error("ICU NFC normalizer unavailable");
    return *normalizer;
}

// Eight bytes at a time: every text of a board's search goes through here, often twice.
bool isASCII(std::string_view text)
{
    constexpr uint64_t highBits = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & highBits)
            return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

icu::UnicodeString toICU(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isNFC(std::string_view text)
{
    if (isASCII(text))
        return true;
    UErrorCode status = U_ZERO_ERROR;
    bool result = isValidUTF8(text) && nfcNormalizer().isNormalized(toICU(text), status);
    return U_SUCCESS(status) && result;
}

std::unique_ptr<icu::BreakIterator> characterIterator(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        throw std::runtime_error("ICU character break iterator unavailable");
    iterator->setText(text);
    return iterator;
}

} // namespace

bool isValidUTF8(std::string_view text)
{
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string nfc(std::string_view text)
{
    if (isNFC(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfcNormalizer().normalize(toICU(text), status);
    if (U_FAILURE(status))
        return std::string(text);
    return toUTF8(normalized);
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (isASCII(a) && isASCII(b))
        return false;
    return nfc(a) == nfc(b);
}

size_t canonicalHash(std::string_view text)
{
    if (isNFC(text))
        return std::hash<std::string_view> {}(text);
    return std::hash<std::string> {}(nfc(text));
}

size_t graphemeCount(std::string_view text)
{
    if (isASCII(text)) {
        // CR LF is the one ASCII pair that forms a single character.
        size_t count = text.size();
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i - 1] == '\r' && text[i] == '\n')
                --count;
        }
        return count;
    }
    auto icuText = toICU(text);
    auto iterator = characterIterator(icuText);
    size_t count = 0;
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next())
        ++count;
    return count;
}

std::string prefixGraphemes(std::string_view text, size_t count)
{
    auto icuText = toICU(text);
    auto iterator = characterIterator(icuText);
    int32_t end = 0;
    for (size_t taken = 0; taken < count; ++taken) {
        int32_t next = iterator->next();
        if (next == icu::BreakIterator::DONE)
            return toUTF8(icuText);
        end = next;
    }
    return toUTF8(icu::UnicodeString(icuText, 0, end));
}

std::vector<std::string_view> graphemeClusters(std::string_view text)
{
    std::vector<std::string_view> clusters;
    if (isASCII(text)) {
        clusters.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const bool isCRLF = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            clusters.push_back(text.substr(i, isCRLF ? 2 : 1));
            i += isCRLF ? 1 : 0;
        }
        return clusters;
    }
    // Iterating over the UTF-8 bytes themselves gives boundaries as byte offsets.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utf8(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        throw std::runtime_error("ICU character break iterator unavailable");
    iterator->setText(utf8.get(), status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU character break iterator unavailable");
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        clusters.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    return clusters;
}

std::string lowercased(std::string_view text)
{
    auto icuText = toICU(text);
    icuText.toLower(icu::Locale::getRoot());
    return toUTF8(icuText);
}

std::string uppercased(std::string_view text)
{
    auto icuText = toICU(text);
    icuText.toUpper(icu::Locale::getRoot());
    return toUTF8(icuText);
}

std::string lowercasedKeepingMalformedBytes(std::string_view text)
{
    std::string lower;
    if (isASCII(text)) {
        lower.assign(text);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return lower;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::StringByteSink<std::string> sink(&lower, static_cast<int32_t>(text.size()));
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? lower : lowercased(text);
}

std::string nfcKeepingMalformedBytes(std::string_view text)
{
    if (isASCII(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (U_FAILURE(status) || normalizer->isNormalizedUTF8(piece, status))
        return std::string(text);
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed, static_cast<int32_t>(text.size()));
    status = U_ZERO_ERROR;
    normalizer->normalizeUTF8(0, piece, sink, nullptr, status);
    return U_SUCCESS(status) ? composed : nfc(text);
}

std::string capitalized(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::string out;
    out.reserve(text.size());
    bool followsLetter = false;
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0)
            c = 0xFFFD;
        const bool isLetter = u_isalpha(c);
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

bool isWhitespaceOrNewline(char32_t codePoint)
{
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint));
}

CodePoint codePointAt(std::string_view text, size_t offset)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto next = static_cast<int32_t>(offset);
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    return { .value = c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c), .bytes = text.substr(offset, static_cast<size_t>(next) - offset) };
}

GeneralCategory generalCategory(char32_t codePoint)
{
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

bool isAlphabetic(char32_t codePoint)
{
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC);
}

bool hasNumericValue(char32_t codePoint)
{
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string trimmingWhitespace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c)))
            break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (c < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(c)))
            break;
        end = previous;
    }
    return std::string(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

std::u16string toUTF16(std::string_view text)
{
    std::u16string converted;
    appendUTF16(converted, text);
    return converted;
}

void appendUTF16(std::u16string& out, std::string_view text)
{
    // ASCII is widened here; from the first other byte on ICU converts, replacing each
    // ill-formed sequence with U+FFFD as UnicodeString::fromUTF8 does. An ASCII byte is
    // never part of an ill-formed sequence, so the split changes nothing.
    const size_t start = out.size();
    out.resize(start + text.size());
    char16_t* to = out.data() + start;
    size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        *to++ = char16_t(text[at++]);
    if (at == text.size())
        return;
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = 0;
    // UTF-16 never needs more units than UTF-8 has bytes.
    u_strFromUTF8WithSub(to, static_cast<int32_t>(text.size() - at), &written, text.data() + at, static_cast<int32_t>(text.size() - at), 0xFFFD,
        nullptr, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("Cannot convert text to UTF-16");
    out.resize(start + at + static_cast<size_t>(written));
}

std::string fromUTF16(std::u16string_view text)
{
    icu::UnicodeString icuText(text.data(), static_cast<int32_t>(text.size()));
    return toUTF8(icuText);
}

size_t utf16Length(std::string_view text)
{
    return static_cast<size_t>(toICU(text).length());
}

std::optional<size_t> utf8Offset(std::string_view text, size_t utf16Offset)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    size_t units = 0;
    while (units < utf16Offset) {
        if (i >= length)
            return std::nullopt;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        units += (c > 0xFFFF) ? 2 : 1;
    }
    if (units != utf16Offset)
        return std::nullopt;
    return static_cast<size_t>(i);
}

size_t utf16Offset(std::string_view text, size_t utf8Offset)
{
    return utf16Length(text.substr(0, std::min(utf8Offset, text.size())));
}

bool splitsSurrogatePair(std::u16string_view text, size_t index)
{
    return index > 0 && index < text.size() && U16_IS_LEAD(text[index - 1]) && U16_IS_TRAIL(text[index]);
}

} // namespace tolvin::unicode
