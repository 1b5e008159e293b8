// The application's chat model: over the Codex and Claude Code command-line agents
// installed on this machine, remembering the chosen agent in the settings.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/UserDefaults.hpp"

#include <memory>

namespace tolvin::desktop {

std::unique_ptr<ChatViewModel> makeStandardChatViewModel(UserDefaults& defaults, TaskScheduler& scheduler);

} // namespace tolvin::desktop
