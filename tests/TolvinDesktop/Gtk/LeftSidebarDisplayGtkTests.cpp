// The left sidebar on a display: the files tree of a temporary project and inbox rows in
// each state (loading, ready, failed, being placed), light and dark, as pictures for
// review; the inbox badge; thumbnails from a loopback server and a refused file address;
// the drag image; and a keyboard move that centres its row.
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/CairoBytes.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxDiskStore.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Platform/SerialExecutor.hpp"
#include "UI/Views/Sidebar/FilesSidebarView.hpp"
#include "UI/Views/Sidebar/LeftSidebarView.hpp"
#include "UI/Views/Sidebar/ProjectsSidebarRowHelpers.hpp"
#include "support/ImageBytes.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <future>
#include <set>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using State = BrowserInboxPreviewState;

// A real 40 x 20 PNG, wider than high.
std::string widePNG()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.3, 0.2);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Encoded in memory because the same bytes serve as the web answer and as the local file. A
    // failed encoding gives an empty string, and then the thumbnail check fails.
    std::string bytes = encodePNG(surface).value_or("");
    cairo_surface_destroy(surface);
    return bytes;
}

// Makes an item the way each state looks: a loading one has no preview card, the others have one
// titled after the address, and a failed one also carries its reason. The image is put on the
// card, so it has no effect for a loading item.
BrowserInboxItemRecord record(State state, const std::string& url, std::optional<std::string> image = std::nullopt)
{
    BrowserInboxItemRecord item;
    item.payload.url = url;
    item.previewState = state;
    if (state != State::loading) {
        LinkCardContent content;
        content.url = url;
        if (image)
            content.images = { *image };
        item.previewCard = CardData(Uuid::random(), "Page at " + url, false, std::nullopt, CardPayload(std::move(content)));
    }
    if (state == State::failed)
        item.failureDescription = "The page did not answer.";
    return item;
}

// Draws one frame of the window's content, then writes it.
void capture(Gtk::Window& window, Gtk::Widget& widget, const std::string& name)
{
    // The window is laid out by the main loop, so there is nothing to draw until the widget is
    // mapped and has a width. A failed ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(runMainLoopUntil([&] { return widget.get_mapped() && widget.get_width() > 0; }));
    bool drawn = false;
    // Returning false removes the callback after one frame. It must not stay, since it writes to a
    // local of this function.
    window.add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
        drawn = true;
        return false;
    });
    ASSERT_TRUE(runMainLoopUntil([&] { return drawn; }));
    const fs::path picture = canvasArtifact(name);
    WidgetCapture::writePNG(widget, picture);
    // A rough check that the picture holds something; no pixels are compared.
    EXPECT_GT(fs::file_size(picture), 1000u) << name;
}

// The row widgets the tree shows now.
void collectRows(Gtk::Widget& widget, std::vector<FilesSidebarRow*>& into)
{
    // The list wraps its rows in widgets of its own, so the whole tree below the widget is
    // searched, depth first. Rows that exist but are not mapped are collected too.
    if (auto* row = dynamic_cast<FilesSidebarRow*>(&widget))
        into.push_back(row);
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
        collectRows(*child, into);
}

// Finds the row being edited. It gives null until the list has built that row, so callers ask
// again from within a wait on the main loop.
FilesSidebarRow* rowWithField(Gtk::Widget& list)
{
    std::vector<FilesSidebarRow*> rows;
    collectRows(list, rows);
    for (auto* row : rows) {
        // The list may hold rows it does not show at the moment, so a visible field counts only in
        // a mapped row.
        if (row->field().get_visible() && row->get_mapped())
            return row;
    }
    return nullptr;
}

// Holds what the sidebar's parts share. Members are destroyed from the last to the first, so the
// scheduler goes before the worker it was given, and the folder goes last. The stores and views
// are locals of the tests and are gone before any of these.
class LeftSidebarDisplay : public ::testing::Test {
protected:
    LeftSidebarDisplay() { SidebarAppearance::installStyles(); }

