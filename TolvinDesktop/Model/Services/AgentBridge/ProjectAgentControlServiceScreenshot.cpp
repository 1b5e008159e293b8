// "screenshot": the board through the user's or the agent's camera (the real canvas is
// moved for a moment, captured and put back), or cards drawn alone off the canvas, one
// image file per view.
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

namespace fs = std::filesystem;

// One picture already written to disk, with the view it shows. `cardID` is empty for the board.
struct SnapshotResult {
    std::optional<Uuid> cardID;
    std::string imagePath;
    Point center {};
    Size renderedSize {};
    double zoom = 1;
    std::optional<Uuid> folderID;
    std::string engineMode;
};

// A failure after the checks, with its reply's code.
struct CaptureFailure {
    std::string code;
    std::string message;
};

RuntimeToolResponse failure(const std::string& code, const std::string& message)
{
    return { .ok = false, .errorCode = code, .message = message };
}

AnyCodableValue folderValue(const std::optional<Uuid>& folderId)
{
    return folderId ? AnyCodableValue(folderId->uppercaseString()) : AnyCodableValue::null();
}

// `x` and `y` carry the center of the picture's view, not a corner.
AnyCodableValue rectValue(const SnapshotResult& result)
{
    return JsonObject { { "x", result.center.x }, { "y", result.center.y }, { "width", result.renderedSize.width },
        { "height", result.renderedSize.height } };
}

// Rounded half away from zero; 1600 × 1000 while the canvas is not laid out.
Size defaultScreenshotSize(Size live)
{
    // The sizes are rounded before they are tested: 1279.5 × 719.4 gives 1280 × 719, while a side
    // of 1.4 rounds to 1 and brings in the default for both sides.
    const double width = std::round(live.width);
    const double height = std::round(live.height);
    if (width < 2 || height < 2)
        return { 1600, 1000 };
    return { width, height };
}

// A capture may write a new file, or replace a picture an earlier capture wrote; never
// another kind of file (an output path the agent named may point at the user's work).
void checkReplaceable(const fs::path& file)
{
    // With an error code `exists` does not throw but returns false on failure, so a path that
    // cannot be examined is treated as new and left for the write to report.
    std::error_code error;
    if (!fs::exists(file, error))
        return;
    // Eight bytes are enough for the longer of the two signatures. A file that cannot be read
    // leaves `head` empty, which matches neither, so it is refused like any other kind of file.
    std::string head;
    try {
        head = FileSystem::readRegularFile(file, FileSystem::defaultReadLimit).substr(0, 8);
    } catch (const std::exception&) {
        head.clear();
    }
    if (!looksLikePNGOrJPEG(head))
        throw std::runtime_error("Refusing to replace " + file.string() + ": it is not a PNG or JPEG image.");
}

// Writes the picture at `file`; a new file of the project's screenshots folder goes in
// through `folder`, the folder held open.
void writeImage(const ScreenshotCapturer* capturer, const RasterImage& image, const fs::path& file, const std::string& format,
    const DirectoryHandle* folder)
{
    // The pixels must be exactly four bytes each: a 2 × 3 image needs 24. The width is widened to
    // `size_t` first, so the product is not computed in a narrower type.
    if (!capturer || image.width == 0 || image.height == 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
        throw std::runtime_error("Unable to encode image");
    const std::string bytes = capturer->encodeImage(image, format);
    if (bytes.empty())
        throw std::runtime_error("Unable to render image data");
    // Just the last part of `file` is used here; the open handle decides the folder. `file` must
    // therefore name an entry directly inside it, or the path in the reply would not match the
    // picture.
    if (folder)
        return folder->writeFileAtomically(file.filename().string(), bytes);
    // Tested again right before the write, because the early test in `handleScreenshot` was made
    // before the capture, and the file may have changed during it.
    checkReplaceable(file);
    FileSystem::createDirectories(file.parent_path());
    FileSystem::writeFileAtomically(file, bytes);
}

// The project's ".tolvin-control/screenshots", made when missing, each folder a real one
// reached through the one before it: a symbolic link there (which would carry the
// pictures out of the project) throws FileSystemError.
DirectoryHandle projectScreenshotsFolder(const fs::path& projectURL)
{
    return RuntimeControlFolders::openControlFolder(projectURL).openOrCreateChild(RuntimeControlPaths::screenshotsFolderName,
        RuntimeControlPaths::folderMode);
}

// Two empty optionals compare equal, so being outside any folder on both sides needs no switch.
bool folderNeedsSwitch(const CanvasViewModel& model, const std::optional<Uuid>& folderId)
{
    return folderId != model.currentFolderId.get();
}

} // namespace

