/*
 * Parses JSON text into AnyCodableValue, prints it, compares it and checks who owns the storage.
 * Text read by the fast reader, the slower one for big integers, the in-place one and the UTF-16
 * overload has to give the same values and the same failures. Printing and reading back turns
 * whole doubles into integers, so several tests compare a shortcut with what the text itself would
 * yield. The last tests move, copy and grow parts of parsed documents, whose containers share an
 * arena, after the document is gone and from several threads.
 */
#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <latch>
#include <limits>
#include <thread>
#include <unordered_set>

using namespace tolvin;
using Kind = AnyCodableValue::Kind;

namespace {

// The expected value is built from a C++ literal, whose type picks the kind: int64_t gives an
// integer, a double a floating value.
struct ParseCase {
    const char* text;
    AnyCodableValue expected;
};

TEST(AnyCodableValueParse, ScalarsDecodeByJSONKind)
{
    // A whole number that fits in 64 signed bits becomes an integer however it is written, so 1.0
    // and 1e3 do too. 9223372036854775808 is one above the maximum and becomes a double.
    const ParseCase cases[] = {
        { "1", int64_t(1) },
        { "1.0", int64_t(1) },
        { "1e3", int64_t(1000) },
        { "1E+2", int64_t(100) },
        { "1.5", 1.5 },
        { "-0", int64_t(0) },
        { "-0.0", int64_t(0) },
        { "9223372036854775807", std::numeric_limits<int64_t>::max() },
        { "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "9223372036854775808", 9223372036854775808.0 },
        { "123456789012345678901234567890", 1.2345678901234568e29 },
        { "true", true },
        { "false", false },
        { "0", int64_t(0) },
        { "\"42\"", "42" },
        { "null", nullptr },
        { "  \"x\"  ", "x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = AnyCodableValue::parse(c.text);
        EXPECT_EQ(value.kind(), c.expected.kind());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(AnyCodableValueParse, MalformedTextFailsWithReaderError)
{
    // Covers missing text, a second value after the first, trailing commas, leading zeros, cut-off
    // literals and containers, and 1e999, which no double can hold.
    for (const char* text : { "", "   ", "true false", "\"a\" \"b\"", "null 1", "1 x", "[1,]", "{\"a\":1,}", "[1] 2", "{} {}", "01", "1.", "-", "tru", "\"abc", "{\"a\"}", "[", "1 2", "NaN", "1e999",
             // Beyond 64 bits the slower reader takes over; a bad null there must fail alike.
             "[18446744073709551616, null9]", "[18446744073709551616, nul]" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AnyCodableValue::parse(text), DecodingError);
    }
}

// The text where it stands, followed by room the parser may read: filled with bytes that
// would change the value or the verdict were they taken as part of the text.
std::string withGarbageAfter(std::string_view text)
{
    // Shrinking a string keeps its capacity, so the bracket bytes stay in the allocation past the
    // new end. The result leaves by move or without a copy; a copied string would not keep that
    // spare room.
    std::string padded(text.size() + 64, ']');
    padded.replace(0, text.size(), text);
    padded.resize(text.size());
    return padded;
}

TEST(AnyCodableValueParse, InPlaceReadsOnlyTheTextAndFailsAlike)
{
    for (const char* text : { "1", "-0.0", "9223372036854775808", "true", "\"x\"", "[1, {\"a\": [null, 2.5]}]", "[18446744073709551616, 1]", "{\"k\": 1}" }) {
        SCOPED_TRACE(text);
        const std::string padded = withGarbageAfter(text);
        // Without the spare room the check would not exercise reading beside the garbage, so it
        // stops here if the capacity was lost.
        ASSERT_GE(padded.capacity() - padded.size(), 64u);
        const AnyCodableValue value = AnyCodableValue::parseInPlace(padded);
        EXPECT_EQ(value.kind(), AnyCodableValue::parse(text).kind());
        EXPECT_EQ(value, AnyCodableValue::parse(text));
        // The plain literal carries no prepared room behind it and must still read the same.
        EXPECT_EQ(AnyCodableValue::parseInPlace(text), AnyCodableValue::parse(text));
    }
    // Each text stops short or has something extra, so a parser that ran on into the brackets
    // behind it could reach a different verdict. "[1", for example, would be completed by the
    // first bracket.
    for (const char* text : { "", "[1", "{\"a\":", "[1,", "1 x", "[18446744073709551616, nul" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AnyCodableValue::parseInPlace(withGarbageAfter(text)), DecodingError);
    }
    // Bad UTF-8 keeps its own error type on the in-place path, distinct from malformed JSON.
    EXPECT_THROW(AnyCodableValue::parseInPlace(withGarbageAfter("\"a\xff\"")), AnyCodableValueError);
}

TEST(AnyCodableValueParse, InvalidUnicodeIsReported)
{
    try {
        AnyCodableValue::parse(std::string("\"a\xff\""));
        FAIL() << "expected an error";
    } catch (const AnyCodableValueError& error) {
        EXPECT_STREQ(error.what(), "Invalid UTF-8 string");
        EXPECT_EQ(AnyCodableValueError::code, 1);
        EXPECT_EQ(AnyCodableValueError::domain, "AnyCodableValue");
    }
    // A high surrogate with no partner is invalid UTF-16 and is reported like a bad UTF-8 byte.
    EXPECT_THROW(AnyCodableValue::parse(std::u16string(u"\"\xD800\"")), AnyCodableValueError);
    EXPECT_EQ(AnyCodableValue::parse(std::u16string(u"\"\u00e9\"")), AnyCodableValue("\u00e9"));
}

std::string repeated(std::string_view piece, size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// `levels` arrays (or objects with one member "a") around `inner`.
std::string nestedArrays(size_t levels, std::string_view inner)
{
    // nestedArrays(3, "1") gives [[[1]]]. With an empty inner text the innermost array is empty.
    return repeated("[", levels) + std::string(inner) + repeated("]", levels);
}

std::string nestedObjects(size_t levels, std::string_view inner)
{
    return repeated(R"({"a":)", levels) + std::string(inner) + repeated("}", levels);
}

TEST(AnyCodableValueParse, NestingBeyondTheLimitIsNotValidJSONOnEveryPath)
{
    // An integer of 2^64 or more sends the text to the slower reader, which has to keep
    // the same limit as the fast one.
    constexpr std::string_view big = "18446744073709551616";
    // A scalar counts as a level too: a number in 1023 arrays sits at level 1024 and is accepted,
    // in 1024 arrays at level 1025 and is refused. Empty arrays add nothing below themselves, so
    // 1024 of them still fit.
    constexpr size_t limit = AnyCodableValue::maximumNestingDepth;
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // Where the big integer is an element beside the nesting, the enclosing array takes one level,
    // hence limit - 1 in the accepted case. The integer stands before, after and next to the deep
    // part so that the order in which the two are met makes no difference.
    const Case cases[] = {
        { "1024 empty arrays", nestedArrays(limit, ""), true },
        { "1024 objects, the innermost empty", nestedObjects(limit - 1, "{}"), true },
        { "a number in 1023 arrays", nestedArrays(limit - 1, "1"), true },
        { "a number in 1024 arrays", nestedArrays(limit, "1"), false },
        { "a number in 1024 objects", nestedObjects(limit, "1"), false },
        { "1025 empty arrays", nestedArrays(limit + 1, ""), false },
        { "big integer in 1023 arrays", nestedArrays(limit - 1, big), true },
        { "big integer in 1023 objects", nestedObjects(limit - 1, big), true },
        { "big integer in 1024 arrays", nestedArrays(limit, big), false },
        { "big integer in 1024 objects", nestedObjects(limit, big), false },
        { "big integer before 1024 empty arrays", "[" + std::string(big) + "," + nestedArrays(limit - 1, "") + "]", true },
        { "big integer before 1025 empty arrays", "[" + std::string(big) + "," + nestedArrays(limit, "") + "]", false },
        { "big integer after 1025 empty arrays", "[" + nestedArrays(limit, "") + "," + std::string(big) + "]", false },
        { "big integer beside 20,000 levels", R"({"n":)" + std::string(big) + R"(,"a":)" + nestedArrays(20'000, "") + "}", false },
        { "20,000 levels without a big integer", nestedArrays(20'000, ""), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(AnyCodableValue::parse(c.text));
            continue;
        }
        try {
            AnyCodableValue::parse(c.text);
            ADD_FAILURE() << "expected an error";
        } catch (const DecodingError& error) {
            // Too much depth must look like any other malformed text, with the same kind and
            // message, and not like a failure of its own.
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.debugDescription(), "The given data was not valid JSON.");
        }
        EXPECT_THROW(AnyCodableValue::parse(unicode::toUTF16(c.text)), DecodingError);
    }
}

TEST(AnyCodableValueParse, NestedRecordKeepsElementKinds)
{
    // The escapes stand in a raw string, so the parser decodes them, not the C++ compiler. Line
    // break and accented letter must arrive as real characters.
    auto value = AnyCodableValue::parse(R"({"a":[1,2.5,"x",null,true],"b":{"c":"\u00e9\n"}})");
    ASSERT_TRUE(value.isObject());
    const auto* a = value["a"];
    // Stops the test on a null pointer, because the checks that follow dereference it.
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->arrayValue()->size(), 5u);
    EXPECT_EQ((*a)[0]->kind(), Kind::integer);
    EXPECT_EQ((*a)[1]->kind(), Kind::floating);
    EXPECT_EQ((*a)[2]->kind(), Kind::string);
    EXPECT_EQ((*a)[3]->kind(), Kind::null);
    EXPECT_EQ((*a)[4]->kind(), Kind::boolean);
    EXPECT_EQ(*(*value["b"])["c"]->stringValue(), "\u00e9\n");
}

TEST(AnyCodableValueParse, RepeatedKeyKeepsLastValueInSmallAndLargeObjects)
{
    EXPECT_EQ(AnyCodableValue::parse(R"({"a":1,"a":2})"), AnyCodableValue(JsonObject { { "a", 2 } }));
    EXPECT_EQ(AnyCodableValue::parse(R"({"a":[1],"b":0,"a":null})"), AnyCodableValue(JsonObject { { "a", nullptr }, { "b", 0 } }));
    // Forty distinct keys are followed by k3 and k30 again. The object must keep 40 members, with
    // 99 and 98 in place of 3 and 30.
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":99,\"k30\":98}";
    auto value = AnyCodableValue::parse(text);
    EXPECT_EQ(value.objectValue()->size(), 40u);
    EXPECT_EQ(value["k3"]->intValue(), 99);
    EXPECT_EQ(value["k30"]->intValue(), 98);
}

// Elements of a long array: every scalar kind, non-ASCII text (raw and escaped), nested
// containers, keys that repeat or only look alike, and now and then an object large enough
// to index its keys.
std::vector<std::string> longArrayElements()
{
    // The number 18446744073709551615 is the largest unsigned 64-bit integer, so it does not send
    // the text to the slower reader. The keys "é" and "e" with a combining accent look alike but
    // must stay two members, while the repeated "k" must become one.
    std::vector<std::string> elements;
    for (int i = 0; i < 3000; ++i) {
        std::string n = std::to_string(i);
        std::string element = R"({"id":)" + n + R"(,"title":"Karte é 日本 😀 \u00e9\ud83d\ude00 )" + n + R"(",)"
            + R"("n":[null,true,false,-)" + n + R"(,2.5,1.0,1e300,18446744073709551615,-0.0,"é"],)"
            + R"("nested":{"k":{"deep":[[)" + n + R"(],{},[]]},"K":1,"k ":2,"e\u0301":3,"é":4,"k":"last"})";
        // Every hundredth element gets 20 more members with only 18 different names: m0 and m1
        // return with the values 18 and 19, so a large object also has repeated keys to settle.
        if (i % 100 == 0)
            for (int k = 0; k < 20; ++k)
                element += ",\"m" + std::to_string(k % 18) + "\":" + std::to_string(k);
        elements.push_back(element + "}");
    }
    return elements;
}

std::string arrayText(const std::vector<std::string>& elements)
{
    std::string text = "[";
    // The text is longer than the opening bracket once an element is in, so the first element gets
    // no comma before it.
    for (const auto& element : elements)
        text += (text.size() > 1 ? "," : "") + element;
    return text + "]";
}

// Equal with members in the same order and numbers of the same kind.
bool sameTree(const AnyCodableValue& a, const AnyCodableValue& b)
{
    // Comparing kinds first means that b holds an array or object whenever a does, so its pointers
    // can be dereferenced below.
    if (a.kind() != b.kind())
        return false;
    if (const auto* array = a.arrayValue())
        return std::equal(array->begin(), array->end(), b.arrayValue()->begin(), b.arrayValue()->end(), sameTree);
    // Plain equality ignores the order of members; walking both objects in step does not.
    if (const auto* object = a.objectValue())
        return std::equal(object->begin(), object->end(), b.objectValue()->begin(), b.objectValue()->end(),
            [](const auto& x, const auto& y) { return x.first == y.first && sameTree(x.second, y.second); });
    // Plain equality also accepts strings that differ only in how an accent is composed. Comparing
    // the printed text catches that difference. Printing throws for non-finite numbers, so trees
    // passed here must hold none.
    return a == b && a.serialized() == b.serialized();
}

TEST(AnyCodableValueParse, LongArrayAtTheTopReadsAsItsElementsOnTheirOwn)
{
    const auto elements = longArrayElements();
    const std::string array = arrayText(elements);
    // A member that repeats keeps the last long array, in the place of the first.
    const std::string object = R"({"entries":[1,2],"title":"Board","entries":)" + array + "}";
    for (bool inObject : { false, true }) {
        SCOPED_TRACE(inObject ? "member" : "document");
        const AnyCodableValue value = AnyCodableValue::parse(inObject ? object : array);
        if (inObject) {
            // The repeated key has to stay at its first position, ahead of "title", though its
            // value comes from the later member.
            EXPECT_EQ(value.objectValue()->begin()->first, "entries");
        }
        // Both arms name an existing const value, so nothing is copied and the reference stays
        // bound to storage that value owns.
        const JsonArray& parsed = *(inObject ? *value["entries"] : value).arrayValue();
        ASSERT_EQ(parsed.size(), elements.size());
        // Built on several threads, each from an arena of its own.
        std::unordered_set<const JsonArena*> arenas;
        // Each element must equal the result of parsing its own text alone, so a fault at a
        // boundary between separately built portions would show with its index. The arena is read
        // from the allocator of the element's "n" array.
        for (size_t i = 0; i < elements.size(); ++i) {
            SCOPED_TRACE(i);
            arenas.insert(parsed[i]["n"]->arrayValue()->get_allocator().arena());
            EXPECT_TRUE(sameTree(parsed[i], AnyCodableValue::parse(elements[i])));
        }
        EXPECT_GT(arenas.size(), 1u);
    }
}

TEST(AnyCodableValueParse, ValuesTakenFromALongArrayOutliveTheDocument)
{
    const auto elements = longArrayElements();
    const std::string text = R"({"entries":)" + arrayText(elements) + "}";
    // Declared outside the block, so they live on after the document is destroyed at its end. One
    // is copied, one is a whole element moved out, and one is a member moved from inside an
    // element.
    AnyCodableValue copied;
    AnyCodableValue moved;
    AnyCodableValue nested;
    {
        AnyCodableValue document = AnyCodableValue::parse(text);
        JsonArray& entries = *document.objectValue()->find("entries")->arrayValue();
        copied = entries.front();
        moved = std::move(entries.back());
        nested = std::move(*entries[elements.size() / 2].objectValue()->find("nested"));
    }
    // The array had ten elements, so the added one is at index 10. Growing it now needs memory
    // from storage whose document no longer exists.
    moved.objectValue()->find("n")->arrayValue()->push_back("grown after the document went");
    EXPECT_TRUE(sameTree(copied, AnyCodableValue::parse(elements.front())));
    EXPECT_EQ(*(*moved["n"])[10]->stringValue(), "grown after the document went");
    // Raw and escaped characters in the title decode to the same text, and 2999 marks it as the
    // last element.
    EXPECT_EQ(*moved["title"]->stringValue(), "Karte é 日本 😀 é😀 2999");
    // The key "k" keeps its first place while showing its last value, and the two spellings of the
    // accented key both remain.
    EXPECT_EQ(nested.serialized(), "{\"k\":\"last\",\"K\":1,\"k \":2,\"e\u0301\":3,\"\u00e9\":4}");
}

TEST(AnyCodableValuePrint, JsonStringGoldenForms)
{
    struct Case {
        AnyCodableValue value;
        const char* expected;
    };
    const Case cases[] = {
        { int64_t(5), "5" },
        { nullptr, "null" },
        { 2.0, "2" },
        { -0.0, "0" },
        { 1.5, "1.5" },
        { 0.1, "0.1" },
        { 1e300, "1e+300" },
        { "a/b", "\"a\\/b\"" },
        { "\u00e9\U0001F600", "\"\u00e9\U0001F600\"" },
        { std::string("q\"\\\b\f\n\r\t\x01\x1f\x7f", 11), "\"q\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\"" },
        { JsonArray {}, "[]" },
        { JsonObject {}, "{}" },
        { JsonArray { 1, JsonArray {}, JsonObject {} }, "[\n  1,\n  [],\n  {}\n]" },
        { JsonObject { { "b", 1 }, { "a", JsonObject { { "z", true }, { "y", JsonArray { "x" } } } } },
            "{\n  \"a\" : {\n    \"y\" : [\n      \"x\"\n    ],\n    \"z\" : true\n  },\n  \"b\" : 1\n}" },
        // Keys sort by code point: upper case before lower case, ASCII before accented.
        { JsonObject { { "\u00e9", 1 }, { "b", 2 }, { "B", 3 }, { "a", 4 } },
            "{\n  \"B\" : 3,\n  \"a\" : 4,\n  \"b\" : 2,\n  \"\u00e9\" : 1\n}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.value.jsonString(), std::string(c.expected));
    }
}

TEST(AnyCodableValuePrint, CompactAndCanonicalStyles)
{
    // The object is built with "b" before "a". The default compact style keeps that order, the
    // canonical one sorts the keys, and escaping of slashes is a separate option.
    AnyCodableValue value = JsonObject { { "b", JsonArray { 1, 2.5 } }, { "a", "x/y" } };
    EXPECT_EQ(value.serialized(), R"({"b":[1,2.5],"a":"x\/y"})");
    EXPECT_EQ(value.serialized(JsonWriteOptions::canonical()), R"({"a":"x\/y","b":[1,2.5]})");
    JsonWriteOptions unescaped;
    unescaped.escapeSlashes = false;
    EXPECT_EQ(value.serialized(unescaped), R"({"b":[1,2.5],"a":"x/y"})");
}

TEST(AnyCodableValuePrint, NonFiniteDoublesCannotBePrinted)
{
    for (double bad : { std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() }) {
        // The bad number sits two levels down, so the failure has to come out of nested
        // containers. jsonString answers with no value, while serialized and roundTripped throw.
        AnyCodableValue nested = JsonObject { { "a", JsonArray { 1, bad } } };
        EXPECT_FALSE(nested.jsonString().has_value());
        EXPECT_THROW(nested.serialized(), EncodingError);
        EXPECT_THROW(nested.roundTripped(), EncodingError);
        // Uses a temporary, since roundTripped converts those in place and has to refuse the same
        // values there.
        EXPECT_THROW(AnyCodableValue(nested).roundTripped(), EncodingError);
        // numbersAsRead only converts numbers and prints nothing, so it has no reason to fail
        // here.
        EXPECT_NO_THROW(AnyCodableValue(nested).numbersAsRead());
    }
}

TEST(AnyCodableValuePrint, PrintedDoubleReadsBackAsInteger)
{
    AnyCodableValue two = 2.0;
    auto reread = AnyCodableValue::parse(*two.jsonString());
    EXPECT_EQ(reread, AnyCodableValue(int64_t(2)));
    // The text of 2.0 is "2", which reads as an integer, and an integer never equals a double
    // here. The kind is therefore not kept by printing.
    EXPECT_NE(reread, two);
    // These doubles must come back exactly, from the smallest positive one to the largest finite
    // one. The largest is a whole number, but it lies far outside the 64-bit integer range and so
    // stays a double.
    for (double d : { 0.1, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, -2.5e-7 })
        EXPECT_EQ(AnyCodableValue::parse(*AnyCodableValue(d).jsonString()), AnyCodableValue(d));
}

TEST(AnyCodableValueEquality, CasesAndPayloads)
{
    EXPECT_NE(AnyCodableValue(int64_t(1)), AnyCodableValue(1.0));
    EXPECT_NE(AnyCodableValue("1"), AnyCodableValue(int64_t(1)));
    EXPECT_NE(AnyCodableValue(true), AnyCodableValue(int64_t(1)));
    EXPECT_EQ(AnyCodableValue(0.0), AnyCodableValue(-0.0));
    // The two zeros compare equal, so their hashes have to agree, or a hash set could hold both.
    EXPECT_EQ(AnyCodableValue(0.0).hash(), AnyCodableValue(-0.0).hash());
    AnyCodableValue nan = std::nan("");
    EXPECT_NE(nan, nan);
    EXPECT_EQ(AnyCodableValue(nullptr), AnyCodableValue());
    EXPECT_NE(AnyCodableValue(JsonArray { 1, 2 }), AnyCodableValue(JsonArray { 2, 1 }));
}

TEST(AnyCodableValueEquality, StringsCompareByCanonicalEquivalence)
{
    // One string has the accented letter as a single code point, the other as "e" plus a combining
    // accent. They compare equal, so they must hash alike too.
    AnyCodableValue composed = "caf\u00e9";
    AnyCodableValue decomposed = "cafe\u0301";
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.hash(), decomposed.hash());
    EXPECT_NE(AnyCodableValue("cafe"), composed);
}

TEST(AnyCodableValueEquality, ObjectsIgnoreMemberOrder)
{
    AnyCodableValue a = JsonObject { { "x", 1 }, { "y", JsonObject { { "p", "q" }, { "r", 2.5 } } } };
    AnyCodableValue b = JsonObject { { "y", JsonObject { { "r", 2.5 }, { "p", "q" } } }, { "x", 1 } };
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, AnyCodableValue(JsonObject { { "x", 1 } }));
    // Four values go in as two equal pairs, one of reordered objects and one of accented strings.
    // Two entries remain only if both hashing and equality ignore those differences.
    std::unordered_set<AnyCodableValue> set { a, b, AnyCodableValue("cafe\u0301"), AnyCodableValue("caf\u00e9") };
    EXPECT_EQ(set.size(), 2u);
}

TEST(AnyCodableValueSubscript, AbsentOutsideBoundsOrCase)
{
    AnyCodableValue array = JsonArray { "a", "b" };
    AnyCodableValue object = JsonObject { { "k", 1 } };
    EXPECT_EQ(*array[1]->stringValue(), "b");
    // A negative index, one past the end, and a subscript of the wrong type for the container all
    // give a null pointer, not an error.
    EXPECT_EQ(array[-1], nullptr);
    EXPECT_EQ(array[2], nullptr);
    EXPECT_EQ(array["k"], nullptr);
    EXPECT_EQ(object[0], nullptr);
    EXPECT_EQ(object["missing"], nullptr);
    EXPECT_EQ(object["k"]->intValue(), 1);
}

TEST(AnyCodableValueRoundTrip, WholeDoublesBecomeIntegers)
{
    // 3.0 and 4.0 become integers. 3.25 has a fraction, and 1e20 is whole but too large for 64
    // signed bits, so both remain doubles.
    AnyCodableValue value = JsonObject { { "w", 3.0 }, { "f", 3.25 }, { "big", 1e20 }, { "list", JsonArray { 4.0 } } };
    const auto original = value;
    auto converted = value.roundTripped();
    EXPECT_EQ(converted["w"]->kind(), Kind::integer);
    EXPECT_EQ(converted["f"]->kind(), Kind::floating);
    EXPECT_EQ(converted["big"]->kind(), Kind::floating);
    EXPECT_EQ((*converted["list"])[0]->kind(), Kind::integer);
    EXPECT_EQ(value["w"]->kind(), Kind::floating) << "a named value is left as it was";
    // A temporary is converted where it stands, to the same result, parsed arrays included.
    const auto temporary = AnyCodableValue(original).roundTripped();
    EXPECT_EQ(temporary["w"]->kind(), Kind::integer);
    EXPECT_EQ(temporary["f"]->kind(), Kind::floating);
    EXPECT_EQ((*temporary["list"])[0]->kind(), Kind::integer);
    // Parsing already reads 2.0 and 1e3 as integers, so the round trip has to leave them so, and
    // 0.5 stays floating.
    const auto parsed = AnyCodableValue::parse(R"([[2.0,{"a":1e3}],0.5])").roundTripped();
    EXPECT_EQ((*(*parsed[0])[0]).kind(), Kind::integer);
    EXPECT_EQ((*(*parsed[0])[1])["a"]->kind(), Kind::integer);
    EXPECT_EQ(parsed[1]->kind(), Kind::floating);
}

AnyCodableValue nestedValue(size_t levels, AnyCodableValue inner)
{
    // Wraps from the inside out, so nestedValue(2, 1) gives [[1]], and zero levels return the
    // inner value itself. Moving at each step avoids copying the growing tree.
    for (size_t i = 0; i < levels; ++i) {
        JsonArray array;
        array.push_back(std::move(inner));
        inner = std::move(array);
    }
    return inner;
}

// What printing a value and parsing the text back throws, as "Type: message"; empty when
// it reads back.
std::string roundTripFailure(const std::function<void()>& roundTrip)
{
    // The type name goes into the result, so two failures count as the same only if both type and
    // message agree. An exception of a type not listed passes through.
    try {
        roundTrip();
        return {};
    } catch (const EncodingError& error) {
        return std::string("EncodingError: ") + error.what();
    } catch (const AnyCodableValueError& error) {
        return std::string("AnyCodableValueError: ") + error.what();
    } catch (const DecodingError& error) {
        return std::string("DecodingError: ") + error.what();
    }
}

TEST(AnyCodableValueRoundTrip, CheckRefusesExactlyWhatTheTextWould)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string badUTF8 = "a\xff";
    const size_t limit = AnyCodableValue::maximumNestingDepth;
    // Several values have two faults at once, such as a bad string beside NaN, so that the check
    // must also pick the fault that the text path reports first. The nested ones lie on both sides
    // of the depth limit: 1.0 in limit - 1 arrays is accepted, 1 in limit arrays is not.
    const AnyCodableValue cases[] = {
        JsonObject { { "w", 2.0 }, { "z", -0.0 }, { "f", 2.5 }, { "big", 1e19 }, { "edge", 9223372036854775808.0 } },
        JsonObject { { "b", infinity }, { "a", nan } },
        JsonArray { -infinity, nan },
        JsonArray { "ok", badUTF8 },
        JsonObject { { badUTF8, 1 } },
        JsonArray { badUTF8, nan },
        JsonArray { nestedValue(limit, 1), badUTF8 },
        nestedValue(limit - 1, 1.0),
        nestedValue(limit - 1, JsonArray {}),
        nestedValue(limit - 2, JsonObject { { "k", 1.0 } }),
        nestedValue(limit, 1),
        nestedValue(limit - 1, JsonObject { { "k", 1.0 } }),
        JsonObject { { "deep", nestedValue(limit - 1, JsonArray {}) } },
        nestedValue(limit + 1, nan),
        "text",
        AnyCodableValue(),
    };
    for (const auto& value : cases) {
        // The expectation is not written by hand but taken from really printing and parsing.
        // Printing comes first, so its error hides whatever reading would have reported. The
        // comparison with numbersAsRead is reached only when both succeed.
        const std::string expected = roundTripFailure([&] {
            const auto back = AnyCodableValue::parse(value.serialized());
            EXPECT_EQ(back, value.numbersAsRead());
        });
        SCOPED_TRACE(expected);
        EXPECT_EQ(roundTripFailure([&] { value.checkJSONRoundTrip(); }), expected);
    }
}

TEST(AnyCodableValueRoundTrip, JsonIntegerValueIsTheIntegerTheTextReads)
{
    // 9223372036854775807.0 rounds up to 2^63 as a double, one more than the largest integer, so
    // it has none. -9223372036854775808.0 is exactly the smallest integer and does. The string "2"
    // and true are not numbers and give nothing.
    const AnyCodableValue cases[] = { 2, 2.0, -0.0, 1e3, 2.5, 9223372036854775807.0, -9223372036854775808.0, 1e19, std::nan(""), "2", true, AnyCodableValue() };
    for (const auto& value : cases) {
        // Plain printing would throw for the NaN case, so the trace asks for non-finite numbers as
        // words.
        SCOPED_TRACE(value.serialized({ .nonFiniteAsWords = true }));
        const auto text = value.jsonString();
        // NaN has no JSON text, which here counts as no integer.
        const auto read = text ? AnyCodableValue::parse(*text).intValue() : std::nullopt;
        EXPECT_EQ(value.jsonIntegerValue(), read);
    }
}

// A parsed document's arrays and objects share one arena; these hold what that must not
// change: values outlive their document, copies are independent, threads may share.
const char* const documentText = R"({"cards":[{"id":"a-card-with-a-long-identifier","tags":["one","two"],"layout":{"x":1}},)"
                                 R"({"id":"second","tags":[],"layout":{"x":2.5}}],"title":"Board"})";

TEST(AnyCodableValueDocument, ChildrenMovedOutOutliveTheDocument)
{
    AnyCodableValue cards;
    AnyCodableValue layout;
    AnyCodableValue assigned = JsonArray { 1, 2 };
    {
        AnyCodableValue document = AnyCodableValue::parse(documentText);
        // The values are taken out in steps: the card list from the document, then a layout and a
        // tag list from inside that list. All three must hold once the document is destroyed at
        // the end of the block.
        cards = std::move(*document.objectValue()->find("cards"));
        layout = std::move(*(*cards.arrayValue())[1].objectValue()->find("layout"));
        // Move assignment into a value built in code takes the document's array along.
        assigned = std::move(*(*cards.arrayValue())[0].objectValue()->find("tags"));
    }
    auto* tags = assigned.arrayValue();
    // A hundred long strings are added to the two tags, which gives 102. This forces the array to
    // grow and its strings to allocate after the document is gone.
    for (int i = 0; i < 100; ++i)
        tags->push_back("tag number " + std::to_string(i) + " that is too long for a short string");
    EXPECT_EQ(*(*tags)[0].stringValue(), "one");
    EXPECT_EQ(tags->size(), 102u);
    layout.objectValue()->set("y", JsonArray { "grown", "after", "the", "document", "went" });
    EXPECT_EQ(layout.serialized(), R"({"x":2.5,"y":["grown","after","the","document","went"]})");
    EXPECT_EQ(*(*cards.arrayValue())[1]["id"]->stringValue(), "second");
    // The swap passes the parsed array to a container built in code. Clearing cards afterwards
    // shows that the swapped array no longer depends on the value it came from.
    JsonArray swapped;
    std::swap(swapped, *cards.arrayValue());
    cards = nullptr;
    EXPECT_EQ(*swapped[0]["id"]->stringValue(), "a-card-with-a-long-identifier");
}

TEST(AnyCodableValueDocument, MutatingACopyLeavesTheOriginal)
{
    const AnyCodableValue original = AnyCodableValue::parse(documentText);
    // The printed text is taken before any change, so it can later prove that neither copy shares
    // members with the original.
    const std::string printed = original.serialized();
    AnyCodableValue copy = original;
    AnyCodableValue assignedOver = AnyCodableValue::parse(R"({"cards":[{"id":"other"}]})");
    // Copy assignment between two parsed documents keeps the target's own storage.
    *assignedOver.objectValue() = *original.objectValue();
    // Both copies get the same edits at several depths: a nested array, a member of a card and the
    // card list. They must therefore end up equal, with two cards grown to three.
    for (AnyCodableValue* value : { &copy, &assignedOver }) {
        auto& first = *value->objectValue()->find("cards")->arrayValue()->begin();
        first.objectValue()->find("tags")->arrayValue()->push_back("three");
        first.objectValue()->set("id", "changed");
        value->objectValue()->find("cards")->arrayValue()->emplace_back(JsonObject { { "id", "new" } });
    }
    EXPECT_EQ(original.serialized(), printed);
    EXPECT_EQ(copy, assignedOver);
    EXPECT_EQ(copy["cards"]->arrayValue()->size(), 3u);
}

TEST(AnyCodableValueDocument, ThreadsShareCopyAndGrowValuesOfOneDocument)
{
    constexpr int threadCount = 4;
    std::string text = "[";
    for (int i = 0; i < threadCount; ++i)
        text += std::string(i ? "," : "") + R"({"items":[0,1,2],"name":"a name long enough to live on the heap"})";
    text += "]";
    AnyCodableValue document = AnyCodableValue::parse(text);
    const AnyCodableValue shared = AnyCodableValue::parse(text);
    // Copied before the elements are moved out of the document below, while it is still whole.
    const AnyCodableValue expected = document;

    // Holds the threads back until the main thread has dropped the document, so the growing really
    // happens on values that have outlived it.
    std::latch documentGone(1);
    // Sized in advance, so each thread writes to its own slot and neither vector reallocates while
    // threads run.
    std::vector<AnyCodableValue> copies(threadCount);
    std::vector<AnyCodableValue> grown(threadCount);
    std::vector<std::jthread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Moved out on the main thread before the new thread starts, so no worker touches the
        // document itself.
        AnyCodableValue item = std::move((*document.arrayValue())[size_t(t)]);
        // The lambda owns its item and is mutable because it grows that item and finally moves it
        // out. The loop counter is captured by value, as it changes while threads run.
        threads.emplace_back([&, t, item = std::move(item)]() mutable {
            copies[size_t(t)] = shared; // concurrent copies of one parsed value
            documentGone.wait();
            auto* items = item.objectValue()->find("items")->arrayValue();
            for (int i = 3; i < 2000; ++i)
                items->push_back(t * 10000 + i);
            grown[size_t(t)] = std::move(item);
        });
    }
    // The order matters: dropping the document before the count down ensures that a released
    // thread never sees it alive.
    document = nullptr;
    documentGone.count_down();
    // Destroying a jthread joins it, so all results are complete before they are read below.
    threads.clear();

    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(copies[size_t(t)], expected);
        const auto& items = *grown[size_t(t)]["items"]->arrayValue();
        ASSERT_EQ(items.size(), 2000u);
        EXPECT_EQ(items[2].intValue(), 2);
        // Three parsed numbers plus the 1997 added ones make 2000. Thread 3, for example, must end
        // with 31999, which would differ if threads had written into each other's arrays.
        EXPECT_EQ(items[1999].intValue(), t * 10000 + 1999);
        EXPECT_EQ(*grown[size_t(t)]["name"]->stringValue(), "a name long enough to live on the heap");
    }
}

} // namespace
