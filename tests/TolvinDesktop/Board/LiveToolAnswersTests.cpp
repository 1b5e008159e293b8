// The board tools as an agent reaches them: requests written into the control channel's
// inbox of a saved board, served by the application's own tools on the real canvas model,
// and the board file read back after each answer. Every answer says what happened to the
// board: unknown cards are named, refused parts are reported as refused, and sizes and
// counts are held to the board's limits.
#include "BoardTestSupport.hpp"

#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Models/CardCoding.hpp"
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"

#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ImageCodec.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <map>
#include <set>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

// Drives the board tools end to end on a fixed board of ten cards. A test writes a request file
// into the inbox, turns the private main loop and its file worker until a reply file appears in
// the outbox, and then compares the reply with the workspace file read from disk. The first and
// third tests go through ask(), one request at a time; the other two write their requests
// themselves and step the loop turn by turn, because they check what happens between turns. The
// card counts they expect build on the ten cards placed by the fixture.
const Uuid outer = fixedId(1);
const Uuid inner = fixedId(2);
const Uuid member = fixedId(3);
const Uuid first = fixedId(4);
const Uuid second = fixedId(5);
const Uuid html = fixedId(6);
const Uuid innerA = fixedId(7);
const Uuid innerB = fixedId(8);
const Uuid left = fixedId(9);
const Uuid right = fixedId(10);
// Not placed by the fixture, so a request naming it must meet the unknown card answer.
const Uuid unknown = fixedId(99);

// Used both for the ids sent and for the ids expected in error messages, so the two agree in
// letter case.
std::string text(const Uuid& id) { return id.uppercaseString(); }

using Entries = std::map<Uuid, FilesystemWorkspaceEntry>;

// The board is placed and saved before the service starts, so requests find a workspace file.
// Afterwards ask() makes one round trip and board() reads the result from disk; the model itself
// is not consulted by either.
class LiveToolAnswers : public BoardModelTest {
protected:
    // A horizontal group holding a note and a group of two notes; two loose notes; two
    // empty folders; an HTML card.
    LiveToolAnswers()
    {
        // The sizes are set by hand so that the layout starts from known measures: 800 by 400 for
        // a group, 300 by 120 for a note.
        auto group = [](const Uuid& id, std::optional<Uuid> parent, Point position) {
            CanvasCard card = makeCard({ .id = id, .position = position, .parent = parent, .group = true });
            card.card.setFolderLayout(FolderLayout::horizontal);
            card.actualWidth = 800;
            card.actualHeight = 400;
            return card;
        };
        auto note = [](const Uuid& id, std::optional<Uuid> parent, Point position) {
            CanvasCard card = makeCard({ .id = id, .kind = CardKind::richText, .position = position, .parent = parent });
            card.actualWidth = 300;
            card.actualHeight = 120;
            return card;
        };
        CanvasCard page = makeCard({ .id = html, .kind = CardKind::html, .position = { 0, 1600 } });
        page.actualWidth = 400;
        page.actualHeight = 300;
        CanvasCard leftFolder = makeCard({ .id = left, .kind = CardKind::folder, .position = { 1200, 0 } });
        CanvasCard rightFolder = makeCard({ .id = right, .kind = CardKind::folder, .position = { 1600, 0 } });
        // Ten cards in all: two groups, five notes, the HTML page and two folders. Later counts
        // start from this number, so adding a card here shifts them.
        placeSaved({ group(outer, std::nullopt, { 0, 0 }), group(inner, outer, { 40, 60 }), note(innerA, inner, { 60, 100 }),
            note(innerB, inner, { 60, 300 }), note(member, outer, { 400, 60 }), note(first, std::nullopt, { 0, 800 }),
            note(second, std::nullopt, { 400, 800 }), std::move(page), std::move(leftFolder), std::move(rightFolder) });
        // The service member is built before this constructor body runs, but it is started last,
        // once the cards it serves are in place.
        service->start();
    }

