/*
 * Pins down how a pipeline run's context fills templates, gathers node inputs, logs node runs,
 * resets itself and hands out chat clients. The tests set public state such as fileRegistry,
 * variables, nodeOutputs or branchInput, then compare what one call returns with a literal.
 * Placeholders and references that find nothing are part of the contract: a placeholder stays in
 * the text as written, and a reference yields no value instead of an error. Log calls depend on
 * order, because logComplete and logError change an entry that logStart has made.
 */
#include "Pipeline/InMemoryFileRegistry.hpp"
#include "Pipeline/PipelineContext.hpp"
#include "Platform/Unicode.hpp"
#include "PipelineRunSupport.hpp"
#include "PipelineTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::testID;

namespace {

// Built on first use and shared by reference afterwards. Its keys are not in alphabetical order,
// so the expected text for {{input}} (n, tags, title, user) also proves that printing sorts them.
const AnyCodableValue& sampleInput()
{
    static const AnyCodableValue input = JsonObject {
        { "title", "Hello" },
        { "n", 3 },
        { "tags", JsonArray { "a", "b" } },
        { "user", JsonObject { { "name", "Ann" } } },
    };
    return input;
}

// An empty list still gives a registry, one without files, which is not the same as a context
// whose fileRegistry was never set.
std::shared_ptr<InMemoryFileRegistry> registryWith(std::initializer_list<std::pair<std::string, std::string>> files)
{
    auto registry = std::make_shared<InMemoryFileRegistry>();
    for (const auto& [name, content] : files)
        registry->set(name, content);
    return registry;
}

} // namespace

TEST(PipelineTemplates, InputPlaceholdersFollowTheWorkedExamples)
{
    // No registry, variables or outputs are set, so the replacements here can come from the input
    // argument alone.
    const PipelineContext context;
    const auto input = NodeOutput::json(sampleInput());
    const std::pair<const char*, const char*> cases[] {
        { "{{input.n}}", "3" },
        { "{{input.user.name}}", "\"Ann\"" },
        { "{{input.user}}", "{\n  \"name\" : \"Ann\"\n}" },
        { "{{input}}", "{\n  \"n\" : 3,\n  \"tags\" : [\n    \"a\",\n    \"b\"\n  ],\n  \"title\" : \"Hello\",\n  \"user\" : {\n    \"name\" : \"Ann\"\n  }\n}" },
        { "{{input.tags.0}}", "{{input.tags.0}}" },
        { "{{input.missing}}", "{{input.missing}}" },
        { "{{input.user-name}}", "{{input.user-name}}" },
        { "{{ input.title }}", "{{ input.title }}" },
        { "{{input..n}}", "3" },
        { "{{Input}}", "{{Input}}" },
        { "{{input.n}}, {{input.n}} and {{input.n}}", "3, 3 and 3" },
        { "", "" },
    };
    for (const auto& [templateText, expected] : cases)
        EXPECT_EQ(context.resolveTemplate(templateText, input), expected) << templateText;

    // A whole string output goes in without quotes, unlike the string member {{input.user.name}}
    // above.
    EXPECT_EQ(context.resolveTemplate("Hello {{input}}", NodeOutput::string("World")), "Hello World");
    // A string output has no fields, even when its text is JSON.
    EXPECT_EQ(context.resolveTemplate("{{input.title}}", NodeOutput::string(R"({"title":"x"})")), "{{input.title}}");
    // Empty output counts as no value, so the placeholder stays instead of turning into an empty
    // string.
    EXPECT_EQ(context.resolveTemplate("{{input}}", NodeOutput::empty()), "{{input}}");
    // Empty elements are left out of a printed array: two elements go in and one comes out.
    EXPECT_EQ(context.resolveTemplate("{{input}}", NodeOutput::array({ NodeOutput::string("x"), NodeOutput::empty() })), "[\n  \"x\"\n]");
}

