// The guided-chat tools on a canvas model (choosing the chat, the forms and option sets
// they append, their shared contracts against golden files), and compile_html's modes and
// refusals against a fake compile service.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/AskUserTool.hpp"
#include "Model/Agent/Tools/ChatGuidanceToolSupport.hpp"
#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Agent/Tools/ProposeOptionsTool.hpp"
#include "Model/Agent/Tools/WorkspaceCompileHTMLTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Workspace/Contracts/GuidedChatToolContracts.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

std::string textOf(const AnyCodableValue* value)
{
    return value && value->stringValue() ? *value->stringValue() : "<none>";
}

// Puts five cards with fixed ids on the model: two chats, an image, an HTML card and one of the
// default kind. The ids are members with initialisers, so they are set before the constructor body
// uses them, although they are declared below it.
class GuidedTools : public BoardModelTest {
protected:
    GuidedTools()
    {
        model.setCards(makeCards({ { .id = chat, .kind = CardKind::chat }, { .id = other, .kind = CardKind::chat },
            { .id = image, .kind = CardKind::image }, { .id = html, .kind = CardKind::html }, { .id = link } }));
        model.activeChatCardId = chat;
    }

    // The tool's answer, or the message of its refusal.
    template<typename T>
    std::string outcome(std::string_view json)
    {
        // The tool works on the fixture's model, so an accepted call leaves its message there for
        // later checks. An exception of another type escapes and fails the test.
        try {
            return *T(model).execute(AnyCodableValue::parse(json)).jsonString();
        } catch (const AgentError& error) {
            return error.message();
        } catch (const DecodingError&) {
            return "decoding failed";
        }
    }

    // Returns a copy, empty for a card that holds no chat content. The id must be that of a card
    // on the model, since the lookup is dereferenced without a check.
    std::vector<node::ChatMessage> messages(const Uuid& id) const { return model.card(id)->card.chat().value_or(node::ChatContent {}).messages; }

    const Uuid chat = fixedId(1);
    const Uuid other = fixedId(2);
    const Uuid image = fixedId(3);
    const Uuid html = fixedId(4);
    const Uuid link = fixedId(5);
};

TEST_F(GuidedTools, AnExplicitChatIdNeverFallsBackToTheActiveChat)
{
    const std::string requested(ChatGuidanceToolSupport::requestedChatMessage);
    const std::string noActive(ChatGuidanceToolSupport::noActiveChatMessage);
    struct Case {
        std::optional<std::string> chatId;
        std::optional<Uuid> active;
        std::string expected;
    };
    // An absent or blank id takes the active chat. A given id must name a chat as it stands: lower
    // case is accepted, but the padded id of a real chat is refused, as are an image's id and text
    // that is no UUID. The last three rows have no usable active chat: none set, a card of another
    // kind, and an id that is not on the canvas.
    const Case cases[] = {
        { std::nullopt, chat, chat.uppercaseString() },
        { "   ", chat, chat.uppercaseString() },
        { other.lowercaseString(), chat, other.uppercaseString() },
        { " " + other.uppercaseString() + " ", chat, requested },
        { image.uppercaseString(), chat, requested },
        { "chat", chat, requested },
        { std::nullopt, std::nullopt, noActive },
        { std::nullopt, image, noActive },
        { std::nullopt, fixedId(99), noActive },
    };
    for (const auto& c : cases) {
        model.activeChatCardId = c.active;
        std::string result;
        try {
            result = ChatGuidanceToolSupport::resolveChatID(c.chatId, model).uppercaseString();
        } catch (const AgentError& error) {
            result = error.message();
        }
        EXPECT_EQ(result, c.expected) << c.chatId.value_or("<none>");
    }
}

