#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"

namespace tolvin::desktop {

CanvasWorkspacePaneModel::CanvasWorkspacePaneModel(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, Executor& mainExecutor)
    : m_viewModel(viewModel)
    , m_bindings(bindings)
    , m_executor(mainExecutor)
    , m_self(std::make_shared<CanvasWorkspacePaneModel*>(this))
{
    // Publishers announce the new value before storing it: the old one is still readable.
    m_projectIdObserver = m_viewModel.projectId.publisher.connect([this](const std::string& projectId) {
        if (projectId == m_viewModel.projectId.get() || !chatProjectDidChange)
            return;
        chatProjectDidChange(m_viewModel, projectId);
    });
    m_activeChatObserver = m_viewModel.activeChatCardId.publisher.connect([this](const std::optional<Uuid>& chatId) {
        if (chatId || !m_viewModel.activeChatCardId.get())
            return;
        m_bindings.isChatInputModeMenuOpen = false;
        closeFeedbackDrawingMode();
    });
}

CanvasWorkspacePaneModel::~CanvasWorkspacePaneModel() = default;

void CanvasWorkspacePaneModel::reportPaneFrame(const Rect& frameInWindow)
{
    if (frameInWindow.isNull() || frameInWindow == m_reportedFrame)
        return;
    m_reportedFrame = frameInWindow;
    m_executor.post([weak = std::weak_ptr(m_self), frameInWindow] {
        if (const auto self = weak.lock())
            (*self)->m_bindings.canvasFrameInWindow = frameInWindow;
    });
}

void CanvasWorkspacePaneModel::closeFeedbackDrawingMode()
{
    m_bindings.isFeedbackDrawingMode = false;
    m_bindings.feedbackStrokes = {};
    m_bindings.feedbackActiveStroke = {};
}

} // namespace tolvin::desktop