    // An inbox whose previews all fail at once (no network), restored and empty.
    std::unique_ptr<BrowserInboxStore> makeStore()
    {
        BrowserInboxPreviewBuilder::Services previews;
        // Each fetch answers with an empty preview at once, so the items end up as failed without
        // any wait. Image addresses are passed through as they are.
        previews.makePreviewService = [](const LinkPreviewService::Config&) -> LinkCardServices::PreviewFetch {
            return [](const std::string&, const std::optional<BrowserIngestionPayload>&, auto, auto) { return std::optional<LinkPreview>(); };
        };
        previews.validateImages = [](const std::vector<Url>& urls) { return urls; };
        auto store = std::make_unique<BrowserInboxStore>(std::make_shared<BrowserInboxDiskStore>(folder.path() / "inbox"),
            BrowserInboxPreviewBuilder(previews), BrowserInboxStore::Services { .scheduler = &scheduler });
        // Restoring runs as a task that needs the main loop, and it has to be over before a test
        // adds items. This is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(runMainLoopUntil([&] { return store->restoreTask().isDone(); }));
        return store;
    }
    void enqueue(BrowserInboxStore& store, std::initializer_list<const char*> urls)
    {
        for (const char* url : urls) {
            BrowserIngestionPayload payload;
            payload.url = url;
            store.enqueue(payload);
        }
    }

    tolvin::testing::TestFolder folder { "tolvin-left-sidebar-gtk" };
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    NotificationCenter center { MainExecutor::instance() };
};

