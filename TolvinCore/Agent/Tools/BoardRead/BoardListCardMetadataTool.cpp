/*
 * Describes the picked cards of a board snapshot without their content: who owns each card, how it
 * may be edited, its link and its type-specific metadata, together with a verdict on how well the
 * board loaded. The constructor fixes the cards, the load diagnostics and the normalized project
 * path. A call then refuses the one scope a snapshot cannot serve, picks cards by id, and writes
 * one record per card up to the limit. Board health is worked out from the whole board,
 * independently of the cards picked.
 */
#include "Agent/Tools/BoardRead/BoardListCardMetadataTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/BoardRead/BoardReadToolSupport.hpp"
#include "Agent/Workspace/Toolkit/AgentInterfaceCardType.hpp"
#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Canvas/TolvinCardDeepLink.hpp"

#include <algorithm>

namespace tolvin {

namespace {

using Support = BoardReadToolSupport;

// Has no options for content, only for the choice of cards. As every field may be absent, an empty
// object is a valid request.
struct Request {
    std::optional<std::string> scope {};
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<int64_t> maxCards {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encodeIfPresent("scope", scope).encodeIfPresent("card_ids", cardIds).encodeIfPresent("max_cards", maxCards).finish();
    }

    static Request fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        return {
            .scope = reader.decodeIfPresent<std::string>("scope"),
            .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
            .maxCards = reader.decodeIfPresent<int64_t>("max_cards"),
        };
    }
};

// The views point at string literals, which live as long as the program, so the struct can be
// returned by value. A text built at run time would dangle here.
struct Ownership {
    std::string_view owner;
    bool runtimeManaged;
    std::string_view editPolicy;
};

// Chats the application runs itself (invisible agent chats) are read-only; other chats
// change only through tools; every other card may be edited in its files.
Ownership ownership(const WorkspaceCard& card)
{
    if (card.type != WorkspaceCardType::chat)
        return { "user", false, "file_editable" };
    // A chat without a chat payload, or one whose isInvisible is absent, counts as visible and
    // ends up as "tool_only".
    const auto* chat = card.payload.as<WorkspaceChatPayload>();
    if (chat && chat->isInvisible.value_or(false))
        return { "runtime", true, "read_only" };
    return { "user", false, "tool_only" };
}

// Any diagnostic counts, whatever it says. Two diagnostics and five cards give "degraded"; the
// same two with no cards give "error", because nothing could be shown. An empty board is "empty"
// only if it loaded without diagnostics.
std::string_view boardHealthStatus(bool hasDiagnostics, bool hasCards)
{
    if (!hasDiagnostics)
        return hasCards ? "ok" : "empty";
    return hasCards ? "degraded" : "error";
}

// Works on the text of the path: with /work as the current folder, "boards/../demo" becomes
// "/work/demo", and symbolic links are not resolved. If the absolute path cannot be formed, the
// path as given is normalized instead of throwing.
std::optional<std::filesystem::path> standardized(const std::optional<std::filesystem::path>& url)
{
    if (!url)
        return std::nullopt;
    std::error_code error;
    auto absolute = std::filesystem::absolute(*url, error);
    return (error ? *url : absolute).lexically_normal();
}

} // namespace

BoardListCardMetadataTool::BoardListCardMetadataTool(std::vector<WorkspaceCard> cards, std::vector<WorkspaceCompileDiagnostic> loadDiagnostics,
    std::optional<std::filesystem::path> projectURL)
    : BoardListCardMetadataTool(std::make_shared<const WorkspaceCardList>(std::move(cards)), std::move(loadDiagnostics), std::move(projectURL))
{
}

