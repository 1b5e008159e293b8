// create_cards on a canvas model saving into a temporary project: placement and its
// messages, parents, the responsible agent, focus and the automatic group, the answer of a
// mixed batch against its golden file, and the replay of repeated keys.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/WorkspaceCreateCardReplay.hpp"
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Kit/CanvasNotifications.hpp"

#include "Agent/AgentError.hpp"
#include "Canvas/TolvinCardDeepLink.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/SafeFs.hpp"
#include "Render/Media/SvgRasterizer.hpp"
#include "Render/Painters/FileExtensionBadgePainter.hpp"
#include "support/GoldenFile.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

namespace tolvin::desktop::testing {
namespace {

using Tool = WorkspaceCreateCardTool;
using Store = CreateCardsReplayStore;

// A missing value and a value that is no text both give the same marker, so a failed comparison
// prints something readable instead of following a null pointer.
std::string textOf(const AnyCodableValue* value)
{
    return value && value->stringValue() ? *value->stringValue() : "<none>";
}

// One text of the answer's result `index`.
std::string resultText(const AnyCodableValue& response, int index, std::string_view key)
{
    // A missing text is tolerated, a missing result is not: the answer must have `results` with an
    // entry at `index`, since both are followed unchecked.
    const AnyCodableValue* value = (*(*response["results"])[index])[key];
    return value && value->stringValue() ? *value->stringValue() : "<none>";
}

// Construction needs no network here: only the item check and the compile are services.
Tool::Services offlineServices()
{
    // Every link counts as valid and every HTML page compiles, but the image check returns an
    // empty result. Tests that need image cards therefore take acceptingServices instead.
    return {
        .linkURLValidator = [](std::string) -> Task<URLValidationResult> { co_return URLValidationResult { .isValid = true }; },
        .compileHTML = [](HTMLCardCompileSource, std::filesystem::path) -> Task<HTMLCardCompileResult> {
            co_return HTMLCardCompileResult { .status = "ok", .message = "HTML compile passed with no diagnostics." };
        },
        .discoverImages = [](std::string) { return std::vector<Url> {}; },
        .validateImages = [](std::vector<Url>) { return CardImageHelper::ValidationResult {}; },
        .normalizeSVGImages = {},
        .homeFolder = "/nonexistent",
    };
}

// The tool works on the fixture's `model` and is driven through the pump. Every scroll request the
// model posts is recorded, so a test can tell both where the view was sent and that it was left
// alone.
class CreateCardsExecution : public BoardModelTest {
protected:
    CreateCardsExecution()
    {
        // A notification that carries no point is passed over, so `scrolledTo` counts requests
        // with a target.
        scrolls = center.addObserver(CanvasNotifications::scrollToPoint, nullptr, [this](const Notification& note) {
            if (const Point* point = note.userInfo.get<Point>(CanvasNotifications::Key::point))
                scrolledTo.push_back(*point);
        });
    }

    // The tool's answer, or the message it threw.
    std::variant<AnyCodableValue, std::string> call(Tool& tool, std::string_view json)
    {
        // Empty until one of the two callbacks below fills it. The callbacks hold it by reference,
        // so this function must not return before the run has ended.
        std::optional<std::variant<AnyCodableValue, std::string>> outcome;
        pump.scheduler().start(
            tool.run(AnyCodableValue::parse(json), AgentToolContext(Uuid::random(), 0, 1, Date {}, {})),
            [&](AnyCodableValue value) { outcome = std::move(value); },
            [&](std::exception_ptr error) {
                // An exception_ptr cannot be inspected directly, so it is thrown again to learn
                // its type. An AgentError gives its own message, which is the text the refusal
                // tests compare.
                try {
                    std::rethrow_exception(error);
                } catch (const AgentError& agentError) {
                    outcome = agentError.message();
                } catch (const std::exception& other) {
                    outcome = std::string(other.what());
                }
            });
        // The pump runs until the tool has answered or thrown, which makes the coroutine look like
        // a plain call to the tests.
        pump.runUntil([&] { return outcome.has_value(); });
        return std::move(*outcome);
    }

    AnyCodableValue created(std::string_view json)
    {
        // Each call gets a new tool. A replay seen by the tests must therefore come from state
        // that outlives a single tool.
        Tool tool(model, std::nullopt, std::nullopt, offlineServices());
        auto outcome = call(tool, json);
        if (auto* message = std::get_if<std::string>(&outcome)) {
            // A throw fails the test at this point, with the request printed, and the caller goes
            // on with an empty object.
            ADD_FAILURE() << json << " threw " << *message;
            return JsonObject {};
        }
        return std::get<AnyCodableValue>(std::move(outcome));
    }

    std::string refusal(std::string_view json)
    {
        Tool tool(model, std::nullopt, std::nullopt, offlineServices());
        auto outcome = call(tool, json);
        const auto* message = std::get_if<std::string>(&outcome);
        // A call that should have been refused but succeeded gives "answered", so the comparison
        // with the expected message fails and says why.
        return message ? *message : "answered";
    }

    // The key must hold an array. An element that is no text becomes an empty string, so the
    // result keeps the array's length and positions.
    static std::vector<std::string> texts(const AnyCodableValue& value, std::string_view key)
    {
        std::vector<std::string> result;
        for (const auto& element : *value[key]->arrayValue())
            result.push_back(element.stringValue() ? *element.stringValue() : "");
        return result;
    }

    // Gives the first card with this title, or null. The card belongs to the model, so the pointer
    // is good only while the model keeps that card.
    const CanvasCard* cardTitled(std::string_view title) const
    {
        for (const auto& card : model.cards()) {
            if (card->card.title == title)
                return card.get();
        }
        return nullptr;
    }

