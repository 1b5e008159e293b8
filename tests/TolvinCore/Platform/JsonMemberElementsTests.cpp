/*
 * Checks findJsonMemberElements, which gives the offset and length of a named member's array and
 * of each element in it. The main test uses the full parser as the measure: the spans, parsed
 * piece by piece, must agree with the whole text parsed at once, in value and in validity. The
 * others cover elements whose length the caller supplies and texts for which there must be no
 * result.
 */
#include "Platform/JsonMemberElements.hpp"

#include "Platform/AnyCodableValue.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace tolvin;

namespace {

// Turns a parse failure into an empty result, so that validity can be compared like a value.
std::optional<AnyCodableValue> parsed(std::string_view text)
{
    try {
        return AnyCodableValue::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Whenever the elements are found, the text reads as the text with the array emptied plus
// the elements read one by one, and fails exactly when one of those does.
TEST(JsonMemberElements, PiecesReadAsTheWholeTextDoes)
{
    // Escapes and brackets at every place within the blocks the scanner reads at once.
    std::string escapes;
    // The run of 0 to 6 letters shifts each escape to a new position. Odd turns add an escaped
    // quote and a closing bracket, even ones an escaped backslash and an opening bracket; being
    // inside a string, none of them may end it or count as nesting.
    for (int i = 0; i < 40; ++i)
        escapes += std::string(size_t(i % 7), 'x') + (i % 2 ? "\\\"]" : "\\\\[");
    const std::vector<std::string> texts {
        R"({"entries":[]})",
        R"({"entries":[")" + escapes + R"(",{"k":")" + escapes + R"("}],"after":")" + escapes + R"("})",
        " \n{ \"version\" : 1 ,\r\n\t\"entries\" : [ {\"a\" : [1, {\"b\": \"]}\"}]} , 2,\"x\\\"]\" ,null, [[]] ] , \"after\": {\"c\": [\"[\"]} }\n ",
        R"({"before":"entries","entries":[{"title":"Stra\u00dfe \\ \"quoted\" ]"}, -1.5e3, true, false],"after":[1,2]})",
        R"({"entries":["\ud83d\ude00 \/ \b\f\n\r\t",{"":{}}]})",
        R"({"entries":[{"big":123456789012345678901234567890}]})",
        // Texts that are not valid JSON, in an element or around the array.
        R"({"entries":[{"a":1}, [}, 3]})",
        R"({"entries":[01]})",
        R"({"entries":["\q"]})",
        R"({"entries":[nul]})",
        R"({"entries":[1], "x": [1,}})",
        R"({"entries":[1], "x": tru})",
        "{\"entries\":[\"\xff\"]}",
        "{\"entries\":[1], \"x\": \"\xc3\"}",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto found = findJsonMemberElements(text, "entries", 64);
        // Holds for the invalid texts as well: the spans are found although the content is bad,
        // and the fault shows when the pieces are parsed.
        ASSERT_TRUE(found);
        EXPECT_EQ(text.substr(found->array.offset, 1), "[");
        EXPECT_EQ(text.substr(found->array.offset + found->array.length - 1, 1), "]");
        // Cuts the array out and puts an empty one in its place. For the text ending in "tru" this
        // leaves the bad word in the rest, so parsing the rest fails as it should.
        const std::string rest = text.substr(0, found->array.offset) + "[]" + text.substr(found->array.offset + found->array.length);
        std::optional<AnyCodableValue> pieces = parsed(rest);
        JsonArray elements;
        for (const auto& element : found->elements) {
            const auto value = parsed(element.of(text));
            // One bad element makes the whole set invalid, and later good elements do not bring it
            // back.
            if (!value)
                pieces.reset();
            else
                elements.push_back(*value);
        }
        const auto whole = parsed(text);
        // Either both readings succeed or both fail; an invalid text has nothing further to
        // compare.
        ASSERT_EQ(whole.has_value(), pieces.has_value());
        if (!whole)
            continue;
        // Putting the elements back in the emptied array must give the same text as the full
        // parse, member order included.
        pieces->objectValue()->set("entries", AnyCodableValue(std::move(elements)));
        EXPECT_EQ(pieces->serialized(), whole->serialized());
    }
}

// An element the caller vouches for is taken as long as it says, unscanned; what follows
// it is checked as ever.
TEST(JsonMemberElements, ElementsVouchedForAreTakenAsTheyAre)
{
    const std::string text = R"({"entries":[{"a":"]"} , [1,2],3]})";
    // Builds a callback that knows the length of elements at certain offsets and answers nothing
    // for the rest, which are then scanned. The inner lambda copies the map, since it outlives the
    // parameter.
    const auto vouching = [&](std::map<size_t, size_t> lengths) {
        return [=](size_t offset) -> std::optional<size_t> {
            const auto found = lengths.find(offset);
            return found == lengths.end() ? std::nullopt : std::optional(found->second);
        };
    };
    const auto plain = findJsonMemberElements(text, "entries", 8);
    ASSERT_TRUE(plain);
    // The first element starts at 12, just after the bracket, and is 9 bytes long; the second
    // starts at 24 and takes 5. The last one, at 30, is left to the scanner.
    const auto vouched = findJsonMemberElements(text, "entries", 8, vouching({ { 12, 9 }, { 24, 5 } }));
    ASSERT_TRUE(vouched);
    EXPECT_EQ(vouched->elements, plain->elements);
    EXPECT_EQ(vouched->array, plain->array);
    // Five bytes from 12 end inside the first element, at the quote in position 17, so the claim
    // is caught by what follows it.
    EXPECT_FALSE(findJsonMemberElements(text, "entries", 8, vouching({ { 12, 5 } }))) << "not followed by a comma or the end";
    // A length of 0 is no element and 999 runs past the end of the text, so both offers are
    // ignored.
    EXPECT_TRUE(findJsonMemberElements(text, "entries", 8, vouching({ { 12, 0 }, { 24, 999 } }))) << "lengths that cannot be are scanned";
}

TEST(JsonMemberElements, AbsentWhenTheMemberCannotBeToldApart)
{
    // The escaped name spells "entries" once decoded, so taking the plain one alone could pick the
    // wrong member. The outer object counts as a level too: with four nested arrays the depth is
    // 5, over the limit of 4.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "an array at the top", R"([{"entries":[]}])" },
        { "no such member", R"({"cards":[1]})" },
        { "the member twice", R"({"entries":[1],"entries":[2]})" },
        { "a member name with an escape", R"({"entr\u0069es":[1],"entries":[2]})" },
        { "a member that is no array", R"({"entries":{"a":1}})" },
        { "a comma after the last element", R"({"entries":[1,]})" },
        { "an element missing", R"({"entries":[1,,2]})" },
        { "a string left open", R"({"entries":["open])" },
        { "a container left open", R"({"entries":[{"a":[1]})" },
        { "something after the object", R"({"entries":[1]} 2)" },
        { "a colon missing", R"({"entries" [1]})" },
        { "nested too deep", R"({"entries":[[[[1]]]]})" },
        { "an empty text", "" },
    };
    for (const auto& [name, text] : cases)
        EXPECT_FALSE(findJsonMemberElements(text, "entries", 4)) << name;
    // The object and three arrays make exactly 4 levels.
    EXPECT_TRUE(findJsonMemberElements(R"({"entries":[[[1]]]})", "entries", 4)) << "as deep as allowed";
}

} // namespace