TEST(PipelineTemplates, FilePlaceholdersReadTheRegistry)
{
    PipelineContext context;
    // This has to run before fileRegistry is set below; it covers the context that has no registry
    // at all.
    EXPECT_EQ(context.resolveTemplate("{{files.cfg}}", NodeOutput::empty()), "{{files.cfg}}");

    const std::string cfg = R"({"list":[{"name":"a"},{"name":"b"}],"on":true,"size":7,"ratio":0.5,"none":null})";
    context.fileRegistry = registryWith({ { "cfg", cfg }, { "notes", "plain text" }, { "number", "42" }, { "data", R"({"json":"member"})" } });
    // File members differ from input members: strings lose their quotes, nested objects print on
    // one line, and numbers index arrays from zero. With two list entries, 1 and 01 both reach
    // "b", while 2 is past the end. A null member, a word used as an index, and a path into plain
    // text or a bare number leave the placeholder alone.
    const std::pair<const char*, const char*> cases[] {
        { "{{files.cfg.list.1.name}}", "b" },
        { "{{files.cfg.on}}", "true" },
        { "{{files.cfg.size}}", "7" },
        { "{{files.cfg.ratio}}", "0.5" },
        { "{{files.cfg.list.1}}", R"({"name":"b"})" },
        { "{{files.cfg.list.01.name}}", "b" },
        { "{{files.cfg.list.2.name}}", "{{files.cfg.list.2.name}}" },
        { "{{files.cfg.list.first}}", "{{files.cfg.list.first}}" },
        { "{{files.cfg.none}}", "{{files.cfg.none}}" },
        { "{{files.notes}}", "plain text" },
        { "{{files.notes.length}}", "{{files.notes.length}}" },
        { "{{files.number.x}}", "{{files.number.x}}" },
        { "{{files.missing}}", "{{files.missing}}" },
        // A dot ends the file name: this reads the member "json" of the file "data".
        { "{{files.data.json}}", "member" },
    };
    for (const auto& [templateText, expected] : cases)
        EXPECT_EQ(context.resolveTemplate(templateText, NodeOutput::empty()), expected) << templateText;
    // The whole file goes in exactly as stored, so its JSON is neither reformatted nor sorted.
    EXPECT_EQ(context.resolveTemplate("{{files.cfg}}", NodeOutput::empty()), cfg);
}

TEST(PipelineTemplates, PassesRepeatUntilNothingChangesAndStopAfterTen)
{
    PipelineContext context;
    context.variables = {
        { "topic", NodeOutput::string("cats") },
        { "when", NodeOutput::string("at {{timestamp}}") },
        { "echo", NodeOutput::string("got {{input}}") },
        { "v", NodeOutput::string("{{var.v}}!") },
        { "nothing", NodeOutput::empty() },
    };
    EXPECT_EQ(context.resolveTemplate("About {{var.topic}}", NodeOutput::empty()), "About cats");
    // A variable that holds empty output behaves like one that does not exist.
    EXPECT_EQ(context.resolveTemplate("{{var.missing}} {{var.nothing}}", NodeOutput::empty()), "{{var.missing}} {{var.nothing}}");
    // The input step comes first, so a variable that brings {{input}} is filled a pass later.
    EXPECT_EQ(context.resolveTemplate("{{var.echo}}", NodeOutput::string("x")), "got x");
    // The value of v contains its own placeholder, so a pass swaps {{var.v}} for {{var.v}}! and
    // the text never settles. Ten passes leave ten exclamation marks behind a placeholder that is
    // still there; without the limit this call would not end.
    EXPECT_EQ(context.resolveTemplate("{{var.v}}", NodeOutput::empty()), "{{var.v}}!!!!!!!!!!");

    // The variable brings in {{timestamp}}, which a later pass fills. The time itself cannot be
    // predicted, so the length is compared with a sample (3 + 20 characters) and the part after
    // "at " must parse.
    const auto resolved = context.resolveTemplate("{{var.when}}", NodeOutput::empty());
    ASSERT_EQ(resolved.size(), std::string("at 2024-01-01T00:00:00Z").size()) << resolved;
    EXPECT_TRUE(DateTime::parseISO8601(resolved.substr(3))) << resolved;
}