    NotificationToken scrolls;
    std::vector<Point> scrolledTo;
};

// The parts are joined without escaping, so a title must not contain quotes or backslashes.
// `extra` goes in just before the closing brace and must bring its own leading comma.
// textCard("A") gives an object with the type rich_text, the title A and the markdown "# A".
std::string textCard(std::string_view title, std::string_view extra = "")
{
    return R"({"type":"rich_text","title":")" + std::string(title) + R"(","markdown":"# )" + std::string(title) + "\"" + std::string(extra) + "}";
}

TEST_F(CreateCardsExecution, ThreeAutomaticCardsFormOneSelectedGroupInOneUndoStep)
{
    placeSaved({});
    // The depth is taken after the board was placed, so whatever that step put on the undo stack
    // does not count.
    const size_t undoBefore = model.history().undoStack().size();
    const auto response = created("{\"cards\":[" + textCard("A") + "," + textCard("B") + "," + textCard("C") + "]}");

    ASSERT_EQ(texts(response, "created_card_ids").size(), 3u);
    const CanvasCard* group = cardTitled("Group");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->card.isGroupNode());
    EXPECT_EQ(group->card.folderLayout(), FolderLayout::horizontal);
    // The selection is the group alone. Its three members are on the board but not selected one by
    // one.
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { group->id });
    for (const auto& id : texts(response, "created_card_ids"))
        EXPECT_EQ(model.card(*Uuid::fromString(id))->parentID, group->id);
    // The caller did not ask for the group, so it is reported as a side effect and is not among
    // the three created ids.
    EXPECT_EQ(texts(response, "side_effect_card_ids"), std::vector<std::string> { group->id.uppercaseString() });
    ASSERT_EQ(scrolledTo.size(), 1u);
    EXPECT_EQ(scrolledTo[0], CanvasViewModel::centerForCard(*group));
    // One more entry covers the three cards and their group, so a single undo takes back the whole
    // call.
    ASSERT_EQ(model.history().undoStack().size(), undoBefore + 1);
    EXPECT_EQ(model.history().undoStack().back().label, "Create Cards");
    EXPECT_EQ(textOf((*response["mutation_outcome"])["status"]), "applied");
}

TEST_F(CreateCardsExecution, CoordinatesParentsOrFocusKeepTheCardsOutOfAGroup)
{
    const Uuid folder = fixedId(1);
    const Uuid table = fixedId(2);
    placeSaved({ makeCard({ .id = folder, .position = { 2000, 2000 }, .group = true }), makeCard({ .id = table, .kind = CardKind::table }) });
    // Something is selected beforehand, so "nothing selected" can be seen as a selection left as
    // it was.
    model.setSelectedCardIds({ table });

    // Focus off: created, nothing selected, nothing scrolled, no group.
    created("{\"focus\":false,\"cards\":[" + textCard("F1") + "," + textCard("F2") + "]}");
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { table });
    EXPECT_TRUE(scrolledTo.empty());
    EXPECT_EQ(cardTitled("Group"), nullptr);

    // One card at coordinates: all three selected, the view on the first.
    const auto placed = created("{\"cards\":[" + textCard("P1") + "," + textCard("P2", R"(,"placement":{"mode":"coordinates","coordinates":{"x":500,"y":700}})")
        + "," + textCard("P3") + "]}");
    EXPECT_EQ(cardTitled("Group"), nullptr);
    // One card with coordinates is enough to rule out the group for the whole batch, including the
    // two that were placed automatically. Without a group to select, the cards themselves are
    // selected.
    EXPECT_EQ(model.selectedCardIds().size(), 3u);
    EXPECT_EQ((*(*placed["results"])[1])["applied_coordinates"]->jsonString(), AnyCodableValue::parse(R"({"x":500,"y":700})").jsonString());
    ASSERT_FALSE(scrolledTo.empty());
    // The view goes to the first card of the request, not to the one that had coordinates.
    EXPECT_EQ(scrolledTo.back(), CanvasViewModel::centerForCard(*cardTitled("P1")));

    // Parents: the board's folder, the top level in any spelling; a card of the batch, a
    // table or an unparsable value refused; a refused parent does not stop the others.
    const auto parented = created("{\"cards\":[" + textCard("In", R"(,"parent_id":")" + folder.lowercaseString() + "\"") + ","
        + textCard("Top", R"(,"parent_id":" Root ")") + "," + textCard("Null", R"(,"parent_id":"NULL")") + ","
        + textCard("Table", R"(,"parent_id":")" + table.uppercaseString() + "\"") + "," + textCard("Bad", R"(,"parent_id":"folder-1")") + "]}");
    EXPECT_EQ(model.card(*Uuid::fromString(resultText(parented, 0, "card_id")))->parentID, folder);
    // The top level is stored as no parent at all, not as the id of some root card.
    EXPECT_EQ(model.card(*Uuid::fromString(resultText(parented, 1, "card_id")))->parentID, std::nullopt);
    EXPECT_EQ(resultText(parented, 2, "status"), "ok");
    EXPECT_EQ(resultText(parented, 3, "message"), "parent_id must reference a folder/group card.");
    EXPECT_EQ(resultText(parented, 4, "message"), "parent_id must be a valid UUID, or one of: root, board, none.");
    // A refused card has an empty card_id, which is how later code can tell it from a card that
    // exists.
    EXPECT_EQ(resultText(parented, 4, "card_id"), "");
    EXPECT_EQ(cardTitled("Group"), nullptr);

    const CanvasCardList cards = model.cards();
    // A new random id belongs to no card of the board, so it parses but is not found.
    const Uuid first = Uuid::random();
    EXPECT_EQ(Tool::resolveParentAssignment(first.uppercaseString(), cards, std::nullopt).failure, "parent_id target not found.");
    // The folder is a good parent in itself, but the set of allowed cards holds only the table.
    // Existing on the board and being in scope are separate conditions with separate messages.
    EXPECT_EQ(Tool::resolveParentAssignment(folder.uppercaseString(), cards, std::set<Uuid> { table }).failure,
        "parent_id target not in allowed scope.");
}

