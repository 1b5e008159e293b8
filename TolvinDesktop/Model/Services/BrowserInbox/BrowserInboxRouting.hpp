// What an attempt to route an inbox item into a board's drop group reports. In memory
// only.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// The inbox store itself sets only handlerUnavailable, when no routing handler is installed; other
// values reach it inside the diagnostics a handler returns.
enum class BrowserInboxAutomaticRoutingStatus {
    handlerUnavailable,
    unsupportedCard,
    noQuery,
    noDropboxes,
    providerUnavailable,
    similarityFailed,
    belowThreshold,
    ambiguous,
    matched,
    insertionFailed,
};

// One drop group the routing considered.
struct BrowserInboxAutomaticRoutingCandidate {
    std::string projectPath;
    std::string projectName;
    Uuid groupID;
    std::string dropboxTitle;
    float rawScore = 0;
    float adjustedScore = 0;
    bool isCurrentProject = false;

    // Joins path and group, so the same group id under two projects still gives two ids, such as
    // "/a::" and "/b::" followed by one UUID.
    std::string id() const { return projectPath + "::" + groupID.uppercaseString(); }
    bool operator==(const BrowserInboxAutomaticRoutingCandidate&) const = default;
};

struct BrowserInboxAutomaticRoutingDiagnostics {
    // The store keeps one entry per item under this id, so a later attempt for the item replaces
    // the earlier one.
    Uuid itemID;
    Date evaluatedAt {};
    std::string linkTitle;
    std::string linkURL;
    std::string queryText;
    BrowserInboxAutomaticRoutingStatus status = BrowserInboxAutomaticRoutingStatus::handlerUnavailable;
    float minimumScore = 0;
    float minimumMargin = 0;
    float currentProjectBias = 0;
    std::optional<float> secondBestAdjustedScore;
    std::optional<std::string> matchedProjectName;
    std::optional<std::string> matchedDropboxTitle;
    std::optional<std::string> errorDescription;
    std::vector<BrowserInboxAutomaticRoutingCandidate> topCandidates;

    bool operator==(const BrowserInboxAutomaticRoutingDiagnostics&) const = default;
};

// didRoute alone decides the item's fate: true removes it from the inbox, false puts it back.
// Diagnostics are recorded in either case when present.
struct BrowserInboxAutomaticRoutingOutcome {
    bool didRoute = false;
    std::optional<BrowserInboxAutomaticRoutingDiagnostics> diagnostics;

    // The defaults mean false and no diagnostics, so the item stays and nothing is recorded.
    static BrowserInboxAutomaticRoutingOutcome notRouted() { return {}; }
};

} // namespace tolvin::desktop
