/*
 * Tests the onboarding tour from its parts up to the whole flow. The first tests check pure
 * functions: the JSON form of the saved progress, the slide HTML, the prompts, the image paths and
 * the placeholder PNG. The fixture tests then attach an artefact builder, an agent executor or a
 * full coordinator to a board model, with the chat, the project controller and the image transport
 * replaced by recording doubles. Coroutines run on a pumped scheduler and time moves through
 * advance, so timeouts and delays need no real waiting. Resuming is tested by making a second
 * coordinator over the same store and board.
 */
#include "OnboardingTestSupport.hpp"
#include "support/GoldenFile.hpp"

#include "Platform/FileSystem.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;
using Role = OnboardingTranscriptEntry::Role;

// MARK: The progress store.

TEST(OnboardingProgressStore, WritesTheInitialDocumentCompactWithSortedKeys)
{
    // The fields that have no value yet, such as companyName, boardPath and the card IDs, are left
    // out of the text altogether and not written as null. The lists are written even when empty.
    const auto snapshot = OnboardingProgressSnapshot::initial(*DateTime::parseISO8601("2026-01-31T09:05:00Z"));
    EXPECT_EQ(OnboardingProgressStore::encode(snapshot),
        R"({"competitorActionCompleted":false,"convertActionCompleted":false,"isCompleted":false,"lastUpdatedAt":"2026-01-31T09:05:00Z",)"
        R"("slideJobState":"idle","slideTheme":"light","slideThemeActionCompleted":false,"slideUseCases":[],"stage":"companyName",)"
        R"("teamImageJobState":"idle","transcript":[]})");
}

TEST(OnboardingProgressStore, WritesEveryFieldInKeyOrderAndReadsItBack)
{
    // The extra 750 milliseconds are there to be dropped: the text below ends in 09:05:00Z, so a
    // save keeps whole seconds.
    OnboardingProgressSnapshot snapshot = OnboardingProgressSnapshot::initial(*DateTime::parseISO8601("2026-01-31T09:05:00Z") + std::chrono::milliseconds(750));
    snapshot.stage = OnboardingStage::stageTwoActions;
    snapshot.transcript = { { *Uuid::fromString("11111111-2222-3333-4444-555555555555"), Role::user, "Acme", *DateTime::parseISO8601("2026-01-31T09:00:00Z") } };
    snapshot.companyName = "Acme";
    snapshot.boardPath = "/home/me/Tolvin Workspace";
    // Given in lower case but expected in upper case in the text, so the encoder settles the
    // letter case of an ID whatever the source used. The slashes of the paths and of the image URL
    // come out escaped as well.
    snapshot.companyCardID = *Uuid::fromString("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    snapshot.teamImageCardID = snapshot.companyCardID;
    snapshot.teamImageFilePath = "/x.png";
    snapshot.teamImageJobState = BackgroundJobState::completed;
    snapshot.teamImageIdempotencyKey = "p|acme|team-image";
    snapshot.slideCardID = snapshot.companyCardID;
    snapshot.slideJobState = BackgroundJobState::failed;
    snapshot.slideIdempotencyKey = "p|acme|slide";
    snapshot.slideThemeActionCompleted = true;
    snapshot.slideTheme = OnboardingSlideTheme::dark;
    snapshot.slideUseCases = { "One" };
    snapshot.slideImageURL = "tolvin-resource://resources/a.png";
    snapshot.isCompleted = true;
    const std::string text = OnboardingProgressStore::encode(snapshot);
    EXPECT_EQ(text,
        R"({"boardPath":"\/home\/me\/Tolvin Workspace","companyCardID":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","companyName":"Acme",)"
        R"("competitorActionCompleted":false,"convertActionCompleted":false,"isCompleted":true,"lastUpdatedAt":"2026-01-31T09:05:00Z",)"
        R"("slideCardID":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","slideIdempotencyKey":"p|acme|slide","slideImageURL":"tolvin-resource:\/\/resources\/a.png",)"
        R"("slideJobState":"failed","slideTheme":"dark","slideThemeActionCompleted":true,"slideUseCases":["One"],"stage":"stageTwoActions",)"
        R"("teamImageCardID":"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE","teamImageFilePath":"\/x.png","teamImageIdempotencyKey":"p|acme|team-image",)"
        R"("teamImageJobState":"completed","transcript":[{"createdAt":"2026-01-31T09:00:00Z","id":"11111111-2222-3333-4444-555555555555","role":"user","text":"Acme"}]})");
    // Comparing the decoded snapshot with the original would fail on the lost fraction. The check
    // is therefore that encoding the decoded snapshot gives the same text again, which shows that
    // no other written field changed on the way.
    const auto decoded = OnboardingProgressStore::decode(text);
    ASSERT_TRUE(decoded);
    // The fraction of a second is lost on the way.
    EXPECT_EQ(decoded->lastUpdatedAt, *DateTime::parseISO8601("2026-01-31T09:05:00Z"));
    EXPECT_EQ(OnboardingProgressStore::encode(*decoded), text);
}