TEST_F(LeftSidebarDisplay, InboxRowsInEachStateLightAndDarkWithTheirThumbnails)
{
    // The server's route refers to these bytes, so they are declared before it and outlive it.
    const std::string png = widePNG();
    tolvin::testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/wide.png", [&](const httplib::Request&, httplib::Response& response) { response.set_content(png, "image/png"); });
    });
    // A valid picture that really exists: when the failed item's thumbnail does not load, the
    // cause is the file address and not the file.
    const fs::path local = folder.write("local.png", png);
    // The order matters: the references below take rows 0 to 3 as loading, ready, failed and
    // placing.
    const std::vector<BrowserInboxItemRecord> items { record(State::loading, "https://loading.example/a"),
        record(State::ready, "https://ready.example/a", server.url("/wide.png")), record(State::failed, "https://failed.example/a", "file://" + local.string()),
        record(State::materializing, "https://placing.example/a") };
    std::vector<Uuid> ids;
    for (const auto& item : items)
        ids.push_back(item.id);

    // Shared by both rounds, so the ready item selected in the light round is still selected when
    // the dark one starts.
    BrowserInboxSelectionModel selection;
    for (const bool dark : { false, true }) {
        Gtk::Window window;
        Gtk::Box column(Gtk::Orientation::VERTICAL, 14);
        column.add_css_class(SidebarAppearance::rootClass);
        if (dark)
            column.add_css_class("dark");
        column.set_size_request(300, -1);
        // The rows are owned here and merely shown by the column. Declared after it, they are
        // destroyed first and leave the column while it still exists.
        std::vector<std::unique_ptr<BrowserInboxRowView>> rows;
        for (const auto& item : items) {
            rows.push_back(std::make_unique<BrowserInboxRowView>(scheduler, selection));
            // Each row gets the ids of the whole list besides its own item. The third argument
            // says whether the list is active; the end of the round passes false.
            rows.back()->update(item, ids, true, {}, { .isDark = dark });
            column.append(*rows.back());
        }
        window.set_child(column);
        window.present();

        // The main loop has not run since update(), so the checks up to the wait below describe
        // what a row shows at once, without a moment in the wrong state.
        BrowserInboxRowView& loading = *rows[0];
        BrowserInboxRowView& ready = *rows[1];
        BrowserInboxRowView& failed = *rows[2];
        BrowserInboxRowView& placing = *rows[3];
        EXPECT_TRUE(loading.spinner().get_visible());
        EXPECT_FALSE(loading.addButton().get_visible());
        EXPECT_EQ(loading.titleLabel().get_text(), "Loading...");
        EXPECT_EQ(loading.thumbnail().phase(), BrowserInboxRowThumbnail::Phase::placeholder) << "no image: the placeholder at once";
        EXPECT_TRUE(ready.addButton().get_visible() && ready.discardButton().get_visible());
        EXPECT_FALSE(ready.failureMark().get_visible());
        EXPECT_TRUE(failed.failureMark().get_visible());
        EXPECT_EQ(failed.failureMark().get_tooltip_text(), "The page did not answer.");
        EXPECT_EQ(failed.thumbnail().phase(), BrowserInboxRowThumbnail::Phase::failed) << "a file address is never read";
        EXPECT_TRUE(placing.spinner().get_visible());
        EXPECT_FALSE(placing.discardButton().get_visible());
        // Only this thumbnail is fetched over the network. The wait ends on any result, so a
        // failed fetch shows up as a wrong phase and not as a timeout.
        ASSERT_TRUE(runMainLoopUntil([&] { return ready.thumbnail().phase() != BrowserInboxRowThumbnail::Phase::loading; }));
        EXPECT_EQ(ready.thumbnail().phase(), BrowserInboxRowThumbnail::Phase::loaded) << "the loopback image loads";

        // A selected row under the pointer, for the picture.
        selection.selectOnly(ids[1]);
        // The hover is set directly, so the test does not depend on where the display's pointer
        // is.
        ready.setPointerInside(true);
        // A row both selected and hovered has the accent fill; the hover tint, with an alpha of
        // 0.10 in dark and 0.04 in light, is checked on the loading row, which is not selected.
        EXPECT_EQ(ready.fill(), SidebarAppearance { dark }.accent(0.16));
        loading.setPointerInside(true);
        EXPECT_NEAR(loading.fill().get_alpha(), dark ? 0.10 : 0.04, 1e-6);
        capture(window, column, dark ? "left-sidebar-inbox-rows-dark.png" : "left-sidebar-inbox-rows-light.png");
        // An inactive list shows no hover tint, at once.
        loading.update(items[0], ids, false, {}, { .isDark = dark });
        EXPECT_FALSE(loading.isHovering());
        EXPECT_EQ(loading.fill().get_alpha(), 0);
        window.hide();
    }

    const auto single = BrowserInboxRowView::drawDragImage(BrowserInboxRowDrag::dragPreview(1, "A title"), {}, 2);
    EXPECT_EQ(single->get_width(), 352);
    EXPECT_EQ(single->get_height(), 68);
    const auto several = BrowserInboxRowView::drawDragImage(BrowserInboxRowDrag::dragPreview(3, "A title"), {}, 1);
    EXPECT_EQ(several->get_width(), 128);
    several->write_to_png(canvasArtifact("left-sidebar-drag-image.png").string());
}

