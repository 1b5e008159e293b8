// Agent tools end to end: the application in this process on a copy of the twelve-card
// board, and the real `tolvin` program acting on it through the control channel (resize,
// delete, group, edit, the agent camera, screenshots of a card and of the window, and the
// PDF import).
#include "Gtk/CanvasGtkSupport.hpp"
#include "Shell/RunningApplication.hpp"

#include "support/desktop/PDFFixtures.hpp"

#include "Model/Models/ProjectStore.hpp"
#include "Model/Services/PDF/PDFImageEncoding.hpp"
#include "Render/Snapshot/CardScreenshotCapturer.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"
#include "UI/App/WindowCapture.hpp"
#include "UI/Kit/WidgetCapture.hpp"

#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/FileSystem.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <fstream>
#include <iostream>
#include <regex>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

// What `tolvin agent call` ends with when the tool's result reports an error.
constexpr int agentCallErrorExitStatus = 8;

// The result of one run of the program. An exit status of -1 means that it did not start or did
// not exit by itself, for example because a signal ended it.
struct ProgramRun {
    int exitStatus = -1;
    std::string output;
};

// Runs the application and the command-line program side by side on one board folder. A test
// copies the board, opens it, waits until it is loaded, then sends commands through tolvin or
// agentCall and compares the reply, the screen and the saved file. Each test gets a new fixture,
// so changes to a board do not reach the next test.
class E2EAgentTools : public ::testing::Test {
protected:
    CanvasViewModel& model() { return app.application->projectController()->viewModel(); }
    CanvasScrollView& scrollView() { return app.application->canvasWorkspace()->scrollView(); }
    CanvasDocumentController& document() { return scrollView().documentController(); }

    // Runs `tolvin` with `arguments` while the main loop serves the application.
    ProgramRun tolvin(std::vector<std::string> arguments, int expectedExitStatus = 0)
    {
        const fs::path output = app.scratch.root() / "tolvin-output.json";
        const fs::path errors = app.scratch.root() / "tolvin-errors.txt";
        // The launcher writes over a file without truncating it: a shorter output would
        // keep the end of a longer one before it.
        fs::remove(output);
        fs::remove(errors);
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_set_stdout_file_path(launcher, output.c_str());
        g_subprocess_launcher_set_stderr_file_path(launcher, errors.c_str());
        // Leaks in the child are not reported, so they cannot alter its exit status. Any other
        // memory error aborts it, which ends it by a signal and turns up below as status -1.
        g_subprocess_launcher_setenv(launcher, "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", true);
        // The program's own path goes in before the pointers are collected, because an insert may
        // move the strings and leave earlier pointers dangling.
        arguments.insert(arguments.begin(), TOLVIN_CLI_PROGRAM);
        std::vector<const char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(argument.c_str());
        // The spawn call finds the end of the argument list by this null entry.
        argv.push_back(nullptr);
        GError* error = nullptr;
        GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
        g_object_unref(launcher);
        EXPECT_TRUE(process) << (error ? error->message : "");
        // GLib fills in error whenever it returns no process, so it is freed here, and the caller
        // gets the default result with status -1.
        if (!process) {
            g_error_free(error);
            return {};
        }
        // A blocking wait would stop the main loop, and the application in this process could then
        // not answer the program it is waiting for. The wait is started without a callback, and
        // the loop turns until GLib drops the process identifier, which it does once the process
        // has ended.
        g_subprocess_wait_async(process, nullptr, nullptr, nullptr);
        EXPECT_TRUE(runMainLoopUntil([&] { return g_subprocess_get_identifier(process) == nullptr; }));
        // The exit status has a meaning only for a process that exited normally, so that is asked
        // first.
        ProgramRun run { g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process) : -1,
            FileSystem::readFileIfExists(output).value_or("") };
        g_object_unref(process);
        // A mismatch is recorded without ending the test, and the message carries both output
        // streams because the program may explain itself on either.
        EXPECT_EQ(run.exitStatus, expectedExitStatus) << run.output << FileSystem::readFileIfExists(errors).value_or("");
        return run;
    }

    // The tool's arguments travel as one JSON text in a single argv entry. No shell is involved,
    // so quotes and spaces need no escaping beyond what JSON asks for.
    ProgramRun agentCall(const std::string& tool, const std::string& arguments, int expectedExitStatus = 0)
    {
        return tolvin({ "agent", "call", tool, "--project", board.string(), "--args-json", arguments }, expectedExitStatus);
    }

    // The program's output as JSON; an empty object (and a failure showing it) otherwise.
    static AnyCodableValue json(const ProgramRun& run)
    {
        // The empty object returned on failure lets callers go on looking up keys: each lookup
        // finds nothing, and their own checks then fail with the output shown.
        if (auto value = parseJSONIfValid(std::string_view(run.output)))
            return *value;
        ADD_FAILURE() << "not JSON: " << run.output;
        return JsonObject {};
    }

    // Must stay above board, whose initialiser asks this member for the scratch folder.
    RunningApplication app { "E2EAgentTools" };
    fs::path board = app.scratch.root() / "twelve-cards";
};