TEST_F(GuidedTools, AskUserAppendsAPlainQuestionOrAFormAndAnswersWithFiveKeys)
{
    const AnyCodableValue plain = AskUserTool(model).execute(JsonObject {});
    ASSERT_NE(plain.objectValue(), nullptr);
    EXPECT_EQ(plain.objectValue()->size(), 5u);
    EXPECT_EQ(textOf(plain["status"]), "ok");
    EXPECT_EQ(plain["ok"]->boolValue(), true);
    EXPECT_EQ(textOf(plain["tool"]), "ask_user");
    EXPECT_EQ(textOf(plain["chat_id"]), chat.uppercaseString());
    ASSERT_EQ(messages(chat).size(), 1u);
    // Copied, because messages() returns a temporary whose elements die at the end of the
    // statement.
    const node::ChatMessage question = messages(chat).back();
    EXPECT_EQ(question.id.uppercaseString(), textOf(plain["message_id"]));
    EXPECT_EQ(question.role, node::ChatMessage::Role::assistant);
    EXPECT_EQ(question.text, "I need one more input from you.");
    EXPECT_EQ(question.guidance, std::nullopt);

    // A form: the trimmed message shown, the prompt kept as sent, kinds normalised,
    // fields required unless they say otherwise.
    AskUserTool(model).execute(AnyCodableValue::parse(R"({"message":"  <b>Details</b>  ","prompt":" Fill in ","response_type":"form",
        "fields":[{"id":"site","label":"Site","kind":" URL "},{"id":"notes","label":"Notes","kind":"multiline","required":false,"placeholder":"…"}]})"));
    const node::ChatMessage form = messages(chat).back();
    EXPECT_EQ(form.text, "<b>Details</b>") << "agent text is kept as plain text";
    ASSERT_TRUE(form.guidance && form.guidance->form);
    EXPECT_EQ(form.guidance->kind, node::GuidanceKind::form);
    EXPECT_EQ(form.guidance->prompt, " Fill in ");
    EXPECT_TRUE(form.guidance->requiresResponse);
    EXPECT_FALSE(form.guidance->isResolved);
    EXPECT_EQ(form.guidance->form->fields,
        (std::vector<node::GuidanceFormField> { { "site", "Site", node::GuidanceFieldKind::url, std::nullopt, true },
            { "notes", "Notes", node::GuidanceFieldKind::multiline, "…", false } }));

    // A field's kind is trimmed and lowered before lookup, so " Date" is reported as 'date', while
    // response_type is matched exactly and "Form" does not decode. A blank message is refused even
    // beside a usable prompt. One row is accepted: an empty fields list with response_type text
    // counts as no fields.
    const std::pair<std::string_view, std::string> refusals[] = {
        { R"({"message":"   ","prompt":"p"})", "ask_user requires a non-empty message or prompt." },
        { R"({"response_type":"Form"})", "decoding failed" },
        { R"({"response_type":"text","fields":[]})", "ok" },
        { R"({"response_type":"text","submit_label":""})", "ask_user only accepts fields and submit_label when response_type=form." },
        { R"({"response_type":"form"})", "ask_user response_type=form requires at least one field." },
        { R"({"response_type":"form","fields":[{"id":"d","label":"D","kind":" Date"}]})", "Unsupported ask_user field kind 'date'." },
        { R"({"response_type":"form","fields":[{"id":"d"}]})", "decoding failed" },
        { R"({"chat_id":"nope","message":""})", std::string(ChatGuidanceToolSupport::requestedChatMessage) },
    };
    const size_t before = messages(chat).size();
    for (const auto& [json, expected] : refusals) {
        const std::string result = outcome<AskUserTool>(json);
        // An accepted call answers with a JSON object holding a new message id, which no row could
        // spell out, so a result that starts with a brace is folded to "ok".
        EXPECT_EQ(result.starts_with("{") ? "ok" : result, expected) << json;
    }
    EXPECT_EQ(messages(chat).size(), before + 1) << "only the accepted call appended";
}

