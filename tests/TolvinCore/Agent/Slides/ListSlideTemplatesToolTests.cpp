/*
 * Pins the tool's spec as JSON and its output against a golden file, so a change to either must be
 * made here or in that file too.
 */
#include "Agent/Slides/ListSlideTemplatesTool.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

AnyCodableValue run(const AnyCodableValue& input)
{
    ListSlideTemplatesTool tool;
    return tool.run(input, AgentToolContext::forIsolatedCall(), {});
}

} // namespace

TEST(ListSlideTemplatesTool, Spec)
{
    const AgentToolSpec spec = ListSlideTemplatesTool().spec();
    EXPECT_EQ(spec.toJSON(), AnyCodableValue::parse(R"({
        "name": "list_slide_templates",
        "summary": "List supported slide templates and themes for compositional slide groups.",
        "input_schema": {"type": "object", "properties": {}},
        "execution": "parallel"
    })"));
}

TEST(ListSlideTemplatesTool, ReturnsTheWholeCatalogueWhateverTheInput)
{
    const AnyCodableValue result = run(JsonObject {});
    tolvin::testing::expectMatchesGolden(*result.jsonString(), "Agent/list_slide_templates.json");
    // A string and an array do not fit the schema's object type, yet they must give the result the
    // empty object gave.
    for (const AnyCodableValue& input : { AnyCodableValue("x"), AnyCodableValue(), AnyCodableValue(JsonArray { 1 }) })
        EXPECT_EQ(run(input), result);
}
