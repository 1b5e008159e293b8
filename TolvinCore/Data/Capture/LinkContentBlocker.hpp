// The content-blocking rules of the off-screen renderer: no fonts, images, SVG
// documents or media, and none of the listed ad and analytics addresses.
#pragma once

#include "Platform/WebContentRuleList.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tolvin {

struct LinkContentBlocker {
    LinkContentBlocker() = delete;

    static constexpr std::string_view identifier = "kx_blockers";

    // The rules as compact JSON in the engine's rule-list format, built afresh on every
    // call: the thirteen blocking rules, then one exception that lets the top-level page
    // itself load, so that the address patterns only ever stop what a page loads (an
    // article whose address holds "segment" still renders).
    static std::string rulesJSON();

    // Compiles rulesJSON() into `store` under `identifier`, replacing what the store held
    // under it. Returns at once; `completion` runs once when the store has finished, with
    // the list, or with nothing when compiling failed.
    static void compileRuleList(WebContentRuleListStore& store, std::function<void(std::shared_ptr<WebContentRuleList>)> completion);
};

} // namespace tolvin
