/*
 * Follows the canvas model's board id and swaps the ingestion controller to match. Both the
 * constructor and the signal go through bind, which retires the old controller, registers the new
 * board and only then builds its controller.
 */
#include "Model/Services/BrowserInbox/BrowserIngestionBinding.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

BrowserIngestionBinding::BrowserIngestionBinding(CanvasViewModel& viewModel, BrowserInboxStore& inboxStore,
    BrowserIngestionController::BrowserTaskHandler browserTaskHandler, BrowserIngestionController::Services services)
    : m_viewModel(viewModel)
    , m_inboxStore(inboxStore)
    , m_browserTaskHandler(std::move(browserTaskHandler))
    , m_services(std::move(services))
{
    // Only later changes come through the signal, so the current board is bound explicitly below.
    m_boardConnection = viewModel.projectId.publisher.connect([this](const std::string& boardId) { bind(boardId); });
    bind(viewModel.projectId.get());
}

void BrowserIngestionBinding::bind(const std::string& boardId)
{
    const std::string id = unicode::trimmingWhitespace(boardId);
    // The same board after trimming keeps its controller, including its watch and running
    // dispatches.
    if (m_controller && m_controller->boardId() == id)
        return;
    // Done before the empty check, so closing a board also ends its controller.
    m_controller.reset();
    if (id.empty())
        return;
    std::optional<bridge::AppGroupBridge> group;
    try {
        group = bridge::AppGroupBridge::open();
        // Must precede the controller, whose initial flush skips the queues if another board is
        // registered as active.
        BrowserIngestionController::registerActiveBoard(*group, id);
    } catch (const std::exception& error) {
        static const Logger logger { "com.Tolvin.bridge", "BrowserIngestionDesktop" };
        logger.error("app_group_container_unavailable", { { "reason", error.what() } });
    }
    m_controller = std::make_unique<BrowserIngestionController>(m_viewModel, m_inboxStore, id, BrowserIngestionController::ViewportCenterProvider {},
        m_browserTaskHandler, std::move(group), m_services);
}

} // namespace tolvin::desktop