// Puts the real canvas at a zoom, center and folder, and returns once it has had time to settle.
// `captureShowing` awaits it twice: to show the wanted view and to bring back the user's.
Task<void> ProjectAgentControlService::applyViewportState(Point center, double zoom, std::optional<Uuid> folderId)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return;
    // Must be worked out before `setCurrentFolder`, after which the two folders would no longer
    // differ and the shorter wait would be chosen.
    const bool sameFolder = !folderNeedsSwitch(*model, folderId);
    model->setZoom(zoom);
    model->setPendingViewportCenterOverride(center);
    if (!sameFolder)
        model->setCurrentFolder(folderId);
    // Holds the reference and a copy of the center, not `model`: the scroll may run later from the
    // executor's queue, when the view model could be gone, so it looks it up again.
    auto scroll = [reference = m_viewModel, center] {
        if (CanvasViewModel* shown = reference.get())
            shown->notificationCenter().post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, center } });
    };
    // Without a switch the scroll is queued on the main executor, and the 40 ms wait gives it time
    // to run.
    if (sameFolder) {
        m_scheduler.mainExecutor().post(std::move(scroll));
        co_await after(std::chrono::milliseconds(40));
    } else {
        // The new folder's canvas lays out first; the scroll follows 0.05 s later, within
        // the 0.12 s the switch is given.
        co_await after(CanvasViewModel::revealScrollDelayAfterFolderSwitch);
        scroll();
        co_await after(std::chrono::milliseconds(120) - CanvasViewModel::revealScrollDelayAfterFolderSwitch);
    }
    // One more frame, so that a capture right after this follows the scroll by at least a frame.
    co_await nextFrame();
}

// Shows `view`, captures the window and goes back to `saved`. The return trip is made even when no
// picture came out, so a failed capture does not leave the user in the wrong place. `saved` must
// be read before this is called.
Task<std::optional<RasterImage>> ProjectAgentControlService::captureShowing(UserViewportState view, UserViewportState saved)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return std::nullopt;
    // Switching folders clears the selection; the user gets theirs back.
    const bool switchesFolder = view.folderId != saved.folderId;
    // Read before the first move, since the switch would already have cleared it. The set, its
    // order and the anchor are saved separately because each is restored by its own step.
    const std::set<Uuid> selection = model->selectedCardIds();
    const std::vector<Uuid> selectionOrder = model->orderedSelectedCardIds();
    const std::optional<Uuid> anchor = model->selectionAnchorCardId();

    co_await applyViewportState(view.center, view.zoom, view.folderId);
    std::optional<RasterImage> image;
    if (m_options.screenshots)
        image = m_options.screenshots->captureMainWindowImage();
    co_await applyViewportState(saved.center, saved.zoom, saved.folderId);

    // The pointer from before the waits may be stale: the view model can go away while this is
    // suspended.
    model = m_viewModel.get();
    if (model && switchesFolder) {
        // Selecting one at a time keeps the user's order.
        std::set<Uuid> restored;
        for (const Uuid& id : selectionOrder) {
            restored.insert(id);
            model->setSelectedCardIds(restored);
        }
        // Ends on exactly the saved set, even if the ordered list did not name all of it.
        model->setSelectedCardIds(selection);
        // The anchor must be one of the selected cards; it is left out if its card is no longer
        // selected.
        if (anchor && model->selectedCardIds().contains(*anchor))
            model->setSelectionAnchorCardId(anchor);
    }
    co_return image;
}

// Starts from the agent's stored camera, lays the request's center, folder, zoom and size over it,
// and stores the result before showing it on the real canvas. The agent's camera therefore stays
// at the new view for later commands, while the user's view is put back. Returns none when the
// canvas cannot be moved or captured.
Task<std::optional<ProjectAgentControlService::CaptureOutcome>> ProjectAgentControlService::captureAgentScopedImage(
    ScreenshotRequest request, double resolvedZoom, Size resolvedSize)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return std::nullopt;
    AgentCameraState state = ensureAgentCameraState(*model);
    if (request.center)
        state.center = *request.center;
    // A `folder_id` that is not a UUID gives none here and leaves the camera's own folder in
    // place.
    if (const auto folder = request.folderUuid())
        state.folderId = folder;
    // A folder switch would end the user's edit: nothing moves while they type.
    if (model->editableCardId.get() && folderNeedsSwitch(*model, state.folderId))
        co_return std::nullopt;
    state.zoom = resolvedZoom;
    state.viewportSize = resolvedSize;
    // Stored after the edit check and before the capture: a refused request leaves the stored
    // camera as it was, while a capture that fails later does not undo the change.
    m_agentCameraStateByProjectPath[cameraKey()] = state;

    // The user's view, not the agent's: this is what the canvas returns to.
    const UserViewportState saved { model->currentViewportCenter(), model->zoomLevel.get(), model->currentFolderId.get() };
    std::optional<RasterImage> image = co_await captureShowing({ state.center, resolvedZoom, state.folderId }, saved);
    if (!image)
        co_return std::nullopt;
    co_return CaptureOutcome { std::move(*image), state.center, state.folderId, resolvedZoom, "agent_shadow", resolvedSize };
}

