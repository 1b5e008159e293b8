/*
 * Turns an agent's list of choices into a chat message whose guidance is an option set. After
 * decoding, the options, the chat, the message, the appearance and the selection mode are checked
 * in that order, and the first failure throws before the chat is touched. Choosing the chat,
 * appending the message and forming the result are shared with ask_user through
 * ChatGuidanceToolSupport.
 */
#include "Model/Agent/Tools/ProposeOptionsTool.hpp"

#include "Model/Agent/Tools/ChatGuidanceToolSupport.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/GuidedChatToolContracts.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// Lets letter case and outer blanks pass: " Single " is looked up as "single". Errors quote this
// form, not the agent's own text.
std::string normalized(const std::string& text)
{
    return unicode::lowercased(unicode::trimmingWhitespace(text));
}

} // namespace

AnyCodableValue ProposeOptionsTool::OptionInput::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("label", label)
        .encodeIfPresent("value", value)
        .encodeIfPresent("description", description)
        .finish();
}

ProposeOptionsTool::OptionInput ProposeOptionsTool::OptionInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<std::string>("id"),
        .label = reader.decode<std::string>("label"),
        .value = reader.decodeIfPresent<std::string>("value"),
        .description = reader.decodeIfPresent<std::string>("description"),
    };
}

AnyCodableValue ProposeOptionsTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("chat_id", chatId)
        .encode("message", message)
        .encodeIfPresent("prompt", prompt)
        .encodeIfPresent("appearance", appearance)
        .encodeIfPresent("selection_mode", selectionMode)
        .encodeIfPresent("requires_response", requiresResponse)
        .encodeIfPresent("minimum_selections", minimumSelections)
        .encodeIfPresent("maximum_selections", maximumSelections)
        .encodeIfPresent("submit_label", submitLabel)
        .encode("options", options)
        .finish();
}

// A missing message or options list fails in decoding, while a blank message or an empty list
// decodes and is refused in execute. appearance and selection_mode stay plain strings here so that
// they can be normalized before the enum lookup.
ProposeOptionsTool::Request ProposeOptionsTool::Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .chatId = reader.decodeIfPresent<std::string>("chat_id"),
        .message = reader.decode<std::string>("message"),
        .prompt = reader.decodeIfPresent<std::string>("prompt"),
        .appearance = reader.decodeIfPresent<std::string>("appearance"),
        .selectionMode = reader.decodeIfPresent<std::string>("selection_mode"),
        .requiresResponse = reader.decodeIfPresent<bool>("requires_response"),
        .minimumSelections = reader.decodeIfPresent<int64_t>("minimum_selections"),
        .maximumSelections = reader.decodeIfPresent<int64_t>("maximum_selections"),
        .submitLabel = reader.decodeIfPresent<std::string>("submit_label"),
        .options = reader.decode<std::vector<OptionInput>>("options"),
    };
}

ProposeOptionsTool::ProposeOptionsTool(CanvasViewModel& viewModel)
    : m_spec(GuidedChatToolContracts::proposeOptionsSpec())
    , m_viewModel(viewModel)
{
}

Task<AnyCodableValue> ProposeOptionsTool::run(AnyCodableValue input, AgentToolContext)
{
    // The coroutine's frame owns the input, so execute can read it by reference.
    co_return execute(input);
}

node::GuidanceAppearance ProposeOptionsTool::appearance(const std::optional<std::string>& text)
{
    // Only an absent value means choice. A blank one becomes an empty string and is looked up like
    // any other text.
    if (!text)
        return node::GuidanceAppearance::choice;
    const std::string value = normalized(*text);
    if (const auto known = fromRawValue<node::GuidanceAppearance>(value))
        return *known;
    throw AgentError::invalidPlan("Unsupported appearance '" + value + "'.");
}

node::GuidanceSelectionMode ProposeOptionsTool::selectionMode(const std::optional<std::string>& text)
{
    // As with appearance, the default answers absence alone; text that names no mode throws
    // instead of falling back to single.
    if (!text)
        return node::GuidanceSelectionMode::single;
    const std::string value = normalized(*text);
    if (const auto known = fromRawValue<node::GuidanceSelectionMode>(value))
        return *known;
    throw AgentError::invalidPlan("Unsupported selection_mode '" + value + "'.");
}

AnyCodableValue ProposeOptionsTool::execute(const AnyCodableValue& input)
{
    // One lookup serves the whole method because nothing below suspends; a wait added later would
    // need the pointer fetched and checked again.
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        throw AgentError::invalidPlan("propose_options unavailable (missing canvas view model).");
    const Request request = decode<Request>(input);
    if (request.options.empty())
        throw AgentError::invalidPlan("propose_options requires at least one option.");
    const Uuid chatId = ChatGuidanceToolSupport::resolveChatID(request.chatId, *model);
    // Unlike in ask_user, the prompt does not stand in for a missing message; it travels only in
    // the guidance, untrimmed.
    const std::string text = unicode::trimmingWhitespace(request.message);
    if (text.empty())
        throw AgentError::invalidPlan("propose_options requires a non-empty message.");
    // Braced initializers run in order, so when both texts are wrong the appearance error is the
    // one thrown. The selection limits are handed on as given, absent ones staying absent.
    node::GuidanceOptionSet optionSet {
        .appearance = appearance(request.appearance),
        .selectionMode = selectionMode(request.selectionMode),
        .minimumSelections = request.minimumSelections,
        .maximumSelections = request.maximumSelections,
        .submitLabel = request.submitLabel,
    };
    // The options keep the agent's order. An absent value or description is passed on as absent,
    // so what replaces it, if anything, is up to GuidanceOption::make.
    for (const auto& option : request.options)
        optionSet.options.push_back(node::GuidanceOption::make(option.id, option.label, option.value, option.description));
    node::Guidance guidance {
        .kind = node::GuidanceKind::optionSet,
        .prompt = request.prompt,
        .requiresResponse = request.requiresResponse.value_or(true),
        .isResolved = false,
        .responseSummary = std::nullopt,
        .optionSet = std::move(optionSet),
        .form = std::nullopt,
    };
    // This is the first change to the board, so a check that can refuse the request belongs above
    // it.
    const Uuid messageId = ChatGuidanceToolSupport::appendAssistantMessage(chatId, text, std::move(guidance), *model);
    return ChatGuidanceToolSupport::output({ chatId, messageId, m_spec.name });
}

} // namespace tolvin::desktop
