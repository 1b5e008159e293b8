// The chat panel's rules without a display: which messages the transcript shows, following
// the bottom and the coarse distances, the trace timeline's groups and summary, the thinking
// line's words and text, the guidance answers, and attachment addresses, labels and opening.
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/ChatPanel/ChatAttachments.hpp"
#include "Model/ViewModels/ChatPanel/ChatGuidanceAnswers.hpp"
#include "Model/ViewModels/ChatPanel/ChatMessageListSnapshot.hpp"
#include "Model/ViewModels/ChatPanel/ChatTraceTimeline.hpp"
#include "Model/ViewModels/ChatPanel/ChatTranscriptFollowing.hpp"
#include "Model/ViewModels/ChatPanel/ThinkingLineText.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tolvin;
using namespace tolvin::desktop;
using Message = node::ChatMessage;
using TraceEntry = Message::TraceEntry;
namespace fs = std::filesystem;

namespace {

Message message(Message::Role role, std::string text)
{
    Message result;
    result.role = role;
    result.text = std::move(text);
    return result;
}

Message assistantWithTrace(std::string text, size_t entries)
{
    Message result = message(Message::Role::assistant, std::move(text));
    result.run = Message::RunContext {};
    result.run->trace.resize(entries);
    return result;
}

TraceEntry entry(TraceEntry::Kind kind, std::string title, TraceEntry::State state = TraceEntry::State::completed,
    std::optional<std::string> detail = std::nullopt)
{
    TraceEntry result;
    result.kind = kind;
    result.title = std::move(title);
    result.state = state;
    result.detail = std::move(detail);
    return result;
}

constexpr std::string_view payload = R"({"tool":"propose_options","ok":true})";

} // namespace

TEST(ChatPanelSnapshot, ShowsUserMessagesAndAssistantMessagesWithSomethingToShow)
{
    Message withGuidance = message(Message::Role::assistant, std::string(payload));
    withGuidance.guidance = node::Guidance {};
    const Message cleaned = message(Message::Role::assistant, "Here you go\n\n" + std::string(payload));
    Message steer = message(Message::Role::user, "");
    steer.kind = Message::Kind::steer;
    const std::vector<Message> raw {
        message(Message::Role::user, ""),
        message(Message::Role::assistant, "  \n "),
        assistantWithTrace(" ", 0),
        assistantWithTrace(" ", 1),
        withGuidance,
        cleaned,
        steer,
        message(Message::Role::assistant, "Plain answer"),
    };
    const Uuid chat = Uuid::random();
    const ChatMessageListSnapshot snapshot(chat, raw);

    ASSERT_EQ(snapshot.messages.size(), 6u);
    EXPECT_EQ(snapshot.messages[0], raw[0]) << "a blank user message is shown";
    EXPECT_EQ(snapshot.messages[1].id, raw[3].id) << "a run with a trace entry is shown";
    EXPECT_EQ(snapshot.messages[1].text, "");
    EXPECT_EQ(snapshot.messages[2].id, raw[4].id) << "a payload with its guidance is shown, empty";
    EXPECT_EQ(snapshot.messages[2].text, "");
    EXPECT_EQ(snapshot.messages[2].guidance, raw[4].guidance);
    EXPECT_EQ(snapshot.messages[3].text, "Here you go");
    EXPECT_EQ(snapshot.messages[3].id, raw[5].id);
    EXPECT_EQ(snapshot.messages[4], steer);
    EXPECT_EQ(snapshot.messages[5], raw[7]) << "unchanged text passes on unchanged";
    EXPECT_EQ(snapshot.lastSubmittedUserMessageId, steer.id) << "steering messages count as the user's";
    EXPECT_EQ(snapshot.sourceMessages, raw);

    EXPECT_TRUE(snapshot.matches(chat, raw));
    EXPECT_EQ(snapshot, ChatMessageListSnapshot(chat, raw));
    EXPECT_FALSE(snapshot.matches(Uuid::random(), raw)) << "another chat never matches";
    EXPECT_FALSE(snapshot.matches(chat, { raw.begin(), raw.end() - 1 }));
    EXPECT_FALSE(ChatMessageListSnapshot(chat, { raw.back() }).lastSubmittedUserMessageId);
    EXPECT_TRUE(ChatMessageListSnapshot::empty().matches(std::nullopt, {}));
    EXPECT_FALSE(ChatMessageListSnapshot::empty().matches(chat, {}));
}