TEST_F(LeftSidebarDisplay, TheInboxTabCountsEveryItemInBothModesAndTheFilesTreeShows)
{
    folder.write("board/docs/guide.md", "g");
    folder.write("board/docs/readme.md", "r");
    folder.write("board/notes.md", "n");
    folder.write("board/photo.png", "p");
    CanvasViewModel board(std::make_unique<ProjectStore>(folder.path() / "board"),
        { .mainExecutor = &MainExecutor::instance(), .notificationCenter = &center, .taskScheduler = &scheduler });
    UserDefaults defaults { folder.path() / "settings.json" };
    FilesSidebarView files(board, defaults, scheduler, center, {});
    // Without this the two files in docs would not be listed, and the expected order further down
    // counts on them.
    files.model().expand("docs");

    const auto inbox = makeStore();
    BrowserInboxStore& store = *inbox;
    AppShellModel shell(board, center, &MainExecutor::instance());
    LeftSidebarView sidebar(shell, store, scheduler, files, [] { return std::vector<SidebarDropboxItem> {}; }, {});
    EXPECT_FALSE(sidebar.inboxBadge().get_visible()) << "an empty inbox has no badge";
    // Added after the sidebar was built, so the badge has to follow the store and not the count it
    // started with.
    enqueue(store, { "https://a.example/", "https://b.example/", "https://c.example/" });

    Gtk::Window window;
    window.set_default_size(320, 560);
    window.set_child(sidebar);
    window.present();
    for (const bool dark : { false, true }) {
        // The files view is created outside the sidebar and handed to it, so the test sets the
        // appearance on both.
        sidebar.setAppearance({ .isDark = dark });
        files.setAppearance({ .isDark = dark });
        for (const SidebarMode mode : { SidebarMode::files, SidebarMode::inbox }) {
            // The mode lives in the shell, and refresh() brings it to the pages. The badge must
            // read 3 in both modes, since it counts items and not what is on view.
            shell.sidebarMode = mode;
            sidebar.refresh();
            EXPECT_TRUE(sidebar.inboxBadge().get_visible());
            EXPECT_EQ(sidebar.inboxBadge().get_text(), "3");
            EXPECT_EQ(sidebar.pages().get_visible_child_name(), mode == SidebarMode::files ? "files" : "inbox");
        }
        // The loop above ended in inbox mode, so the files page is chosen again before its
        // picture.
        shell.sidebarMode = SidebarMode::files;
        sidebar.refresh();
        files.refresh();
        capture(window, sidebar, dark ? "left-sidebar-files-dark.png" : "left-sidebar-files-light.png");
        shell.sidebarMode = SidebarMode::inbox;
        sidebar.refresh();
        capture(window, sidebar, dark ? "left-sidebar-inbox-dark.png" : "left-sidebar-inbox-light.png");
    }
    EXPECT_EQ(sidebar.inboxPage().rows().size(), 3u);
    EXPECT_EQ(sidebar.inboxPage().addBulkButton().label().get_text(), "Add all");

    // The tabs set the shell's mode.
    g_signal_emit_by_name(sidebar.tab(SidebarMode::files).gobj(), "clicked");
    // The last mode set was inbox, so the change can only come from the click.
    EXPECT_EQ(shell.sidebarMode.get(), SidebarMode::files);

    std::vector<std::string> names;
    for (const auto& row : files.shownRows())
        names.push_back(row.node.relativePath);
    // The project folder comes first with an empty path, then folders before files, with an open
    // folder's children right below it. The test writes no "resources" folder itself, yet it has
    // to be listed.
    EXPECT_EQ(names, (std::vector<std::string> { "", "docs", "docs/guide.md", "docs/readme.md", "resources", "notes.md", "photo.png" }));

    // A row's drag offers the sidebar's own type and the files for other programs.
    files.state().selectedPaths = std::set<std::string> { "notes.md", "docs/guide.md" };
    const auto content = files.dragContent(files.state().orderedVisibleNodes()[5]);
    // Looks at the types on offer without starting a drag or reading the data.
    const auto formats = content->ref_formats();
    EXPECT_TRUE(formats->contain_mime_type("com.tolvin.filesystem-sidebar-files"));
    EXPECT_TRUE(formats->contain_mime_type("text/uri-list"));
}