// The context reads m_cards because the parameter is already moved from, so m_cards must be
// declared before it. The path is made absolute now, so a later change of the current folder
// doesn't alter the links.
BoardListCardMetadataTool::BoardListCardMetadataTool(std::shared_ptr<const WorkspaceBoardCards> cards,
    std::vector<WorkspaceCompileDiagnostic> loadDiagnostics, std::optional<std::filesystem::path> projectURL)
    : m_spec(WorkspaceRuntimeToolContracts::listCardMetadataBoardOnlySpec())
    , m_cards(std::move(cards))
    , m_context(WorkspaceCardContext::sharing(m_cards, std::nullopt))
    , m_loadDiagnostics(std::move(loadDiagnostics))
    , m_projectURL(standardized(projectURL))
{
}

AnyCodableValue BoardListCardMetadataTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    // Lowercased so that "Selection" is refused too; the answer's "scope_requested" therefore
    // shows the lowercase form. The test comes before the ids are looked at, so card_ids don't
    // lift the refusal. Other scopes are answered with the board.
    const std::string scope = request.scope ? cardtext::lowercased(*request.scope) : std::string(Support::boardScope);
    if (scope == "selection") {
        throw AgentError::invalidPlan("list_card_metadata on the current project snapshot supports only scope='board' (or explicit card_ids). "
                                      "scope='selection' requires the live runtime.");
    }
    const auto picked = Support::filterCards(*m_cards, request.cardIds);
    // A max_cards of 0 or less is raised to 1 before the cast to unsigned, which would otherwise
    // turn -1 into a huge limit.
    const auto limit = static_cast<uint64_t>(std::max<int64_t>(1, request.maxCards.value_or(static_cast<int64_t>(picked.cards.size()))));
    // The board's part of the link is the same for all cards, so it is built once and each card
    // adds its id. Without a project path there is no link, and "deep_link_url" is still written,
    // with a default value.
    const std::optional<TolvinCardDeepLink> boardLink = m_projectURL ? std::optional<TolvinCardDeepLink>(TolvinCardDeepLink(Url::fromFilePath(*m_projectURL))) : std::nullopt;

    JsonArray results;
    for (const size_t index : picked.cards) {
        if (results.size() >= limit)
            break;
        const WorkspaceCard* card = &m_cards->card(index);
        const Ownership owner = ownership(*card);
        results.push_back(JsonKeyedWriter()
                .encode("owner", std::string(owner.owner))
                .encode("runtime_managed", owner.runtimeManaged)
                .encode("edit_policy", std::string(owner.editPolicy))
                .encode("card_id", card->id.uppercaseString())
                .encode("deep_link_url", boardLink ? AnyCodableValue(boardLink->withCard(card->id).absoluteString()) : AnyCodableValue())
                .encode("type", AgentInterfaceCardType::name(card->type))
                .encode("payload_type", std::string(rawValue(card->type)))
                .encode("title", card->title)
                .encodeIfPresent("summary", card->summary)
                .encodeIfPresent("parent_id", card->parentID)
                .encode("is_loading", card->isLoading)
                .encode("metadata", WorkspaceCardToolkit::metadata(*card, &m_context))
                .finish());
    }

    // Judged by the whole board, so a request whose ids match nothing still reports "ok" when the
    // board has cards and loaded without diagnostics.
    const AnyCodableValue boardHealth = JsonKeyedWriter()
                                            .encode("status", std::string(boardHealthStatus(!m_loadDiagnostics.empty(), !m_cards->empty())))
                                            .encode("load_error_count", static_cast<int64_t>(m_loadDiagnostics.size()))
                                            .encode("load_diagnostics", m_loadDiagnostics)
                                            .finish();
    return JsonKeyedWriter()
        .encode("scope_requested", scope)
        .encode("scope_used", std::string(Support::boardScope))
        .encode("scope_label", std::string(Support::boardScopeLabel))
        .encode("total_cards", static_cast<int64_t>(m_cards->size()))
        .encode("board_health", boardHealth)
        .encode("results", AnyCodableValue(std::move(results)))
        .encode("not_found", picked.notFound)
        .finish()
        .roundTripped();
}

} // namespace tolvin