TEST(ChatPanelFollowing, FollowsNearTheBottomAndStoresDistancesCoarsely)
{
    struct Case {
        bool following;
        double stored;
        double published;
        bool expectedFollowing;
        double expectedStored;
    };
    const Case cases[] {
        { false, 300, 32, true, 32 },
        { false, 0, -5, true, 0 },
        { true, 0, 120, true, 120 },
        { false, 150, 120, false, 150 },
        { true, 0, 120.5, false, 120.5 },
        { false, 150, 80, false, 150 },
        { true, 190, 205, false, 205 },
        { false, 300, 350, false, 300 },
        { false, 300, 381, false, 381 },
    };
    for (const Case& c : cases) {
        ChatTranscriptFollowing following;
        following.setShouldAutoFollow(true);
        following.updateDistanceFromBottom(c.stored);
        following.setShouldAutoFollow(c.following);
        following.updateDistanceFromBottom(c.published);
        EXPECT_EQ(following.shouldAutoFollow(), c.expectedFollowing) << c.stored << " -> " << c.published;
        EXPECT_EQ(following.distanceFromBottom(), c.expectedStored) << c.stored << " -> " << c.published;
        EXPECT_EQ(following.showsJumpButton(), c.expectedStored > 200);
    }
}

TEST(ChatPanelFollowing, PublishesOnlyStepsAboveEightOrCrossingTheJumpLine)
{
    ChatTranscriptFollowing following;
    EXPECT_TRUE(following.publish(0)) << "the first distance is always published";
    EXPECT_FALSE(following.publish(5));
    EXPECT_TRUE(following.publish(9));
    EXPECT_TRUE(following.publish(196));
    EXPECT_TRUE(following.publish(201)) << "crossing 200";
    EXPECT_FALSE(following.publish(205));
}

TEST(ChatPanelFollowing, ScrollsAndRepairsWithinHalfAPoint)
{
    using F = ChatTranscriptFollowing;
    EXPECT_EQ(F::maximumOffset(300, 500), 0) << "content shorter than the viewport";
    EXPECT_EQ(F::measuredDocumentHeight(300, 500), 500);
    EXPECT_EQ(F::scrollToBottomTarget(499.6, 1000, 500), std::nullopt);
    EXPECT_EQ(F::scrollToBottomTarget(300, 1000, 500), 500);
    EXPECT_EQ(F::repairTarget(500.4, 1000, 500, false), std::nullopt);
    EXPECT_EQ(F::repairTarget(500.6, 1000, 500, false), 500);
    EXPECT_EQ(F::repairTarget(200, 1000, 500, false), std::nullopt) << "not sticking leaves a view above the end";
    EXPECT_EQ(F::repairTarget(200, 1000, 500, true), 500);
}

TEST(ChatPanelTrace, GroupsEntriesByPhase)
{
    using K = TraceEntry::Kind;
    using G = ChatTraceGroup::Kind;
    struct Case {
        std::vector<TraceEntry> entries;
        std::vector<std::pair<G, size_t>> groups;
    };
    const Case cases[] {
        { { entry(K::thinking, "a"), entry(K::tool, "b"), entry(K::status, "c"), entry(K::status, "d"), entry(K::tool, "e"),
              entry(K::thinking, "f") },
            { { G::planning, 1 }, { G::tool, 3 }, { G::tool, 2 } } },
        { { entry(K::thinking, "a"), entry(K::status, "Finalizing response\u2026"), entry(K::thinking, "b") },
            { { G::planning, 1 }, { G::response, 1 }, { G::planning, 1 } } },
        { { entry(K::thinking, "a"), entry(K::steer, "s"), entry(K::thinking, "b") },
            { { G::planning, 1 }, { G::steer, 1 }, { G::planning, 1 } } },
        { { entry(K::steer, "s"), entry(K::steer, "t") }, { { G::steer, 1 }, { G::steer, 1 } } },
        { { entry(K::tool, "x"), entry(K::status, "The response") }, { { G::tool, 2 } } },
        { {}, {} },
    };
    for (const Case& c : cases) {
        const auto groups = ChatTraceTimeline::buildGroups(c.entries);
        std::vector<std::pair<G, size_t>> shape;
        for (const auto& group : groups)
            shape.emplace_back(group.kind, group.entries.size());
        EXPECT_EQ(shape, c.groups);
    }
}