TEST_F(E2EAgentTools, ResizeDeleteGroupAndTheAgentCameraFromTheCommandLineChangeTheBoardOnScreen)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    // The first command may go out only when the application has all twelve cards and its
    // heartbeat can be read from the board folder, since the program reaches it through that
    // folder.
    ASSERT_TRUE(runMainLoopUntil([&] { return model().visibleCards().size() == 12 && RuntimeHeartbeat::read(board).has_value(); }));
    const std::string plan = "00000000-0000-0000-0000-000000000002";
    const std::string meeting = "00000000-0000-0000-0000-000000000010";
    const std::string ideas = "00000000-0000-0000-0000-000000000006";

    // The raw strings break off around the id, so the quote that closes it in the JSON is the
    // first character of the next piece.
    const ProgramRun resized = agentCall("resize_cards", R"({"resizes":[{"card_id":")" + plan + R"(","width":500,"height":300}]})");
    EXPECT_NE(resized.output.find("\"Resized card.\""), std::string::npos) << resized.output;
    const ProgramRun deleted = agentCall("delete_cards", R"({"card_ids":[")" + meeting + R"("]})");
    EXPECT_NE(deleted.output.find("\"Deleted card.\""), std::string::npos) << deleted.output;
    EXPECT_NE(deleted.output.find("\"verified\""), std::string::npos) << deleted.output;
    const std::vector<std::string> grouped = { "00000000-0000-0000-0000-000000000003", "00000000-0000-0000-0000-000000000004",
        "00000000-0000-0000-0000-000000000005" };
    const ProgramRun group = agentCall("group_cards",
        R"({"operation":"create_group","card_ids":[")" + grouped[0] + R"(",")" + grouped[1] + R"(",")" + grouped[2]
            + R"("],"layout":"grid","grid_columns":9,"title":"Trip"})");
    const AnyCodableValue groupJSON = json(group);
    ASSERT_TRUE(groupJSON["group_id"] && groupJSON["group_id"]->stringValue()) << group.output;
    // Stays an optional so that it can be compared directly with a card's parentID; the check
    // below has to pass before it is dereferenced.
    const auto groupId = Uuid::fromString(*groupJSON["group_id"]->stringValue());
    ASSERT_TRUE(groupId) << group.output;
    // A missing child_count gives nullopt, which differs from 3, so an absent field fails the
    // check as a wrong number does.
    EXPECT_EQ(groupJSON["child_count"] ? groupJSON["child_count"]->intValue() : std::nullopt, 3) << group.output;
    EXPECT_TRUE(groupJSON["layout"] && *groupJSON["layout"] == AnyCodableValue("grid")) << group.output;
    const ProgramRun focused = agentCall("focus_card", R"({"card_id":")" + ideas + R"(","camera_scope":"agent","zoom":1.5})");
    EXPECT_NE(focused.output.find("\"resolved_center\""), std::string::npos) << focused.output;
    // Reads the zoom back through a separate command. Both name the agent's camera scope, so the
    // 1.5 set by focus_card is looked for in the state of that camera.
    const ProgramRun viewport = tolvin({ "runtime", "inspect", "viewport_state", "--project", board.string(), "--args-json", R"({"camera_scope":"agent"})" });
    EXPECT_NE(viewport.output.find("1.5"), std::string::npos) << viewport.output;

    // On screen: the resized card's frame, no layer of the deleted one, the new group's
    // layer holding the three cards.
    const Uuid planId = *Uuid::fromString(plan);
    const Uuid meetingId = *Uuid::fromString(meeting);
    // False while the card is not in the model, so the wait below can use it at any moment.
    const auto inGroup = [&](const std::string& id) {
        const CanvasCard* card = model().card(*Uuid::fromString(id));
        return card && card->parentID == groupId;
    };
    // The replies have arrived by now, but the layers on screen may follow later, so all the
    // effects are awaited together: the new size, the missing layer, the group's layer and the
    // three parents. A time-out prints the layers as they stood.
    ASSERT_TRUE(runMainLoopUntil([&] {
        const auto frame = document().frameForCard(planId);
        return frame && frame->size == Size(500, 300) && !document().snapshotLayers().layers().layer(meetingId)
            && document().snapshotLayers().layers().layer(*groupId) && std::ranges::all_of(grouped, inGroup);
    })) << document().layerDump();
    EXPECT_EQ(model().card(*groupId)->card.title, "Trip");
    // The model and the layers can be right before anything is painted, so the picture is taken
    // only after a frame.
    ASSERT_TRUE(waitForFrame(scrollView()));
    std::ofstream(canvasArtifact("e2e-agent-tools-layers.txt")) << document().layerDump();
    WidgetCapture::writePNG(scrollView(), canvasArtifact("after_tools.png"));
    EXPECT_EQ(model().visibleCards().size(), 12u) << "eleven cards and the group";

    // On disk: the board file says the same.
    ProjectStore store(board);
    // This store reads the folder independently of the running application, so it sees what was
    // saved and not what is held in memory.
    const auto saved = store.load();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(std::ranges::any_of(saved->nodes, [&](const ProjectNode& node) { return node.id == meetingId; }));
    for (const auto& id : grouped) {
        const auto node = std::ranges::find(saved->nodes, *Uuid::fromString(id), &ProjectNode::id);
        ASSERT_NE(node, saved->nodes.end()) << id;
        EXPECT_EQ(node->parentID, groupId) << id;
    }
    EXPECT_TRUE(std::ranges::any_of(saved->nodes, [&](const ProjectNode& node) { return node.id == *groupId; }));
    // A card is saved in two places: its parent is part of the node, while its size is in the
    // layout entry with the same id.
    const auto layout = std::ranges::find_if(saved->layouts, [&](const CardLayout& entry) { return entry.id == planId; });
    ASSERT_NE(layout, saved->layouts.end());
    EXPECT_EQ(layout->actualWidth, 500);
    EXPECT_EQ(layout->actualHeight, 300);
}

