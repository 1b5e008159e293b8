// The two welcome items a new settings file receives the first time the main window is
// shown: the welcome project among the recent projects and one sample link, the product's
// profile on X, in the browser inbox. Delivered once per settings file: the flag is
// written after both steps whatever they achieved, so neither is retried on a later run.
#pragma once

#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/UserDefaults.hpp"

#include <string_view>

namespace tolvin::desktop {

struct WelcomeDefaults {
    static constexpr std::string_view deliveredKey = "didDeliverWelcomeDefaults_v0_0_40";
    static constexpr std::string_view sampleURL = "https://x.com/tolvinapp";
    static constexpr std::string_view sampleTitle = "Follow Tolvin on X";
    static constexpr std::string_view sampleSourceApplication = "tolvin-welcome";

    // The inbox's sample capture, stamped now.
    static BrowserIngestionPayload samplePayload(Date now);

    // Main thread. Does nothing once the flag is set.
    static void deliverIfNeeded(UserDefaults& defaults, ProjectController& projects, BrowserInboxStore& inbox, Date now);
};

} // namespace tolvin::desktop
