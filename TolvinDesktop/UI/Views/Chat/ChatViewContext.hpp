// What the chat panel hands down to its transcript rows: where guidance answers and saved
// messages go, and the launcher that opens a clicked attachment.
#pragma once

#include "Platform/Uuid.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class DesktopLauncher;

struct ChatViewContext {
    std::function<void(const Uuid& messageId, const std::string& text)> onSubmitGuidanceResponse;
    std::function<void(const std::string& text)> onSave;
    // Null: attachments do not open.
    DesktopLauncher* launcher = nullptr;
};

} // namespace tolvin::desktop
