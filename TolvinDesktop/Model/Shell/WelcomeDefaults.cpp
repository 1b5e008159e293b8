/*
 * Hands out the welcome project and the sample link, guarded by a flag in the settings.
 */
#include "Model/Shell/WelcomeDefaults.hpp"

namespace tolvin::desktop {

BrowserIngestionPayload WelcomeDefaults::samplePayload(Date now)
{
    BrowserIngestionPayload payload;
    payload.url = std::string(sampleURL);
    payload.title = std::string(sampleTitle);
    payload.capturedAt = now;
    payload.sourceApplication = std::string(sampleSourceApplication);
    return payload;
}

void WelcomeDefaults::deliverIfNeeded(UserDefaults& defaults, ProjectController& projects, BrowserInboxStore& inbox, Date now)
{
    if (defaults.boolValue(deliveredKey))
        return;
    projects.installWelcomeProjectIntoRecentsIfMissing();
    inbox.enqueue(samplePayload(now));
    // Set last: if a step above throws, the flag stays unset and the next call runs both again.
    defaults.set(deliveredKey, AnyCodableValue(true));
}

} // namespace tolvin::desktop