TEST(OnboardingProgressStore, ReadsBadDocumentsAsNone)
{
    // A valid document is the base of the altered ones below. Each of those has one change, so a
    // refusal can be put down to that change and not to some other gap.
    const std::string initial = OnboardingProgressStore::encode(OnboardingProgressSnapshot::initial());
    // Rebuilds the object without one key, because a cut in the raw text would also have to deal
    // with the commas. A key that is not in the document would simply give an unchanged copy.
    const auto without = [&](const std::string& key) {
        auto object = AnyCodableValue::parse(initial);
        JsonObject copy;
        for (const auto& [name, value] : *object.objectValue()) {
            if (name != key)
                copy.set(name, value);
        }
        return AnyCodableValue(copy).serialized();
    };
    const auto replacing = [&](const std::string& from, const std::string& to) {
        std::string text = initial;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Only the optional flag may be missing.
    const auto optional = OnboardingProgressStore::decode(without("slideThemeActionCompleted"));
    // Guards the dereference on the next line. The missing flag must come back as having no value,
    // which is not the same as false: the initial document writes false explicitly.
    ASSERT_TRUE(optional);
    EXPECT_FALSE(optional->slideThemeActionCompleted.has_value());
    // Among the refused texts are a missing list, a missing or unknown stage, a transcript entry
    // with a malformed ID and no other fields, a cut-off text and an array in place of the object.
    // One bad part makes the whole document unreadable; nothing is filled in with defaults.
    for (const std::string& bad : { without("slideUseCases"), without("stage"), replacing("\"companyName\"", "\"stageFour\""),
             replacing("2026", "26"), replacing("\"transcript\":[]", "\"transcript\":[{\"id\":\"nope\"}]"), std::string("{"), std::string("[]") })
        EXPECT_FALSE(OnboardingProgressStore::decode(bad)) << bad;

    tolvin::testing::TestFolder folder;
    UserDefaults defaults(folder.path() / "settings.json");
    OnboardingProgressStore store(defaults);
    // An empty store and an entry that holds something other than a document give the same answer,
    // none, so a caller of load needs just one path for starting afresh.
    EXPECT_FALSE(store.load());
    defaults.set(OnboardingProgressStore::defaultStorageKey, "not data");
    EXPECT_FALSE(store.load());
    auto first = OnboardingProgressSnapshot::initial();
    first.companyName = "First";
    store.save(first);
    // The second save has to replace the first under the same key. Both snapshots differ in
    // companyName alone, so the name read back tells which save won.
    auto second = first;
    second.companyName = "Second";
    store.save(second);
    EXPECT_EQ(store.load()->companyName, "Second");
}

// MARK: The slide and the prompts.

TEST(OnboardingArtifacts, WritesTheSlideDocument)
{
    // Neither the company name nor the second argument affects the list: the call with "x" and
    // some text must return the same five entries. The golden slides below rely on that fixed
    // list.
    const auto useCases = OnboardingArtifactBuilder::generateUseCases("Acme", std::nullopt);
    ASSERT_EQ(useCases.size(), 5u);
    EXPECT_EQ(OnboardingArtifactBuilder::generateUseCases("x", "anything at all"), useCases);
    // The light and the dark slide use the same name, use cases and image, so their golden files
    // can differ just by what the theme changes.
    tolvin::testing::expectMatchesGolden(
        OnboardingArtifactBuilder::slideHTML("Acme", useCases, "tolvin-resource://resources/team.png", OnboardingSlideTheme::light),
        "Desktop/Onboarding/slide-light.html");
    tolvin::testing::expectMatchesGolden(
        OnboardingArtifactBuilder::slideHTML("Acme", useCases, "tolvin-resource://resources/team.png", OnboardingSlideTheme::dark),
        "Desktop/Onboarding/slide-dark.html");
    // "&" first, so an escape already in the input is escaped again.
    tolvin::testing::expectMatchesGolden(OnboardingArtifactBuilder::slideHTML("Tom & \"Jerry's\" <Co> &amp;", { "a < b & c > d" },
                                             "https://x.test/?a=1&b='2'", OnboardingSlideTheme::light),
        "Desktop/Onboarding/slide-escaped.html");
}

TEST(OnboardingArtifacts, BuildsPromptsKeysAndToolInputs)
{
    // The hint has a space before it and a space and a line break after it. They must be trimmed,
    // or they would break up the line of the prompt that carries the URL.
    const std::string prompt = OnboardingArtifactBuilder::teamImagePrompt("Acme", std::string(" https://acme.test/logo.png \n"));
    EXPECT_NE(prompt.find("print for Acme.\nReference logo image URL: https://acme.test/logo.png\nNatural daylight"), std::string::npos);
    for (const std::string hint : { "HTTPS://acme.test/logo.png", "ftp://acme.test/logo.png", "acme.test/logo.png", "   " }) {
        EXPECT_NE(OnboardingArtifactBuilder::teamImagePrompt("Acme", hint).find("No logo URL available; use a company-name-inspired print."),
            std::string::npos)
            << hint;
    }
    EXPECT_NE(OnboardingArtifactBuilder::teamImageFallbackPrompt("Acme").find("natural.\n\nNearby teammates"), std::string::npos);

    // Letters become lower case and both the bars and the space become hyphens, while the hyphens
    // already there stay. When nothing but separators is left, as in the next line, a fixed name
    // is used so that the prefix is not empty.
    EXPECT_EQ(OnboardingArtifactBuilder::sanitizedFilenamePrefix("3F2A-11|Acme Corp|team-image"), "3f2a-11-acme-corp-team-image");
    EXPECT_EQ(OnboardingArtifactBuilder::sanitizedFilenamePrefix("|| ** ||"), "onboarding-team-image");
    // Letters outside ASCII are kept and lowered too: "Ä" becomes "ä". A sanitizer that worked on
    // single bytes would damage them.
    EXPECT_EQ(OnboardingArtifactBuilder::sanitizedFilenamePrefix("Ärzte Köln"), "ärzte-köln");

    // The references are trimmed and the blank one is dropped, so one of the two remains. The key
    // passes through the same sanitizing as above: "P|Acme|team-image" gives the file prefix
    // "p-acme-team-image".
    const auto input = OnboardingArtifactBuilder::teamImageToolInput("p", "P|Acme|team-image", { " https://a.test/x.png ", "  " });
    EXPECT_EQ(input.serialized(JsonWriteOptions::canonical()),
        R"({"aspect_ratio":"3:4","filename_prefix":"p-acme-team-image","output_dir":"resources\/generated-images\/onboarding",)"
        R"("prompt":"p","reference_images":["https:\/\/a.test\/x.png"],"timeout_seconds":120})");
    // If no reference is left after trimming, looking up the field gives null and not an empty
    // list.
    EXPECT_EQ(OnboardingArtifactBuilder::teamImageToolInput("p", "k", { " " })["reference_images"], nullptr);

    const std::string research = OnboardingFlowCoordinator::companyResearchPrompt("Acme");
    EXPECT_TRUE(research.starts_with("User gives you a company name: Acme\nWork fast with minimal steps."));
    // The two spaces after "if" here, and after "use" in the next check, belong to the prompt.
    // Tidying them up on one side alone makes these searches fail.
    EXPECT_NE(research.find("\n\nif  'Acme' is clearly not an organization name"), std::string::npos);
    EXPECT_NE(research.find("just use  fetch_url"), std::string::npos);
}

TEST(OnboardingArtifacts, FindsTheToolsImageAndItsResourceURL)
{
    // This test creates no such folder, so the expected answers come from working on the paths
    // alone and not from looking for the files.
    const std::filesystem::path project = "/boards/p";
    const auto answer = [](const std::string& json) { return AnyCodableValue::parse(json); };
    // The first entry, the number 1, is no object and is passed over. The relative path of the
    // second is joined to the project folder and then normalized, so "resources/a/../b.png" ends
    // up as "resources/b.png".
    EXPECT_EQ(OnboardingArtifactBuilder::extractFirstImageFileURL(answer(R"({"images":[1,{"relative_path":"resources/a/../b.png"}]})"), project),
        std::filesystem::path("/boards/p/resources/b.png"));
    // A path may also be a file URL. It is turned into a plain path and its "." segment is
    // removed.
    EXPECT_EQ(OnboardingArtifactBuilder::extractFirstImageFileURL(answer(R"({"images":[{"path":"file:///boards/p/./resources/c.png"}]})"), project),
        std::filesystem::path("/boards/p/resources/c.png"));
    // A blank path counts as missing, so the relative path of the same entry is used. A path that
    // is not a string, as in the next check, gives no result instead of an error.
    EXPECT_EQ(OnboardingArtifactBuilder::extractFirstImageFileURL(answer(R"({"images":[{"path":"  ","relative_path":"x.png"}]})"), project),
        std::filesystem::path("/boards/p/x.png"));
    EXPECT_FALSE(OnboardingArtifactBuilder::extractFirstImageFileURL(answer(R"({"images":[{"path":3}]})"), project));
    EXPECT_FALSE(OnboardingArtifactBuilder::extractFirstImageFileURL(answer(R"({"status":"error"})"), project));

    // Spaces are percent-encoded, but the slashes between the folders stay as they are.
    EXPECT_EQ(OnboardingArtifactBuilder::canonicalResourceURL("/boards/p/resources/team shots/a b.png", project),
        "tolvin-resource://resources/team%20shots/a%20b.png");
    // The path is normalized before it is compared with the resources folder. Without that, the
    // detour through "x/.." would look like a file outside of it and give no URL, as happens in
    // the last check of this test.
    EXPECT_EQ(OnboardingArtifactBuilder::canonicalResourceURL("/boards/p/x/../resources/team shots/a b.png", project),
        "tolvin-resource://resources/team%20shots/a%20b.png");
    EXPECT_FALSE(OnboardingArtifactBuilder::canonicalResourceURL("/boards/p/other/a.png", project));
}

TEST(OnboardingArtifacts, DrawsThePlaceholderPNG)
{
    // The same size and texts are used again in the failing-transport test below, where the stored
    // file must equal this drawing byte for byte. A change to these arguments in the builder shows
    // up there.
    const auto png = OnboardingArtifactBuilder::renderPNGPlaceholderImage({ 1200, 900 }, "Team image fallback", "Acme");
    ASSERT_TRUE(png);
    tolvin::testing::expectMatchesGolden(*png, "Desktop/Onboarding/team-fallback.png");
    EXPECT_EQ(OnboardingArtifactBuilder::emergencyWhitePNGData().size(), 69u);
}

// MARK: The artefact builder on a board.

TEST_F(OnboardingTest, MakesTheTeamImageThroughTheToolThenTheSafeAttemptThenThePlaceholder)
{
    OnboardingArtifactBuilder builder({ .scheduler = &pump.scheduler(),
        .imageConfiguration = [] { return std::optional(tolvin::testing::geminiConfiguration()); },
        .transport = images.transport(),
        .rasterizeSVG = SvgRasterizer::renderPNG });
    builder.attach(&model);
    std::optional<OnboardingArtifactBuilder::TeamImageAsset> asset;
    // The lambda captures nothing and takes its variables as parameters. Parameters are kept in
    // the coroutine's own frame, whereas captures stay in the lambda object, which would then have
    // to outlive the suspended task. The other coroutine lambdas here follow the same pattern.
    finish([](OnboardingArtifactBuilder& builder, std::optional<OnboardingArtifactBuilder::TeamImageAsset>& asset) -> Task<void> {
        asset = co_await builder.buildTeamImageAsset("Acme", std::string("https://acme.test/logo.png"), "p|acme|team-image", {});
    }(builder, asset));
    ASSERT_TRUE(asset);
    EXPECT_TRUE(std::filesystem::exists(asset->fileURL));
    // The file is named after the idempotency key: "p|acme|team-image" becomes
    // "p-acme-team-image". Only the start is compared, since the rest of the name is not fixed by
    // this test.
    EXPECT_TRUE(asset->canonicalResourceURL.starts_with("tolvin-resource://resources/generated-images/onboarding/p-acme-team-image"));
    ASSERT_EQ(images.requests().size(), 2u) << "the image and its logo reference";

    // Failing answers: the safe attempt goes without references, then the placeholder.
    tolvin::testing::RecordingTransport failing { [](const HttpRequest&) { return tolvin::testing::jsonResponse(500, R"({"error":{"message":"down"}})"); } };
    OnboardingArtifactBuilder failingBuilder({ .scheduler = &pump.scheduler(),
        .imageConfiguration = [] { return std::optional(tolvin::testing::geminiConfiguration()); },
        .transport = failing.transport() });
    failingBuilder.attach(&model);
    // Cleared so that the asset of the first builder cannot pass for a result of the failing one.
    asset.reset();
    finish([](OnboardingArtifactBuilder& builder, std::optional<OnboardingArtifactBuilder::TeamImageAsset>& asset) -> Task<void> {
        asset = co_await builder.buildTeamImageAsset("Acme", std::nullopt, "p|acme|team-image", {});
    }(failingBuilder, asset));
    ASSERT_TRUE(asset);
    // There is no logo URL this time, so nothing is fetched for it and the two requests are the
    // two attempts at the image. The body of the last one must not contain the word "reference".
    EXPECT_EQ(failing.requests().size(), 2u);
    EXPECT_EQ(failing.requests().back().body.find("reference"), std::string::npos);
    EXPECT_TRUE(asset->fileURL.filename().string().starts_with("onboarding-team-fallback-"));
    const std::string stored = FileSystem::readFile(asset->fileURL);
    // Both attempts were answered with status 500, yet the caller gets an asset with a real file
    // on disk. The placeholder is drawn locally and needs no request.
    EXPECT_EQ(stored, *OnboardingArtifactBuilder::renderPNGPlaceholderImage({ 1200, 900 }, "Team image fallback", "Acme"));

    // No configuration: both attempts fail before any request.
    OnboardingArtifactBuilder unconfigured({ .scheduler = &pump.scheduler(), .imageConfiguration = [] { return std::optional<LLMConfiguration>(); } });
    unconfigured.attach(&model);
    // The inner step is called directly here. buildTeamImageAsset still answered with an asset
    // when its attempts failed, whereas this outcome carries the error code and the message.
    OnboardingArtifactBuilder::GenerationOutcome outcome;
    finish([](OnboardingArtifactBuilder& builder, OnboardingArtifactBuilder::GenerationOutcome& outcome) -> Task<void> {
        outcome = co_await builder.generateTeamImageAsset("Acme", "p", "k", {}, {});
    }(unconfigured, outcome));
    EXPECT_EQ(outcome.errorCode, "missing_configuration");
    EXPECT_EQ(outcome.message, "Image configuration unavailable.");
}

TEST_F(OnboardingTest, RasterizesSVGsOnceFittedTo1400)
{
    OnboardingArtifactBuilder builder({ .scheduler = &pump.scheduler(), .rasterizeSVG = SvgRasterizer::renderPNG });
    builder.attach(&model);
    // The extension is in capitals on purpose of the check: the file must still be recognised as
    // an SVG.
    const auto svg = folder.path() / "resources" / "logo.SVG";
    FileSystem::createDirectories(svg.parent_path());
    FileSystem::writeFileAtomically(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="red"/></svg>)");
    std::optional<std::filesystem::path> first;
    std::optional<std::filesystem::path> second;
    finish([](OnboardingArtifactBuilder& builder, std::filesystem::path svg, std::optional<std::filesystem::path>& first,
               std::optional<std::filesystem::path>& second) -> Task<void> {
        first = co_await builder.rasterizedImageURLIfNeeded(svg, "logo");
        // The same file is reached through an extra "." segment. Both calls must give the same PNG
        // path, so the spelling of the path must not lead to a second rendering.
        second = co_await builder.rasterizedImageURLIfNeeded(svg.parent_path() / "." / svg.filename(), "logo");
    }(builder, svg, first, second));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second) << "the cached PNG";
    EXPECT_EQ(first->extension(), ".png");
    const std::string png = FileSystem::readFile(*first);
    ASSERT_GT(png.size(), 24u);
    // Joins four bytes, highest first, the order PNG uses. The signature takes 8 bytes and the
    // length and type of the first chunk another 8, so the width starts at byte 16 and the height
    // at byte 20; the size check above covers both. The casts keep bytes above 127 from being
    // extended as negative numbers.
    const auto bigEndian = [&](size_t at) { return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]); };
    // The longer side is scaled to 1400 and the shape is kept: 200 by 100 times 7 gives 1400 by
    // 700.
    EXPECT_EQ(bigEndian(16), 1400u);
    EXPECT_EQ(bigEndian(20), 700u);

    // An SVG that does not draw gives no PNG; a PNG passes unchanged.
    FileSystem::writeFileAtomically(folder.path() / "resources" / "broken.svg", "<svg");
    // Starts with a value so that the empty result below must come from the call and not from the
    // initial state.
    std::optional<std::filesystem::path> broken = std::filesystem::path("x");
    std::optional<std::filesystem::path> plain;
    finish([](OnboardingArtifactBuilder& builder, std::filesystem::path dir, std::optional<std::filesystem::path>& broken,
               std::optional<std::filesystem::path>& plain) -> Task<void> {
        broken = co_await builder.rasterizedImageURLIfNeeded(dir / "broken.svg", "b");
        // This test writes no a.png. The path is handed back all the same, so a file that is not
        // an SVG passes on the strength of its extension.
        plain = co_await builder.rasterizedImageURLIfNeeded(dir / "a.png", "a");
    }(builder, folder.path() / "resources", broken, plain));
    EXPECT_FALSE(broken);
    EXPECT_EQ(plain, folder.path() / "resources" / "a.png");
}

