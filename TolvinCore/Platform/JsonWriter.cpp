/*
 * Turns an AnyCodableValue tree into JSON text by appending to a caller's string. writeJson starts
 * a Writer at depth 0, which recurses through arrays and objects and raises the depth by one per
 * level; the depth affects only the indentation. Strings and keys go through writeJsonString, and
 * doubles through jsonNumberText once they are known to be finite. Output goes straight into the
 * string, so when a NaN or an infinity throws midway, the text appended before it stays there.
 */
#include "Platform/JsonWriter.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvin {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// The longest value, -9223372036854775808, takes 20 characters, so the buffer suffices and the
// result's error code needs no check. std::to_chars writes no terminating null, hence the append
// up to result.ptr.
void appendInteger(std::string& out, int64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

[[noreturn]] void throwNonFinite(double value)
{
    // NaN must be ruled out first: it compares false with 0 and would be reported as negative
    // infinity.
    if (std::isnan(value))
        throw EncodingError("Unable to encode Double.nan directly in JSON.");
    throw EncodingError(value > 0 ? "Unable to encode Double.infinity directly in JSON." : "Unable to encode -Double.infinity directly in JSON.");
}

class Writer {
public:
    Writer(std::string& out, const JsonWriteOptions& options)
        : m_out(out)
        , m_options(options)
    {
    }

    void write(const AnyCodableValue& value, size_t depth)
    {
        switch (value.kind()) {
        case AnyCodableValue::Kind::null:
            m_out += "null";
            return;
        case AnyCodableValue::Kind::boolean:
            m_out += *value.boolValue() ? "true" : "false";
            return;
        case AnyCodableValue::Kind::integer:
            appendInteger(m_out, *value.intValue());
            return;
        case AnyCodableValue::Kind::floating: {
            double number = *value.doubleValue();
            // jsonNumberText does not reject NaN or the infinities, so they are sorted out here.
            // Whole doubles lose their fraction: 2.0 and the integer 2 give the same text.
            if (std::isfinite(number))
                m_out += jsonNumberText(number);
            else if (m_options.nonFiniteAsWords)
                m_out += std::isnan(number) ? "NaN" : number > 0 ? "Infinity" : "-Infinity";
            else
                throwNonFinite(number);
            return;
        }
        case AnyCodableValue::Kind::string:
            writeJsonString(m_out, *value.stringValue(), m_options.escapeSlashes);
            return;
        case AnyCodableValue::Kind::array:
            writeArray(*value.arrayValue(), depth);
            return;
        case AnyCodableValue::Kind::object:
            writeObject(*value.objectValue(), depth);
            return;
        }
    }

private:
    void newline(size_t depth)
    {
        if (!m_options.prettyPrinted)
            return;
        m_out += '\n';
        m_out.append(depth * 2, ' ');
    }

    void writeArray(const JsonArray& array, size_t depth)
    {
        m_out += '[';
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0)
                m_out += ',';
            // The break comes before each element and once more, at the outer depth, before the
            // closing bracket, so a pretty-printed [1,2] at depth 0 takes four lines, with 1 and 2
            // indented by two spaces.
            newline(depth + 1);
            write(array[i], depth + 1);
        }
        if (!array.empty())
            newline(depth);
        m_out += ']';
    }

    void writeMember(const JsonObject::Member& member, size_t depth)
    {
        writeJsonString(m_out, member.first, m_options.escapeSlashes);
        m_out += m_options.prettyPrinted ? " : " : ":";
        write(member.second, depth);
    }

    void writeObject(const JsonObject& object, size_t depth)
    {
        m_out += '{';
        if (m_options.sortedKeys) {
            std::vector<const JsonObject::Member*> members;
            members.reserve(object.size());
            for (const auto& member : object)
                members.push_back(&member);
            // Byte order of UTF-8 is code-point order.
            std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->first < b->first; });
            for (size_t i = 0; i < members.size(); ++i) {
                if (i > 0)
                    m_out += ',';
                newline(depth + 1);
                writeMember(*members[i], depth + 1);
            }
        } else {
            bool first = true;
            for (const auto& member : object) {
                if (!first)
                    m_out += ',';
                first = false;
                newline(depth + 1);
                writeMember(member, depth + 1);
            }
        }
        if (!object.empty())
            newline(depth);
        m_out += '}';
    }

    std::string& m_out;
    const JsonWriteOptions& m_options;
};

} // namespace

void writeJson(std::string& out, const AnyCodableValue& value, const JsonWriteOptions& options)
{
    Writer(out, options).write(value, 0);
}

void writeJsonString(std::string& out, std::string_view text, bool escapeSlashes)
{
    // Bytes written as they are, looked up rather than tested one case after another: most
    // text has nothing to escape.
    static constexpr auto plain = [](bool slashIsPlain) {
        std::array<bool, 256> table {};
        // Control characters below 0x20 keep the table's initial false. Bytes from 0x80 up are
        // plain, so UTF-8 sequences pass unchanged.
        for (size_t c = 0x20; c < table.size(); ++c)
            table[c] = c != '"' && c != '\\' && (c != '/' || slashIsPlain);
        return table;
    };
    static constexpr std::array<bool, 256> plainWithSlash = plain(true);
    static constexpr std::array<bool, 256> plainWithoutSlash = plain(false);
    const std::array<bool, 256>& isPlain = escapeSlashes ? plainWithoutSlash : plainWithSlash;

    out += '"';
    // Index of the first byte not yet copied. For the text a, line feed, b: at i = 1 flush(1)
    // appends a, the escape follows and runStart becomes 2; the flush after the loop appends b.
    size_t runStart = 0;
    auto flush = [&](size_t end) { out.append(text.data() + runStart, end - runStart); };
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the cast, a byte of 0x80 or more would become a wrong index where char is
        // signed.
        auto c = static_cast<unsigned char>(text[i]);
        if (isPlain[c])
            continue;
        const char* escape = nullptr;
        switch (c) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '/': escape = escapeSlashes ? "\\/" : nullptr; break;
        case '\b': escape = "\\b"; break;
        case '\f': escape = "\\f"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        default: break;
        }
        if (escape) {
            flush(i);
            out += escape;
            runStart = i + 1;
        } else if (c < 0x20) {
            flush(i);
            out += "\\u00";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xF];
            runStart = i + 1;
        }
    }
    flush(text.size());
    out += '"';
}

std::string jsonNumberText(double value)
{
    constexpr double twoTo63 = 9223372036854775808.0;
    // The upper bound is exclusive because 2^63 itself does not fit int64_t and the cast would be
    // undefined, while -2^63 does fit. 9.5e18 is whole but beyond the bound, so it takes the path
    // below. Negative zero passes the test and comes out as 0.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -twoTo63 && value < twoTo63) {
        std::string out;
        appendInteger(out, static_cast<int64_t>(value));
        return out;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace tolvin
