// Content-blocking rule lists of the web engine: JSON rules in the engine's rule-list
// format, compiled by a store and added to web views.
#pragma once

#include "Platform/WebError.hpp"

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace tolvin {

// A compiled list; it can be added to any number of web views.
class WebContentRuleList {
public:
    virtual ~WebContentRuleList() = default;

    virtual const std::string& identifier() const = 0;
};

class WebContentRuleListStore {
public:
    using CompileResult = std::variant<std::shared_ptr<WebContentRuleList>, WebError>;

    virtual ~WebContentRuleListStore() = default;

    // Compiles `encodedRules` (a JSON array of rules) and keeps it under `identifier`,
    // replacing what the store held under it. Returns at once; `completion` runs once, on
    // the main executor, with the list or the compiler's error. Call on the main executor.
    virtual void compileContentRuleList(const std::string& identifier, const std::string& encodedRules,
        std::function<void(CompileResult)> completion) = 0;
};

} // namespace tolvin