TEST_F(E2EAgentTools, RuntimeScreenshotsOfACardAndOfTheBoardWritePicturesAtTheScreensScale)
{
    copyTwelveCardBoard(board);
    app.open(board);
    MainWindow& window = app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return model().visibleCards().size() == 12 && RuntimeHeartbeat::read(board).has_value(); }));
    const Uuid plan = *Uuid::fromString("00000000-0000-0000-0000-000000000002");
    const CanvasCard& card = *model().card(plan);
    const double scale = WindowCapture::mainScreenScale();
    // A card narrower than the smallest snapshot width for its kind is captured at that width, so
    // the expected picture follows the larger of the two.
    const double width = std::max(card.actualWidth, CardScreenshotCapturer::minimumSnapshotWidth(card.card.kind));

    const ProgramRun shot = tolvin({ "runtime", "inspect", "screenshot", "--project", board.string(), "--args-json",
        R"({"card_id":")" + plan.uppercaseString() + R"("})" });
    const AnyCodableValue reply = json(shot);
    ASSERT_TRUE(reply["image_path"] && reply["image_path"]->stringValue()) << shot.output;
    const fs::path file = *reply["image_path"]->stringValue();
    EXPECT_EQ(file.parent_path(), board / ".tolvin-control" / "screenshots");
    const auto picture = SnapshotBitmap::readPng(file.string());
    ASSERT_TRUE(picture) << file;
    // Part of a pixel counts as a whole one: at scale 1.25 a width of 401 points gives 501.25, so
    // the picture is 502 pixels wide.
    EXPECT_EQ(picture->pixelWidth(), int(std::ceil(scale * width)));

    // Every card of the board, one file each. The time it takes is reported, not checked:
    // a remote picture may be waited for up to 6 s.
    std::string ids;
    // Builds the inside of a JSON array: the first id gets only its quotes and each later one a
    // comma in front, as in "A","B","C".
    for (const auto& placed : model().cards())
        ids += (ids.empty() ? "\"" : ",\"") + placed->id.uppercaseString() + "\"";
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun cards = tolvin({ "runtime", "inspect", "screenshot", "--project", board.string(), "--args-json", R"({"card_ids":[)" + ids + "]}" });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    RecordProperty("cards_capture_ms", std::to_string(took.count()));
    std::cout << "screenshot of " << model().cards().size() << " cards: " << took.count() << " ms" << std::endl;
    const AnyCodableValue cardsReply = json(cards);
    ASSERT_TRUE(cardsReply["image_paths"] && cardsReply["image_paths"]->arrayValue()) << cards.output;
    // Cards are counted in the whole model, not just among the visible ones, because that is the
    // list the ids came from.
    EXPECT_EQ(cardsReply["image_paths"]->arrayValue()->size(), model().cards().size());

    // The board: the whole window at its pixel size.
    const ProgramRun boardShot = tolvin({ "runtime", "inspect", "screenshot", "--project", board.string(), "--args-json", R"({"format":"jpg"})" });
    const AnyCodableValue boardReply = json(boardShot);
    ASSERT_TRUE(boardReply["image_path"] && boardReply["image_path"]->stringValue()) << boardShot.output;
    GError* error = nullptr;
    // The request asked for a JPEG, which the PNG reader used above does not take; GdkPixbuf
    // recognises the format from the file itself.
    GdkPixbuf* windowPicture = gdk_pixbuf_new_from_file(boardReply["image_path"]->stringValue()->c_str(), &error);
    ASSERT_TRUE(windowPicture) << (error ? error->message : "");
    // GTK gives the window's width in logical units, so it is multiplied by the scale factor: 1200
    // units at factor 2 are 2400 pixels.
    EXPECT_EQ(gdk_pixbuf_get_width(windowPicture), window.get_width() * window.get_scale_factor());
    g_object_unref(windowPicture);
}

