// What the canvas model asks of the action composer's analyser: warming it up for the
// actions on offer, analysing a text against them, and letting its model go. The
// application's analyser is ActionComposerSemanticMatcher; tests put their own in its place.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Models/ActionComposerAnalysis.hpp"
#include "Model/Models/CardAction.hpp"

#include <string>
#include <vector>

namespace tolvin::desktop {

class ActionComposerMatching {
public:
    virtual ~ActionComposerMatching() = default;

    // None of the three fails; each runs on the main loop and may suspend.
    virtual Task<void> prewarm(std::vector<CardAction> actions) = 0;
    virtual Task<void> unloadModel() = 0;
    // The analysis of exactly `text`.
    virtual Task<ActionComposerAnalysis> analyze(std::string text, std::vector<CardAction> actions) = 0;
};

} // namespace tolvin::desktop
