// What the chat panel hands down to its transcript rows: where guidance answers and saved
// messages go, the launcher that opens a clicked attachment and the scheduler that fetches
// web thumbnails.
#pragma once

#include "Platform/Uuid.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class DesktopLauncher;
class TaskScheduler;

struct ChatViewContext {
    std::function<void(const Uuid& messageId, const std::string& text)> onSubmitGuidanceResponse;
    std::function<void(const std::string& text)> onSave;
    // Null: attachments do not open.
    DesktopLauncher* launcher = nullptr;
    // Fetches web attachments' thumbnails; null: they keep their placeholder.
    TaskScheduler* scheduler = nullptr;
};

} // namespace tolvin::desktop