TEST(ChatPanelTrace, GroupValuesAndSummary)
{
    using K = TraceEntry::Kind;
    using S = TraceEntry::State;
    std::vector<TraceEntry> fifteen;
    for (int index = 0; index < 15; ++index)
        fifteen.push_back(entry(K::thinking, "Step " + std::to_string(index), index < 3 ? S::running : S::completed));
    EXPECT_EQ(ChatTraceTimeline::visibleEntries(fifteen).size(), 12u);
    EXPECT_EQ(ChatTraceTimeline::collapsedSummary(fifteen), "Step 14 \u00B7 12 events");
    EXPECT_FALSE(ChatTraceTimeline::isActivelyRunning(fifteen, false)) << "a running entry outside the window";
    EXPECT_TRUE(ChatTraceTimeline::isActivelyRunning(fifteen, true));
    EXPECT_EQ(ChatTraceTimeline::collapsedSummary({ entry(K::thinking, "Only") }), "Only \u00B7 1 event");

    const ChatTraceGroup tool { ChatTraceGroup::Kind::tool,
        { entry(K::tool, "Running search_cards", S::running, "query: notes"), entry(K::status, "Read 3 cards", S::failed),
            entry(K::status, "search_cards", S::completed, "second") } };
    EXPECT_EQ(tool.headline(), "search_cards");
    EXPECT_EQ(tool.state(), S::failed);
    EXPECT_EQ(ChatTraceGroup::stateLabel(tool.state()), "Failed");
    EXPECT_EQ(tool.supportingText(), "query: notes") << "the latest line equals the headline: the first detail";
    EXPECT_EQ(tool.secondaryRows(), (std::vector<std::string> { "query: notes", "Read 3 cards", "second" }));
    EXPECT_EQ(tool.id(), tool.entries.front().id);

    const ChatTraceGroup bare { ChatTraceGroup::Kind::tool, { entry(K::tool, "Running ") } };
    EXPECT_EQ(bare.headline(), "");
    EXPECT_EQ(ChatTraceTimeline::collapsedSummary(bare.entries), std::nullopt);

    const ChatTraceGroup done { ChatTraceGroup::Kind::planning, { entry(K::thinking, "", S::completed, " Detail "), entry(K::status, "x", S::info) } };
    EXPECT_EQ(ChatTraceGroup::stateLabel(done.state()), "Done");
    EXPECT_EQ(done.headline(), "x");
    EXPECT_EQ(done.supportingText(), "Detail");

    EXPECT_TRUE(ChatTraceTimeline::initiallyCollapsed(false, std::nullopt));
    EXPECT_FALSE(ChatTraceTimeline::initiallyCollapsed(true, std::nullopt));
    EXPECT_TRUE(ChatTraceTimeline::initiallyCollapsed(true, true));
}