TEST_F(GuidedTools, ProposeOptionsStoresItsOptionSetAsSent)
{
    // The limits contradict each other (at least 3, at most 1, of two options) and both options
    // have the id "a"; the tool stores them without complaint. The chat_id names the chat that is
    // not active.
    const AnyCodableValue answer = ProposeOptionsTool(model).execute(AnyCodableValue::parse(R"({"chat_id":")" + other.lowercaseString()
        + R"(","message":" Pick ","appearance":" Review ","selection_mode":"MULTIPLE","minimum_selections":3,"maximum_selections":1,
        "requires_response":false,"options":[{"id":"a","label":"A"},{"id":"a","label":" B ","value":"b","description":"d"}]})"));
    EXPECT_EQ(textOf(answer["tool"]), "propose_options");
    EXPECT_EQ(textOf(answer["chat_id"]), other.uppercaseString());
    EXPECT_TRUE(messages(chat).empty());
    const node::ChatMessage message = messages(other).back();
    EXPECT_EQ(message.text, "Pick");
    ASSERT_TRUE(message.guidance && message.guidance->optionSet);
    EXPECT_FALSE(message.guidance->requiresResponse);
    // Appearance and selection mode are matched without regard to case or outer spaces, while
    // labels keep their spaces. The first option sent no value and takes its label "A"; the second
    // keeps its own "b".
    EXPECT_EQ(*message.guidance->optionSet,
        (node::GuidanceOptionSet { node::GuidanceAppearance::review, node::GuidanceSelectionMode::multiple,
            { node::GuidanceOption { "a", "A", "A", std::nullopt }, node::GuidanceOption { "a", " B ", "b", "d" } }, 3, 1, std::nullopt }));

    // The third row has both a bad chat and an empty option list, and the list is reported: the
    // options are checked before the chat is looked up. Options that are missing or not an array
    // fail earlier, in decoding.
    const std::pair<std::string_view, std::string> refusals[] = {
        { R"({"message":"m"})", "decoding failed" },
        { R"({"message":"m","options":{}})", "decoding failed" },
        { R"({"chat_id":"bad","message":"m","options":[]})", "propose_options requires at least one option." },
        { R"({"message":"  ","prompt":"p","options":[{"id":"a","label":"A"}]})", "propose_options requires a non-empty message." },
        { R"({"message":"m","appearance":"card","options":[{"id":"a","label":"A"}]})", "Unsupported appearance 'card'." },
        { R"({"message":"m","appearance":"","options":[{"id":"a","label":"A"}]})", "Unsupported appearance ''." },
        { R"({"message":"m","selection_mode":"all","options":[{"id":"a","label":"A"}]})", "Unsupported selection_mode 'all'." },
    };
    for (const auto& [json, expected] : refusals)
        EXPECT_EQ(outcome<ProposeOptionsTool>(json), expected) << json;
    // An absent appearance is not an error but means choice.
    EXPECT_EQ(ProposeOptionsTool::appearance(std::nullopt), node::GuidanceAppearance::choice);
}

TEST(GuidedToolsContracts, SpecsSchemasAndExamplesAreSharedWithTheCommandLine)
{
    JsonObject contracts {
        { "ask_user", GuidedChatToolContracts::askUserSpec().toJSON() },
        { "propose_options", GuidedChatToolContracts::proposeOptionsSpec().toJSON() },
        { "ask_user_bridge", GuidedChatToolContracts::askUserBridgeSpec().toJSON() },
        { "propose_options_bridge", GuidedChatToolContracts::proposeOptionsBridgeSpec().toJSON() },
    };
    tolvin::testing::expectMatchesGolden(*AnyCodableValue(std::move(contracts)).jsonString() + "\n", "Agent/Contracts/guided_chat_tools.json");

    // The two sides differ only in their words.
    for (auto [application, bridge] : { std::pair { GuidedChatToolContracts::askUserSpec(), GuidedChatToolContracts::askUserBridgeSpec() },
             std::pair { GuidedChatToolContracts::proposeOptionsSpec(), GuidedChatToolContracts::proposeOptionsBridgeSpec() } }) {
        EXPECT_EQ(application.inputSchema, bridge.inputSchema);
        EXPECT_EQ(application.outputSchema, bridge.outputSchema);
        EXPECT_EQ(application.examples, bridge.examples);
    }
    // The order of declaration matters: the model is given pointers to the pump's clock and
    // executor and to the center, and locals are destroyed in reverse, so the model goes before
    // what it points to.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()), { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    // The tools must hand out the shared specs unchanged, or the golden file would not describe
    // what the application offers.
    EXPECT_EQ(AskUserTool(model).spec(), GuidedChatToolContracts::askUserSpec());
    EXPECT_EQ(ProposeOptionsTool(model).spec(), GuidedChatToolContracts::proposeOptionsSpec());
}