TEST(PipelineInputs, ReferencesResolveToOutputsAndObjects)
{
    PipelineContext context;
    const auto first = testID(1);
    const auto second = testID(2);
    const auto own = testID(3);
    const NodeRef toFirst { first };
    const NodeRef toSecond { second };
    const NodeRef toMissing { testID(9) };

    EXPECT_EQ(context.resolveInputs({}, own), NodeOutput::empty());
    // Two references that both miss give an empty object, whereas a single missing one gives empty
    // output, as the last check of this test shows.
    EXPECT_EQ(context.resolveInputs({ toMissing, NodeRef { testID(8) } }, own), NodeOutput::json(JsonObject {}));

    context.nodeOutputs = {
        { first, NodeOutput::string("x") },
        { second, NodeOutput::json(5) },
        { own, NodeOutput::string("own") },
        { testID(4), NodeOutput::json(JsonObject { { "k", "member" } }) },
    };
    const auto combined = context.resolveInputs({ toFirst, toSecond }, own);
    // Both ids begin with the same eight digits, so the later reference's value wins.
    EXPECT_EQ(combined, NodeOutput::json(JsonObject { { "00000000", 5 } }));
    const auto keyed = context.resolveInputs({ NodeRef { first, "a" }, NodeRef { testID(4), "k" }, NodeRef { second, "a" } }, own);
    // Only a JSON object output has members; the later reference with key "a" wins.
    EXPECT_EQ(keyed, NodeOutput::json(JsonObject { { "k", "member" } }));
    // A keyed reference to a string output finds nothing; it does not fall back to the whole
    // output.
    EXPECT_EQ(context.resolve(NodeRef { first, "a" }), std::nullopt);
    EXPECT_EQ(context.resolve(NodeRef { testID(4), "k" }), NodeOutput::json("member"));

    // Without references: the node's own earlier output, unless a branch input is set.
    EXPECT_EQ(context.resolveInputs({}, own), NodeOutput::string("own"));
    // The node's own output is still stored at this point, so the next check proves that the
    // branch input takes precedence over it.
    context.branchInput = NodeOutput::string("branch");
    EXPECT_EQ(context.resolveInputs({}, own), NodeOutput::string("branch"));
    // branchInput is still set here. Once a reference is given, neither it nor the node's own
    // output stands in for a missing value.
    EXPECT_EQ(context.resolveInputs({ toMissing }, own), NodeOutput::empty());
}

TEST(PipelineInputs, UnkeyedReferencesAreNamedByTheirNodeIDs)
{
    PipelineContext context;
    // These ids differ in their first eight digits, so both values keep a key. The key is in lower
    // case even though the id was written in capitals: ABCDEF12 becomes abcdef12.
    const auto a = *Uuid::fromString("ABCDEF12-0000-4000-8000-000000000001");
    const auto b = *Uuid::fromString("12345678-0000-4000-8000-000000000002");
    context.nodeOutputs = { { a, NodeOutput::string("x") }, { b, NodeOutput::json(5) } };
    EXPECT_EQ(context.resolveInputs({ NodeRef { a }, NodeRef { b } }, std::nullopt),
        NodeOutput::json(JsonObject { { "abcdef12", "x" }, { "12345678", 5 } }));
}

