/*
 * Runs web searches by sending a language model one structured chat request per query and
 * returning its findings as JSON. A call decodes the input and normalises the queries before any
 * request goes out. A single query then returns its result directly, while several run in parallel
 * and are merged in input order. A failed request or an unreadable answer becomes an entry in
 * "errors", whereas refused input and cancellation are thrown. The two concrete tools differ only
 * in their settings function and the text and examples of their spec; both share the same path and
 * schemas.
 */
#include "Agent/Tools/WebResearch/InternetSearchTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/ErrorDescriptions.hpp"
#include "Agent/Tools/WebResearch/WebResearchSupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Starts with a space because makeSpec appends it directly to each tool's own notes.
constexpr std::string_view batchNotes = " Accepts either `query` (single) or `queries` (batch); batched queries are executed in parallel and merged "
                                        "into one response. Optionally pass image_urls for image-grounded web lookup.";

// Both tools publish the same schemas and batch notes. Parallel execution relies on run() changing
// no member, so a mutable cache in the tool would need its own locking.
AgentToolSpec makeSpec(const InternetSearchConfig& config, std::string summary, std::string notes, JsonArray examples)
{
    return {
        .name = config.toolName,
        .summary = std::move(summary),
        .inputSchema = InternetSearchSchemas::inputSchema(),
        .outputSchema = InternetSearchSchemas::outputSchema(),
        .examples = std::move(examples),
        .notes = std::move(notes) + std::string(batchNotes),
        .execution = AgentToolExecutionMode::parallel,
    };
}

// The number of results the prompt asks for; never more than the tool's maximum, also
// for levels near the largest integer.
int64_t resultCount(const InternetSearchRequest& request, const InternetSearchConfig& config)
{
    // A missing or negative level counts as 0, which asks for the base number of results.
    const int64_t level = std::max<int64_t>(request.expansionLevel.value_or(0), 0);
    // Must come before the addition below: a level near the int64_t maximum would overflow when
    // baseTopK is added.
    if (level >= config.maxTopK)
        return config.maxTopK;
    // With the fast tool's range of 5 to 8, level 2 gives 7 and level 4 gives 9, which is cut to
    // 8.
    return std::clamp<int64_t>(level + config.baseTopK, 1, config.maxTopK);
}

ChatRequest makeChatRequest(const std::string& query, const InternetSearchRequest& request, const InternetSearchConfig& config,
    const std::optional<fs::path>& projectURL)
{
    // Cleaned before the text is built, so ImageCount states the number of images really attached,
    // not the number passed in.
    const auto images = cleanedImageURLs(request.imageUrls, projectURL);
    const std::string userText = "Query: " + query + "\nTopK: " + std::to_string(resultCount(request, config)) + "\nRecencyDays: "
        + (request.recencyDays ? std::to_string(*request.recencyDays) : std::string("none")) + "\nImageCount: " + std::to_string(images.size())
        + "\nIf images are provided, use them for visual/entity disambiguation while searching.";
    // Optional only because the message is constructed in one of two ways below; both branches
    // fill it, so the dereference in the return is valid.
    std::optional<ChatMessage> user;
    if (images.empty()) {
        user.emplace(ChatMessage::Role::user, userText);
    } else {
        // With images, the content is a list of parts: the images in input order, then the text
        // that refers to them.
        std::vector<ChatMessage::Part> parts;
        for (const auto& image : images)
            parts.emplace_back(ChatMessage::ImageURLPart { image });
        parts.emplace_back(ChatMessage::TextPart { userText });
        user.emplace(ChatMessage::Role::user, std::move(parts));
    }
    // The answer is held to the strict results-only schema, so "errors" is normally absent from it
    // and reads as empty. The same request object serves the plain, streamed and fallback calls,
    // which keeps their content identical.
    return {
        .messages = { ChatMessage(ChatMessage::Role::system, config.systemPrompt), std::move(*user) },
        .temperature = 0.5,
        .maxTokens = config.maxTokens,
        .stream = false,
        .responseFormat = ChatRequest::ResponseFormat::jsonSchema("search_online_results", InternetSearchSchemas::responseSchema(), true),
        .responseTools = { config.toolChoice },
        .promptCacheKey = config.promptCacheKey,
        .reasoningEffort = config.reasoningEffort,
        .reasoningSummary = "auto",
    };
}

// Builds a response with no results and one error. `text` carries its own leading space and
// trailing colon, so the message reads like "agentic_web_search request failed: ..." followed by
// the error's description.
AnyCodableValue errorValue(const InternetSearchConfig& config, std::string_view code, std::string_view text, const std::exception& error)
{
    const InternetSearchResponse response {
        .errors = { InternetSearchError {
            .message = config.toolName + std::string(text) + localizedErrorDescription(error),
            .code = std::string(code),
            .reason = debugErrorDescription(error),
        } },
    };
    return fromEncodable(response);
}