TEST(ChatPanelTrace, ThinkingLineWordsAndText)
{
    const auto at = [](double seconds) {
        return DateTime::referenceDate + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
    };
    const std::pair<double, std::string_view> words[] {
        { 0, "Thinking" }, { 9.99, "Thinking" }, { 10, "Exploring" }, { 25, "Diggin" }, { 130, "Thinking" }, { -15, "Diggin" } };
    for (const auto& [seconds, word] : words)
        EXPECT_EQ(ThinkingLineText::rotatingWord(at(seconds)), word) << seconds;
    EXPECT_EQ(ThinkingLineText::rotatingWord(at(0), {}), "Thinking");

    EXPECT_EQ(ThinkingLineText::cleanedText("  **Reading**  `notes.md`\n"), "Reading notes.md");
    EXPECT_EQ(ThinkingLineText::cleanedText("# Not a heading\n- nor a list"), "# Not a heading - nor a list");
    EXPECT_EQ(ThinkingLineText::normalizedDetailText("THINKING..."), "");
    EXPECT_EQ(ThinkingLineText::normalizedDetailText("thinking"), "");
    EXPECT_EQ(ThinkingLineText::normalizedDetailText("Thinking\u2026"), "Thinking\u2026");
}

TEST(ChatPanelGuidance, OptionSetAnswers)
{
    node::GuidanceOptionSet set;
    set.selectionMode = node::GuidanceSelectionMode::multiple;
    for (const char* name : { "A", "B", "C" })
        set.options.push_back(node::GuidanceOption::make(std::string("id") + name, std::string("Option ") + name, name));

    OptionSetSelection clicked(set);
    EXPECT_FALSE(clicked.canSubmit());
    for (const char* id : { "idC", "idA", "idB" })
        clicked.toggle(id);
    EXPECT_TRUE(clicked.canSubmit());
    EXPECT_EQ(clicked.answerText(), "A, B, C") << "option order, not click order";
    clicked.toggle("idA");
    EXPECT_EQ(clicked.answerText(), "B, C");

    set.maximumSelections = 2;
    OptionSetSelection capped(set);
    for (const char* id : { "idA", "idB", "idC" })
        capped.toggle(id);
    EXPECT_EQ(capped.picks(), (std::vector<std::string> { "idB", "idC" })) << "the earliest pick gives way";
    EXPECT_EQ(capped.answerText(), "B, C");

    set.maximumSelections = std::nullopt;
    set.minimumSelections = 4;
    OptionSetSelection unreachable(set);
    for (const char* id : { "idA", "idB", "idC" })
        unreachable.toggle(id);
    EXPECT_FALSE(unreachable.canSubmit()) << "a minimum above the number of options";
    set.minimumSelections = 0;
    EXPECT_TRUE(OptionSetSelection(set).canSubmit());

    EXPECT_FALSE(OptionSetSelection(set).primaryRunOption());
    set.appearance = node::GuidanceAppearance::run;
    set.selectionMode = node::GuidanceSelectionMode::single;
    EXPECT_FALSE(OptionSetSelection(set).primaryRunOption()) << "three options";
    set.options.resize(1);
    EXPECT_EQ(OptionSetSelection(set).primaryRunOption(), set.options.front());

    EXPECT_EQ(ChatGuidanceText::submitTitle(std::nullopt), "Continue");
    EXPECT_EQ(ChatGuidanceText::submitTitle(" "), " ");
}

TEST(ChatPanelGuidance, FormAnswers)
{
    node::GuidanceForm form;
    form.fields = { { "name", "Name", node::GuidanceFieldKind::text, std::nullopt, true },
        { "notes", "Notes", node::GuidanceFieldKind::multiline, "ignored", false } };
    FormAnswers answers(form);
    EXPECT_FALSE(answers.canSubmit());
    answers.setValue("name", "   ");
    EXPECT_FALSE(answers.canSubmit()) << "a required field of spaces";
    answers.setValue("name", "Ada ");
    EXPECT_TRUE(answers.canSubmit());
    EXPECT_EQ(answers.answerText(), "Name: Ada\nNotes: ");
    EXPECT_EQ(FormAnswers::placeholder(form.fields[0]), "Name");
    EXPECT_EQ(FormAnswers::placeholder(form.fields[1]), std::nullopt);
    EXPECT_TRUE(FormAnswers(node::GuidanceForm {}).canSubmit());
    EXPECT_EQ(FormAnswers(node::GuidanceForm {}).answerText(), "");

    node::Guidance guidance;
    guidance.prompt = " \n ";
    guidance.responseSummary = "Name: Ada";
    EXPECT_EQ(ChatGuidanceText::visiblePrompt(guidance), std::nullopt);
    EXPECT_EQ(ChatGuidanceText::visibleSummary(guidance), std::nullopt) << "not resolved";
    guidance.isResolved = true;
    EXPECT_EQ(ChatGuidanceText::visibleSummary(guidance), "Name: Ada");
}