TEST(ExecutionLog, EntriesFollowTheNodesThatRan)
{
    PipelineContext context;
    const PipelineNode node = tolvin::testing::jsonNode(1);
    // Without a started entry for the node, completing or failing it adds nothing to the log.
    context.logComplete(node.id(), NodeOutput::string("x"), 1);
    context.logError(node.id(), "never started");
    EXPECT_TRUE(context.executionLog.get().empty());

    // Two starts of one node make two entries. The calls below find the node's first entry, so
    // log[0] completes while log[1] keeps running.
    context.logStart(node);
    context.logStart(node);
    EXPECT_EQ(context.currentNodeID.get(), node.id());
    // The 500 characters are cut to a preview of 200.
    context.logComplete(node.id(), NodeOutput::string(std::string(500, 'x')), 12);
    const auto& log = context.executionLog.get();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].status, ExecutionStatus::completed);
    EXPECT_EQ(log[0].tokensUsed, 12);
    EXPECT_EQ(log[0].outputPreview, std::string(200, 'x'));
    ASSERT_TRUE(log[0].duration());
    // Zero is allowed because start and completion can fall on the same clock reading.
    EXPECT_GE(*log[0].duration(), 0);
    EXPECT_EQ(log[1].status, ExecutionStatus::running);
    EXPECT_EQ(log[1].duration(), std::nullopt);

    // The error lands on log[0] although that entry has already completed, and turns its status to
    // failed.
    context.logError(node.id(), "boom");
    EXPECT_EQ(context.executionLog.get()[0].status, ExecutionStatus::failed);
    EXPECT_EQ(context.executionLog.get()[0].error, "boom");
    // A failure leaves the completion's preview and token count.
    EXPECT_EQ(context.executionLog.get()[0].tokensUsed, 12);
}

TEST(ExecutionLog, PreviewsCountCharactersAndSkipArraysAndEmpty)
{
    std::string emoji;
    // One such emoji is two code points held together by a zero-width joiner, 11 bytes in UTF-8
    // but a single visible character. A preview cut by bytes or code points would keep fewer than
    // 200 of them and could split one.
    for (int i = 0; i < 300; ++i)
        emoji += "\U0001F469\u200D\U0001F4BB";
    EXPECT_EQ(PipelineContext::outputPreview(NodeOutput::string(emoji)), unicode::prefixGraphemes(emoji, 200));
    EXPECT_EQ(unicode::graphemeCount(*PipelineContext::outputPreview(NodeOutput::string(emoji))), 200u);
    EXPECT_EQ(PipelineContext::outputPreview(NodeOutput::json(JsonObject { { "b", 1 }, { "a", 2 } })), "{\n  \"a\" : 2,\n  \"b\" : 1\n}");
    EXPECT_EQ(PipelineContext::outputPreview(NodeOutput::array({ NodeOutput::string("x") })), std::nullopt);
    EXPECT_EQ(PipelineContext::outputPreview(NodeOutput::empty()), std::nullopt);
}

TEST(ExecutionLog, EntriesRoundTripWithoutDuration)
{
    // Encoding and decoding must use the same date strategy, so this scope spans both calls.
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    const ExecutionLogEntry entry {
        .id = testID(1),
        .nodeID = testID(2),
        .nodeName = "Node",
        .startedAt = *DateTime::parseISO8601("2024-05-01T10:00:00Z"),
        .completedAt = DateTime::parseISO8601("2024-05-01T10:00:02Z"),
        .status = ExecutionStatus::completed,
    };
    const auto json = entry.toJSON();
    // The exact key list shows that unset fields such as error, tokensUsed and outputPreview are
    // left out, not written as null, and that duration is not stored.
    EXPECT_EQ(json.objectValue()->keys(), (std::vector<std::string> { "id", "nodeID", "nodeName", "startedAt", "completedAt", "status" }));
    EXPECT_EQ(*json["status"], AnyCodableValue("completed"));
    const auto decoded = ExecutionLogEntry::fromJSON(json);
    EXPECT_EQ(decoded, entry);
    // Duration is worked out from the two dates, 10:00:00 to 10:00:02, so it survives the round
    // trip without a key of its own.
    EXPECT_EQ(decoded.duration(), 2.0);

    // Just the status differs from the JSON that decoded above, so the throw can have no other
    // cause.
    auto unknownStatus = json;
    unknownStatus.objectValue()->set("status", "paused");
    EXPECT_THROW(ExecutionLogEntry::fromJSON(unknownStatus), DecodingError);
}