// A seven-page PDF whose first page draws three distinct JPEG images.
void writeReport(const fs::path& path)
{
    PDFDocumentBuilder builder;
    std::vector<std::pair<std::string, PDFObject>> images;
    const double shades[] = { 0.2, 0.5, 0.8 };
    // The shade changes red and blue in opposite directions, from (0.2, 0.3, 0.8) to (0.8, 0.3,
    // 0.2), so the three pictures have different bytes.
    for (int i = 0; i < 3; ++i) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, shades[i], 0.3, 1 - shades[i]);
        cairo_paint(context);
        cairo_destroy(context);
        // Encoding reads the surface, so only the context is released before this and the surface
        // right after it.
        const std::string jpeg = PDFImageEncoding::jpeg(surface).value_or("");
        cairo_surface_destroy(surface);
        // DCTDecode is the PDF name for JPEG data, so the encoded bytes go into the stream
        // unchanged. The width and height in the dictionary have to match the 8 by 8 surface.
        images.push_back({ "/Im" + std::to_string(i),
            builder.encodedStream("<< /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", jpeg, "/DCTDecode") });
    }
    // The page content paints /Im0 and /Im2, while the resources list /Im1 as well. An image fills
    // a unit square in PDF, so each cm matrix enlarges it to 200 by 200 points and moves it, the
    // first to (100, 500) from the bottom left corner.
    builder.page(612, 792, "q 200 0 0 200 100 500 cm /Im0 Do Q q 200 0 0 200 300 250 cm /Im2 Do Q",
        { { "/Resources", builder.xObjectResources(images) } });
    // Each of these pages holds one blue bar that widens with the page number, from 100 points on
    // page 2 to 350 on page 7, so no two look alike.
    for (int page = 2; page <= 7; ++page)
        builder.page(612, 792, "0 0 1 rg 100 100 " + std::to_string(page * 50) + " 300 re f");
    builder.write(path);
}

