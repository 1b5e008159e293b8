#include "Agent/AgentToolRegistry.hpp"
#include "AgentTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>

using namespace tolvin;
using tolvin::testing::echoTool;

namespace {

std::vector<std::string> names(const std::vector<AgentToolCatalogEntry>& entries)
{
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.name);
    return result;
}

// A tool whose spec names whatever it was last told.
class RenamingTool final : public AgentTool {
public:
    explicit RenamingTool(std::string name) : m_name(std::move(name)) { }
    void rename(std::string name) { m_name = std::move(name); }

    AgentToolSpec spec() const override { return { .name = m_name, .summary = "Renames." }; }
    AnyCodableValue run(const AnyCodableValue&, const AgentToolContext&, std::stop_token) override { return {}; }

private:
    std::string m_name;
};

TEST(AgentToolRegistry, EmptyRegistryHoldsNothing)
{
    AgentToolRegistry registry;
    EXPECT_TRUE(registry.catalog().empty());
    EXPECT_TRUE(registry.allSpecs().empty());
    EXPECT_EQ(registry.tool("list_tools"), nullptr);
    EXPECT_EQ(registry.tool(""), nullptr);
    EXPECT_FALSE(registry.spec("list_tools"));
}

TEST(AgentToolRegistry, ListsByNameWhateverTheRegistrationOrder)
{
    AgentToolRegistry registry;
    for (const char* name : { "tool_details", "list_tools", "fetch_url" })
        registry.registerTool(echoTool(name));
    EXPECT_EQ(names(registry.catalog()), (std::vector<std::string> { "fetch_url", "list_tools", "tool_details" }));
    ASSERT_EQ(registry.allSpecs().size(), 3u);
    EXPECT_EQ(registry.allSpecs()[1].name, "list_tools");
}

TEST(AgentToolRegistry, OrdersByCanonicalForm)
{
    // "e" + combining acute composes to U+00E9, which sorts after "f".
    AgentToolRegistry registry;
    registry.registerTool(echoTool("e\u0301x"));
    registry.registerTool(echoTool("f"));
    registry.registerTool(echoTool("Z"));
    EXPECT_EQ(names(registry.catalog()), (std::vector<std::string> { "Z", "f", "e\u0301x" }));
}

TEST(AgentToolRegistry, LastRegistrationOfANameWins)
{
    AgentToolRegistry registry;
    registry.registerTool(echoTool("fetch_url", "First."));
    auto second = echoTool("fetch_url", "Second.");
    registry.registerTool(second);

    const auto catalog = registry.catalog();
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0].summary, "Second.");
    EXPECT_EQ(registry.tool("fetch_url"), second);
    EXPECT_EQ(registry.tool("Fetch_URL"), nullptr);
    EXPECT_EQ(registry.spec("fetch_url")->summary, "Second.");
}

TEST(AgentToolRegistry, ReadsSpecsAfreshOnEveryCall)
{
    AgentToolRegistry registry;
    auto tool = std::make_shared<RenamingTool>("b_tool");
    registry.registerTool(tool);
    registry.registerTool(echoTool("c_tool"));
    tool->rename("z_tool");

    // Still stored under its first name, but listed under its current one.
    EXPECT_EQ(names(registry.catalog()), (std::vector<std::string> { "c_tool", "z_tool" }));
    EXPECT_EQ(registry.spec("b_tool")->name, "z_tool");
    EXPECT_EQ(registry.tool("z_tool"), nullptr);
}

TEST(AgentToolRegistry, EntriesLeaveAbsentSpecPartsAbsent)
{
    AgentToolRegistry registry;
    registry.registerTool(echoTool(AgentToolSpec { .name = "bare", .summary = "Bare.", .outputSchema = JsonObject {}, .examples = JsonArray {} }));
    const auto entry = registry.catalog().at(0);
    EXPECT_EQ(entry, (AgentToolCatalogEntry { .name = "bare", .summary = "Bare." }));
}

TEST(AgentToolRegistry, RunsRegisteredTools)
{
    AgentToolRegistry registry;
    registry.registerTool(echoTool("echo"));
    auto tool = registry.tool("echo");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->run(JsonObject { { "a", 1 } }, AgentToolContext::forIsolatedCall(), {}), AnyCodableValue(JsonObject { { "a", 1 } }));
}

TEST(AgentToolRegistry, ReplacesANameOnlyWhileItHoldsTheExpectedTool)
{
    AgentToolRegistry registry;
    const auto first = echoTool("lent");
    const auto second = echoTool("lent");
    EXPECT_TRUE(registry.replaceTool("lent", nullptr, first));
    // Taken meanwhile: neither a register-if-free nor a give-back of another tool applies.
    EXPECT_FALSE(registry.replaceTool("lent", nullptr, second));
    EXPECT_FALSE(registry.replaceTool("lent", second.get(), nullptr));
    EXPECT_EQ(registry.tool("lent"), first);
    EXPECT_TRUE(registry.replaceTool("lent", first.get(), second));
    EXPECT_TRUE(registry.replaceTool("lent", second.get(), nullptr));
    EXPECT_EQ(registry.tool("lent"), nullptr);
    EXPECT_FALSE(registry.replaceTool("lent", nullptr, nullptr));
}

} // namespace