TEST_F(CreateCardsExecution, EmptyBatchesCheckpointAndReportNoEffectAndAnEmptyGroupIsNotFocused)
{
    placeSaved({});
    // An empty list is a valid request: it answers with no effect and a checkpoint whose status is
    // ok, and it does not throw.
    const auto empty = created(R"({"cards":[]})");
    EXPECT_TRUE(texts(empty, "created_card_ids").empty());
    EXPECT_EQ((*empty["mutation"])["changed_any"]->boolValue(), false);
    EXPECT_EQ(textOf((*empty["mutation_outcome"])["status"]), "no_effect");
    EXPECT_EQ(textOf((*empty["project_checkpoint_ref"])["status"]), "ok");

    // This group is asked for by type and has no members. It is created, but there is nothing in
    // it to show, so the selection and the view stay put.
    created(R"({"cards":[{"type":"folder","title":"Empty","folder_node_role":"group"}]})");
    EXPECT_TRUE(model.selectedCardIds().empty());
    EXPECT_TRUE(scrolledTo.empty());

    // The list of cards is empty in both refusals, so the layout options are checked even when
    // there is nothing to group.
    EXPECT_EQ(refusal(R"({"auto_group_layout":"freeform","cards":[]})"), "auto_group_layout must be one of: horizontal, vertical, grid.");
    EXPECT_EQ(refusal(R"({"auto_group_layout":"vertical","auto_group_columns":3,"cards":[]})"),
        "auto_group_columns is only valid when auto_group_layout=grid.");
}

TEST_F(CreateCardsExecution, TheResponsibleAgentIsStampedOnTheCreatedCardsButNeverOnChats)
{
    const Uuid agentChat = fixedId(5);
    CanvasCard agent = makeCard({ .id = agentChat, .kind = CardKind::chat });
    // The agent's metadata is what makes this chat able to own a run; a plain chat registered for
    // the same run gives no id at the end of the test.
    agent.card.setChatDedicatedAgent(DedicatedAgentMetadata { .handle = "writer", .accentID = "blue", .inputModeRawValue = "claude_agent" });
    placeSaved({ std::move(agent) });
    const Uuid run = Uuid::random();
    model.registerDedicatedAgentRun(run, agentChat);
    ASSERT_EQ(model.dedicatedAgentChatId(run), agentChat);

    // The tool receives the responsible chat as an argument when it is built and does not look up
    // the run by itself, so the id is resolved first.
    Tool tool(model, std::nullopt, model.dedicatedAgentChatId(run), offlineServices());
    const auto response = std::get<AnyCodableValue>(call(tool, "{\"cards\":[" + textCard("Stamped") + R"(,{"type":"chat","title":"Side chat"}]})"));
    EXPECT_EQ(cardTitled("Stamped")->card.responsibleAgentChatId, agentChat);
    EXPECT_EQ(cardTitled("Side chat")->card.responsibleAgentChatId, std::nullopt);

    model.clearDedicatedAgentRun(run);
    EXPECT_EQ(model.dedicatedAgentChatId(run), std::nullopt);
    // The run is registered again, this time with the side chat just created. The lookup checks
    // the chat's metadata and not just the registration, so it finds nothing.
    model.registerDedicatedAgentRun(run, *Uuid::fromString(resultText(response, 1, "card_id")));
    EXPECT_EQ(model.dedicatedAgentChatId(run), std::nullopt) << "a chat that runs no agent";
}

// Volatile parts of an answer (ids, hashes, the project's path) become stable names.
std::string normalizedAnswer(AnyCodableValue response, const std::filesystem::path& project)
{
    // `response` is a copy, so the caller's answer keeps its real values.
    for (const char* key : { "mutation_outcome", "project_checkpoint_ref" }) {
        AnyCodableValue& part = (*response.objectValue())[key];
        for (const char* volatileKey : { "before_state_hash", "after_state_hash", "checkpoint_id" }) {
            // A key is replaced where it is present and is not added where it is missing, so an
            // answer that lost one of these keys still differs from the golden file.
            if (part.objectValue() && part.objectValue()->contains(volatileKey))
                part.objectValue()->set(volatileKey, "<" + std::string(volatileKey) + ">");
            // The same volatile keys may appear one level down, inside `checkpoint`, and get the
            // same stable names there.
            if (AnyCodableValue* checkpoint = part.objectValue() ? part.objectValue()->find("checkpoint") : nullptr; checkpoint && checkpoint->objectValue())
                checkpoint->objectValue()->set(volatileKey, "<" + std::string(volatileKey) + ">");
        }
        if (AnyCodableValue* effects = part.objectValue()->find("card_effects"); effects && effects->arrayValue()) {
            // This hash is erased instead of renamed, so the golden file does not show whether an
            // effect had one.
            for (auto& effect : *effects->arrayValue())
                effect.objectValue()->erase("after_hash");
        }
    }
    for (auto& result : *(*response.objectValue())["results"].arrayValue()) {
        AnyCodableValue& link = (*result.objectValue())["deep_link_url"];
        if (const auto text = link.stringValue()) {
            // The link is checked before it is hidden. It must parse, point to this project and
            // name the card of its own result; otherwise its text stays visible and the golden
            // comparison fails. A result without a link is left as it is.
            const auto parsed = TolvinCardDeepLink::parse(*Url::parse(*text));
            link = parsed && parsed->projectURL() == Url::fromFilePath(project) && parsed->cardID()
                    && parsed->cardID()->uppercaseString() == *(*result.objectValue())["card_id"].stringValue()
                ? AnyCodableValue("<deep link to the card>")
                : AnyCodableValue("<wrong deep link " + *text + ">");
        }
    }
    // Cards by their place in the request; lists the checkpoint orders by id, by name.
    std::map<std::string, std::string> names;
    // The names are collected before any id is replaced. The card with request_index 0 becomes
    // "card 0" in angle brackets, whatever its random id was; refused cards have an empty id and
    // get no name.
    for (const auto& result : *response["results"]->arrayValue()) {
        const std::string id = textOf(result["card_id"]);
        if (!id.empty())
            names.emplace(id, "<card " + std::to_string(*result["request_index"]->intValue()) + ">");
    }
    // The lambda calls itself for nested values, so it is held in a std::function that it can
    // capture by reference. A text is replaced when the whole of it is a known id, not when an id
    // is part of it.
    const std::function<void(AnyCodableValue&)> rename = [&](AnyCodableValue& value) {
        if (const auto* text = value.stringValue(); text && names.contains(*text))
            value = AnyCodableValue(names.at(*text));
        if (auto* array = value.arrayValue()) {
            // Elements are renamed first and sorted afterwards. Sorting by the random ids would
            // give another order on each run.
            for (auto& element : *array)
                rename(element);
            std::ranges::sort(*array, {}, [](const AnyCodableValue& element) { return element.serialized(); });
        }
        if (auto* object = value.objectValue()) {
            for (auto& [key, member] : *object) {
                // `results` is left out because its order is the order of the request, which the
                // golden file should show. Sorting would lose it.
                if (key != "results")
                    rename(member);
            }
        }
    };
    rename(response);
    // The results were skipped above, so their ids are renamed here one at a time, with no
    // sorting.
    for (auto& result : *(*response.objectValue())["results"].arrayValue())
        rename((*result.objectValue())["card_id"]);
    return *response.jsonString();
}