TEST_F(OnboardingTest, PlacesAndRewritesTheSlide)
{
    OnboardingArtifactBuilder builder({ .scheduler = &pump.scheduler() });
    // Without an attached model there is no board to place a card on, so the call returns no ID.
    EXPECT_FALSE(builder.upsertSlideCard("Acme", { "x" }, "u", OnboardingSlideTheme::light, std::nullopt, {}));
    builder.attach(&model);
    int reloads = 0;
    // Counts the reload requests. The total of two at the end means one for the first placement
    // and one for the rewrite.
    const auto token = center.addObserver(CanvasNotifications::htmlCardReloadRequested, nullptr, [&](const Notification&) { ++reloads; });
    const auto id = builder.upsertSlideCard("Acme", { "x" }, "u", OnboardingSlideTheme::light, std::nullopt, { 100, 100 });
    ASSERT_TRUE(id);
    // Handing in the ID of the existing card rewrites that card instead of adding another. The
    // theme differs from the first call, so the colour looked up below shows that the new HTML
    // reached the card.
    const auto again = builder.upsertSlideCard("Acme", { "x" }, "u", OnboardingSlideTheme::dark, id, { 0, 0 });
    EXPECT_EQ(again, id);
    const CanvasCard* card = model.card(*id);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->card.title, "Tolvin for Teams");
    EXPECT_EQ(card->card.summary(), "Tolvin for Teams");
    EXPECT_NE(card->card.payload.as<HTMLCardContent>()->html.find("--bg: #1B1B1B"), std::string::npos);
    EXPECT_EQ(reloads, 2);
}