// MARK: compile_html

class GuidedToolsCompileHTML : public GuidedTools {
protected:
    // Runs after the base constructor has put the cards on the model. Remote assets are turned off
    // here so that the stored value differs from the default of a bare source, which is true.
    GuidedToolsCompileHTML()
    {
        model.updateCard(html, [](CardData& card) {
            card.setHtmlDocument("<p>card</p>");
            card.setHtmlCSS("p{}");
            card.setHtmlAllowRemoteAssets(false);
        });
    }

    // Runs the tool to its end on the pump and returns its answer. A tool that throws gives the
    // string "threw", which cannot be mistaken for a response, as responses are JSON objects.
    AnyCodableValue compile(std::string_view json)
    {
        // The fake service records what it is handed and answers with the verdict as it stands at
        // that moment, so a test changes the verdict before it calls compile().
        WorkspaceCompileHTMLTool tool(model, [this](HTMLCardCompileSource source, std::filesystem::path project, std::optional<int64_t> timeout)
                                                 -> Task<HTMLCardCompileResult> {
            compiled.push_back({ std::move(source), std::move(project), timeout });
            co_return verdict;
        });
        std::optional<AnyCodableValue> answer;
        // The tool is a local that the running task may still use, so this function must not
        // return before one of the two callbacks has filled the answer.
        pump.scheduler().start(tool.run(AnyCodableValue::parse(json), AgentToolContext(Uuid::random(), 0, 1, Date {}, {})),
            [&](AnyCodableValue value) { answer = std::move(value); }, [&](std::exception_ptr) { answer = AnyCodableValue("threw"); });
        pump.runUntil([&] { return answer.has_value(); });
        return *answer;
    }

    struct Compiled {
        HTMLCardCompileSource source;
        std::filesystem::path project;
        std::optional<int64_t> timeout;
    };
    // One entry for each call of the service, in call order; tests index it by that order.
    std::vector<Compiled> compiled;
    // Starts as a failure with one JavaScript error, so a test can tell diagnostics passed on from
    // the service from those the tool makes for a refusal, which have the phase html.
    HTMLCardCompileResult verdict = HTMLCardCompileResult::make({ { .severity = HTMLCardCompileDiagnostic::Severity::error,
        .phase = HTMLCardCompileDiagnostic::Phase::js, .code = "js_exception", .message = "Uncaught Error: x", .line = 1 } });
};