TEST_F(CreateCardsExecution, AMixedBatchAnswersCardByCardAsItsGoldenFileShows)
{
    placeSaved({});
    // Cards that succeed and cards that fail are mixed: a text, a table just inside the canvas at
    // x 89999.9, a table outside it, a browser given an address without a scheme, a text without
    // markdown, and an HTML page with a size. A failure must keep its own place in the results.
    const auto response = created(R"({"idempotency_key":null,"cards":[)" + textCard("Plan") + ","
        + R"({"type":"table","title":"Numbers","table_columns":["a","b"],"table_rows":[["1","2"]],"placement":{"mode":"coordinates","coordinates":{"x":89999.9,"y":0}}},)"
        + R"({"type":"table","title":"Off","placement":{"mode":"coordinates","coordinates":{"x":-12.5,"y":7.5}}},)"
        + R"({"type":"browser","url":"example.com","size":{"width":800,"height":600}},)"
        + R"({"type":"rich_text","title":"No markdown"},)"
        + R"({"type":"html","title":"Page","html":"<p>x</p>","css":"","size":{"width":400,"height":300}}]})");

    // The message shows whole numbers with halves rounded away from zero, so -12.5 reads -13 and
    // 7.5 reads 8. The check itself uses the coordinates as given.
    EXPECT_EQ(resultText(response, 2, "message"), "Requested coordinates (-13, 8) are outside canvas bounds x:[0...90000], y:[0...90000].");
    tolvin::testing::expectMatchesGolden(normalizedAnswer(response, folder.path()) + "\n", "Desktop/AgentTools/create_cards_mixed_batch.json");
}