    // The request through the inbox; the reply from the outbox once the main loop and the
    // file worker have served it.
    RuntimeToolResponse ask(const std::string& command, AnyCodableValue arguments)
    {
        // The same id names the request file and the reply file, which is how the reply is matched
        // to its request.
        const std::string requestId = Uuid::random().lowercaseString();
        const RuntimeToolRequest request { requestId, folder.path().string(), std::nullopt, command, std::move(arguments),
            std::chrono::system_clock::now() };
        FileSystem::createDirectories(RuntimeControlPaths::inbox(folder.path()));
        // Written atomically so that a pass over the inbox cannot pick up half a request.
        FileSystem::writeFileAtomically(RuntimeControlPaths::inbox(folder.path()) / (requestId + ".json"), request.toJSON().serialized());
        const fs::path reply = RuntimeControlPaths::outbox(folder.path()) / (requestId + ".json");
        // Each round moves the fake clock by one service tick and then lets the worker and the
        // loop catch up. The limit turns a lost reply into a test failure instead of an endless
        // loop.
        for (int tick = 0; tick < 4000 && !fs::exists(reply); ++tick) {
            pump.advance(ProjectAgentControlService::tickInterval);
            pump.runWorkersAndPending();
        }
        if (!fs::exists(reply))
            return { .ok = false, .errorCode = "no reply" };
        // The envelope is copied field by field into the response type, so the checks can treat a
        // reply from disk like a direct tool result.
        const RuntimeToolEnvelope envelope = RuntimeToolEnvelope::fromJSON(AnyCodableValue::parse(FileSystem::readFile(reply)));
        return { .ok = envelope.ok, .payload = envelope.payload, .errorCode = envelope.errorCode, .message = envelope.message };
    }

    // The board file's entries by card id.
    Entries board() const
    {
        // Reading the saved file instead of the model means that a change left in memory and not
        // saved fails the checks.
        const auto state = CardCoding::read<FilesystemWorkspaceState>(FileSystem::readFile(folder.path() / ".tolvin" / "workspace.json"),
            CardCodingProfile::board);
        std::map<Uuid, FilesystemWorkspaceEntry> byId;
        // emplace keeps the first of two entries with the same id, so the size of the map counts
        // distinct ids.
        for (const auto& entry : state.entries)
            byId.emplace(entry.id, entry);
        return byId;
    }

    // Scheduler and file worker both come from the pump, so the service's work advances when a
    // test drives the pump. As a member of the derived class it is destroyed before the model and
    // pump it uses, which belong to the base.
    std::unique_ptr<ProjectAgentControlService> service = std::make_unique<ProjectAgentControlService>(model,
        ProjectAgentControlService::Options {
            .scheduler = &pump.scheduler(),
            .applicationWideHeartbeat = std::nullopt,
            .writesApplicationWideHeartbeat = false,
            .fileWorker = &pump.worker(),
        });
};

// Looks first at the response's own message and then at the payload's "message", since a refusal
// can arrive in either place. With neither, or with a payload message that is not a string, the
// result is empty.
std::string messageOf(const RuntimeToolResponse& response)
{
    if (response.message)
        return *response.message;
    const AnyCodableValue* message = response.payload ? (*response.payload)["message"] : nullptr;
    return message && message->isString() ? *message->stringValue() : std::string();
}

// Walks a reply by keys and indexes: { "results", size_t(1), "status" } is the status of the
// second result. The size_t is spelled out so that the step selects the index alternative of the
// variant. The returned reference points into the response, so the response must outlive it.
const AnyCodableValue& at(const RuntimeToolResponse& response, std::initializer_list<std::variant<std::string, size_t>> path)
{
    // Static, because it is returned by reference. A missing step yields this default value, so a
    // comparison with an expected value fails without dereferencing null.
    static const AnyCodableValue none;
    const AnyCodableValue* value = response.payload ? &*response.payload : nullptr;
    for (const auto& step : path) {
        if (!value)
            return none;
        // The lookup gives a pointer, null when the step is absent, and the test at the top of the
        // loop stops the walk there.
        value = std::holds_alternative<std::string>(step) ? (*value)[std::get<std::string>(step)] : (*value)[int64_t(std::get<size_t>(step))];
    }
    return value ? *value : none;
}