TEST(PipelineContextState, ResetClearsTheRunAndKeepsTheServices)
{
    auto bindings = std::make_shared<PipelineBindings>();
    PipelineContext context(bindings);
    auto client = std::make_shared<tolvin::testing::FakeChatClient>();
    auto registry = registryWith({});
    context.llmClient = client;
    context.fileRegistry = registry;
    context.llmStreamHandler = [](const LLMStreamEvent&) { };
    // Starting a node fills both executionLog and currentNodeID, which gives reset something to
    // clear in each.
    context.logStart(tolvin::testing::jsonNode(1));
    context.nodeOutputs = { { testID(1), NodeOutput::string("x") } };
    context.variables = { { "v", NodeOutput::string("x") } };
    context.selectedBranchIndices = { { testID(2), 1 } };
    context.branchInput = NodeOutput::string("b");
    context.isExecuting = true;
    context.cancel();

    // Counting starts after the setup, so the assignments above do not add to it. The counter is
    // declared before the connection and therefore outlives the callback that refers to it.
    int notifications = 0;
    const auto connection = context.objectWillChange.connect([&] { ++notifications; });
    context.reset();
    // Eight equals the number of run values checked below, from nodeOutputs to the cancelled flag.
    // A change that makes reset notify more or less often shows up here.
    EXPECT_EQ(notifications, 8);
    EXPECT_TRUE(context.nodeOutputs.get().empty());
    EXPECT_TRUE(context.variables.get().empty());
    EXPECT_TRUE(context.executionLog.get().empty());
    EXPECT_TRUE(context.selectedBranchIndices.get().empty());
    EXPECT_EQ(context.currentNodeID.get(), std::nullopt);
    EXPECT_EQ(context.branchInput.get(), std::nullopt);
    EXPECT_FALSE(context.isExecuting.get());
    EXPECT_FALSE(context.isCancelled());
    EXPECT_EQ(context.llmClient, client);
    EXPECT_EQ(context.fileRegistry, registry);
    EXPECT_EQ(context.bindings, bindings);
    EXPECT_TRUE(context.llmStreamHandler);
}

TEST(PipelineContextState, ClientsPerModelComeFromTheRegistryOnce)
{
    // The context is given a raw pointer to this registry, so the registry is declared first and
    // is destroyed after the context.
    const auto registry = tolvin::testing::modelRegistry({ tolvin::testing::providerConfig("fast", {}) });
    PipelineContext context;
    const auto fallback = std::make_shared<tolvin::testing::FakeChatClient>();
    context.llmClient = fallback;
    std::vector<std::string> madeFor;
    // A new client on every call lets the pointer comparisons below tell a cached client from a
    // fresh one, and madeFor records how often the factory ran.
    context.clientFactory = [&](const LLMConfiguration& configuration) -> std::shared_ptr<const LLMChatClient> {
        madeFor.push_back(configuration.modelID);
        return std::make_shared<tolvin::testing::FakeChatClient>();
    };

    // Without a registry every id falls back to the default client.
    EXPECT_EQ(context.llmClientForModelID("fast"), fallback);
    context.modelRegistry = registry.get();
    EXPECT_EQ(context.llmClientForModelID(std::nullopt), fallback);
    EXPECT_EQ(context.llmClientForModelID("unknown"), fallback);

    const auto byID = context.llmClientForModelID("fast");
    EXPECT_NE(byID, fallback);
    EXPECT_EQ(context.llmClientForModelID("fast"), byID);
    // The provider's model name finds the same model but is cached under its own text.
    const auto byModelName = context.llmClientForModelID("fast-model");
    EXPECT_NE(byModelName, byID);
    // Four lookups reached no factory call: three fell back to the default client and one was a
    // cache hit. The configuration carries the provider's model name, so the lookup by "fast" is
    // recorded as "fast-model" too.
    EXPECT_EQ(madeFor, (std::vector<std::string> { "fast-model", "fast-model" }));

    context.reset();
    // The cache outlasts a reset, so a client made in one run is reused in the next.
    EXPECT_EQ(context.llmClientForModelID("fast"), byID);
}