// Offline services that accept every image.
Tool::Services acceptingServices()
{
    Tool::Services services = offlineServices();
    // The other services stay as they are offline; only the image check changes, handing back as
    // valid whatever it was given.
    services.validateImages = [](std::vector<Url> urls) { return CardImageHelper::ValidationResult { .validURLs = std::move(urls) }; };
    return services;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    // The folders above the file are made on demand, so a test can name a nested path directly.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are written
    // before the next line of a test runs.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(CreateCardsExecution, ImageAndVideoCardsOfProjectFilesAreBoundToThem)
{
    namespace fs = std::filesystem;
    placeSaved({});
    tolvin::testing::TestFolder outside;
    writeFile(folder.path() / "media" / "photo.png", "photo bytes");
    writeFile(folder.path() / "clips" / "a.mp4", "video bytes");
    // The content is the same as that of the clip in the project, so the place of the file is the
    // only difference that can matter.
    writeFile(outside.path() / "b.mp4", "video bytes");
    // A second name for the photo inside the project, used to show that bindings go by the real
    // file and not by the path given.
    fs::create_symlink(folder.path() / "media" / "photo.png", folder.path() / "alias.png");
    const auto fileURL = [](const fs::path& path) { return Url::fromFilePath(path).string(); };

    Tool tool(model, std::nullopt, std::nullopt, acceptingServices());
    const auto response = std::get<AnyCodableValue>(call(tool, R"({"focus":false,"cards":[)"
        R"({"type":"image","title":"Photo","url":")" + fileURL(folder.path() / "media" / "photo.png") + R"("},)"
        R"({"type":"video","title":"Clip","url":")" + fileURL(folder.path() / "clips" / "a.mp4") + R"("},)"
        R"({"type":"image","title":"Alias","url":")" + fileURL(folder.path() / "alias.png") + R"("},)"
        R"({"type":"image","title":"Remote","url":"https://e.org/x.png"},)"
        R"({"type":"video","title":"Outside","url":")" + fileURL(outside.path() / "b.mp4") + R"("}]})"));
    // Results come in the order of the request, so the index is the card's position in the list
    // above.
    const auto idOf = [&](int index) { return *Uuid::fromString(resultText(response, index, "card_id")); };
    const ProjectStore& store = model.projectStore();

    const auto photo = store.filesystemBinding(idOf(0));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->relativePath, "media/photo.png");
    EXPECT_EQ(photo->kind(), CardKind::image);
    // The tool binds a file that was already there, so the file counts as the user's and not as
    // one made for the card.
    EXPECT_EQ(photo->ownership(), FilesystemCardFileOwnership::userFile);
    const auto clip = store.filesystemBinding(idOf(1));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->relativePath, "clips/a.mp4");
    EXPECT_EQ(clip->kind(), CardKind::video);
    // The alias resolves to the photo, which is already bound: one file, one card.
    EXPECT_EQ(model.nativeProjectRelativePath(folder.path() / "alias.png"), "media/photo.png");
    // Three cards without a binding, for three reasons: the alias leads to a file that already has
    // its card, the remote image has no file here, and the last video lies outside the project.
    for (int index : { 2, 3, 4 })
        EXPECT_FALSE(store.filesystemBinding(idOf(index))) << index;
    // Spaces and line breaks around the path are trimmed before the lookup.
    EXPECT_EQ(model.existingFilesystemBoundCardID(" media/photo.png\n"), idOf(0));
    EXPECT_TRUE(model.registerFilesystemBindingIfProjectFile(idOf(0), *Url::parse(fileURL(folder.path() / "alias.png")), CardKind::image))
        << "the holder itself may bind again";

    // The session's save wrote the bindings into the board file and left the files alone.
    const auto board = AnyCodableValue::parse(SafeFs::readRegularFile(folder.path() / ".tolvin" / "workspace.json", 64 << 20));
    // Entries without a relativePath are skipped, so a card with no binding is missing from the
    // map and does not appear with an empty path.
    std::map<Uuid, std::string> pathsById;
    for (const auto& entry : *board["entries"]->arrayValue()) {
        if (const AnyCodableValue* path = entry["relativePath"]; path && path->stringValue())
            pathsById.emplace(*Uuid::fromString(*entry["id"]->stringValue()), *path->stringValue());
    }
    EXPECT_EQ(pathsById[idOf(0)], "media/photo.png");
    EXPECT_EQ(pathsById[idOf(1)], "clips/a.mp4");
    // contains() is used here because operator[] would add the missing id with an empty text.
    EXPECT_FALSE(pathsById.contains(idOf(2)));
    // Binding a card to a file must not rewrite the file.
    EXPECT_EQ(SafeFs::readRegularFile(folder.path() / "media" / "photo.png", 1024), "photo bytes");

    // What has no project path: the folder itself, the board's own folder inside, outside.
    EXPECT_EQ(model.nativeProjectRelativePath(folder.path()), std::nullopt);
    EXPECT_EQ(model.nativeProjectRelativePath(folder.path() / ".tolvin" / "workspace.json"), std::nullopt);
    // The board's own folder still has a project path, while the workspace file inside it has
    // none. The two cases are decided apart.
    EXPECT_EQ(model.nativeProjectRelativePath(folder.path() / ".tolvin"), ".tolvin");
    EXPECT_EQ(model.nativeProjectRelativePath(outside.path() / "b.mp4"), std::nullopt);
}

// create_cards on a board whose SVG images are drawn by the link cards' rasteriser, with
// the badge painter that draws the "SVG" placeholder.
class CreateCardsSVG : public ::testing::Test {
protected:
    // The badge painter is a hook on the model itself, not part of the services passed at
    // construction, so it is set once the model exists.
    CreateCardsSVG() { model.makeFileExtensionThumbnailPNG = FileExtensionBadgePainter::makeFileExtensionThumbnailPNG; }

    AnyCodableValue created(const std::string& json)
    {
        Tool tool(model, std::nullopt, std::nullopt, acceptingServices());
        std::optional<AnyCodableValue> response;
        // No callback for errors is passed, so the requests given to this helper must be ones the
        // tool answers and does not throw on.
        pump.scheduler().start(tool.run(AnyCodableValue::parse(json), AgentToolContext(Uuid::random(), 0, 1, Date {}, {})),
            [&](AnyCodableValue value) { response = std::move(value); });
        pump.runUntil([&] { return response.has_value(); });
        return std::move(*response);
    }

    // Static, because it runs in the initialiser of `model`. The pump and the centre are passed
    // in; both are declared earlier and so are already constructed at that point.
    static CanvasViewModelServices services(MainLoopPump& pump, NotificationCenter& center)
    {
        CanvasViewModelServices services { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center };
        services.taskScheduler = &pump.scheduler();
        // The real rasteriser is used instead of a fake, so the sizes checked below come from
        // actual drawing.
        services.linkCards.rasterizeSVG = SvgRasterizer::renderPNG;
        return services;
    }

    // The order of the members counts. `model` is given pointers to the pump, its executors and
    // the centre, so it is declared last: built after them and destroyed before them.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()), services(pump, center) };
};