// One row of the table: the request, the outcome expected of the whole call, and a check on the
// details. A row whose parts fail one by one still has refused set to false, because the call as
// such succeeds.
struct Case {
    std::string name;
    std::string command;
    AnyCodableValue arguments;
    // Whether the request is refused as a whole (a failed reply) and the words it says.
    bool refused;
    // Holds the text after the "Invalid plan: " prefix. When it is empty the message is not
    // compared.
    std::string says;
    // Checks the reply and the board file read back after it.
    std::function<void(const RuntimeToolResponse&, Entries&)> holds = [](const RuntimeToolResponse&, Entries&) { };
};

// The rows share one board and run in the order written, so a row starts from what the earlier
// ones left. Moving, adding or removing a row can change the counts and sizes that later rows
// expect.
TEST_F(LiveToolAnswers, EveryAnswerMatchesTheChangeMadeToTheBoardFile)
{
    const double largest = std::numeric_limits<double>::max();
    // first and outer are the cards that a partly applied request would have moved. inner must
    // stay inside outer, since that nesting is what makes the third request a cycle.
    const auto unchangedParents = [](const RuntimeToolResponse&, Entries& entries) {
        EXPECT_EQ(entries[inner].parentID, outer);
        EXPECT_EQ(entries[outer].parentID, std::nullopt);
        EXPECT_EQ(entries[first].parentID, std::nullopt);
    };
    // Entries by row: 10 at the start, 9 after first is deleted, 13 after the create adds three
    // cards and a group around them. The rows after that add nothing, so 13 holds to the end.
    const std::vector<Case> cases {
        { "an unknown card added to a group", "group_cards",
            JsonObject { { "operation", "add_to_group" }, { "group_id", text(outer) }, { "card_ids", JsonArray { text(first), text(unknown) } } },
            true, "card_ids name no card on this board: " + text(unknown) + ".", [&](const RuntimeToolResponse& answer, Entries& entries) {
                unchangedParents(answer, entries);
                // The request also names a valid card, but one unknown id refuses all of it, so
                // nothing is added or removed.
                EXPECT_EQ(entries.size(), 10u);
            } },
        { "a group added to itself", "group_cards",
            JsonObject { { "operation", "add_to_group" }, { "group_id", text(outer) }, { "card_ids", JsonArray { text(outer) } } }, true,
            "A group cannot be added to itself or to a group inside it: " + text(outer) + ".", unchangedParents },
        { "a group added to the group inside it", "group_cards",
            JsonObject { { "operation", "add_to_group" }, { "group_id", text(inner) }, { "card_ids", JsonArray { text(first), text(outer) } } },
            true, "A group cannot be added to itself or to a group inside it: " + text(outer) + ".", unchangedParents },
        { "one card named three times", "delete_cards", JsonObject { { "card_ids", JsonArray { text(first), text(first), text(first) } } }, false,
            "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // Results follow the order of the ids sent, one for each mention: the first
                // deletes the card, and the two repeats are errors even though the call succeeds.
                EXPECT_EQ(at(answer, { "results", size_t(0), "status" }), AnyCodableValue("ok"));
                EXPECT_EQ(at(answer, { "results", size_t(1), "status" }), AnyCodableValue("error"));
                EXPECT_EQ(at(answer, { "results", size_t(2), "message" }),
                    AnyCodableValue("card_id repeats an earlier one of this request; the card is deleted once."));
                // Three mentions make one success and one changed card, so a repeat must not raise
                // either count.
                EXPECT_EQ(at(answer, { "mutation", "succeeded" }), AnyCodableValue(int64_t(1)));
                EXPECT_EQ(at(answer, { "mutation", "changed_count" }), AnyCodableValue(int64_t(1)));
                EXPECT_FALSE(entries.contains(first));
                EXPECT_EQ(entries.size(), 9u);

            } },
        { "two parent edits that would close a cycle", "edit_cards",
            JsonObject { { "edits", JsonArray { JsonObject { { "card_id", text(left) }, { "parent_id", text(right) } },
                                        JsonObject { { "card_id", text(right) }, { "parent_id", text(left) } } } } },
            false, "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // The edits are applied in order. left moves under right first, which makes it a
                // descendant of right, so the second edit, right under left, would close the loop
                // and is refused by itself.
                EXPECT_EQ(at(answer, { "results", size_t(0), "status" }), AnyCodableValue("ok"));
                EXPECT_EQ(at(answer, { "results", size_t(1), "status" }), AnyCodableValue("error"));
                EXPECT_EQ(at(answer, { "results", size_t(1), "message" }), AnyCodableValue("parent_id cannot point to a descendant of the edited card."));
                EXPECT_EQ(at(answer, { "mutation", "succeeded" }), AnyCodableValue(int64_t(1)));
                // The accepted edit stays on the board; the failure of the second does not roll it
                // back.
                EXPECT_EQ(entries[left].parentID, right);
                EXPECT_EQ(entries[right].parentID, std::nullopt);
            } },
        { "column counts far outside their range", "create_cards",
            JsonObject { { "cards", JsonArray { JsonObject { { "type", "folder" }, { "title", "Wide" }, { "folder_layout", "grid" },
                                                  { "grid_columns", std::numeric_limits<int64_t>::min() } },
                                        JsonObject { { "type", "rich_text" }, { "markdown", "a" } }, JsonObject { { "type", "rich_text" }, { "markdown", "b" } } } },
                { "auto_group_layout", "grid" }, { "auto_group_columns", int64_t(99'999'999'999) } },
            false, "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // Three cards were asked for and three are counted. The group made around them
                // appears on the board but not in this number.
                EXPECT_EQ(at(answer, { "mutation", "succeeded" }), AnyCodableValue(int64_t(3))) << answer.payload->serialized();
                int folders = 0;
                for (auto& [id, entry] : entries) {
                    // as gives null for other kinds of card. Skipping the fixture's four folders
                    // leaves the two made by this request.
                    const auto* folder = entry.payload.as<FolderCardContent>();
                    if (!folder || id == outer || id == inner || id == left || id == right)
                        continue;
                    ++folders;
                    EXPECT_EQ(folder->layout, FolderLayout::grid) << entry.title;
                    // Both counts are brought to the ends of the range, not refused: the lowest
                    // int64 becomes 2 for the folder titled Wide, and 99,999,999,999 becomes 5 for
                    // the group.
                    EXPECT_EQ(folder->gridColumnCount, entry.title == "Wide" ? 2 : 5) << entry.title;
                }
                EXPECT_EQ(folders, 2) << "the folder and the group made around the three cards";
            } },
        { "a browser card of the largest size", "create_cards",
            JsonObject { { "cards", JsonArray { JsonObject { { "type", "browser" }, { "url", "https://example.com" },
                                        { "size", JsonObject { { "width", 1e308 }, { "height", 400.0 } } } } } } },
            false, "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // 1e308 is a finite double, so a check for infinity would let it through; the
                // limit of 16384 is what stops it. The valid height of 400 does not save the card.
                EXPECT_EQ(at(answer, { "results", size_t(0), "status" }), AnyCodableValue("error")) << answer.payload->serialized();
                EXPECT_EQ(at(answer, { "results", size_t(0), "message" }), AnyCodableValue("browser card size must be at most 16384x16384."));
                // Still the 13 entries left by the create above, so the refused card left nothing
                // behind.
                EXPECT_EQ(entries.size(), 13u);
            } },
        { "an html card of the largest size", "create_cards",
            JsonObject { { "cards", JsonArray { JsonObject { { "type", "html" }, { "html", "<p>x</p>" },
                                        { "size", JsonObject { { "width", 500.0 }, { "height", 1e308 } } } } } } },
            false, "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // Here the width is in range and the height is not, so the two sides are held to
                // the limit separately.
                EXPECT_EQ(at(answer, { "results", size_t(0), "message" }), AnyCodableValue("html card size must be at most 16384x16384."))
                    << answer.payload->serialized();
                EXPECT_EQ(entries.size(), 13u);
            } },
        { "an html card resized to the largest double", "resize_cards",
            JsonObject { { "resizes", JsonArray { JsonObject { { "card_id", text(html) }, { "width", largest }, { "height", largest } } } } }, false,
            "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // A resize is clamped where a create is refused: the largest double comes back as
                // 16384, and the reply reports the size applied, not the size asked for.
                EXPECT_EQ(at(answer, { "results", size_t(0), "applied_width" }), AnyCodableValue(int64_t(16384))) << answer.payload->serialized();
                EXPECT_EQ(at(answer, { "results", size_t(0), "applied_height" }), AnyCodableValue(int64_t(16384)));
                // The file must hold the same size that the reply announced.
                EXPECT_EQ(entries[html].layout.actualWidth, 16384);
                EXPECT_EQ(entries[html].layout.actualHeight, 16384);
            } },
        { "an html edit to the largest size", "edit_cards",
            JsonObject { { "edits", JsonArray { JsonObject { { "card_id", text(html) }, { "size", JsonObject { { "width", largest }, { "height", 300.0 } } } } } } },
            false, "", [](const RuntimeToolResponse& answer, Entries& entries) {
                // An edit of the size is refused like a create and not clamped like a resize, so
                // the height of 300 in the same edit is not the one to look for afterwards.
                EXPECT_EQ(at(answer, { "results", size_t(0), "message" }), AnyCodableValue("html card size must be at most 16384x16384."))
                    << answer.payload->serialized();
                EXPECT_EQ(entries[html].layout.actualWidth, 16384) << "as the resize above left it";
            } },
        { "a compile of a bare string", "compile_html", JsonObject { { "source", "<p>x</p>" } }, true, "",
            [](const RuntimeToolResponse&, Entries& entries) { EXPECT_EQ(entries.size(), 13u); } },
    };
    // The trace prints the row's name with a failure, which matters because the rows run the same
    // checks.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const RuntimeToolResponse answer = ask(test.command, test.arguments);
        // Silence is ruled out first, since a missing reply also has ok set to false and would
        // otherwise pass for a refusal.
        ASSERT_NE(answer.errorCode, std::optional<std::string>("no reply"));
        if (test.refused) {
            // A refusal may take two forms: ok is false, or ok is true and the payload's status is
            // "error". This fails when ok is true with some other status.
            EXPECT_FALSE(answer.ok && at(answer, { "status" }) != AnyCodableValue("error")) << answer.toJSON().serialized();
        } else {
            EXPECT_TRUE(answer.ok) << answer.toJSON().serialized();
        }
        if (!test.says.empty())
            EXPECT_EQ(messageOf(answer), "Invalid plan: " + test.says);
        // Read again after each answer and kept non-const, because the checks look cards up with
        // operator[].
        auto entries = board();
        test.holds(answer, entries);
    }
}