TEST_F(E2EAgentTools, ParsePDFImportsASliderGroupAndWritesExtractedAndRenderedImages)
{
    copyTwelveCardBoard(board);
    // The space and the parentheses matter to the checks further down, which look at how this name
    // is turned into file names. The report sits in the board folder, so the tool calls can give
    // its path relative to the project.
    writeReport(board / "Q3 Report (final).pdf");
    app.open(board);
    app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return model().visibleCards().size() == 12 && RuntimeHeartbeat::read(board).has_value(); }));

    const ProgramRun imported = agentCall("parse_pdf",
        R"({"operation":"import_slider_group","pdf_path":"Q3 Report (final).pdf","position":{"x":45000,"y":45550},"longest_side_px":512})");
    EXPECT_NE(imported.output.find("\"Imported PDF into slider group.\""), std::string::npos) << imported.output;
    // Falls back to an empty object when the reply has no imported_group, so the page count check
    // fails with the output shown instead of dereferencing nothing.
    const AnyCodableValue importedGroup = json(imported)["imported_group"] ? *json(imported)["imported_group"] : AnyCodableValue(JsonObject {});
    EXPECT_EQ(importedGroup["page_count"] ? importedGroup["page_count"]->intValue() : std::nullopt, 7) << imported.output;
    // Finds the imported group by its kind and by its title, the file name without the extension.
    // It returns null until the card exists, so it can serve as the condition of the wait below.
    const auto group = [&]() -> const CanvasCard* {
        for (const auto& card : model().cards()) {
            if (card->card.kind == CardKind::folder && card->card.title == "Q3 Report (final)")
                return card.get();
        }
        return nullptr;
    };
    // Below the board's cards, on screen.
    ASSERT_TRUE(runMainLoopUntil([&] { return group() && document().snapshotLayers().layers().layer(group()->id); })) << document().layerDump();
    ASSERT_TRUE(waitForFrame(scrollView()));
    std::ofstream(canvasArtifact("e2e-pdf-import-layers.txt")) << document().layerDump();
    WidgetCapture::writePNG(scrollView(), canvasArtifact("pdf_import.png"));
    EXPECT_EQ(model().groupDisplayMode(group()->id), GroupDisplayMode::slider);

    const ProgramRun extracted = agentCall("parse_pdf", R"({"operation":"extract_embedded_images","pdf_path":"Q3 Report (final).pdf"})");
    const AnyCodableValue extractedJSON = json(extracted);
    ASSERT_TRUE(extractedJSON["embedded_images"] && extractedJSON["embedded_images"]->arrayValue()) << extracted.output;
    const AnyCodableValue images = *extractedJSON["embedded_images"];
    // All three images listed in the page's resources are expected, including /Im1, which the page
    // content does not paint.
    ASSERT_EQ(images.arrayValue()->size(), 3u) << extracted.output;
    const std::string image = *(*images.arrayValue())[2]["relative_path"]->stringValue();
    // Index 2 is the third image, hence 003. In the file name the space and the opening
    // parenthesis become two hyphens, and a single hyphen stands between "final" and "embedded".
    // The last eight hexadecimal digits are matched by pattern because they are not known
    // beforehand.
    EXPECT_TRUE(std::regex_match(image, std::regex("resources/Q3-Report--final-embedded-image-003-[0-9A-F]{8}\\.jpg"))) << image;
    EXPECT_TRUE(fs::exists(board / image));
    const ProgramRun rendered = agentCall("parse_pdf", R"({"operation":"render_page_image","pdf_path":"Q3 Report (final).pdf","page_number":7})");
    const AnyCodableValue renderedJSON = json(rendered);
    ASSERT_TRUE(renderedJSON["rendered_page"]) << rendered.output;
    const std::string page = *(*renderedJSON["rendered_page"])["relative_path"]->stringValue();
    // The page number is padded to three digits, so page 7 gives 007, and it is the number from
    // the request, not an index counted from zero.
    EXPECT_TRUE(std::regex_match(page, std::regex("resources/Q3-Report--final-page-007-[0-9A-F]{8}\\.png"))) << page;
    EXPECT_TRUE(fs::exists(board / page));
}