TEST_F(LeftSidebarDisplay, TheInboxListActsOnEveryItemUntilTwoAreSelected)
{
    const auto store = makeStore();
    enqueue(*store, { "https://a.example/", "https://b.example/", "https://c.example/" });
    // The list reads the drop boxes through a function at refresh time, so clearing this vector
    // later is enough to take the row away.
    std::vector<SidebarDropboxItem> dropboxes { { .group = { .projectPath = "/p", .projectName = "p", .groupID = Uuid::random(), .groupTitle = "Reading" },
        .itemCount = 1 } };
    std::vector<std::vector<Uuid>> added, discarded;
    std::vector<Uuid> addedOne;
    std::vector<std::string> opened;
    BrowserInboxSelectionModel selection;
    // The callbacks just note what they are given. The store is left alone by the clicks, so the
    // same three items serve every step until discardAll().
    BrowserInboxSidebarView list(*store, selection, scheduler, [&] { return dropboxes; },
        { .onAddInboxItem = [&](const Uuid& id) { addedOne.push_back(id); },
            .onAddInboxItems = [&](const std::vector<Uuid>& ids) { added.push_back(ids); },
            .onDiscardInboxItems = [&](const std::vector<Uuid>& ids) { discarded.push_back(ids); },
            .onOpenDropboxGroup = [&](const ProjectDropboxGroup& group) { opened.push_back(group.groupTitle); } });
    list.refresh();
    const auto click = [](Gtk::Button& button) { g_signal_emit_by_name(button.gobj(), "clicked"); };
    const auto rows = list.rows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<Uuid> ids;
    for (auto* row : rows)
        ids.push_back(row->itemID());

    // One selected row does not narrow the bulk buttons: they still act on the whole list, here
    // all three ids.
    selection.selectOnly(ids[2]);
    list.refresh();
    EXPECT_EQ(list.addBulkButton().label().get_text(), "Add all") << "one selected row";
    click(list.addBulkButton());
    EXPECT_EQ(added, std::vector<std::vector<Uuid>> { ids });
    // The second selected row changes that. The last item was selected before the first, yet the
    // ids arrive as first, last, since they follow the list and not the order of the clicks.
    selection.toggleSelection(ids[0]);
    list.refresh();
    EXPECT_EQ(list.discardBulkButton().label().get_text(), "Discard selected");
    click(list.discardBulkButton());
    EXPECT_EQ(discarded, (std::vector<std::vector<Uuid>> { { ids[0], ids[2] } })) << "list order";
    // These row pointers were read before two refreshes, so this relies on a refresh keeping the
    // widgets of items that remain. The row's own button adds just its item, whatever is selected.
    click(rows[1]->addButton());
    EXPECT_EQ(addedOne, std::vector<Uuid> { ids[1] });
    ASSERT_EQ(list.dropboxRows().size(), 1u);
    click(*list.dropboxRows()[0]);
    EXPECT_EQ(opened, std::vector<std::string> { "Reading" });
    EXPECT_FALSE(list.showsEmptyState());

    // Both sources are emptied, the store and the drop boxes. The selection still holds two ids at
    // this point, and the refresh has to drop them.
    store->discardAll();
    dropboxes.clear();
    list.refresh();
    EXPECT_TRUE(list.showsEmptyState());
    EXPECT_TRUE(selection.selectedIDs.get().empty()) << "pruned to the items there are";
}

TEST_F(LeftSidebarDisplay, TheRenameAndNewItemFieldsCommitOnReturn)
{
    folder.write("board/notes.md", "n");
    CanvasViewModel board(std::make_unique<ProjectStore>(folder.path() / "board"),
        { .mainExecutor = &MainExecutor::instance(), .notificationCenter = &center, .taskScheduler = &scheduler });
    UserDefaults defaults { folder.path() / "settings.json" };
    FilesSidebarView files(board, defaults, scheduler, center, {});
    Gtk::Window window;
    window.set_default_size(300, 400);
    window.set_child(files);
    window.present();
    // Looks a path up among the nodes shown now. A missing one is recorded as a failure and
    // answered with an empty node, because the lambda must return a value.
    const auto node = [&](const std::string& path) {
        for (const auto& shown : files.state().orderedVisibleNodes()) {
            if (shown.relativePath == path)
                return shown;
        }
        ADD_FAILURE() << path;
        return FilesystemSidebarNode {};
    };

    // This puts the path in the state; the field appears after refresh(), once the main loop has
    // let the list build the row. Hence the wait, which also stores the row it finds.
    files.actions().beginRename(node("notes.md"));
    files.refresh();
    FilesSidebarRow* row = nullptr;
    ASSERT_TRUE(runMainLoopUntil([&] { return (row = rowWithField(files.list())) != nullptr; }));
    EXPECT_EQ(row->field().get_text(), "notes.md");
    row->field().set_text("plan.md");
    g_signal_emit_by_name(row->field().gobj(), "activate");
    // The signal is what Return sends from the field. The main loop does not run in between, so
    // the rename has to be done on disk before the handler returns.
    EXPECT_TRUE(fs::exists(folder.path() / "board/plan.md"));
    EXPECT_FALSE(files.state().editingPath);

    // Starts a pending item in the project folder. The name is asked for first, and the folder is
    // expected on disk after the field is committed.
    files.actions().perform(FilesSidebarItemActions::MenuAction::newFolder, files.state().rootNode());
    files.refresh();
    // The row is looked up afresh: the one from the rename may have been rebuilt or reused for
    // another node.
    ASSERT_TRUE(runMainLoopUntil([&] { return (row = rowWithField(files.list())) != nullptr; }));
    EXPECT_EQ(row->field().get_placeholder_text(), "folder name");
    capture(window, files, "left-sidebar-files-new-folder.png");
    row->field().set_text("docs");
    g_signal_emit_by_name(row->field().gobj(), "activate");
    EXPECT_TRUE(fs::is_directory(folder.path() / "board/docs"));
    EXPECT_FALSE(files.state().pendingNewItem);
    // A new folder is opened in the tree straight away.
    EXPECT_TRUE(files.model().expanded.get().contains("docs"));
}