// Captures what the user sees, with any center, zoom or folder from the request applied for the
// moment of the picture. Unlike the agent's variant it stores nothing.
Task<std::optional<ProjectAgentControlService::CaptureOutcome>> ProjectAgentControlService::captureUserScopedImage(
    ScreenshotRequest request, double resolvedZoom, Size resolvedSize)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return std::nullopt;
    const UserViewportState saved { model->currentViewportCenter(), model->zoomLevel.get(), model->currentFolderId.get() };
    UserViewportState view { saved.center, resolvedZoom, saved.folderId };
    bool moved = false;
    if (request.center) {
        view.center = *request.center;
        moved = true;
    }
    const auto folder = request.folderUuid();
    if (folder)
        view.folderId = folder;
    // With nothing to change, the window is captured as it stands, without scrolling or waiting.
    // What counts is whether a value was given, not whether it differs: a `zoom` equal to the
    // current one still takes the longer way below.
    if (!folder && !request.zoom && !moved) {
        std::optional<RasterImage> image;
        if (m_options.screenshots)
            image = m_options.screenshots->captureMainWindowImage();
        if (!image)
            co_return std::nullopt;
        co_return CaptureOutcome { std::move(*image), saved.center, saved.folderId, model->zoomLevel.get(), "runtime", resolvedSize };
    }
    // While a card is being edited just a folder switch is refused; a new center or zoom in the
    // same folder goes ahead.
    if (model->editableCardId.get() && folderNeedsSwitch(*model, view.folderId))
        co_return std::nullopt;
    std::optional<RasterImage> image = co_await captureShowing(view, saved);
    if (!image)
        co_return std::nullopt;
    co_return CaptureOutcome { std::move(*image), view.center, view.folderId, resolvedZoom, "runtime", resolvedSize };
}

// Draws one card without touching the canvas. An HTML card is first asked for its live page; if
// that gives no usable picture, or for other kinds, the card is drawn by the capturer. The shared
// card stays alive and unchanged across the waits, even if the board's own card is edited or
// removed.
Task<std::optional<ProjectAgentControlService::CaptureOutcome>> ProjectAgentControlService::captureIsolatedCardImage(
    SharedCanvasCard card, double resolvedZoom)
{
    const std::shared_ptr<ScreenshotCapturer> capturer = m_options.screenshots;
    CanvasViewModel* model = m_viewModel.get();
    if (!capturer || !model)
        co_return std::nullopt;
    // At least one pixel per point, whatever the screen reports.
    const double scale = std::max(capturer->screenScale(), 1.0);
    const fs::path projectURL = model->projectURL();
    // What both ways of drawing have in common; each fills in the image and its size. The zoom is
    // only passed on to the reply: the pixels depend on `scale`.
    const CaptureOutcome base { {}, CanvasViewModel::centerForCard(*card), card->parentID, resolvedZoom, "isolated_render", {} };

    if (card->card.kind == CardKind::html && !projectURL.empty()) {
        // `boundedScale` lowers the scale for large cards: at scale 2 a 1000 × 5000 card is
        // limited by its height to 4096 / 5000 = 0.8192, which makes about 819 × 4096 pixels. The
        // size reported stays in points.
        const Size size { std::max(card->actualWidth, 1.0), std::max(card->actualHeight, 1.0) };
        if (size.width > 1 && size.height > 1) {
            // Ready or a second gone: the live page as the card shows it.
            std::optional<RasterImage> page = co_await model->htmlCardRuntimeRegistry().snapshot(card->id, card->card, projectURL, size,
                ScreenshotCapturer::boundedScale(size, scale));
            // A missing or empty page is no failure: control falls through to the drawing below.
            if (page && page->width > 0 && page->height > 0) {
                CaptureOutcome outcome = base;
                outcome.image = std::move(*page);
                outcome.renderedSize = size;
                co_return outcome;
            }
        }
    }

    co_await capturer->prefetchPrimarySnapshotImageIfNeeded(card);
    // Looked up again because both the page snapshot and the prefetch may have suspended, and the
    // drawing needs a live view model.
    model = m_viewModel.get();
    if (!model)
        co_return std::nullopt;
    std::optional<CardSnapshotImage> drawn = capturer->renderIsolatedCardSnapshot(*card, *model, scale);
    if (!drawn)
        co_return std::nullopt;
    CaptureOutcome outcome = base;
    outcome.image = std::move(drawn->image);
    outcome.renderedSize = drawn->pointSize;
    co_return outcome;
}