TEST_F(E2EAgentTools, CreateCardsWithARepeatedKeyCreatesOneCardAndReplaysTheAnswer)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return model().visibleCards().size() == 12 && RuntimeHeartbeat::read(board).has_value(); }));
    const std::string arguments = R"({"idempotency_key":"k1","cards":[{"type":"rich_text","title":"Once","markdown":"# Once"}]})";

    // Both calls send the same text with the same key. The second must bring back the stored
    // answer, not make a second card.
    const AnyCodableValue first = json(agentCall("create_cards", arguments));
    const AnyCodableValue second = json(agentCall("create_cards", arguments));
    // Comparing optionals keeps a missing field apart from false: nullopt does not equal false, so
    // a reply without "replayed" fails here.
    EXPECT_EQ(first["replayed"] ? first["replayed"]->boolValue() : std::nullopt, false) << *first.jsonString();
    EXPECT_EQ(second["replayed"] ? second["replayed"]->boolValue() : std::nullopt, true) << *second.jsonString();
    ASSERT_TRUE(first["created_card_ids"] && second["created_card_ids"]);
    EXPECT_EQ(*second["created_card_ids"], *first["created_card_ids"]);
    EXPECT_EQ(std::ranges::count_if(model().cards(), [](const auto& card) { return card->card.title == "Once"; }), 1);
    // The twelve cards of the board and one new card; a repeated creation would make fourteen.
    EXPECT_EQ(model().cards().size(), 13u);
}

TEST_F(E2EAgentTools, EditCardsRetitlesAndRecoloursACardOnScreen)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return model().visibleCards().size() == 12 && RuntimeHeartbeat::read(board).has_value(); }));
    const std::string plan = "00000000-0000-0000-0000-000000000002";
    const Uuid planId = *Uuid::fromString(plan);
    // Pixels of the new background's red.
    const auto redPixels = [&] {
        // Captures the view anew at each call, so the same count can be taken before and after the
        // edit.
        const CapturedPixels pixels = CapturedPixels::of(scrollView());
        int count = 0;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const Rgba colour = pixels.at(x, y);
                // The limits leave room around the colour set below, (0.9, 0.2, 0.2), so small
                // rounding in drawing does not lose pixels. A match adds one to the count.
                count += colour.red > 0.8 && colour.green < 0.35 && colour.blue < 0.35;
            }
        }
        return count;
    };
    ASSERT_TRUE(waitForFrame(scrollView()));
    // Shows that the board has almost no such red to begin with; otherwise the large count after
    // the edit would prove nothing.
    EXPECT_LT(redPixels(), 100);

    const ProgramRun edited = agentCall("edit_cards", R"({"edits":[{"card_id":")" + plan
            + R"(","title":"Plan B","rich_text_style":{"background":{"red":0.9,"green":0.2,"blue":0.2}}}]})");
    const AnyCodableValue answer = json(edited);
    ASSERT_TRUE(answer["results"] && (*answer["results"])[0]) << edited.output;
    EXPECT_EQ(*(*(*answer["results"])[0])["message"], AnyCodableValue("Applied edits.")) << edited.output;
    EXPECT_EQ(*(*(*answer["results"])[0])["changed"], AnyCodableValue(true)) << edited.output;

    ASSERT_TRUE(runMainLoopUntil([&] {
        const CanvasCard* card = model().card(planId);
        // The edit names no alpha, and the stored colour is expected to be fully opaque, hence the
        // 1.
        return card && card->card.title == "Plan B" && card->card.richTextBackgroundColor() == CodableColor { 0.9, 0.2, 0.2, 1 };
    }));
    ASSERT_TRUE(waitForFrame(scrollView()));
    WidgetCapture::writePNG(scrollView(), canvasArtifact("edit.png"));
    // The card's body, some 200 by 100 points, now drawn in red.
    EXPECT_GT(redPixels(), 15000);

    ProjectStore store(board);
    const auto saved = store.load();
    ASSERT_TRUE(saved);
    // Looks for the title in the saved file too, since the checks above cover only the model and
    // the screen.
    const auto node = std::ranges::find(saved->nodes, planId, &ProjectNode::id);
    ASSERT_NE(node, saved->nodes.end());
    EXPECT_EQ(node->title, "Plan B");
}