// One failure of a query as the tool's result; a failure to convert it becomes the
// "unexpected_failure" result, and only a failure of that one is thrown.
AnyCodableValue errorResult(const InternetSearchConfig& config, std::string_view code, std::string_view text, const std::exception& error)
{
    try {
        return errorValue(config, code, text, error);
    } catch (const std::exception& conversionError) {
        return errorValue(config, "unexpected_failure", " unexpected failure: ", conversionError);
    }
}

// Reads the answer into the typed record and encodes it again, so callers get the tool's own
// result shape rather than the model's raw text. Callers keep it inside a try, because a failure
// of either step counts as a decode failure.
AnyCodableValue decodedAnswer(const LLMChatClient& client, const ChatResponse& response)
{
    return fromEncodable(client.decodeStructured<InternetSearchResponse>(response));
}

// Runs one query. Without a thinking handler it makes one plain request; with one it streams, and
// may add a single plain request if the streamed answer does not decode. Provider and decode
// failures are returned as values, while an empty query and cancellation are thrown.
AnyCodableValue runInternetSearch(const LLMChatClient& client, const AgentToolContext::ThinkingHandler& thinkingHandler, const std::string& rawQuery,
    const InternetSearchRequest& request, const InternetSearchConfig& config, const std::optional<fs::path>& projectURL, std::stop_token stopToken)
{
    const std::string query = unicode::trimmingWhitespace(rawQuery);
    if (query.empty())
        throw AgentError::invalidPlan(config.toolName + " query must be non-empty.");
    const ChatRequest chatRequest = makeChatRequest(query, request, config, projectURL);
    if (!thinkingHandler) {
        ChatResponse response;
        try {
            response = client.sendChat(chatRequest, stopToken);
        } catch (const CancellationError&) {
            // Rethrown so that a cancelled run ends as a cancellation and is not reported as a
            // failed request.
            throw;
        } catch (const std::exception& error) {
            return errorResult(config, "request_failed", " request failed: ", error);
        }
        try {
            return decodedAnswer(client, response);
        } catch (const std::exception& error) {
            return errorResult(config, "decode_failed", " structured decode failed: ", error);
        }
    }

    ChatResponse streamed;
    try {
        streamed = client.sendChatStream(
            chatRequest,
            [&](const LLMStreamChunk& chunk) {
                // Only non-empty thinking text is passed on; the answer itself is taken from the
                // response that sendChatStream returns.
                if (chunk.kind == LLMStreamChunk::Kind::thinking && !chunk.text.empty())
                    thinkingHandler(chunk.text);
            },
            stopToken);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        // A failed stream is final: the fallback below is only for a stream that completed but
        // could not be decoded.
        return errorResult(config, "stream_failed", " stream call failed: ", error);
    }
    try {
        return decodedAnswer(client, streamed);
    } catch (const std::exception&) {
        // A streamed answer that does not decode gets one plain request with the same content.
    }
    // Reached only after a streamed answer failed to decode. No thinking text is forwarded during
    // this second request.
    ChatResponse fallback;
    try {
        fallback = client.sendChat(chatRequest, stopToken);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        return errorResult(config, "fallback_request_failed", " fallback request failed: ", error);
    }
    try {
        return decodedAnswer(client, fallback);
    } catch (const std::exception& error) {
        // Has the same code as the failure without streaming; only the message tells that the
        // fallback had been tried.
        return errorResult(config, "decode_failed", " structured decode failed after fallback: ", error);
    }
}

// Stands in for the outcome of a query that threw, so the batch still has one response per query.
// The error already names its query, and the merge leaves that name as it is.
InternetSearchResponse queryFailure(const InternetSearchConfig& config, const std::string& query, const std::exception& error)
{
    return {
        .errors = { InternetSearchError {
            .message = config.toolName + " query failed: " + localizedErrorDescription(error),
            .code = "query_failed",
            .reason = debugErrorDescription(error),
            .query = query,
        } },
        .queries = std::vector<std::string> { query },
    };
}