bool xdotool(const std::string& arguments)
{
    // The time limit ends a call that hangs, which matters to the drag test: it waits for the
    // thread running this. Any exit status but 0, the time limit included, gives false.
    return std::system(("timeout 60 xdotool " + arguments).c_str()) == 0;
}

// Where a point of `widget` is on the screen: the undecorated window sits at its corner.
std::pair<int, int> screenPoint(Gtk::Widget& widget, Gtk::Window& window, double x, double y)
{
    graphene_point_t at {};
    const graphene_point_t point { float(x), float(y) };
    // The result is in the window's coordinates and is right only after layout, so callers wait
    // for the widgets to have a size first.
    EXPECT_TRUE(gtk_widget_compute_point(GTK_WIDGET(widget.gobj()), GTK_WIDGET(window.gobj()), &point, &at));
    return { int(at.x), int(at.y) };
}

TEST_F(LeftSidebarDisplay, DraggingARowCarriesItsIdToAProjectRowDropTarget)
{
    const auto item = record(State::ready, "https://drag.example/a");
    BrowserInboxSelectionModel selection;
    // Each callback adds a whole list of ids, so the checks see how often it was called as well as
    // what it carried.
    std::vector<std::vector<Uuid>> started, ended, dropped;
    std::vector<bool> hovers;
    Gtk::Window window;
    window.set_title("inbox-drag");
    window.set_decorated(false);
    window.set_default_size(700, 200);
    Gtk::Box box(Gtk::Orientation::HORIZONTAL, 0);
    box.add_css_class(SidebarAppearance::rootClass);
    BrowserInboxRowView row(scheduler, selection);
    row.set_size_request(300, 60);
    row.set_valign(Gtk::Align::START);
    row.update(item, { item.id }, true,
        { .onDragStarted = [&](const std::vector<Uuid>& ids) { started.push_back(ids); },
            .onDragEnded = [&](const std::vector<Uuid>& ids) { ended.push_back(ids); } },
        {});
    // A plain label stands in for the project row: the helper adds the drop handling to whatever
    // widget it is given, and that is the part under test.
    Gtk::Label target("Project");
    target.set_size_request(300, 200);
    target.set_hexpand(true);
    ProjectsSidebarRowHelpers::addInboxItemDropTarget(target, [&](bool hovering) { hovers.push_back(hovering); },
        [&](const std::vector<Uuid>& ids) { dropped.push_back(ids); });
    box.append(row);
    box.append(target);
    window.set_child(box);
    window.present();
    // The press is measured from the title label and the drop from the target, so both need their
    // width before the points are worked out.
    ASSERT_TRUE(runMainLoopUntil([&] { return target.get_mapped() && target.get_width() > 0 && row.titleLabel().get_width() > 0; }));
    bool drawn = false;
    window.add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
        drawn = true;
        return false;
    });
    ASSERT_TRUE(runMainLoopUntil([&] { return drawn; }));

    // The press falls on the title's text, near its left end, and the drop well inside the target.
    const auto [pressX, pressY] = screenPoint(row.titleLabel(), window, 10, 8);
    const auto [dropX, dropY] = screenPoint(target, window, 150, 100);
    const auto position = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    // The pauses let the program handle each step before the next. The first move, 20 to the
    // right, is there to pass GTK's drag threshold while still over the row; the two moves on the
    // target give it an entry and then a motion before the release.
    const std::string steps = "mousemove " + position(pressX, pressY) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " + position(pressX + 20, pressY)
        + " sleep 0.3 mousemove " + position(dropX - 30, dropY) + " sleep 0.3 mousemove " + position(dropX, dropY) + " sleep 0.5 mouseup 1";
    // Played from another thread, because a drag needs this thread's main loop to run while the
    // pointer moves; waiting for xdotool here would stall it. The steps are copied into the task.
    auto played = std::async(std::launch::async, [steps] { return xdotool(steps); });
    // A wait of zero seconds asks whether the thread is done without blocking, so the main loop
    // keeps serving the drag.
    ASSERT_TRUE(tolvin::testing::eventuallyOnMainContext([&] { return played.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_TRUE(played.get()) << steps;
    // The end of the drag and the drop may arrive after the release has been played, in either
    // order, so both are waited for.
    ASSERT_TRUE(runMainLoopUntil([&] { return !ended.empty() && !dropped.empty(); }));
    EXPECT_EQ(started, std::vector<std::vector<Uuid>> { { item.id } });
    EXPECT_EQ(ended, std::vector<std::vector<Uuid>> { { item.id } });
    EXPECT_EQ(dropped, std::vector<std::vector<Uuid>> { { item.id } });
    // An ASSERT, since front() and back() must not be called on an empty vector.
    ASSERT_FALSE(hovers.empty());
    EXPECT_TRUE(hovers.front());
    EXPECT_FALSE(hovers.back()) << "the hover ends with the drop";
    EXPECT_TRUE(selection.isSelected(item.id)) << "the press selected the row";
    EXPECT_FALSE(row.dragState().isDragging());
}

// A files tree that is off screen builds no rows; once it shows, the rows that fill its view
// come at once and the rest right after, so that the tree lists every file, each once.
TEST_F(LeftSidebarDisplay, AHiddenTreeBuildsItsRowsWhenShownAndListsEveryFile)
{
    // Counting from 100 keeps the names at three digits, file100 to file179, so sorting by text
    // and by number gives the same order.
    for (int i = 0; i < 80; ++i)
        folder.write("board/file" + std::to_string(100 + i) + ".md", "x");
    CanvasViewModel board(std::make_unique<ProjectStore>(folder.path() / "board"),
        { .mainExecutor = &MainExecutor::instance(), .notificationCenter = &center, .taskScheduler = &scheduler });
    UserDefaults defaults { folder.path() / "settings.json" };
    FilesSidebarView files(board, defaults, scheduler, center, {});
    // Hidden before the window is presented, so the tree is never on screen while the column
    // around it is.
    files.set_visible(false);
    Gtk::Box column(Gtk::Orientation::VERTICAL);
    column.append(files);
    Gtk::Window window;
    window.set_default_size(300, 400);
    window.set_child(column);
    window.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return column.get_mapped(); }));
    files.refresh();
    const auto model = files.list().get_model();
    // Counts the items handed to the list, not the widgets built for them. shownRows() is the full
    // tree, so the difference between the two is what is still to come.
    const auto rowCount = [&] { return size_t(g_list_model_get_n_items(G_LIST_MODEL(model->gobj()))); };
    EXPECT_EQ(rowCount(), 0u) << "no rows for a tree off screen";
    const size_t shown = files.shownRows().size();
    // The 80 files and at least the project folder's own row.
    ASSERT_GT(shown, 80u);

    files.set_visible(true);
    // Read before the main loop runs again, so it counts what showing the tree added by itself: at
    // least as many rows as fit into the window's 400 points.
    const size_t atOnce = rowCount();
    EXPECT_GE(atOnce, size_t(400 / FilesSidebarRow::rowHeight)) << "the rows filling the view come with the first frame";
    ASSERT_TRUE(runMainLoopUntil([&] { return rowCount() == shown; }));
    std::vector<FilesSidebarRow*> rows;
    collectRows(files.list(), rows);
    // A multiset keeps repeats, so a count of 1 rules out a file missing from the list as well as
    // one listed twice.
    std::multiset<std::string> names;
    for (auto* row : rows)
        names.insert(row->state().node.relativePath);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(names.count("file" + std::to_string(100 + i) + ".md"), 1u) << i;

    // Hidden again, a change (the project folder's row folded) waits for the next showing.
    files.set_visible(false);
    // Folding the project folder takes the files away from shownRows(), while the hidden list
    // keeps its old count until the tree is shown again.
    files.state().toggleDisplayExpansion(files.state().rootNode());
    files.refresh();
    const size_t folded = files.shownRows().size();
    ASSERT_LT(folded, shown);
    EXPECT_EQ(rowCount(), shown);
    files.set_visible(true);
    ASSERT_TRUE(runMainLoopUntil([&] { return rowCount() == folded; }));
}