TEST_F(GuidedToolsCompileHTML, RefusalsAreResultsWithTheirCodesAndOnlyUndecodableInputFails)
{
    struct Case {
        std::string json;
        std::string mode;
        std::optional<std::string> cardId;
        std::string code;
    };
    // A card_id together with a source is refused in card mode. Text that is no UUID is echoed
    // with its spaces, while a padded real id comes back trimmed but in the case it was sent. A
    // width of 0 decodes and is refused as a size.
    const Case cases[] = {
        { R"({"card_id":")" + html.uppercaseString() + R"(","source":{"html":"x"}})", "card", html.uppercaseString(), "invalid_input" },
        { R"({})", "source", std::nullopt, "invalid_input" },
        { R"({"card_id":"  "})", "source", "  ", "invalid_input" },
        { R"({"card_id":" html-1 "})", "card", " html-1 ", "invalid_card_id" },
        { R"({"card_id":")" + fixedId(77).uppercaseString() + R"("})", "card", fixedId(77).uppercaseString(), "card_not_found" },
        { R"({"card_id":" )" + link.lowercaseString() + R"( "})", "card", link.lowercaseString(), "card_not_html" },
        { R"({"source":{"html":"x","size":{"width":0,"height":10}}})", "source", std::nullopt, "invalid_size" },
    };
    for (const auto& c : cases) {
        const auto response = WorkspaceCompileHTMLTool::Response::fromJSON(compile(c.json));
        EXPECT_EQ(response.status, "error") << c.json;
        EXPECT_EQ(response.mode, c.mode) << c.json;
        EXPECT_EQ(response.cardId, c.cardId) << c.json;
        ASSERT_EQ(response.diagnostics.size(), 1u) << c.json;
        EXPECT_EQ(response.diagnostics[0].code, c.code) << c.json;
        EXPECT_EQ(response.diagnostics[0].phase, HTMLCardCompileDiagnostic::Phase::html);
        EXPECT_EQ(response.diagnostics[0].message, response.message);
        EXPECT_EQ(response.errorCount, 1);
    }
    EXPECT_TRUE(compiled.empty()) << "nothing compiled for a refusal";
    // A source without html, and a size without width, do not fit the input's shape, so the tool
    // throws and gives no response.
    EXPECT_EQ(compile(R"({"source":{"css":"p{}"}})"), AnyCodableValue("threw"));
    EXPECT_EQ(compile(R"({"source":{"html":"x","size":{"height":10}}})"), AnyCodableValue("threw"));
}

TEST_F(GuidedToolsCompileHTML, CardsCompileAsStoredAndSourcesWithTheirDefaultsAndSizeLock)
{
    const CanvasCardList before = model.cards();
    const auto card = WorkspaceCompileHTMLTool::Response::fromJSON(compile(R"({"card_id":"  )" + html.lowercaseString() + R"(  ","timeout_ms":50})"));
    EXPECT_EQ(card.mode, "card");
    EXPECT_EQ(card.cardId, html.lowercaseString()) << "the trimmed id";
    EXPECT_EQ(card.status, "error");
    EXPECT_EQ(card.diagnostics, verdict.diagnostics);
    ASSERT_EQ(compiled.size(), 1u);
    EXPECT_EQ(compiled[0].source.html, "<p>card</p>");
    EXPECT_FALSE(compiled[0].source.allowRemoteAssets);
    EXPECT_EQ(compiled[0].timeout, 50) << "handed on; the service clamps";
    EXPECT_EQ(compiled[0].project, folder.path().lexically_normal());

    verdict = HTMLCardCompileResult::make({});
    const auto plain = compile(R"({"card_id":"","source":{"html":"<p>s</p>","css":"a{}"}})");
    EXPECT_FALSE(plain.objectValue()->contains("card_id"));
    EXPECT_EQ(textOf(plain["mode"]), "source");
    EXPECT_EQ(textOf(plain["message"]), "HTML compile passed with no diagnostics.");
    EXPECT_EQ(compiled[1].source.css, "a{}");
    EXPECT_TRUE(compiled[1].source.allowRemoteAssets);
    EXPECT_EQ(compiled[1].timeout, std::nullopt);

    // The CSS already carries a lock for 10 by 10 while the size asks for 640 by 360. The service
    // must get the 640 by 360 lock and nothing else: appending it to the old one would leave two.
    const AnyCodableValue locked = JsonObject { { "source",
        JsonObject { { "html", "x" }, { "css", HTMLCardSizingContract::sizeLockCSS({ 10, 10 }) },
            { "size", JsonObject { { "width", 640 }, { "height", 360 } } } } } };
    compile(locked.serialized());
    EXPECT_EQ(compiled[2].source.css, HTMLCardSizingContract::sizeLockCSS({ 640, 360 })) << "the old lock replaced";
    EXPECT_EQ(model.cards(), before) << "compiling changes nothing";
}

} // namespace
} // namespace tolvin::desktop::testing