// Works in three stages: everything that can be refused is checked first, then each view is
// captured and written in turn, then the reply is built. Nothing is captured until all checks have
// passed. The arguments are taken by value because a reference could dangle once the coroutine is
// suspended.
Task<RuntimeToolResponse> ProjectAgentControlService::handleScreenshot(AnyCodableValue arguments)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return failure("runtime_unavailable", "Canvas view model unavailable.");

    ScreenshotRequest request;
    CameraScope scope = CameraScope::user;
    SnapshotMode mode = SnapshotMode::board;
    bool focusApplied = false;
    double resolvedZoom = 1;
    std::vector<Uuid> targets;
    std::string format;
    fs::path projectURL;
    fs::path defaultFolder;
    std::optional<std::string> outputPath;
    std::optional<fs::path> outputFolder;
    // The project's screenshots folder held open, when the pictures go there.
    std::optional<DirectoryHandle> screenshotsFolder;
    Size resolvedSize {};
    std::optional<RuntimeToolResponse> refused;
    // The outer handler catches `ScreenshotRequestError` alone, so the inner blocks turn file
    // system errors into one, each with its own code. There is no suspension in this block, so
    // `model` stays valid throughout.
    try {
        request = ScreenshotRequest::fromJSON(arguments);
        scope = request.cameraScope.value_or(CameraScope::user);
        mode = request.resolvedSnapshotMode();
        focusApplied = mode == SnapshotMode::board && request.focus.value_or(false);
        // The request's zoom comes first, then that of the camera in use. For the agent this may
        // create its camera.
        if (request.zoom)
            resolvedZoom = *request.zoom;
        else
            resolvedZoom = scope == CameraScope::agent ? ensureAgentCameraState(*model).zoom : model->zoomLevel.get();
        targets = request.targetCardIds(mode, [model](const Uuid& id) { return model->card(id) != nullptr; });
        format = normalizedImageFormat(request.format);
        projectURL = model->projectURL();
        defaultFolder = defaultScreenshotsDirectory(projectURL);
        // Trimmed, so a path of nothing but spaces counts as not given.
        if (request.outputPath)
            outputPath = unicode::trimmingWhitespace(*request.outputPath);
        const bool hasOutputPath = outputPath && !outputPath->empty();
        try {
            // `output_path` names a folder in cards mode and a file otherwise. `outputFolder` is
            // set in cards mode alone, and the loop below relies on that.
            if (mode == SnapshotMode::cards)
                outputFolder = hasOutputPath ? resolveScreenshotOutputPath(*outputPath, projectURL) : defaultFolder;
            // The project's own folder is opened as a handle and kept until the last write. A
            // folder named by the agent, or the temporary one used without a project, is created
            // by path; for a single named file, `writeImage` creates the parent.
            if (!hasOutputPath && !projectURL.empty())
                screenshotsFolder = projectScreenshotsFolder(projectURL);
            else if (outputFolder)
                FileSystem::createDirectories(*outputFolder);
        } catch (const std::exception& error) {
            throw ScreenshotRequestError("invalid_output_path", std::string("Unable to prepare snapshot output directory: ") + error.what());
        }
        if (mode == SnapshotMode::board) {
            // A size matters to the board alone. The default has no side under 2, so the check
            // below can refuse only a size from the request, such as 0 × 600.
            resolvedSize = request.size ? Size { double(request.size->width), double(request.size->height) } : defaultScreenshotSize(model->liveViewportSize);
            if (resolvedSize.width < 1 || resolvedSize.height < 1)
                throw ScreenshotRequestError("invalid_screenshot_request", "size.width and size.height must be greater than zero.");
        }
        // A named file that is not a picture is refused before the canvas moves.
        if (mode != SnapshotMode::cards && hasOutputPath) {
            // Resolved from the same text and project as in the loop below, so the file tested is
            // the file written.
            try {
                checkReplaceable(resolveScreenshotOutputPath(*outputPath, projectURL));
            } catch (const std::exception& error) {
                throw ScreenshotRequestError("screenshot_write_failed", error.what());
            }
        }
    } catch (const ScreenshotRequestError& error) {
        refused = failure(error.code(), error.what());
    }
    if (refused)
        co_return *refused;

    // One pass per view: board mode has one target without a card.
    const size_t count = mode == SnapshotMode::board ? 1 : targets.size();
    std::vector<SnapshotResult> results;
    std::optional<CaptureFailure> failed;
    for (size_t index = 0; index < count && !failed; ++index) {
        std::optional<CaptureOutcome> outcome;
        std::optional<Uuid> cardID;
        if (mode == SnapshotMode::board && scope == CameraScope::agent) {
            std::optional<CaptureOutcome> captured = co_await captureAgentScopedImage(request, resolvedZoom, resolvedSize);
            outcome = std::move(captured);
        } else if (mode == SnapshotMode::board) {
            std::optional<CaptureOutcome> captured = co_await captureUserScopedImage(request, resolvedZoom, resolvedSize);
            outcome = std::move(captured);
        } else {
            cardID = targets[index];
            // Looked up afresh on each pass: while an earlier picture was being made, the view
            // model may have gone or the card may have been deleted. Then `outcome` stays empty
            // and the command fails.
            model = m_viewModel.get();
            const CanvasCard* placed = model ? model->card(*cardID) : nullptr;
            if (placed) {
                // Copies the card, so the drawing does not depend on the board's pointer, which
                // may not outlive a suspension.
                std::optional<CaptureOutcome> captured = co_await captureIsolatedCardImage(std::make_shared<const CanvasCard>(*placed), resolvedZoom);
                outcome = std::move(captured);
            }
        }
        // The first view that fails ends the command with an error reply, even when earlier views
        // succeeded; their files stay on disk.
        if (!outcome) {
            failed = CaptureFailure { "screenshot_failed", "Unable to capture snapshot image." };
            break;
        }
        const std::string extension = imageFileExtension(format);
        fs::path file;
        // Numbered from 1 in request order. The random part keeps names apart when the same card
        // is listed twice or a folder is used again.
        if (mode == SnapshotMode::cards)
            file = *outputFolder / screenshotFileName(extension, index + 1, *cardID, Uuid::random());
        else if (outputPath && !outputPath->empty())
            file = resolveScreenshotOutputPath(*outputPath, projectURL);
        else
            file = defaultFolder / screenshotFileName(extension, Uuid::random());
        try {
            // A null folder makes `writeImage` go by the full path, with its check against
            // replacing other files.
            writeImage(m_options.screenshots.get(), outcome->image, file, format, screenshotsFolder ? &*screenshotsFolder : nullptr);
        } catch (const std::exception& error) {
            failed = CaptureFailure { "screenshot_write_failed", error.what() };
            break;
        }
        results.push_back({ cardID, file.string(), outcome->center, outcome->renderedSize, outcome->zoom, outcome->folderId, outcome->engineMode });
    }
    if (failed)
        co_return failure(failed->code, failed->message);

    const std::string scopeName(rawValue(scope));
    JsonArray paths;
    JsonArray snapshots;
    // Results are in the order of the targets, so `image_paths` and `snapshots` match index by
    // index.
    for (const auto& result : results) {
        paths.push_back(result.imagePath);
        snapshots.push_back(JsonObject {
            { "card_id", result.cardID ? AnyCodableValue(result.cardID->uppercaseString()) : AnyCodableValue::null() },
            { "image_path", result.imagePath },
            { "captured_rect", rectValue(result) },
            { "zoom", result.zoom },
            { "folder_id", folderValue(result.folderID) },
            { "engine_mode", result.engineMode },
            { "camera_scope", scopeName },
        });
    }
    // Not empty here: there was at least one pass, and a failed pass has already returned. The
    // top-level fields repeat this first picture, so a caller that wants one image need not open
    // `snapshots`.
    const SnapshotResult& first = results.front();
    co_return RuntimeToolResponse {
        .ok = true,
        .payload = AnyCodableValue(JsonObject {
            { "status", "ok" },
            { "snapshot_mode", std::string(rawValue(mode)) },
            { "focus_applied", focusApplied },
            { "image_path", first.imagePath },
            { "image_paths", std::move(paths) },
            { "snapshots", std::move(snapshots) },
            { "captured_rect", rectValue(first) },
            { "zoom", first.zoom },
            { "folder_id", folderValue(first.folderID) },
            { "engine_mode", first.engineMode },
            { "camera_scope", scopeName },
        }),
    };
}

} // namespace tolvin::desktop
