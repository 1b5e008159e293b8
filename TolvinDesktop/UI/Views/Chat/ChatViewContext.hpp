// What the chat panel hands down to its transcript rows: where guidance answers and saved
// messages go, the launcher that opens a clicked attachment, the scheduler that fetches
// web thumbnails and the opener of links.
#pragma once

#include "Platform/Uuid.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class DesktopLauncher;
class TaskScheduler;
class DesktopOpener;

struct ChatViewContext {
    std::function<void(const Uuid& messageId, const std::string& text)> onSubmitGuidanceResponse;
    std::function<void(const std::string& text)> onSave;
    // Null: attachments do not open.
    DesktopLauncher* launcher = nullptr;
    // Fetches web attachments' thumbnails; null: they keep their placeholder.
    TaskScheduler* scheduler = nullptr;
    // Opens a link clicked in an answer; asked when a row is made, since the application
    // may hand its opener over after the panel was built. Empty or null: links do not open.
    std::function<DesktopOpener*()> opener;
};

} // namespace tolvin::desktop