// MARK: The agent executor.

TEST_F(OnboardingTest, RunsPromptsInOneInvisibleChatCardAndAnswersTheLastReply)
{
    auto coordinator = makeCoordinator();
    OnboardingAgentExecutor& executor = coordinator->agentExecutor();
    OnboardingAgentExecutor::RunOutcome outcome;
    // Runs one prompt to its end and leaves the result in the shared outcome, which the next run
    // overwrites. The thinking texts are appended, so a test that wants those of a single run has
    // to clear the list first.
    const auto run = [&](std::string prompt, std::vector<std::string>& thinking) {
        finish([](OnboardingAgentExecutor& executor, std::string prompt, std::vector<std::string>& thinking,
                   OnboardingAgentExecutor::RunOutcome& outcome) -> Task<void> {
            outcome = co_await executor.run(prompt, [&thinking](std::string text) { thinking.push_back(text); });
        }(executor, std::move(prompt), thinking, outcome));
    };
    std::vector<std::string> thinking;
    run("hello", thinking);
    // No model is attached yet. The run ends in an error value and reports no thinking text, so
    // callers have to look at the variant before they read a reply.
    EXPECT_EQ(std::get<OnboardingAgentExecutor::RunError>(outcome).description(), "No active canvas is available for agent execution.");
    EXPECT_TRUE(thinking.empty());

    executor.attach(&model);
    chat->onTurn = [&](const std::string& prompt) { chat->reply("Answer to " + prompt); };
    run("first", thinking);
    EXPECT_EQ(std::get<OnboardingAgentExecutor::RunResult>(outcome).responseText, "Answer to first");
    // The closing empty string clears the trace. A view that shows the last text received would
    // otherwise keep the old line after the run.
    EXPECT_THAT(thinking, ElementsAre("Looking up the company", ""));
    // The chat card is remembered per project ID. That entry is what lets the second run find the
    // same card, and the unchanged card count below proves that it did.
    const auto chatId = executor.operationalChatIDByProjectID().at(model.projectId.get());
    const CanvasCard* card = model.card(chatId);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->card.title, "Claude Code");
    EXPECT_TRUE(card->card.payload.as<ChatCardContent>()->isInvisible);
    EXPECT_EQ(model.activeChatCardId.get(), std::nullopt) << "the panel is closed after the run";

    // A turn without a new reply answers the last one of the conversation; the same card.
    const size_t cardCount = model.cards().size();
    chat->onTurn = nullptr;
    thinking.clear();
    run("second", thinking);
    EXPECT_EQ(std::get<OnboardingAgentExecutor::RunResult>(outcome).responseText, "Answer to first");
    EXPECT_EQ(model.cards().size(), cardCount);

    // The error is trimmed before it is reported. It also takes precedence over the conversation,
    // which still holds the answer to the first prompt.
    chat->error = "  Claude Code is not installed. \n";
    run("third", thinking);
    EXPECT_EQ(std::get<OnboardingAgentExecutor::RunError>(outcome).description(), "Claude Code is not installed.");
    chat->error = "   ";
    run("fourth", thinking);
    EXPECT_TRUE(std::holds_alternative<OnboardingAgentExecutor::RunResult>(outcome)) << "a blank error is none";

    // Removes both the card and its entry in the map. An entry left behind would point to a card
    // that is gone.
    executor.deleteOperationalChatCardIfPresent();
    EXPECT_FALSE(model.card(chatId));
    EXPECT_TRUE(executor.operationalChatIDByProjectID().empty());
    run("fifth", thinking);
    const auto remade = executor.operationalChatIDByProjectID().at(model.projectId.get());
    EXPECT_NE(remade, chatId) << "a deleted card is made again";
    EXPECT_TRUE(model.card(remade));
}

