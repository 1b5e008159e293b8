// The canvas's exports to files: a group as a PNG image or a PDF (a page per slider
// member), several groups as one PDF, and HTML cards as one PDF of a page per card. Each
// asks for a destination in a save panel (nothing happens when it is cancelled), renders
// one page after another, writes the file atomically (a failed export leaves an existing
// file as it was) and reports failures and cards that did not render in an alert.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/Ports/ICanvasExportFlows.hpp"
#include "Render/Export/GroupExportPage.hpp"
#include "Render/Images/SnapshotImagePrefetch.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;

// What an HTML card's page printed, and whether the page had reported ready in time.
struct HTMLCardPrintout {
    std::optional<std::string> pdf;
    bool wasReady = true;
};

struct CanvasExportServices {
    ModalRunner* modals = nullptr;
    TaskScheduler* scheduler = nullptr;
    // The live board; none once the canvas is gone.
    std::function<const CanvasViewModel*()> viewModel {};
    // The window's pixels per point.
    std::function<double()> windowScale {};
    // Whether the card casts a shadow where it has one turned on.
    std::function<bool(const CanvasCard&)> supportsShadow {};
    // A card that is neither a group nor an HTML card, drawn by its painter at `scale`.
    std::function<SharedSnapshotBitmap(const CanvasCard&, double scale)> renderCard {};
    // An HTML card captured from its page at `scale`; null when the capture fails.
    std::function<Task<SharedSnapshotBitmap>(CanvasCard card, std::filesystem::path projectURL, double scale)> captureHTMLCard {};
    // An HTML card printed by its page at `size` points.
    std::function<Task<HTMLCardPrintout>(CanvasCard card, std::filesystem::path projectURL, Size size)> printHTMLCard {};
    // The images the card painters draw from; a page brings its cards' images in first.
    std::shared_ptr<SnapshotImageStore> images {};
};

class CanvasExportFlows final : public ICanvasExportFlows, public TaskOwner {
public:
    explicit CanvasExportFlows(CanvasExportServices services);
    // Where the save panels and alerts of exports started from now on go.
    void setModalRunner(ModalRunner* modals) { m_services.modals = modals; }

    void beginHTMLPDFExport(const std::vector<CanvasCard>& cards, const std::filesystem::path& projectURL) override;
    void beginGroupExport(const CanvasCard& group, GroupExportFormat format, const std::filesystem::path& projectURL) override;
    void beginSelectedGroupsPDFExport(const std::vector<CanvasCard>& groups, const std::filesystem::path& projectURL) override;

    // The steps the begin operations start, after the save panel.
    Task<void> runGroupExport(Uuid groupId, GroupExportFormat format, std::filesystem::path projectURL, std::filesystem::path destination);
    Task<void> runSelectedGroupsPDFExport(std::vector<Uuid> groupIds, std::filesystem::path projectURL, std::filesystem::path destination);
    Task<void> runHTMLPDFExport(std::vector<CanvasCard> cards, std::filesystem::path projectURL, std::filesystem::path destination);

    // One page of a group, every card rendered at the page's scale; none when the page
    // holds no group card or the group's frame does not render.
    Task<std::optional<GroupExportRenderResult>> renderGroupExportPage(CanvasCardList page, Uuid groupId, std::filesystem::path projectURL);
    // Every page of the group that renders, in page order.
    Task<std::vector<GroupExportRenderResult>> renderGroupExportPages(Uuid groupId, std::filesystem::path projectURL);

    // An HTML card's page: each side at least 40 points.
    static Size htmlPageSize(const CanvasCard& card);
    static constexpr double minimumHTMLPageSide = 40;
    // How long a page waits for each remote image its cards show before it is drawn.
    static constexpr SnapshotImageWait imagePrefetchWait { .timeout = std::chrono::milliseconds(1200), .pollInterval = std::chrono::milliseconds(50) };

private:
    Task<void> chooseAndRunGroupExport(CanvasCard group, GroupExportFormat format, std::filesystem::path projectURL);
    Task<void> chooseAndRunSelectedGroups(std::vector<CanvasCard> groups, std::filesystem::path projectURL);
    Task<void> chooseAndRunHTML(std::vector<CanvasCard> cards, std::filesystem::path projectURL);
    // Brings the images of the page's cards into the store, in the page's order.
    Task<void> prefetchGroupExportImagesIfNeeded(CanvasCardList page);
    Task<std::optional<std::filesystem::path>> chooseDestination(std::string suggestedName, GroupExportFormat format);
    Task<void> alert(std::string title, std::string message);
    Task<bool> writePDFPages(const std::vector<std::string>& pages, const std::filesystem::path& destination);
    // Writes atomically; the failure's description when it does not.
    static std::optional<std::string> write(const std::filesystem::path& destination, const std::string& bytes);
    void start(Task<void> task);

    CanvasExportServices m_services;
};

} // namespace tolvin::desktop
