/*
 * Checks how Guidance records are read from JSON, written back and compared. Records pass through
 * decodeJSON or fromJSONValue and back out through toJSON, so the tests fix both the accepted
 * input and the keys that are written. Bad input must end in a DecodingError whose path names the
 * offending key, down to an element inside a nested list. Equality and hashing are checked on
 * copies of one decoded record.
 */
#include "Canvas/ChatGuidance.hpp"

#include "CanvasTestSupport.hpp"
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using node::Guidance;
using node::GuidanceOption;
using tolvin::testing::sortedKeys;

namespace {

TEST(ChatGuidance, OptionWithoutValueTakesItsLabel)
{
    // The label stands in only when no value is passed. An explicit empty string is kept, so
    // absent and empty are two different inputs.
    EXPECT_EQ(GuidanceOption::make("a", "Alpha").value, "Alpha");
    EXPECT_EQ(GuidanceOption::make("a", "Alpha", "").value, "");
    EXPECT_EQ(GuidanceOption::make("a", "Alpha", "x", "more").description, "more");
}

TEST(ChatGuidance, StoredGuidanceReadsAndWritesBackUnchanged)
{
    // Nothing is checked against the kind or the number of options.
    const char* cases[] = {
        R"({"kind":"form","requires_response":false,"is_resolved":false,"option_set":{"appearance":"choice","selection_mode":"single","options":[]}})",
        R"({"kind":"option_set","requires_response":true,"is_resolved":true,"response_summary":"A","option_set":{"appearance":"run","selection_mode":"multiple","options":[{"id":"a","label":"A","value":"a"},{"id":"b","label":"B","value":"","description":"d"}],"minimum_selections":5,"maximum_selections":0,"submit_label":"Go"}})",
        R"({"kind":"form","prompt":"Tell me","requires_response":true,"is_resolved":false,"form":{"fields":[{"id":"n","label":"Name","kind":"text","required":true},{"id":"u","label":"Site","kind":"url","placeholder":"https://","required":false},{"id":"c","label":"Count","kind":"number","required":false},{"id":"m","label":"More","kind":"multiline","required":false}],"submit_label":"Send"}})",
        R"({"kind":"form","requires_response":false,"is_resolved":false,"form":{"fields":[]}})",
        R"({"kind":"option_set","requires_response":false,"is_resolved":false})",
    };
    // The records include odd combinations on purpose: a form that carries an option_set, or a
    // minimum of 5 beside a maximum of 0. They must come back as they were, neither corrected nor
    // refused.
    for (const char* json : cases) {
        const auto stored = AnyCodableValue::parse(json);
        const auto guidance = fromJSONValue<Guidance>(stored);
        // Parsed values are compared rather than text, so a key that is dropped, added or renamed
        // on the way shows up here while spacing does not matter.
        EXPECT_EQ(guidance.toJSON(), stored) << json;
        EXPECT_EQ(fromJSONValue<Guidance>(guidance.toJSON()), guidance) << json;
    }
}

TEST(ChatGuidance, NullOptionalsAreAbsentAndOnlyRequiredKeysAreWritten)
{
    // A null optional reads the same as a missing one, and the unknown key later is skipped
    // without an error.
    const auto guidance = decodeJSON<Guidance>(
        R"({"kind":"form","prompt":null,"requires_response":true,"is_resolved":false,"response_summary":null,"option_set":null,"form":null,"later":1})");
    EXPECT_FALSE(guidance.prompt || guidance.responseSummary || guidance.optionSet || guidance.form);
    // The keys arrive sorted, so this list is alphabetical and says nothing about the order in
    // which they are written.
    EXPECT_EQ(sortedKeys(guidance.toJSON()), (std::vector<std::string> { "is_resolved", "kind", "requires_response" }));
}

TEST(ChatGuidance, MissingOrMistypedKeysFailWithTheirPath)
{
    struct Case {
        const char* json;
        // Expected coding path: keys joined by dots, with a list element written as Index and its
        // position, as in option_set.options.Index 0.value.
        const char* path;
    };
    // Each record has a single fault, so the path can come from nowhere else. Types are not
    // converted: the text "true" and the number 1 are refused as booleans, and 1.5 as a selection
    // count.
    const Case cases[] = {
        { R"({"kind":"optionSet","requires_response":true,"is_resolved":false})", "kind" },
        { R"({"kind":"form","is_resolved":false})", "requires_response" },
        { R"({"kind":"form","requires_response":true})", "is_resolved" },
        { R"({"kind":"form","requires_response":"true","is_resolved":false})", "requires_response" },
        { R"({"kind":"form","requires_response":1,"is_resolved":false})", "requires_response" },
        { R"({"kind":"option_set","requires_response":true,"is_resolved":false,"option_set":{"appearance":"choice","selection_mode":"single","options":[{"id":"a","label":"A"}]}})",
            "option_set.options.Index 0.value" },
        { R"({"kind":"option_set","requires_response":true,"is_resolved":false,"option_set":{"appearance":"choice","selection_mode":"single","options":[],"minimum_selections":1.5}})",
            "option_set.minimum_selections" },
        { R"({"kind":"option_set","requires_response":true,"is_resolved":false,"option_set":{"appearance":"grid","selection_mode":"single","options":[]}})",
            "option_set.appearance" },
        { R"({"kind":"option_set","requires_response":true,"is_resolved":false,"option_set":{"appearance":"choice","options":[]}})",
            "option_set.selection_mode" },
        { R"({"kind":"option_set","requires_response":true,"is_resolved":false,"option_set":{"appearance":"choice","selection_mode":"single"}})",
            "option_set.options" },
        { R"({"kind":"form","requires_response":true,"is_resolved":false,"form":{"fields":[{"id":"e","label":"E","kind":"email","required":true}]}})",
            "form.fields.Index 0.kind" },
        { R"({"kind":"form","requires_response":true,"is_resolved":false,"form":{"fields":[{"id":"e","label":"E","kind":"text"}]}})",
            "form.fields.Index 0.required" },
        { R"({"kind":"form","requires_response":true,"is_resolved":false,"form":{}})", "form.fields" },
    };
    for (const auto& c : cases) {
        try {
            decodeJSON<Guidance>(c.json);
            // Reached only when decoding did not throw, which would otherwise let a bad record
            // pass unnoticed.
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.codingPathText(), c.path) << c.json;
        }
    }
}

TEST(ChatGuidance, EqualityCoversEveryField)
{
    const auto guidance = decodeJSON<Guidance>(
        R"({"kind":"option_set","requires_response":true,"is_resolved":false,"option_set":{"appearance":"choice","selection_mode":"single","options":[{"id":"a","label":"A","value":"a"}]}})");
    auto resolved = guidance;
    resolved.isResolved = true;
    EXPECT_NE(resolved, guidance);

    auto relabelled = guidance;
    // The change sits inside an element of the nested list, so equality has to go down to the
    // options. It also shows that copying guidance copies its options: with shared ones both
    // records would now read B and still be equal.
    relabelled.optionSet->options[0].label = "B";
    EXPECT_NE(relabelled, guidance);

    auto copy = guidance;
    EXPECT_EQ(copy, guidance);
    // Equal records must hash alike, or they would be lost in hashed containers.
    EXPECT_EQ(hashValue(copy), hashValue(guidance));
}

} // namespace