TEST_F(OnboardingTest, GivesUpOnAHungAgentAfterTenMinutes)
{
    auto coordinator = makeCoordinator();
    coordinator->startIfNeeded();
    chat->hangs = true;
    bool done = false;
    // Started with a callback instead of being run to its end, because the turn hangs and the test
    // has to move the clock while the task is still waiting.
    pump.scheduler().start(coordinator->submitText("Acme"), [&] { done = true; });
    pump.runPending();
    EXPECT_TRUE(coordinator->isPerformingAction.get());
    // 9 minutes 59 seconds are 599 seconds, one short of the limit, so the task must still be
    // waiting. The next 2 seconds bring the total to 601 and past it.
    advance(9 * 60 + 59);
    EXPECT_FALSE(done);
    advance(2);
    ASSERT_TRUE(done);
    // Giving up must also stop the chat, and just once. The stage stays at the company name, so
    // the user can send the same name again.
    EXPECT_EQ(chat->stops, 1);
    EXPECT_FALSE(coordinator->isPerformingAction.get()) << "the composer is free again";
    EXPECT_EQ(coordinator->snapshot().stage, OnboardingStage::companyName);
    EXPECT_EQ(transcriptTexts(*coordinator).back(),
        "I couldn\u2019t complete company research. The agent did not finish within 10 minutes.\n\nPlease retry with the same company name.");
}

// MARK: The coordinator.

TEST_F(OnboardingTest, StaysDormantWhenNotEnabled)
{
    // With the tour switched off, neither the normal start nor the menu restart may have an
    // effect: no document is saved and no board folder is asked for.
    auto coordinator = makeCoordinator(false);
    coordinator->startIfNeeded();
    coordinator->restartFromWindowMenu();
    EXPECT_FALSE(coordinator->isActive.get());
    EXPECT_FALSE(coordinator->isBootstrapping.get());
    EXPECT_TRUE(coordinator->composerMode.get().isHidden());
    EXPECT_FALSE(store.load());
    EXPECT_TRUE(controller->ensuredPaths.empty());
}

TEST_F(OnboardingTest, WaitsForAProjectControllerBeforeStarting)
{
    auto coordinator = makeCoordinator();
    coordinator->setProjectController({});
    coordinator->startIfNeeded();
    EXPECT_FALSE(coordinator->isActive.get());
    coordinator->setProjectController(controller);
    // The first call came without a controller and was refused. It must not count as the start of
    // this run, or this second call would do nothing.
    coordinator->startIfNeeded();
    EXPECT_TRUE(coordinator->isActive.get());
}