TEST_F(LeftSidebarDisplay, AKeyboardMoveCentresItsRowInAShortAnimation)
{
    for (int i = 0; i < 60; ++i)
        folder.write("board/file" + std::to_string(100 + i) + ".md", "x");
    CanvasViewModel board(std::make_unique<ProjectStore>(folder.path() / "board"),
        { .mainExecutor = &MainExecutor::instance(), .notificationCenter = &center, .taskScheduler = &scheduler });
    UserDefaults defaults { folder.path() / "settings.json" };
    FilesSidebarView files(board, defaults, scheduler, center, {});
    Gtk::Window window;
    window.set_default_size(300, 400);
    window.set_child(files);
    window.present();
    // Waits until the content is higher than the 400-point window; a list that fits would have
    // nowhere to scroll.
    ASSERT_TRUE(runMainLoopUntil([&] { return files.scroller().get_vadjustment()->get_upper() > 1000; }));
    std::vector<FilesSidebarRow*> shown;
    collectRows(files.list(), shown);
    ASSERT_FALSE(shown.empty());
    for (auto* row : shown) {
        if (row->get_mapped()) {
            // The parent is the list's own wrapper around the row, and its height decides where
            // the next row starts. The centring sum below multiplies by rowHeight, so it holds
            // only if no wrapper adds to it.
            EXPECT_EQ(row->get_parent()->get_height(), FilesSidebarRow::rowHeight) << "every row has the one height";
        }
    }

    // The tree has the keyboard, not the filter field.
    files.list().grab_focus();
    ASSERT_TRUE(runMainLoopUntil([&] { return files.state().treeFocused && !files.state().filterFieldFocused; }));
    files.state().selectOnly("file140.md");
    // Moves one down from file140, so file141 becomes the selection. The target is there at once,
    // before the main loop has moved anything.
    files.state().moveKeyboardSelection(1);
    ASSERT_TRUE(files.scrollTarget());
    const double target = *files.scrollTarget();
    EXPECT_GT(target, 0);
    const auto adjustment = files.scroller().get_vadjustment();
    const auto rows = files.shownRows();
    const auto row = std::ranges::find_if(rows, [](const auto& shown) { return shown.node.relativePath == "file141.md"; });
    ASSERT_NE(row, rows.end());
    // The left side is the middle of the view after scrolling, the right side the middle of the
    // row: 4 points above the first row, then half a row past the rows before it. For a row at
    // index 43 that is 4 + 43.5 row heights.
    EXPECT_NEAR(target + adjustment->get_page_size() / 2, 4 + (double(row - rows.begin()) + 0.5) * FilesSidebarRow::rowHeight, 0.5) << "centred";
    EXPECT_EQ(files.state().selectedPaths.get(), std::set<std::string> { "file141.md" });
    // The target is cleared when the animation is over; by then the scroll position must have
    // reached it, with half a point to spare.
    ASSERT_TRUE(runMainLoopUntil([&] { return !files.scrollTarget(); }));
    EXPECT_NEAR(adjustment->get_value(), target, 0.5);
}

} // namespace
} // namespace tolvin::desktop::testing