AnyCodableValue runInternetSearchBatch(const LLMChatClient& client, const AgentToolContext& context, const InternetSearchRequest& request,
    const std::vector<std::string>& queries, const InternetSearchConfig& config, const std::optional<fs::path>& projectURL, std::stop_token stopToken)
{
    // Also protects the front() call below, which needs at least one element.
    if (queries.empty())
        throw AgentError::invalidPlan(config.toolName + " requires at least one query.");
    // A single query skips the merge: its result is returned as runInternetSearch built it,
    // without `queries` or `query` being filled in here, and an exception reaches the caller
    // instead of becoming "query_failed".
    if (queries.size() == 1)
        return runInternetSearch(client, context.thinkingHandler, queries.front(), request, config, projectURL, stopToken);

    // Queries running at the same time share this handler, so its calls have to be serialised.
    const auto thinkingHandler = webresearch::serializedThinkingHandler(context.thinkingHandler);
    // The callback may run concurrently and captures by reference, so it must only read the shared
    // request, settings and queries. Each index yields one outcome in the same position, which the
    // merge below relies on.
    const auto outcomes = webresearch::runInInputOrder<InternetSearchResponse>(queries.size(), [&](size_t index) {
        const std::string& query = queries[index];
        try {
            return decode<InternetSearchResponse>(runInternetSearch(client, thinkingHandler, query, request, config, projectURL, stopToken));
        } catch (const CancellationError&) {
            // Cancellation has to leave the callback; turned into a queryFailure, it would make a
            // stopped batch look finished.
            throw;
        } catch (const std::exception& error) {
            // Contains the failure to its own query, so the other queries keep their results.
            return queryFailure(config, query, error);
        }
    });

    // Lists the normalised queries that were run, including those that failed or found nothing.
    InternetSearchResponse merged { .queries = queries };
    for (size_t index = 0; index < outcomes.size(); ++index) {
        for (auto item : outcomes[index].results) {
            // A query named in the item is kept; otherwise the batch query is filled in. For
            // queries "a" and "b", all items of "a" come before those of "b", whichever finished
            // first.
            if (!item.query)
                item.query = queries[index];
            merged.results.push_back(std::move(item));
        }
        for (auto error : outcomes[index].errors) {
            if (!error.query)
                error.query = queries[index];
            merged.errors.push_back(std::move(error));
        }
    }
    return fromEncodable(merged);
}

// Gives the nested braces of the examples below a definite type, so that they become one JSON
// object of key and value pairs.
AnyCodableValue object(std::initializer_list<JsonObject::Member> members)
{
    return JsonObject(members);
}

} // namespace

// Keeps the settings function rather than its result. The project path is made absolute here, so a
// later change of the working directory does not alter what relative image sources are resolved
// against.
InternetSearchTool::InternetSearchTool(InternetSearchConfig (*config)(), AgentToolSpec spec, std::shared_ptr<const LLMChatClient> client,
    const std::optional<fs::path>& projectURL)
    : m_config(config)
    , m_spec(std::move(spec))
    , m_client(std::move(client))
    , m_projectURL(projectURL ? std::optional(FileSystem::standardized(fs::absolute(*projectURL))) : std::nullopt)
{
}

// Settings are built anew for each call and live on this stack frame, so concurrent calls share
// none of them. Both input steps can throw, and they come before the client is used; the client
// pointer must not be null.
AnyCodableValue InternetSearchTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    const InternetSearchConfig config = m_config();
    const InternetSearchRequest request = decodeInternetSearchRequest(input, config.toolName);
    const auto queries = normalizedInternetSearchQueries(request, config.toolName);
    return runInternetSearchBatch(*m_client, context, request, queries, config, m_projectURL, stopToken);
}

// The same settings function is passed to the base and used for the spec, so the published tool
// name matches the one in error messages. The examples cover a single query, a query with an image
// and a batch.
InternetSearchFastTool::InternetSearchFastTool(std::shared_ptr<const LLMChatClient> client, const std::optional<fs::path>& projectURL)
    : InternetSearchTool(&InternetSearchConfig::fast,
        makeSpec(InternetSearchConfig::fast(), "Fast web search using the configured web-search model.",
            "Prioritize this for quick lookups. Uses web_search tool.",
            {
                object({ { "query", "latest FDA drug approval 2025" } }),
                object({ { "query", "identify this startup and find latest funding update" },
                    { "image_urls", JsonArray { "https://example.com/screenshot.png" } } }),
                object({ { "queries", JsonArray { "Miro user base 2026", "Notion feature list" } } }),
            }),
        std::move(client), projectURL)
{
}

// Must name the deep settings in both places; mixing them with the fast ones would publish one
// tool and run the other. Its image example is a local path, where the fast tool shows a web
// address.
InternetSearchDeepTool::InternetSearchDeepTool(std::shared_ptr<const LLMChatClient> client, const std::optional<fs::path>& projectURL)
    : InternetSearchTool(&InternetSearchConfig::deep,
        makeSpec(InternetSearchConfig::deep(), "Deeper web search using the configured web-search model.",
            "Use when fast search is insufficient. Uses web_search_preview tool.",
            {
                object({ { "query", "latest FDA drug approval 2025" } }),
                object({ { "query", "identify this company from screenshot and collect authoritative profile sources" },
                    { "image_urls", JsonArray { "/Users/me/Desktop/company-logo.png" } } }),
                object({ { "queries", JsonArray { "Miro logo description", "Notion logo description" } } }),
            }),
        std::move(client), projectURL)
{
}

} // namespace tolvin