TEST_F(OnboardingTest, RunsTheTourFromTheCompanyNameToTheEnd)
{
    auto coordinator = makeCoordinator();
    coordinator->startIfNeeded();
    EXPECT_TRUE(coordinator->isActive.get());
    EXPECT_FALSE(coordinator->isBootstrapping.get());
    EXPECT_EQ(coordinator->composerMode.get(), OnboardingComposerMode::textField("Company name", "Continue", false));
    EXPECT_EQ(transcriptTexts(*coordinator).size(), 2u);
    EXPECT_EQ(store.load()->boardPath, folder.path().string());

    // Blank input changes nothing.
    finish(coordinator->submitText(" \n "));
    EXPECT_EQ(transcriptTexts(*coordinator).size(), 2u);

    Uuid companyID;
    double placedY = 0;
    // The agent's turn places two cards whose titles both contain the name, so the coordinator has
    // to choose. The height is noted at the moment of placement; the later check for a move of 40
    // needs the value from before the coordinator touched the card.
    chat->onTurn = [&](const std::string&) {
        addAgentLinkCard("Acme Research");
        companyID = addAgentLinkCard("Acme", { CardRowItem::rating("Stars", 4), CardRowItem::keyValue("Head Office", "Berlin") });
        placedY = model.card(companyID)->position.y;
    };
    finish(coordinator->submitText("  Acme  "));
    EXPECT_THAT(chat->prompts, ElementsAre(OnboardingFlowCoordinator::companyResearchPrompt("Acme")));
    EXPECT_EQ(coordinator->snapshot().stage, OnboardingStage::stageOneActions);
    EXPECT_EQ(coordinator->snapshot().companyCardID, companyID) << "the card whose title is the name";
    EXPECT_EQ(model.card(companyID)->position.y, placedY - 40) << "moved up once";
    EXPECT_TRUE(coordinator->composerMode.get().isButtonRow());
    EXPECT_EQ(coordinator->liveThinkingTrace.get(), "");
    auto buttons = coordinator->buttonsForCurrentStage();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], (OnboardingActionButton { OnboardingAction::convertToTable, "Convert card to a table", false }));

    // An action of another stage does nothing.
    finish(coordinator->performAction(OnboardingAction::complete));
    EXPECT_EQ(coordinator->snapshot().stage, OnboardingStage::stageOneActions);

    finish(coordinator->performAction(OnboardingAction::convertToTable));
    EXPECT_TRUE(coordinator->snapshot().convertActionCompleted);
    // Converting is possible once: the flag goes into the snapshot and the button is disabled, but
    // it stays in the row.
    EXPECT_TRUE(coordinator->buttonsForCurrentStage()[0].isDisabled);
    EXPECT_EQ(transcriptTexts(*coordinator).back(), "Visualise the data the way you see it.");
    const auto table = std::find_if(model.cards().begin(), model.cards().end(), [](const auto& card) { return card->card.kind == CardKind::table; });
    ASSERT_NE(table, model.cards().end());
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { (*table)->id });

    finish(coordinator->performAction(OnboardingAction::continueFromStageOne));
    // Either state is right here. The jobs may have finished during the action itself, and then
    // the loader has already come and gone.
    EXPECT_TRUE(coordinator->stageTwoLoaderVisible.get() || coordinator->snapshot().stage == OnboardingStage::stageTwoActions);
    // Lets the workers and the clock move in turn, since this stage waits both for finished jobs
    // and for delays. The limit of 40 rounds, 20 simulated seconds, turns a stage that never ends
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 40 && coordinator->snapshot().stage == OnboardingStage::stageTwoPreparing; ++i) {
        pump.runWorkersAndPending();
        advance(0.5);
    }
    ASSERT_EQ(coordinator->snapshot().stage, OnboardingStage::stageTwoActions);
    EXPECT_FALSE(coordinator->stageTwoLoaderVisible.get());
    const auto& snapshot = coordinator->snapshot();
    ASSERT_TRUE(snapshot.teamImageCardID && snapshot.slideCardID);
    EXPECT_EQ(model.card(*snapshot.teamImageCardID)->card.title, "Acme team");
    // The key joins the project ID, the company name in lower case and the kind of artefact. A
    // changed project or name therefore gives another key, which is how outdated artefacts are
    // told apart.
    EXPECT_EQ(snapshot.teamImageIdempotencyKey, model.projectId.get() + "|acme|team-image");
    EXPECT_THAT(transcriptTexts(*coordinator), ::testing::IsSupersetOf({ std::string(OnboardingFlowCoordinator::imageNarration),
                                                   std::string(OnboardingFlowCoordinator::slideNarration) }));

    finish(coordinator->performAction(OnboardingAction::changeSlideColorTheme));
    EXPECT_EQ(coordinator->snapshot().slideTheme, OnboardingSlideTheme::dark);
    EXPECT_TRUE(coordinator->buttonsForCurrentStage()[0].isDisabled) << "once only";
    // The second request has to be ignored. If it switched the theme again, the slide would be
    // light once more.
    finish(coordinator->performAction(OnboardingAction::changeSlideColorTheme));
    EXPECT_EQ(coordinator->snapshot().slideTheme, OnboardingSlideTheme::dark);

    finish(coordinator->performAction(OnboardingAction::continueFromStageTwo));
    EXPECT_EQ(coordinator->snapshot().stage, OnboardingStage::stageThreeActions);
    int storeOpened = 0;
    coordinator->openChromeExtensionInstallPage = [&] { ++storeOpened; };
    finish(coordinator->performAction(OnboardingAction::installChromeExtension));
    EXPECT_EQ(storeOpened, 1);
    // The random ID belongs to no card on the board. The selection made after the import must
    // leave it out and keep the two that exist.
    controller->importedIDs = { companyID, *snapshot.slideCardID, Uuid::random() };
    finish(coordinator->performAction(OnboardingAction::tryFileImport));
    EXPECT_EQ(model.selectedCardIds(), (std::set<Uuid> { companyID, *coordinator->snapshot().slideCardID }));

    finish(coordinator->performAction(OnboardingAction::complete));
    EXPECT_FALSE(coordinator->isActive.get());
    EXPECT_TRUE(store.load()->isCompleted);
    EXPECT_EQ(store.load()->stage, OnboardingStage::completed);
    // Ending the tour must leave no background task behind that could still add cards or
    // transcript lines.
    EXPECT_FALSE(coordinator->hasTeamImageTask() || coordinator->hasSlideTask() || coordinator->hasStageTwoNarrationTask());

    // A relaunch shows no tour; only a restart begins a new one.
    auto relaunched = makeCoordinator();
    relaunched->startIfNeeded();
    EXPECT_FALSE(relaunched->isActive.get());
    relaunched->restartFromWindowMenu();
    EXPECT_TRUE(relaunched->isActive.get());
    EXPECT_EQ(relaunched->snapshot().stage, OnboardingStage::companyName);
    // The restart asks for a folder of its own, so the cards of the finished tour stay where they
    // are and the new tour begins on another board path.
    EXPECT_EQ(store.load()->boardPath, (folder.path() / "restart-1").string());
}

TEST_F(OnboardingTest, ResumesWithoutRepeatingPromptsAndStartsAfreshFromAnUnreadableDocument)
{
    {
        auto coordinator = makeCoordinator();
        coordinator->startIfNeeded();
        coordinator->startIfNeeded();
        EXPECT_EQ(controller->ensuredPaths.size(), 1u) << "once per run";
    }
    // The first coordinator has gone out of scope, so this one knows just what was saved. It must
    // find the two opening messages in the transcript and not add them again, and it must return
    // to the saved board path.
    auto resumed = makeCoordinator();
    resumed->startIfNeeded();
    EXPECT_EQ(transcriptTexts(*resumed).size(), 2u);
    EXPECT_EQ(controller->ensuredPaths.back(), folder.path().string());

    // "{}" is valid JSON but has none of the required fields, so it reads as none. The tour then
    // begins anew instead of staying inactive.
    defaults.setData(OnboardingProgressStore::defaultStorageKey, { '{', '}' });
    auto fresh = makeCoordinator();
    fresh->startIfNeeded();
    EXPECT_TRUE(fresh->isActive.get());
    EXPECT_EQ(fresh->snapshot().stage, OnboardingStage::companyName);
    EXPECT_EQ(transcriptTexts(*fresh).size(), 2u);
}