// Changes queued before a camera request do not hold it up, nor the loop: they start one
// a turn of the loop, each after a frame, the camera is answered first, and every change
// is still answered, in the order sent.
TEST_F(LiveToolAnswers, ABacklogOfChangesIsServedOneATurnAndTheCameraFirst)
{
    const fs::path inbox = RuntimeControlPaths::inbox(folder.path());
    FileSystem::createDirectories(inbox);
    std::vector<std::string> sent;
    // The reply is named by the request id, but the inbox file by its position, so the service can
    // see the order in which the requests were sent.
    const auto send = [&](const std::string& command, AnyCodableValue arguments) {
        const std::string requestId = Uuid::random().lowercaseString();
        const RuntimeToolRequest request { requestId, folder.path().string(), std::nullopt, command, std::move(arguments),
            std::chrono::system_clock::now() };
        char name[16];
        // Zero padding makes name order equal to sending order: 000.json to 011.json are the
        // changes and 012.json is the camera request. Without it, 10.json would sort before
        // 2.json.
        std::snprintf(name, sizeof name, "%03zu.json", sent.size());
        FileSystem::writeFileAtomically(inbox / name, request.toJSON().serialized());
        sent.push_back(requestId);
    };
    for (int index = 0; index < 12; ++index)
        send("create_cards", JsonObject { { "cards", JsonArray { JsonObject { { "type", "rich_text" }, { "markdown", "n" + std::to_string(index) } } } } });
    // Sent last on purpose, so that being answered first shows it overtook the twelve changes.
    send("viewport_state", JsonObject {});

    // One tick starts a pass over an inbox that already holds all thirteen requests.
    pump.advance(ProjectAgentControlService::tickInterval);
    // One reply file at a time, in the order the replies were given.
    std::vector<std::string> answered;
    const fs::path outbox = RuntimeControlPaths::outbox(folder.path());
    // The most changes answered in one turn of the loop.
    size_t mostInOneTurn = 0;
    // Ends when each request has its answer; the step limit keeps a request that is never answered
    // from hanging the test.
    for (int step = 0; step < 10'000 && answered.size() < sent.size(); ++step) {
        // One iteration, without blocking. Running the loop until idle would merge several turns,
        // and replies could no longer be assigned to a single one.
        g_main_context_iteration(pump.context(), false);
        const size_t earlier = answered.size();
        // The worker writes the reply files, so it has to run before the outbox is looked at, or a
        // reply would be credited to a later turn.
        pump.worker().runAll();
        // Replies found in the same step are appended in sending order, whatever order they were
        // written in. The order check below therefore means something because no step yields more
        // than one.
        for (const auto& id : sent) {
            if (fs::exists(outbox / (id + ".json")) && std::ranges::find(answered, id) == answered.end())
                answered.push_back(id);
        }
        mostInOneTurn = std::max(mostInOneTurn, answered.size() - earlier);
    }
    // An assertion that ends the test here, because front() and the comparison from begin() + 1
    // need the full list.
    ASSERT_EQ(answered.size(), sent.size());
    EXPECT_EQ(mostInOneTurn, 1u) << "changes were served together in one turn of the loop, which then neither drew nor beat";
    EXPECT_EQ(answered.front(), sent.back()) << "the camera waited for the changes";
    // Of the thirteen answers the first is the camera's; the other twelve are compared with
    // sent[0] to sent[11].
    EXPECT_TRUE(std::equal(answered.begin() + 1, answered.end(), sent.begin())) << "the changes are answered in the order sent";
    // The ten cards of the fixture and one for each of the twelve creates; a create of a single
    // note makes no group around it.
    EXPECT_EQ(board().size(), 22u);
}

