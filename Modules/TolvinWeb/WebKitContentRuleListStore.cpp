/*
 * Compiles and stores content rule lists through WebKit's asynchronous filter store and wraps each
 * result in an object that owns the filter. A compile call returns at once; the outcome, a shared
 * list or a WebError, arrives later through the completion, run from the main loop.
 */
#include "WebKitContentRuleListStore.hpp"

#include <memory>

namespace tolvin {

WebKitContentRuleList::WebKitContentRuleList(std::string identifier, WebKitUserContentFilter* filter)
    : m_identifier(std::move(identifier))
    , m_filter(filter)
{
}

WebKitContentRuleList::~WebKitContentRuleList()
{
    webkit_user_content_filter_unref(m_filter);
}

WebKitContentRuleListStore::WebKitContentRuleListStore(const std::filesystem::path& folder)
    : m_store(webkit_user_content_filter_store_new(folder.c_str()))
{
}

WebKitContentRuleListStore::~WebKitContentRuleListStore()
{
    g_object_unref(m_store);
}

void WebKitContentRuleListStore::compileContentRuleList(const std::string& identifier, const std::string& encodedRules,
    std::function<void(CompileResult)> completion)
{
    // Carries the arguments needed after the call has returned; the callback takes it over and
    // frees it on success and failure alike.
    struct Request {
        std::string identifier;
        std::function<void(CompileResult)> completion;
    };
    GBytes* rules = g_bytes_new(encodedRules.data(), encodedRules.size());
    webkit_user_content_filter_store_save(
        m_store, identifier.c_str(), rules, nullptr,
        [](GObject* store, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Request> request(static_cast<Request*>(data));
            GError* error = nullptr;
            WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
            if (!filter) {
                // Copies the error's text into the WebError before the error is freed; the fixed
                // values stand in when no error was set.
                WebError failure(error ? g_quark_to_string(error->domain) : "WebKitUserContentFilterError", error ? error->code : 0,
                    error ? error->message : "The content rule list did not compile.");
                g_clear_error(&error);
                return request->completion(std::move(failure));
            }
            // The finish call gave a full reference to the filter, which passes to the list here.
            request->completion(std::make_shared<WebKitContentRuleList>(request->identifier, filter));
        },
        new Request { identifier, std::move(completion) });
    // The store holds its own reference to the bytes while saving.
    g_bytes_unref(rules);
}

} // namespace tolvin