TEST_F(CreateCardsSVG, SVGImagesAreDrawnIntoTheProjectByTheBoardsRasteriser)
{
    namespace fs = std::filesystem;
    // The rectangle fills the whole image, and the size stands in the root element, so the
    // proportions of the result follow from the two arguments.
    const auto svg = [](int width, int height) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
            + "\"><rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>";
    };
    writeFile(folder.path() / "pages" / "logo.svg", svg(100, 50));
    writeFile(folder.path() / "pages" / "thin.svg", svg(2000, 1));
    const std::string logo = Url::fromFilePath(folder.path() / "pages" / "logo.svg").string();
    const std::string thin = Url::fromFilePath(folder.path() / "pages" / "thin.svg").string();

    // The thin drawing is used twice, as an item's picture and as an image card, because the two
    // kinds of card treat a failed drawing differently.
    const auto response = created(R"({"focus":false,"cards":[)"
        R"({"type":"image","title":"Logo","url":")" + logo + R"("},)"
        R"({"type":"item","title":"Site","url":"https://e.org/","images":[")" + thin + R"("]},)"
        R"({"type":"image","title":"Thin","url":")" + thin + R"("}]})");

    // The image card shows a 2800 × 1400 PNG among the project's resources, named after it.
    const CanvasCard* image = model.card(*Uuid::fromString(resultText(response, 0, "card_id")));
    ASSERT_NE(image, nullptr);
    const fs::path png = *Url::parse(image->card.payload.as<ImageCardContent>()->url)->filePath();
    // The folders are compared as files on disk, not as text, since one folder can be spelled in
    // more than one way, for example through a symbolic link.
    EXPECT_TRUE(fs::equivalent(png.parent_path(), folder.path() / "resources"));
    // The name is built from the card's title and the source address, followed by the image's
    // index and eight hexadecimal digits. The digits vary, so a pattern is matched instead of a
    // fixed name.
    const std::regex named(Tool::linkImageBaseName("Logo", logo) + "-image-0-[0-9a-f]{8}\\.png", std::regex::icase);
    EXPECT_TRUE(std::regex_match(png.filename().string(), named)) << png;
    const auto decoded = ImageCodec::decodeFirstFrame(SafeFs::readRegularFile(png, 64 << 20));
    ASSERT_TRUE(decoded);
    // The source is 100 × 50, so it was drawn 28 times larger with its 2:1 shape kept.
    EXPECT_EQ(decoded->width, 2800u);
    EXPECT_EQ(decoded->height, 1400u);
    // The cache goes from the source's address to the address of the drawn PNG, the same one that
    // the card shows.
    EXPECT_EQ(model.rasterizedSVGResourceURLBySourceURL[logo], image->card.payload.as<ImageCardContent>()->url) << "the board's cache";

    // An SVG too thin to draw: the item card gets the "SVG" placeholder, the image card none.
    const CanvasCard* item = model.card(*Uuid::fromString(resultText(response, 1, "card_id")));
    ASSERT_NE(item, nullptr);
    const auto images = item->card.images();
    ASSERT_EQ(images.size(), 1u);
    const auto placeholder = ImageCodec::decodeFirstFrame(SafeFs::readRegularFile(*Url::parse(images[0])->filePath(), 64 << 20));
    ASSERT_TRUE(placeholder);
    // The width tells the placeholder from a drawing: 1200 here against the 2800 of the logo
    // above.
    EXPECT_EQ(placeholder->width, 1200u);
    // An image card has nothing to show without its picture, so it is refused with a message,
    // whereas the item card is still created.
    EXPECT_EQ(resultText(response, 2, "message"), Tool::imageCardImageMessage);
}