// A square of one uniform value at four bytes a pixel: a side of 240 gives 230,400 bytes before
// encoding. The failure check is the non-fatal kind, since a fatal one cannot be used in a
// function that returns a value.
std::string picture(uint32_t side)
{
    const RasterImage image { side, side, std::vector<uint8_t>(size_t(side) * side * 4, 0x80) };
    std::string bytes;
    EXPECT_TRUE(ImageCodec::appendPNG(image, bytes));
    return bytes;
}

size_t peakResidentBytes()
{
    rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the factor of 1024. The figure is the highest
    // reached by the process and does not fall when memory is freed.
    return size_t(usage.ru_maxrss) * 1024;
}

// Paths an agent names for images, local items and PDFs: inside the project, links from
// inside the project to files elsewhere (a picture, /etc/passwd, /dev/zero), a named pipe.
// Each is read or refused at once by where the link leads and what the file is, and the
// board changes only by the card that could be read.
TEST_F(LiveToolAnswers, PathsAreJudgedByTheFileTheyReachAndOnlyRegularFilesAreRead)
{
    // A second temporary folder, apart from the project, so its picture is a perfectly good image
    // that fails on location alone.
    tolvin::testing::TestFolder outside { "tolvin-outside" };
    FileSystem::writeFileAtomically(outside.path() / "elsewhere.png", picture(240));
    FileSystem::writeFileAtomically(folder.path() / "inside.png", picture(240));
    fs::create_symlink(outside.path() / "elsewhere.png", folder.path() / "link-out.png");
    fs::create_symlink("/etc/passwd", folder.path() / "passwd");
    // /dev/zero has no end, so an attempt to read it whole would show up as memory growth or a
    // test that does not finish.
    fs::create_symlink("/dev/zero", folder.path() / "zero.png");
    fs::create_symlink("/dev/zero", folder.path() / "zero.pdf");
    // Nothing writes to these pipes, so a plain blocking open for reading would wait forever. The
    // paths lie inside the project, which leaves the file type as the reason to refuse them.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.pdf").c_str(), 0644), 0);
    // Taken after the pictures are made, so the memory used to encode them does not count against
    // the requests.
    const size_t peakBefore = peakResidentBytes();

    const auto image = [](const std::string& path) {
        return JsonObject { { "cards", JsonArray { JsonObject { { "type", "image" }, { "title", path }, { "url", path } } } } };
    };
    const auto item = [](const std::string& path) {
        return JsonObject { { "cards", JsonArray { JsonObject { { "type", "item" }, { "title", path }, { "item_source", "local" }, { "url", path } } } } };
    };
    const auto pdf = [](const std::string& path) { return JsonObject { { "operation", "inspect" }, { "pdf_path", path } }; };
    // Two different refusals for images: this one for paths that lead out of the project, the next
    // for the pipe, which is inside the project but is not a regular file.
    const std::string notReadable = "Image card requires a valid url.";
    const std::string notAnImage = "Image card requires a valid image url.";
    const std::string notLocal = "Item cards with item_source=local require a local path (file:// URL, absolute path, project-relative path, "
                                 "or existing legacy resources/... path).";
    // Carries the "Invalid plan: " prefix itself, because it is compared with the whole message of
    // a failed call.
    const std::string noPDF = "Invalid plan: pdf_path must resolve to an existing local PDF file.";
    struct PathCase {
        std::string command;
        AnyCodableValue arguments;
        // The card's or the call's error; empty when the card is made.
        std::string refusal;
    };
    // The picture outside is tried through a link and by its absolute path, and both get the same
    // refusal. The one accepted row comes first, so the refusals after it must leave its card in
    // place.
    const std::vector<PathCase> cases {
        { "create_cards", image("inside.png"), "" },
        { "create_cards", image("link-out.png"), notReadable },
        { "create_cards", image((outside.path() / "elsewhere.png").string()), notReadable },
        { "create_cards", image("zero.png"), notReadable },
        { "create_cards", image("pipe.png"), notAnImage },
        { "create_cards", item("passwd"), notLocal },
        { "parse_pdf", pdf("pipe.pdf"), noPDF },
        { "parse_pdf", pdf("zero.pdf"), noPDF },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.serialized());
        const RuntimeToolResponse answer = ask(test.command, test.arguments);
        ASSERT_NE(answer.errorCode, std::optional<std::string>("no reply"));
        // parse_pdf fails as a whole call, while create_cards succeeds as a call and reports the
        // refusal in the card's own result.
        if (test.command == "parse_pdf") {
            EXPECT_FALSE(answer.ok);
            EXPECT_EQ(messageOf(answer), test.refusal);
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.toJSON().serialized();
        const std::string status = test.refusal.empty() ? "ok" : "error";
        EXPECT_EQ(at(answer, { "results", size_t(0), "status" }), AnyCodableValue(status)) << answer.payload->serialized();
        if (!test.refusal.empty())
            EXPECT_EQ(at(answer, { "results", size_t(0), "message" }), AnyCodableValue(test.refusal));
    }
    const auto entries = board();
    // The fixture's ten cards and the one for inside.png.
    ASSERT_EQ(entries.size(), 11u) << "only the picture inside the project became a card";
    for (const auto& [id, entry] : entries) {
        // The fixture places no image card, so this looks at the one just made and checks that it
        // refers to the file in the project.
        if (const auto* made = entry.payload.as<ImageCardContent>())
            EXPECT_EQ(made->url, Url::fromFilePath(folder.path() / "inside.png").string());
    }
    // The peak cannot fall, so the subtraction does not wrap. The allowance is 200 MiB, or
    // 209,715,200 bytes.
    EXPECT_LT(peakResidentBytes() - peakBefore, size_t(200) << 20) << "no device or pipe was read";
}