TEST_F(OnboardingTest, RepairsSavedArtefactsAtStart)
{
    FileSystem::createDirectories(folder.path() / "resources");
    const auto png = folder.path() / "resources" / "team.png";
    FileSystem::writeFileAtomically(png, tolvin::testing::pngImage());
    const Uuid stray = model.addCardData(CardData::create(CardKind::image, "Old image"), Point { 0, 0 }, false, false);
    // The document contradicts itself by design: it is at stage one but names cards of stage two.
    // One of them is on the board, the other ID belongs to no card. Both references must go.
    auto saved = OnboardingProgressSnapshot::initial(start);
    saved.stage = OnboardingStage::stageOneActions;
    saved.companyName = "Acme";
    saved.teamImageCardID = stray;
    saved.teamImageFilePath = png.string();
    saved.teamImageJobState = BackgroundJobState::completed;
    // The keys fit the current project and name. With other keys the jobs would start over for
    // that reason alone, and the kept file path would not be tested.
    saved.teamImageIdempotencyKey = model.projectId.get() + "|acme|team-image";
    saved.slideIdempotencyKey = model.projectId.get() + "|acme|slide";
    saved.slideCardID = Uuid::random();
    saved.slideUseCases = { "x" };
    saved.slideJobState = BackgroundJobState::completed;
    store.save(saved);
    {
        auto coordinator = makeCoordinator();
        coordinator->startIfNeeded();
        EXPECT_FALSE(model.card(stray)) << "a stage-two card that came too early";
        EXPECT_FALSE(coordinator->snapshot().teamImageCardID || coordinator->snapshot().slideCardID);
        EXPECT_EQ(coordinator->snapshot().teamImageFilePath, png.string()) << "the file stays for stage two";
    }

    // An SVG (in any letter case) is made again as a raster image; a file that has gone too.
    for (const std::string name : { "team.SVG", "gone.png" }) {
        const auto path = folder.path() / "resources" / name;
        // The SVG is written to disk, so it can be refused for its format alone. The PNG is not
        // written, so it is refused because the file is missing.
        if (name.ends_with("SVG"))
            FileSystem::writeFileAtomically(path, "<svg/>");
        // Begins with what the previous coordinator saved and puts the image back to completed
        // with the unusable path, so each name is tested from the same kind of state.
        auto repaired = store.load().value();
        repaired.teamImageFilePath = path.string();
        repaired.teamImageJobState = BackgroundJobState::completed;
        repaired.slideImageURL = "tolvin-resource://resources/" + name;
        store.save(repaired);
        auto coordinator = makeCoordinator();
        coordinator->startIfNeeded();
        EXPECT_FALSE(coordinator->snapshot().teamImageFilePath) << name;
        EXPECT_EQ(coordinator->snapshot().teamImageJobState, BackgroundJobState::running) << "its job starts again: " << name;
        EXPECT_TRUE(coordinator->hasTeamImageTask());
    }
}

TEST_F(OnboardingTest, ShowsTheSlideFiveSecondsAfterTheImageAndItsNarration)
{
    auto coordinator = makeCoordinator();
    coordinator->startIfNeeded();
    chat->onTurn = [&](const std::string&) { addAgentLinkCard("Acme"); };
    finish(coordinator->submitText("Acme"));
    // The team image is ready while stage one still shows: at T.
    for (int i = 0; i < 20 && coordinator->snapshot().teamImageJobState != BackgroundJobState::completed; ++i)
        pump.runWorkersAndPending();
    ASSERT_EQ(coordinator->snapshot().teamImageJobState, BackgroundJobState::completed);
    // The preceding loop does not call advance; the moment noted here is the T from which all
    // later times are counted.
    const Date imageReady = wallNow();
    advance(0.2);
    finish(coordinator->performAction(OnboardingAction::continueFromStageOne));
    const auto narrationAt = coordinator->stageTwoImageNarrationAt();
    ASSERT_TRUE(narrationAt);
    // The image was ready at T, but its narration has to wait for stage two, which begins 200
    // milliseconds later. The slide's delay is counted from the narration and not from the image,
    // as the next check shows.
    EXPECT_EQ(*narrationAt, imageReady + std::chrono::milliseconds(200));
    EXPECT_EQ(coordinator->stageTwoSlideRevealAnchor(), narrationAt);

    std::optional<Date> slideShown;
    // Steps of 50 milliseconds find the moment the slide card appears to within one step. The
    // bound of 10 seconds ends the search if it does not come.
    while (!slideShown && wallNow() < imageReady + std::chrono::seconds(10)) {
        advance(0.05);
        if (coordinator->snapshot().slideCardID)
            slideShown = wallNow();
    }
    ASSERT_TRUE(slideShown);
    // The narration at 200 milliseconds plus the delay of 5 seconds gives 5200. The upper limit
    // leaves 200 more for the steps of the clock and for work queued behind the timer. A delay
    // counted from the image would end at 5000 and fail here.
    EXPECT_GE(*slideShown, imageReady + std::chrono::milliseconds(5200));
    EXPECT_LE(*slideShown, imageReady + std::chrono::milliseconds(5400));
    EXPECT_EQ(coordinator->snapshot().stage, OnboardingStage::stageTwoActions);
}

TEST_F(OnboardingTest, ResumesStageTwoOnItsCardsWithoutDuplicates)
{
    {
        auto coordinator = makeCoordinator();
        coordinator->startIfNeeded();
        chat->onTurn = [&](const std::string&) { addAgentLinkCard("Acme"); };
        finish(coordinator->submitText("Acme"));
        finish(coordinator->performAction(OnboardingAction::continueFromStageOne));
        for (int i = 0; i < 40 && coordinator->snapshot().stage == OnboardingStage::stageTwoPreparing; ++i) {
            pump.runWorkersAndPending();
            advance(0.5);
        }
        ASSERT_EQ(coordinator->snapshot().stage, OnboardingStage::stageTwoActions);
    }
    // The application stopped while both jobs were running again.
    auto saved = *store.load();
    saved.stage = OnboardingStage::stageTwoPreparing;
    saved.teamImageJobState = BackgroundJobState::running;
    saved.slideJobState = BackgroundJobState::running;
    store.save(saved);
    const size_t cardCount = model.cards().size();
    // Reads the time from the transcript entry of the introduction. The entry exists, because the
    // first coordinator has passed through stage two.
    const Date introducedAt = std::find_if(saved.transcript.begin(), saved.transcript.end(), [](const auto& entry) {
        return entry.text == OnboardingFlowCoordinator::stageTwoIntroduction;
    })->createdAt;

    // Puts a minute between the introduction and the resume, so a coordinator that took the
    // current time as its entry into the stage would be found out.
    advance(60);
    auto resumed = makeCoordinator();
    resumed->startIfNeeded();
    EXPECT_EQ(resumed->stageTwoEnteredAt(), introducedAt) << "the narration counts from the introduction";
    EXPECT_TRUE(resumed->hasTeamImageTask() && resumed->hasSlideTask() && resumed->hasStageTwoNarrationTask());
    for (int i = 0; i < 40 && resumed->snapshot().stage == OnboardingStage::stageTwoPreparing; ++i) {
        pump.runWorkersAndPending();
        advance(0.5);
    }
    EXPECT_EQ(resumed->snapshot().stage, OnboardingStage::stageTwoActions);
    EXPECT_EQ(resumed->snapshot().teamImageCardID, saved.teamImageCardID) << "no second image card";
    EXPECT_EQ(resumed->snapshot().slideCardID, saved.slideCardID) << "the slide rewritten in place";
    EXPECT_EQ(model.cards().size(), cardCount);
    const auto texts = transcriptTexts(*resumed);
    // The narration was already in the saved transcript. A count of 2 would mean that the resumed
    // run repeated it.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(OnboardingFlowCoordinator::slideNarration)), 1);

    // Another company name gives new keys: both jobs start over.
    resumed->updateSnapshot([](OnboardingProgressSnapshot& snapshot) { snapshot.companyName = "Globex"; });
    // The name alone was changed, so this call has to notice that the saved keys no longer fit. It
    // drops the old slide card from the snapshot instead of rewriting it for the new company.
    resumed->startBackgroundArtifactsIfNeeded();
    EXPECT_EQ(resumed->snapshot().slideIdempotencyKey, model.projectId.get() + "|globex|slide");
    EXPECT_FALSE(resumed->snapshot().slideCardID);
    EXPECT_EQ(resumed->snapshot().teamImageJobState, BackgroundJobState::running);
}