TEST(ChatPanelAttachments, AddressesAndLabels)
{
    struct Case {
        std::string reference;
        std::optional<std::string> url;
        std::string label;
    };
    const Case cases[] {
        { "  /tmp/my pics/cat.png \n", "file:///tmp/my%20pics/cat.png", "cat.png" },
        { "file:///tmp/dog.jpg", "file:///tmp/dog.jpg", "dog.jpg" },
        { "HTTPS://example.com/", "HTTPS://example.com/", "example.com" },
        { "https://example.com/a/photo.png?size=2", "https://example.com/a/photo.png?size=2", "photo.png" },
        { "ftp://example.com/x.png", std::nullopt, "ftp://example.com/x.png" },
        { "data:image/png;base64,AAAA", std::nullopt, "data:image/png;base64,AAAA" },
        { "pics/cat.png", std::nullopt, "pics/cat.png" },
        { "   ", std::nullopt, "" },
    };
    for (const Case& c : cases) {
        const auto url = ChatAttachments::url(c.reference);
        EXPECT_EQ(url ? std::optional(url->string()) : std::nullopt, c.url) << c.reference;
        EXPECT_EQ(ChatAttachments::displayLabel(c.reference), c.label) << c.reference;
    }
    Message withImages = message(Message::Role::user, "");
    withImages.imagePaths = std::vector<std::string> { " ", "/tmp/a.png", "relative.png", "https://x.org/b.png" };
    const auto paths = ChatAttachments::messageImagePaths(withImages);
    EXPECT_EQ(paths, (std::vector<std::string> { "/tmp/a.png", "relative.png", "https://x.org/b.png" }));
    EXPECT_EQ(ChatAttachments::gridUrls(paths).size(), 2u) << "a reference without an address is left out";
    EXPECT_EQ(ChatAttachments::gridColumns(1), 1);
    EXPECT_EQ(ChatAttachments::gridColumns(3), 2);
}

TEST(ChatPanelAttachments, ThumbnailOpensOnlyImagesAndWebAddresses)
{
    class RecordingLauncher final : public DesktopLauncher {
    public:
        std::vector<std::string> launched;
        void launch(const Url& url) override { launched.push_back(url.string()); }
        void showItems(const std::vector<std::filesystem::path>&) override { }
    };
    const TemporaryDirectory folder("chat-attachments");
    const fs::path png = folder.path() / "picture.png";
    fs::copy_file(fs::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Render" / "badge-pdf.png", png);
    const fs::path unnamed = folder.path() / "picture";
    fs::copy_file(png, unnamed);
    const fs::path script = folder.path() / "run.sh";
    std::ofstream(script) << "#!/bin/sh\nrm -rf ~\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::create_symlink(png, folder.path() / "link.png");

    struct Case {
        std::string reference;
        bool opens;
    };
    const Case cases[] {
        { png.string(), true },
        { unnamed.string(), true },
        { script.string(), false },
        { (folder.path() / "link.png").string(), false },
        { folder.path().string(), false },
        { (folder.path() / "missing.png").string(), false },
        { "https://example.com/cat.png", true },
        { "HTTP://example.com/", true },
    };
    for (const Case& c : cases) {
        RecordingLauncher launcher;
        const auto url = ChatAttachments::url(c.reference);
        ASSERT_TRUE(url) << c.reference;
        EXPECT_EQ(ChatAttachments::open(*url, launcher), c.opens) << c.reference;
        EXPECT_EQ(launcher.launched.size(), c.opens ? 1u : 0u) << c.reference;
    }
}