// A create of many cards is placed over many turns of the loop, the board unchanged
// meanwhile: the camera is answered between them and the user's own change made meanwhile
// stays a step of its own. Then every card is added in one turn, as one undo step, and
// answered once.
TEST_F(LiveToolAnswers, ALargeCreateLeavesTheCameraAnsweringAndIsOneUndoStep)
{
    // Five full turns of placing and one card more, so a sixth turn is needed and the remainder is
    // covered as well.
    constexpr size_t count = 5 * WorkspaceCreateCardTool::cardsPlacedPerTurn + 1;
    const fs::path inbox = RuntimeControlPaths::inbox(folder.path());
    const fs::path outbox = RuntimeControlPaths::outbox(folder.path());
    FileSystem::createDirectories(inbox);
    // Returns the path where the reply will appear, which the loop below polls.
    const auto send = [&](const std::string& command, AnyCodableValue arguments) {
        const std::string requestId = Uuid::random().lowercaseString();
        const RuntimeToolRequest request { requestId, folder.path().string(), std::nullopt, command, std::move(arguments),
            std::chrono::system_clock::now() };
        FileSystem::writeFileAtomically(inbox / (requestId + ".json"), request.toJSON().serialized());
        return outbox / (requestId + ".json");
    };
    JsonArray cards;
    for (size_t index = 0; index < count; ++index)
        cards.push_back(JsonObject { { "type", "rich_text" }, { "markdown", "Note " + std::to_string(index) } });
    const fs::path created = send("create_cards", JsonObject { { "cards", std::move(cards) } });
    // The create is picked up before the first camera request is written, so the camera has to be
    // answered while a create is already under way.
    pump.advance(ProjectAgentControlService::tickInterval);

    const size_t before = model.cards().size();
    std::optional<fs::path> camera;
    int cameraAnswers = 0;
    bool userChanged = false;
    // Collects the distinct card counts seen between turns. Cards added in batches would leave
    // intermediate counts here.
    std::set<size_t> sizesSeen;
    for (int step = 0; step < 200'000 && !fs::exists(created); ++step) {
        g_main_context_iteration(pump.context(), false);
        pump.worker().runAll();
        sizesSeen.insert(model.cards().size());
        // One camera request is outstanding at a time, and the next is sent after its answer is
        // seen, so the counter measures completed round trips.
        if (camera && fs::exists(*camera)) {
            ++cameraAnswers;
            camera.reset();
        }
        if (!camera && !fs::exists(created))
            camera = send("viewport_state", JsonObject {});
        // A pass of the inbox, as the timer would start it (none while one is under way).
        service->tick();
        // Made once, after the first camera answer, so that the change falls while the create is
        // still placing its cards.
        if (!userChanged && cameraAnswers == 1) {
            model.addCardData(CardData::create(CardKind::richText, "The user's note"), Point { 0, 3000 }, false, true);
            userChanged = true;
        }
    }
    ASSERT_TRUE(fs::exists(created));
    // Each answer takes a few turns (the inbox's pass on the file worker, the reply
    // written there); the placing alone takes six.
    EXPECT_GE(cameraAnswers, 4) << "the camera waited for the create";
    ASSERT_TRUE(userChanged);
    const RuntimeToolEnvelope answer = RuntimeToolEnvelope::fromJSON(AnyCodableValue::parse(FileSystem::readFile(created)));
    ASSERT_TRUE(answer.ok);
    const AnyCodableValue* ids = (*answer.payload)["created_card_ids"];
    ASSERT_TRUE(ids && ids->isArray());
    EXPECT_EQ(ids->arrayValue()->size(), count);
    // The cards and their group arrived in one turn of the loop, after the user's note.
    const size_t after = before + 1 + count + 1;
    EXPECT_EQ(model.cards().size(), after);
    // Exactly three counts: untouched, with the user's note, and complete. A fourth would mean
    // that part of the create was visible on its own.
    EXPECT_EQ(sizesSeen, (std::set<size_t> { before, before + 1, after }));
    EXPECT_EQ(board().size(), after);

    const auto labels = undoLabels();
    ASSERT_GE(labels.size(), 2u);
    // The create is the latest step although it was requested before the user's note, because its
    // cards join the board at the end.
    EXPECT_EQ(labels.back(), "Create Cards");
    // A single undo has to remove the cards and their group together.
    model.undo();
    EXPECT_EQ(model.cards().size(), before + 1) << "undoing the create keeps the user's note";
}

} // namespace
} // namespace tolvin::desktop::testing