TEST_F(E2EAgentTools, AskUserShowsItsQuestionInTheChatAndCompilingAThrowingScriptReportsIt)
{
    copyTwelveCardBoard(board);
    app.open(board);
    app.drawnWindow();
    ASSERT_TRUE(runMainLoopUntil([&] { return model().visibleCards().size() == 12 && RuntimeHeartbeat::read(board).has_value(); }));
    const Uuid chat = *Uuid::fromString("00000000-0000-0000-0000-000000000004");
    // The ask_user call below names no chat, so the question goes to the one opened here, and the
    // reply is expected to give this chat's id.
    model().openChat(chat, false);

    // The two raw strings are joined by the compiler into one JSON text; the first ends with a
    // comma so that "fields" can follow.
    const AnyCodableValue asked = json(agentCall("ask_user",
        R"({"message":"Which launch date should the deck use?","response_type":"form","submit_label":"Continue",)"
        R"("fields":[{"id":"date","label":"Launch date","placeholder":"2027-01-15"},{"id":"notes","label":"Notes","kind":"multiline","required":false}]})"));
    EXPECT_EQ(asked["chat_id"] && asked["chat_id"]->stringValue() ? *asked["chat_id"]->stringValue() : "", chat.uppercaseString()) << *asked.jsonString();
    // Returns a copy of the messages as they are at the time of the call, and an empty list for a
    // card without chat content. The size is asserted first because the next check reads element
    // 0.
    const auto messages = [&] { return model().card(chat)->card.chat().value_or(node::ChatContent {}).messages; };
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Which launch date should the deck use?");
    ASSERT_TRUE(waitForFrame(scrollView()));
    WidgetCapture::writePNG(app.drawnWindow(), canvasArtifact("ask_user.png"));

    // A compile watches its page for the whole time-out; the first one also starts the
    // session's web process, so it warms up before the one that counts, both at the
    // longest time-out there is. A script that throws is reported by the page as a
    // runtime error (the compile service has no separate script phase).
    agentCall("compile_html", R"({"timeout_ms":10000,"source":{"html":"<p>warm</p>"}})");
    // The throwing script makes the tool's result an error, so the program is expected to end with
    // the error status and still print JSON that can be examined.
    const AnyCodableValue compiled = json(agentCall("compile_html",
        R"({"timeout_ms":10000,"source":{"html":"<p>Hello</p>","css":"p { color: red; }","js":"throw new Error('compile check');"}})",
        agentCallErrorExitStatus));
    EXPECT_TRUE(compiled["status"] && compiled["status"]->stringValue() && *compiled["status"]->stringValue() == "error") << *compiled.jsonString();
    ASSERT_TRUE(compiled["diagnostics"] && compiled["diagnostics"]->arrayValue()) << *compiled.jsonString();
    // One diagnostic has to carry both the phase and the message. Each field is tested for
    // presence and type before it is read, so entries of another shape are passed over. The text
    // is JavaScript's usual form, the error's name, a colon and its message.
    EXPECT_TRUE(std::ranges::any_of(*compiled["diagnostics"]->arrayValue(), [](const AnyCodableValue& diagnostic) {
        return diagnostic["phase"] && diagnostic["phase"]->stringValue() && *diagnostic["phase"]->stringValue() == "runtime"
            && diagnostic["message"] && diagnostic["message"]->stringValue() && *diagnostic["message"]->stringValue() == "Error: compile check";
    }))
        << *compiled.jsonString();
}

} // namespace
} // namespace tolvin::desktop::testing
