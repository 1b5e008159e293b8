/*
 * Checks how a chat conversation is read from JSON, written back and compared. fullConversation
 * builds one value with fixed ids and times, which the round-trip, key-name and equality tests
 * share; the other tests decode small JSON texts through decodeChat. Together they pin down the
 * stored format: which keys may be absent and what replaces them, how keys are spelled, and that a
 * bad value anywhere makes the whole read throw. Changing a key name or a default therefore
 * affects conversations that are already stored.
 */
#include "Canvas/ChatContent.hpp"

#include "CanvasTestSupport.hpp"

#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvin;
using tolvin::testing::sortedKeys;
using tolvin::testing::valueAt;
using node::ChatContent;
using node::ChatMessage;
using node::Guidance;

namespace {

using namespace std::chrono_literals;

ChatContent decodeChat(std::string_view json)
{
    return decodeJSON<ChatContent>(json);
}

// A conversation with every field and nested record filled, times on whole seconds so
// that they survive either date form.
ChatContent fullConversation()
{
    // One fixed time serves both the trace entry and the conversation. Taking the current time
    // instead would make two calls return unequal values, and the equality test compares two
    // calls.
    const Date time = DateTime::referenceDate + 700000000s;

    ChatMessage::TraceEntry entry;
    // The ids are fixed for the same reason: a random one would differ at each call.
    entry.id = *Uuid::fromString("11111111-2222-3333-4444-555555555555");
    entry.kind = ChatMessage::TraceEntry::Kind::tool;
    entry.title = "Read file";
    entry.detail = "notes.md";
    entry.state = ChatMessage::TraceEntry::State::completed;
    entry.timestamp = time;
    entry.invocationID = "call_1";

    ChatMessage::RunContext run;
    run.runID = *Uuid::fromString("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    run.inputModeRawValue = "claude";
    run.modelProfileRawValue = "fast";
    run.trace = { entry };

    Guidance guidance;
    guidance.kind = node::GuidanceKind::optionSet;
    guidance.prompt = "Pick one";
    guidance.requiresResponse = true;
    guidance.optionSet = node::GuidanceOptionSet {
        node::GuidanceAppearance::review, node::GuidanceSelectionMode::multiple,
        { node::GuidanceOption::make("a", "Alpha"), node::GuidanceOption::make("b", "Beta", "beta", "second") }, 1, 2, "Go"
    };

    // Between them the two messages fill the optional fields: the question has the image paths,
    // the answer the run and the guidance. The key-name test depends on this split, so filling
    // another field here changes the keys it expects.
    ChatMessage question;
    question.id = *Uuid::fromString("00000000-0000-4000-8000-000000000001");
    question.role = ChatMessage::Role::user;
    question.text = "Summarise";
    question.imagePaths = std::vector<std::string> { "/tmp/a.png" };

    ChatMessage answer;
    answer.id = *Uuid::fromString("00000000-0000-4000-8000-000000000002");
    answer.role = ChatMessage::Role::assistant;
    answer.kind = ChatMessage::Kind::steer;
    answer.text = "Done";
    answer.run = run;
    answer.guidance = guidance;

    ChatContent chat;
    chat.messages = { question, answer };
    chat.title = "Research";
    chat.updatedAt = time;
    chat.preferredInputModeRawValue = "claude";
    chat.preferredClaudeModelIdentifier = "opus";
    chat.preferredCodexModelIdentifier = "gpt";
    chat.preferredReasoningEffortRawValue = "high";
    chat.preferredClaudeModelProfileRawValue = "deep";
    chat.preferredCodexModelProfileRawValue = "quick";
    return chat;
}

TEST(ChatContent, EmptyObjectReadsAsDefaultsAndWritesOnlyRequiredKeys)
{
    // A missing date becomes the time of reading, so it can only be checked against a time taken
    // before and one taken after.
    const auto before = std::chrono::system_clock::now();
    // An explicit null must read the same as a missing key.
    for (const char* json : { "{}", R"({"messages":null,"title":null,"updatedAt":null})" }) {
        const auto chat = decodeChat(json);
        EXPECT_TRUE(chat.messages.empty()) << json;
        EXPECT_EQ(chat.title, "Chat") << json;
        EXPECT_GE(chat.updatedAt, before) << json;
        EXPECT_LE(chat.updatedAt, std::chrono::system_clock::now()) << json;
        EXPECT_FALSE(chat.preferredInputModeRawValue || chat.preferredClaudeModelIdentifier || chat.preferredCodexModelIdentifier
            || chat.preferredReasoningEffortRawValue || chat.preferredClaudeModelProfileRawValue || chat.preferredCodexModelProfileRawValue);
        // Unset optional fields are left out of the output altogether rather than written as null.
        EXPECT_EQ(sortedKeys(chat.toJSON()), (std::vector<std::string> { "messages", "title", "updatedAt" }));
    }
}

TEST(ChatContent, RoundTripsUnderBothDateForms)
{
    const auto chat = fullConversation();
    for (auto strategy : { DateCodingStrategy::referenceDateSeconds, DateCodingStrategy::iso8601 }) {
        // Neither writing nor reading is passed a strategy; both have to happen while this scope
        // is alive, or the dates would be written in one form and read in another.
        DateCodingScope scope(strategy);
        const auto text = chat.toJSON().serialized();
        EXPECT_EQ(decodeChat(text), chat) << text;
    }
}

TEST(ChatContent, WritesMessageKeysInCamelCaseAndRunKeysInSnakeCase)
{
    const auto json = fullConversation().toJSON();
    // No imagePaths here, because the answer has none; the key is checked on the question below.
    EXPECT_EQ(sortedKeys(valueAt(json, { "messages", 1 })), (std::vector<std::string> { "guidance", "id", "kind", "role", "run", "text" }));
    // The message around the run keeps camel case, so the two spellings meet in one document and
    // must not be unified without regard to stored conversations.
    EXPECT_EQ(sortedKeys(valueAt(json, { "messages", 1, "run" })),
        (std::vector<std::string> { "input_mode_raw_value", "model_profile_raw_value", "run_id", "trace" }));
    EXPECT_EQ(sortedKeys(valueAt(json, { "messages", 1, "run", "trace", 0 })),
        (std::vector<std::string> { "detail", "id", "invocation_id", "kind", "state", "timestamp", "title" }));
    EXPECT_EQ(valueAt(json, { "messages", 0, "imagePaths" }), AnyCodableValue(JsonArray { "/tmp/a.png" }));
}

TEST(ChatContent, MissingMessageAndTraceFieldsTakeFreshDefaults)
{
    const auto before = std::chrono::system_clock::now();
    // Gives only the role and the kind of the trace entry, the two fields that have no default;
    // leaving out either one is an error, as the test of bad records shows.
    const char* json = R"({"messages":[{"role":"user","run":{"trace":[{"kind":"tool"}]}}]})";
    const auto first = decodeChat(json);
    const auto& message = first.messages.at(0);
    EXPECT_FALSE(message.id.isNil());
    EXPECT_EQ(message.kind, ChatMessage::Kind::message);
    EXPECT_EQ(message.text, "");
    EXPECT_FALSE(message.imagePaths || message.guidance);

    const auto& run = *message.run;
    // A missing run id stays empty, unlike the ids of messages and trace entries, which are made
    // up when absent.
    EXPECT_FALSE(run.runID || run.modelProfileRawValue);
    EXPECT_EQ(run.inputModeRawValue, "");
    const auto& entry = run.trace.at(0);
    EXPECT_EQ(entry.kind, ChatMessage::TraceEntry::Kind::tool);
    EXPECT_EQ(entry.title, "");
    EXPECT_EQ(entry.state, ChatMessage::TraceEntry::State::info);
    EXPECT_GE(entry.timestamp, before);
    EXPECT_FALSE(entry.detail || entry.invocationID);

    // Identities are made up per read, so two reads of one text differ.
    const auto second = decodeChat(json);
    EXPECT_NE(first.messages[0].id, second.messages[0].id);
    // Follows from the ids alone: a message stored without one never equals itself when read
    // again.
    EXPECT_NE(first.messages[0], second.messages[0]);
    EXPECT_NE(first.messages[0].run->trace[0].id, second.messages[0].run->trace[0].id);
}

TEST(ChatContent, ReadsWhatIsStoredAndIgnoresWhatItDoesNotKnow)
{
    const auto chat = decodeChat(R"({
        "future":{"x":1},
        "messages":[
            {"role":"user","kind":"steer","imagePaths":[],"extra":true},
            {"role":"assistant","run":{"runID":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","inputModeRawValue":"codex"}},
            {"role":"assistant","id":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee","run":{"run_id":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee","input_mode_raw_value":"codex"}}
        ]})");
    const auto& steer = chat.messages.at(0);
    EXPECT_EQ(steer.kind, ChatMessage::Kind::steer);
    // Stops the test here if the paths are missing, since the next line dereferences them.
    ASSERT_TRUE(steer.imagePaths);
    EXPECT_TRUE(steer.imagePaths->empty());

    // Camel-case spellings of the run keys are not the stored ones.
    const auto& camel = *chat.messages.at(1).run;
    // The camel-case keys are treated like any unknown key: ignored without an error, so the
    // fields keep their defaults and the values are lost.
    EXPECT_FALSE(camel.runID);
    EXPECT_EQ(camel.inputModeRawValue, "");

    const auto& stored = chat.messages.at(2);
    // The text holds the id in lower case, so letters of either case are accepted on reading.
    EXPECT_EQ(stored.id.uppercaseString(), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    EXPECT_EQ(stored.run->runID, stored.id);
    EXPECT_EQ(stored.run->inputModeRawValue, "codex");

    const auto written = chat.toJSON();
    // Unknown keys are not carried along: reading a conversation and writing it back drops them.
    EXPECT_FALSE(written.objectValue()->contains("future"));
    EXPECT_FALSE(valueAt(written, { "messages", 0 }).objectValue()->contains("extra"));
    // An empty list and an absent one stay distinct through a round trip: the first is written as
    // an empty array, the second not at all.
    EXPECT_EQ(valueAt(written, { "messages", 0, "imagePaths" }), AnyCodableValue(JsonArray {}));
    EXPECT_FALSE(valueAt(written, { "messages", 1 }).objectValue()->contains("imagePaths"));
}

TEST(ChatContent, OneBadRecordFailsTheWholeConversation)
{
    struct Case {
        const char* json;
        const char* path;
    };
    // Each path names the innermost field that failed, with array positions as "Index n". In the
    // fourth case the first message is fine and the second has a bad id, giving "messages.Index
    // 1.id". A field that may be absent, such as run_id, still fails when its value is malformed.
    const Case cases[] = {
        { R"({"messages":[{"text":"no role"}]})", "messages.Index 0.role" },
        { R"({"messages":[{"role":"system"}]})", "messages.Index 0.role" },
        { R"({"messages":[{"role":"user","kind":"Steer"}]})", "messages.Index 0.kind" },
        { R"({"messages":[{"role":"user"},{"role":"user","id":"not-a-uuid"}]})", "messages.Index 1.id" },
        { R"({"messages":[{"role":"user","run":{"run_id":"x"}}]})", "messages.Index 0.run.run_id" },
        { R"({"messages":[{"role":"user","run":{"trace":[{"title":"no kind"}]}}]})", "messages.Index 0.run.trace.Index 0.kind" },
        { R"({"messages":[{"role":"user","run":{"trace":[{"kind":"tool","state":"cancelled"}]}}]})", "messages.Index 0.run.trace.Index 0.state" },
        { R"({"messages":[{"role":"user","imagePaths":"a.png"}]})", "messages.Index 0.imagePaths" },
        { R"({"messages":[{"role":"user","guidance":{"kind":"form","requires_response":true}}]})", "messages.Index 0.guidance.is_resolved" },
        { R"({"messages":{}})", "messages" },
        { R"({"title":7})", "title" },
        { R"({"updatedAt":"yesterday"})", "updatedAt" },
        { R"({"preferredReasoningEffortRawValue":["high"]})", "preferredReasoningEffortRawValue" },
    };
    for (const auto& c : cases) {
        try {
            decodeChat(c.json);
            // Reached only when nothing was thrown. It records the failure and goes on, so the
            // remaining cases still run.
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.codingPathText(), c.path) << c.json;
        }
    }
}

TEST(ChatContent, EqualityCoversEveryFieldAndAgreesWithHashing)
{
    const auto chat = fullConversation();
    EXPECT_EQ(chat, fullConversation());
    // Equal values must hash equally, or a hashed container could hold the same conversation
    // twice.
    EXPECT_EQ(hashValue(chat), hashValue(fullConversation()));

    auto later = chat;
    // The smallest change to the most deeply nested record: equality has to reach the trace and
    // compare times to the nanosecond.
    later.messages[1].run->trace[0].timestamp += 1ns;
    EXPECT_NE(later, chat);

    auto resolved = chat;
    resolved.messages[1].guidance->isResolved = true;
    EXPECT_NE(resolved, chat);

    auto profile = chat;
    // Clearing an optional field must count as a difference, just like changing its value.
    profile.preferredCodexModelProfileRawValue.reset();
    EXPECT_NE(profile, chat);

    // Texts compare by canonical equivalence, as strings do everywhere else.
    auto composed = chat;
    auto decomposed = chat;
    composed.title = "Caf\u00e9";
    // The same letter as a plain e followed by a combining acute accent, against the single code
    // point above. The bytes differ, so both equality and the hash have to treat the two forms as
    // one text.
    decomposed.title = "Cafe\u0301";
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(hashValue(composed), hashValue(decomposed));
}

} // namespace
