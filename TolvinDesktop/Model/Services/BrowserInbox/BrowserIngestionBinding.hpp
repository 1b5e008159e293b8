// Keeps one ingestion controller for the board the canvas model shows: the board is
// registered as the hosts' active one, and a new controller replaces the old whenever
// the board changes. Main thread.
#pragma once

#include "Model/Services/BrowserInbox/BrowserIngestionController.hpp"
#include "Platform/Signal.hpp"

#include <memory>
#include <string>

namespace tolvin::desktop {

class BrowserIngestionBinding {
public:
    BrowserIngestionBinding(CanvasViewModel& viewModel, BrowserInboxStore& inboxStore, BrowserIngestionController::BrowserTaskHandler browserTaskHandler,
        BrowserIngestionController::Services services);

    // None while no board is open.
    BrowserIngestionController* controller() const { return m_controller.get(); }

private:
    void bind(const std::string& boardId);

    CanvasViewModel& m_viewModel;
    BrowserInboxStore& m_inboxStore;
    BrowserIngestionController::BrowserTaskHandler m_browserTaskHandler;
    BrowserIngestionController::Services m_services;
    std::unique_ptr<BrowserIngestionController> m_controller;
    Connection m_boardConnection;
};

} // namespace tolvin::desktop
