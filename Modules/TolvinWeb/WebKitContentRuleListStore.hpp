// Content rule lists compiled by WebKit's WebKitUserContentFilterStore.
#pragma once

#include "Platform/WebContentRuleList.hpp"

#include <webkit/webkit.h>

#include <filesystem>

namespace tolvin {

// A compiled WebKitUserContentFilter.
class WebKitContentRuleList final : public WebContentRuleList {
public:
    // Takes over the caller's reference to `filter`, which must not be null because the destructor
    // releases it unchecked.
    WebKitContentRuleList(std::string identifier, WebKitUserContentFilter* filter);
    ~WebKitContentRuleList() override;
    // A copy would release the same single reference a second time.
    WebKitContentRuleList(const WebKitContentRuleList&) = delete;
    WebKitContentRuleList& operator=(const WebKitContentRuleList&) = delete;

    const std::string& identifier() const override { return m_identifier; }
    // Borrowed: valid while this list lives, so whoever needs the filter longer takes a reference.
    WebKitUserContentFilter* filter() const { return m_filter; }

private:
    std::string m_identifier;
    // Owned reference, released in the destructor.
    WebKitUserContentFilter* m_filter;
};

// Keeps compiled lists in `folder`. Lives as long as the process.
class WebKitContentRuleListStore final : public WebContentRuleListStore {
public:
    explicit WebKitContentRuleListStore(const std::filesystem::path& folder);
    ~WebKitContentRuleListStore() override;
    WebKitContentRuleListStore(const WebKitContentRuleListStore&) = delete;
    WebKitContentRuleListStore& operator=(const WebKitContentRuleListStore&) = delete;

    // Calls `completion` once, after this call has returned, with either the list or the error.
    // `encodedRules` is copied, so it need not outlive the call.
    void compileContentRuleList(const std::string& identifier, const std::string& encodedRules,
        std::function<void(CompileResult)> completion) override;

private:
    // Owned reference, created in the constructor and released in the destructor.
    WebKitUserContentFilterStore* m_store;
};

} // namespace tolvin