TEST(CreateCardsPlacement, PointsAreCheckedAgainstTheCanvasAndSizesAndGroupsResolve)
{
    const Rect canvas = Tool::canvasBounds;
    EXPECT_TRUE(Tool::contains(canvas, { 0, 0 }));
    EXPECT_TRUE(Tool::contains(canvas, { 89999.9, 89999.9 }));
    // The lower edges belong to the canvas and the upper ones do not: 0 is inside, 89999.9 is
    // inside, 90000 is outside.
    EXPECT_FALSE(Tool::contains(canvas, { 90000, 10 }));
    EXPECT_FALSE(Tool::contains(canvas, { 10, 90000 }));
    // -0.4 rounds to zero and is printed without a minus sign, so the message can show a 0 for a
    // point that is outside.
    EXPECT_EQ(Tool::outOfBoundsMessage({ -0.4, 10 }, canvas), "Requested coordinates (0, 10) are outside canvas bounds x:[0...90000], y:[0...90000].");
    EXPECT_EQ(Tool::outOfBoundsMessage({ -12.5, 7.5 }, canvas), "Requested coordinates (-13, 8) are outside canvas bounds x:[0...90000], y:[0...90000].");
    // 1e20 is larger than any 64-bit integer and is still printed in full, so the number must not
    // pass through such a type on its way to the text.
    EXPECT_EQ(Tool::outOfBoundsMessage({ 1e20, 2.5 }, canvas),
        "Requested coordinates (100000000000000000000, 3) are outside canvas bounds x:[0...90000], y:[0...90000].");

    // Resolving a placement reads the request and the bounds it is given, so a tool built with
    // services and no board is enough.
    const Tool boardless(offlineServices());
    const auto placement = [&](std::string_view json, std::optional<Rect> bounds = Tool::canvasBounds) {
        // The fragment is wrapped in a request with a single chat card and goes through the real
        // decoder, so the test covers the JSON form as well as the rule.
        const auto input = createcards::decodeRequest(AnyCodableValue::parse(std::string(R"({"cards":[{"type":"chat","placement":)") + std::string(json) + "}]}"));
        const auto outcome = boardless.resolvePlacement(input.cards[0], bounds);
        const auto* error = std::get_if<Tool::BuildError>(&outcome);
        // Success gives the word "placed", which lets good and bad placements be compared in the
        // same way.
        return error ? error->message : "placed";
    };
    EXPECT_EQ(placement(R"({"mode":"auto","coordinates":{"x":1,"y":1}})"), "placement.coordinates is only valid when placement.mode=coordinates.");
    EXPECT_EQ(placement(R"({"mode":"coordinates"})"), "placement.mode=coordinates requires placement.coordinates {x,y}.");
    // The coordinates are the same ones that are accepted on the next line; the refusal comes from
    // the missing bounds alone.
    EXPECT_EQ(placement(R"({"mode":"coordinates","coordinates":{"x":1,"y":1}})", std::nullopt), "placement.mode=coordinates requires canvas bounds.");
    EXPECT_EQ(placement(R"({"mode":"coordinates","coordinates":{"x":1,"y":1}})"), "placed");

    // Both sides are off by exactly 0.5, which still counts as equal. On the next line the height
    // is off by 0.6, and that is a clamp.
    EXPECT_FALSE(Tool::isClamped({ 400, 300 }, { 400.5, 299.5 })) << "half a point is no clamp";
    EXPECT_TRUE(Tool::isClamped({ 400, 300 }, { 400, 299.4 }));
    EXPECT_EQ(std::string(Tool::sizeClampedWarning), "Requested size was clamped to supported bounds.");

    const auto autoGroup = [](std::string_view json) {
        return Tool::resolveAutoGroupRequest(createcards::decodeRequest(AnyCodableValue::parse(json)));
    };
    // The layout name is trimmed and read without regard to case.
    EXPECT_EQ(autoGroup(R"({"cards":[],"auto_group_layout":" Grid "})").layout, FolderLayout::grid);
    // An empty layout counts as none given, so asking for three columns is allowed and leads to a
    // grid. A layout that is named and is no grid is refused with columns.
    EXPECT_EQ(autoGroup(R"({"cards":[],"auto_group_layout":"","auto_group_columns":3})"), (Tool::AutoGroupRequest { FolderLayout::grid, 3 }));
    EXPECT_EQ(autoGroup(R"({"cards":[]})"), Tool::AutoGroupRequest {});
    // Without a layout the number of cards decides: 8 still stand in a row, 9 become a grid.
    EXPECT_EQ(Tool::resolvedAutoGroupLayout(std::nullopt, 8), FolderLayout::horizontal);
    EXPECT_EQ(Tool::resolvedAutoGroupLayout(std::nullopt, 9), FolderLayout::grid);
    // Each pair is the number of columns asked for, if any, and the number of cards.
    const std::pair<std::optional<int64_t>, size_t> columns[] = { { 9, 3 }, { 1, 3 }, { std::nullopt, 4 }, { std::nullopt, 9 }, { std::nullopt, 16 },
        { std::nullopt, 17 } };
    // A request is held between 2 and 5, so 9 becomes 5 and 1 becomes 2. Without one, the results
    // match the square root of the card count rounded up: 4 cards give 2, 9 give 3, 16 give 4, and
    // 17, with a root just over 4, give 5.
    const int64_t expected[] = { 5, 2, 2, 3, 4, 5 };
    for (size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(Tool::resolvedGridColumnCount(columns[i].first, columns[i].second), expected[i]) << i;
}

// MARK: Replay

TEST_F(CreateCardsExecution, ARepeatedKeyReplaysItsAnswerAndAnotherPayloadIsRefused)
{
    placeSaved({});
    // The spaces around the key are deliberate: they are trimmed for the lookup and in the answer,
    // but they remain part of the payload that is compared.
    const std::string request = "{\"idempotency_key\":\" k1 \",\"cards\":[" + textCard("Once") + "]}";
    const auto first = created(request);
    const size_t cardsAfterFirst = model.cards().size();
    const auto again = created(request);
    EXPECT_EQ(model.cards().size(), cardsAfterFirst);
    EXPECT_EQ(first["replayed"]->boolValue(), false);
    EXPECT_EQ(again["replayed"]->boolValue(), true);
    EXPECT_EQ(textOf(again["idempotency_key"]), "k1");
    // The ids are those of the first call, so a caller that retries can go on working with the
    // cards it already has.
    EXPECT_EQ(*again["created_card_ids"], *first["created_card_ids"]);
    EXPECT_EQ(*again["results"], *first["results"]);
    // The results are repeated but the mutation is not: a replay changes nothing, so it must not
    // report the first call's change again.
    EXPECT_EQ(*again["mutation"], Store::defaultMutation(0));
    EXPECT_EQ(textOf((*again["project_checkpoint_ref"])["message"]), "Replayed idempotent result; no new project mutation was applied.");
    EXPECT_EQ(*again["mutation_outcome"], AnyCodableValue::parse(R"({"status":"no_effect","reason_codes":["no_change","checkpoint_unavailable"],
        "target_card_ids":[],"changed_card_ids":[],"before_state_hash":null,"after_state_hash":null})"));

    // Members in another order match; the key with its spaces dropped does not.
    const auto reordered = created("{\"cards\":[" + textCard("Once") + "],\"idempotency_key\":\" k1 \"}");
    EXPECT_EQ(reordered["replayed"]->boolValue(), true);
    const std::string conflict = "create_cards idempotency_key 'k1' was already used for a different request in this board. Reuse an "
                                 "idempotency_key only with the exact same create_cards payload.";
    // Trimmed, this is the same key, so the earlier request is found, but the payload now differs
    // by the two spaces and is refused.
    EXPECT_EQ(refusal("{\"idempotency_key\":\"k1\",\"cards\":[" + textCard("Once") + "]}"), conflict);
    EXPECT_EQ(refusal("{\"idempotency_key\":\" k1 \",\"cards\":[" + textCard("Twice") + "]}"), conflict);
    EXPECT_EQ(model.cards().size(), cardsAfterFirst) << "a refused repeat changes nothing";

    // An answer that created nothing is not kept: the same call runs again.
    const std::string failing = R"({"idempotency_key":"k2","cards":[{"type":"rich_text"}]})";
    EXPECT_EQ(created(failing)["replayed"]->boolValue(), false);
    EXPECT_EQ(created(failing)["replayed"]->boolValue(), false);
}

TEST_F(CreateCardsExecution, ASecondCallWhileTheFirstRunsJoinsIt)
{
    placeSaved({});
    const size_t before = model.cards().size();
    // Three separate tools on one model, so the second call can learn of the first only through
    // something they share.
    Tool first(model, std::nullopt, std::nullopt, offlineServices());
    Tool second(model, std::nullopt, std::nullopt, offlineServices());
    Tool other(model, std::nullopt, std::nullopt, offlineServices());
    const std::string request = "{\"idempotency_key\":\"join\",\"cards\":[" + textCard("Joined") + "]}";
    std::vector<AnyCodableValue> answers;
    std::optional<std::string> refused;
    const AgentToolContext context(Uuid::random(), 0, 1, Date {}, {});
    // All three runs are handed to the scheduler before the pump is run, so the later two meet the
    // first while it is still under way.
    pump.scheduler().start(first.run(AnyCodableValue::parse(request), context), [&](AnyCodableValue value) { answers.push_back(std::move(value)); });
    pump.scheduler().start(second.run(AnyCodableValue::parse(request), context), [&](AnyCodableValue value) { answers.push_back(std::move(value)); });
    // The same key with another list of cards. This must be refused at once and must not wait to
    // join the first call.
    pump.scheduler().start(
        other.run(AnyCodableValue::parse("{\"idempotency_key\":\"join\",\"cards\":[]}"), context), [](AnyCodableValue) {},
        [&](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const AgentError& agentError) {
                refused = agentError.message();
            }
        });
    // Waits for all three outcomes, because the callbacks write into local variables that must
    // still exist when they run.
    pump.runUntil([&] { return answers.size() == 2 && refused; });

    // Two callers were answered, but only one card was added.
    EXPECT_EQ(model.cards().size(), before + 1);
    EXPECT_EQ(answers[0]["replayed"]->boolValue(), false) << "the first caller's own answer";
    EXPECT_EQ((*answers[0]["mutation"])["succeeded"]->intValue(), 1);
    // The caller that joined gets a replayed answer although it arrived before the first was
    // finished, since its own call created nothing.
    EXPECT_EQ(answers[1]["replayed"]->boolValue(), true);
    EXPECT_EQ(*answers[1]["created_card_ids"], *answers[0]["created_card_ids"]);
    EXPECT_THAT(*refused, ::testing::StartsWith("create_cards idempotency_key 'join' was already used")) << "while the first runs";
}