TEST_F(OnboardingTest, FallsBackToACompanyCardOfItsOwnAndReportsFailedResearch)
{
    auto coordinator = makeCoordinator();
    coordinator->startIfNeeded();
    // The failed turn leaves the stage as it was but keeps the name, and the error text is set
    // into the message to the user.
    chat->error = "Claude Code is unavailable.";
    finish(coordinator->submitText("Acme"));
    EXPECT_EQ(coordinator->snapshot().stage, OnboardingStage::companyName);
    EXPECT_EQ(coordinator->snapshot().companyName, "Acme");
    EXPECT_EQ(transcriptTexts(*coordinator).back(),
        "I couldn\u2019t complete company research. Claude Code is unavailable.\n\nPlease retry with the same company name.");

    chat->error.reset();
    // This turn succeeds but adds no card, so the coordinator makes a link card itself. The name
    // is trimmed for the title, and its space becomes "%20" in the search address.
    finish(coordinator->submitText(" Acme Corp "));
    ASSERT_EQ(coordinator->snapshot().stage, OnboardingStage::stageOneActions);
    const CanvasCard* fallback = model.card(*coordinator->snapshot().companyCardID);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->card.title, "Acme Corp");
    const auto* link = fallback->card.payload.as<LinkCardContent>();
    EXPECT_EQ(link->url, "https://duckduckgo.com/?q=Acme%20Corp");
    EXPECT_EQ(link->note, "No company card was generated automatically, so this fallback card was created.");
    EXPECT_EQ(link->rowItems.size(), 2u);
}

TEST_F(OnboardingTest, PrefersTheNewLinkCardNamedAfterTheCompany)
{
    auto coordinator = makeCoordinator();
    const auto card = [](std::string title, CardKind kind = CardKind::link) {
        CanvasCard placed = makeCard({ .kind = kind });
        placed.card.title = std::move(title);
        return placed;
    };
    const CanvasCard research = card("Acme Research"), acme = card(" ACME "), blank = card("  ");
    // Returns the title of the chosen card, or "none" for a null pointer, so one comparison covers
    // both cases.
    const auto pick = [&](std::vector<const CanvasCard*> candidates, std::string name) {
        const CanvasCard* chosen = OnboardingFlowCoordinator::preferredCompanyCard(candidates, name);
        return chosen ? chosen->card.title : std::string("none");
    };
    // The name matches without regard to letter case or surrounding spaces. This pair and the next
    // hold the same two cards in opposite order, and the later card wins both times, even when the
    // earlier one has exactly the company's name.
    EXPECT_EQ(pick({ &research, &acme }, "acme"), " ACME ");
    EXPECT_EQ(pick({ &acme, &research }, "acme"), "Acme Research");
    EXPECT_EQ(pick({ &acme, &research }, ""), "Acme Research");
    EXPECT_EQ(pick({ &blank }, "acme"), "none") << "a blank title never matches";
    EXPECT_EQ(pick({}, ""), "none");

    // Converting: rating, todo and list values, and the place beside the card.
    coordinator->startIfNeeded();
    CardCreationParameters parameters;
    // A blank note must not become a row. The expected table has the title row and the three row
    // items and nothing else.
    parameters.note = "   ";
    CardData data = CardData::create(CardKind::link, "Acme", parameters);
    data.setRowItems({ CardRowItem::rating("Stars", 4), { .label = "Done", .content = { CardRowContent::Todo { false } } },
        CardRowItem::expandableList("Tags", { "a", "", "b" }, false) });
    CanvasCard company(std::move(data), Point { 1000, 500 });
    company.actualWidth = 300;
    placeSaved({ company });
    // No research ran in this test, so the snapshot had no company card from it. The conversion
    // finds the placed card itself and records its ID, which is checked below.
    const auto tableID = coordinator->convertCompanyCardToTable();
    ASSERT_TRUE(tableID);
    const CanvasCard* table = model.card(*tableID);
    EXPECT_EQ(table->card.payload.as<TableCardContent>()->rows,
        (std::vector<std::vector<std::string>> { { "Company", "Acme" }, { "Stars", "4" }, { "Done", "No" }, { "Tags", "a, , b" } }));
    EXPECT_EQ(coordinator->snapshot().companyCardID, company.id);
    ASSERT_TRUE(table->parentID);
    EXPECT_EQ(model.card(*table->parentID)->card.title, "Acme");
}

TEST_F(OnboardingTest, PutsImportsBesideTheTourCards)
{
    auto coordinator = makeCoordinator();
    coordinator->startIfNeeded();
    // As long as there are no tour cards, imports go to the middle of what the user sees.
    EXPECT_EQ(coordinator->importAnchorPoint(), model.currentViewportCenter());
    CanvasCard image = makeCard({ .kind = CardKind::image, .position = { 1000, 500 } });
    image.actualWidth = 200;
    image.actualHeight = 100;
    placeSaved({ image });
    auto saved = coordinator->snapshot();
    // The stage matters: at stage one, a saved team image card would be removed at the start as
    // having come too early, and there would be nothing to place the import beside.
    saved.stage = OnboardingStage::stageThreeActions;
    saved.teamImageCardID = image.id;
    store.save(saved);
    auto resumed = makeCoordinator();
    resumed->startIfNeeded();
    // The point lies 680 to the right of the image card's position and 110 below it. The card's
    // actual size is set above, so the result does not depend on a layout pass.
    EXPECT_EQ(resumed->importAnchorPoint(), (Point { 1680, 610 }));
}

} // namespace
} // namespace tolvin::desktop::testing
