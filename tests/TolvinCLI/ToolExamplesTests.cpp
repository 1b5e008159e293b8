// Every example a registered tool shows agents must be an input its own schema accepts:
// the registry is the one an agent command builds.
#include "CLITestSupport.hpp"
#include "support/JsonSchemaCheck.hpp"


namespace tolvin::testing {
namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The checker must see what each schema forbids, or a clean run would prove nothing: an
// example without one of its required members, or with a member a closed object does
// not declare, has to fail.
void expectTheCheckCatchesBrokenCopies(const AnyCodableValue& schema, const AnyCodableValue& example)
{
    const JsonObject* object = example.objectValue();
    if (!object)
        return;
    if (const AnyCodableValue* required = schema["required"]) {
        for (const AnyCodableValue& name : *required->arrayValue()) {
            AnyCodableValue broken = example;
            if (broken.objectValue()->erase(*name.stringValue())) {
                EXPECT_FALSE(schemaViolations(schema, broken).empty()) << "without " << *name.stringValue();
            }
        }
    }
    if (const AnyCodableValue* additional = schema["additionalProperties"]; additional && *additional == AnyCodableValue(false)) {
        AnyCodableValue broken = example;
        broken.objectValue()->set("undeclared_member", true);
        EXPECT_FALSE(schemaViolations(schema, broken).empty()) << "with an undeclared member";
    }
}

TEST(CLIToolExamples, EveryExampleMatchesItsToolsInputSchema)
{
    CapturedCLI cli;
    const auto registry = CLIToolRegistry::build(examplesPath("welcome"), cli->runtimeBridge(), cli->context().environment);
    size_t checked = 0;
    for (const auto& entry : registry->catalog()) {
        const auto spec = registry->spec(entry.name);
        ASSERT_TRUE(spec) << entry.name;
        if (!spec->examples)
            continue;
        ASSERT_TRUE(spec->inputSchema) << entry.name << " shows examples without an input schema";
        for (size_t i = 0; i < spec->examples->size(); ++i) {
            SCOPED_TRACE(entry.name + " example " + std::to_string(i));
            const AnyCodableValue& example = (*spec->examples)[i];
            EXPECT_EQ(joined(schemaViolations(*spec->inputSchema, example)), "");
            expectTheCheckCatchesBrokenCopies(*spec->inputSchema, example);
            ++checked;
        }
    }
    // Fifteen tools show 50 examples today; the count only guards against checking none.
    EXPECT_GE(checked, 50u);
}

} // namespace
} // namespace tolvin::testing