TEST(CreateCardsReplay, AnAnswerWhoseCardLandedIsKeptEvenWhenItsCheckOnDiskFailed)
{
    // Its card is on the board but not in the after-state: an error now, still not to be
    // created again by a retry.
    const AnyCodableValue downgraded = AnyCodableValue::parse(R"({"created_card_ids":[],"results":[{"card_id":"0000000A-0000-0000-0000-00000000000B",
        "status":"error","message":"Create command completed, but the new card was not persisted to disk."}],"replayed":false})");
    const AnyCodableValue nothing = AnyCodableValue::parse(R"({"created_card_ids":[],"results":[{"card_id":"","status":"error"}]})");
    // created_card_ids is empty in both answers, so the decision rests on the results: a card_id
    // in one of them, even beside an error status, is enough to keep the answer.
    EXPECT_TRUE(Store::shouldCache(downgraded));
    EXPECT_FALSE(Store::shouldCache(nothing));
    // An answer that is not an object has no results to look at, so it is not kept.
    EXPECT_FALSE(Store::shouldCache(JsonArray {}));

    Store store;
    // The first visit with a key returns `started`, which makes the caller responsible for the
    // work and for calling complete() with the same in-flight record.
    const auto started = store.visit("/board#k", "payload");
    ASSERT_EQ(started.kind, Store::Visit::Kind::started);
    std::vector<bool> waiterSawValue;
    // Later callers wait by adding a callback to the in-flight record. complete() hands each the
    // outcome, which holds either a value or an error.
    started.inFlight->waiters.push_back([&](Store::Outcome outcome) { waiterSawValue.push_back(outcome.value.has_value()); });
    store.complete("/board#k", started.inFlight, { downgraded });
    // A single entry shows that the waiter was called once, during complete() itself, and that it
    // was given the value.
    EXPECT_EQ(waiterSawValue, std::vector<bool> { true });
    const auto repeat = store.visit("/board#k", "payload");
    ASSERT_EQ(repeat.kind, Store::Visit::Kind::cached);
    // The flag is set when the answer is replayed; the stored answer had it as false.
    const AnyCodableValue replayed = Store::replayedOutput(*repeat.cached, "k");
    EXPECT_EQ(*replayed["results"], *downgraded["results"]);
    EXPECT_EQ(replayed["replayed"]->boolValue(), true);
    // A finished answer still guards its key: another payload is a conflict, not a new start.
    EXPECT_EQ(store.visit("/board#k", "other").kind, Store::Visit::Kind::conflict);
    EXPECT_EQ(store.visit("/other-board#k", "other").kind, Store::Visit::Kind::started) << "one key on two boards";

    // An execution that failed leaves nothing behind.
    const auto failed = store.visit("/board#f", "payload");
    // The outcome has no value and carries the exception instead, so there is no answer to keep.
    store.complete("/board#f", failed.inFlight, { std::nullopt, std::make_exception_ptr(std::runtime_error("x")) });
    // The payload differs from that of the failed call and still starts, so the failure released
    // the key together with the payload tied to it.
    EXPECT_EQ(store.visit("/board#f", "changed").kind, Store::Visit::Kind::started);
    // The board's path is normalised before it becomes part of the key: "/a/b/../c" turns into
    // "/a/c". Two spellings of one folder therefore share their keys.
    EXPECT_EQ(Store::scopedOperationKey("k1", "/a/b/../c"), "/a/c#k1");
}

} // namespace
} // namespace tolvin::desktop::testing
