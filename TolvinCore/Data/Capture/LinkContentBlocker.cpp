#include "Data/Capture/LinkContentBlocker.hpp"

#include "Platform/AnyCodableValue.hpp"

#include <array>
#include <variant>

namespace tolvin {

namespace {

// Regular expressions of the rule-list format, each matched anywhere in an address.
constexpr std::array<std::string_view, 11> blockedAddressPatterns {
    "doubleclick",
    "googlesyndication",
    "adservice",
    "adnxs",
    "taboola",
    "hotjar",
    "segment",
    "mixpanel",
    R"(facebook\.com/tr)",
    "google-analytics",
    "googletagmanager",
};

AnyCodableValue blockAction()
{
    return JsonObject { { "type", "block" } };
}

AnyCodableValue rule(AnyCodableValue trigger, AnyCodableValue action)
{
    return JsonObject { { "trigger", std::move(trigger) }, { "action", std::move(action) } };
}

AnyCodableValue resourceTypes(std::initializer_list<std::string_view> types)
{
    JsonArray list;
    for (const auto type : types)
        list.emplace_back(type);
    return list;
}

} // namespace

std::string LinkContentBlocker::rulesJSON()
{
    JsonArray rules;
    rules.push_back(rule(JsonObject { { "url-filter", ".*" }, { "resource-type", resourceTypes({ "font" }) } }, blockAction()));
    rules.push_back(rule(JsonObject { { "url-filter", ".*" }, { "resource-type", resourceTypes({ "image", "svg-document", "media" }) } }, blockAction()));
    for (const auto pattern : blockedAddressPatterns)
        rules.push_back(rule(JsonObject { { "url-filter", ".*" + std::string(pattern) + ".*" } }, blockAction()));
    // The address rules name no resource type, so without this they would also block the
    // page being rendered, depending on whether the list happened to be in force yet.
    rules.push_back(rule(
        JsonObject { { "url-filter", ".*" }, { "resource-type", resourceTypes({ "document" }) }, { "load-context", resourceTypes({ "top-frame" }) } },
        JsonObject { { "type", "ignore-previous-rules" } }));
    return AnyCodableValue(std::move(rules)).serialized();
}

void LinkContentBlocker::compileRuleList(WebContentRuleListStore& store, std::function<void(std::shared_ptr<WebContentRuleList>)> completion)
{
    store.compileContentRuleList(std::string(identifier), rulesJSON(),
        [completion = std::move(completion)](WebContentRuleListStore::CompileResult result) {
            auto* list = std::get_if<std::shared_ptr<WebContentRuleList>>(&result);
            completion(list ? std::move(*list) : nullptr);
        });
}

} // namespace tolvin
