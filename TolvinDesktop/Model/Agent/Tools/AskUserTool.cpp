/*
 * Checks an agent's question and puts it into a chat on the board. The JSON input is decoded into
 * a request, the chat resolved, the text settled and the guidance built, and only then is the
 * message appended, so a refused request leaves the board unchanged. Choosing the chat, appending
 * and shaping the result are left to ChatGuidanceToolSupport. Refusals leave as exceptions, so a
 * returned result means success.
 */
#include "Model/Agent/Tools/AskUserTool.hpp"

#include "Model/Agent/Tools/ChatGuidanceToolSupport.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Contracts/GuidedChatToolContracts.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

AnyCodableValue AskUserTool::FormFieldInput::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("label", label)
        .encodeIfPresent("kind", kind)
        .encodeIfPresent("placeholder", placeholder)
        .encodeIfPresent("required", required)
        .finish();
}

// The id and label must be there. The other members stay empty when left out, and buildGuidance
// later supplies the defaults for kind and required.
AskUserTool::FormFieldInput AskUserTool::FormFieldInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .id = reader.decode<std::string>("id"),
        .label = reader.decode<std::string>("label"),
        .kind = reader.decodeIfPresent<std::string>("kind"),
        .placeholder = reader.decodeIfPresent<std::string>("placeholder"),
        .required = reader.decodeIfPresent<bool>("required"),
    };
}

AnyCodableValue AskUserTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("chat_id", chatId)
        .encodeIfPresent("message", message)
        .encodeIfPresent("prompt", prompt)
        .encodeIfPresent("response_type", responseType)
        .encodeIfPresent("requires_response", requiresResponse)
        .encodeIfPresent("submit_label", submitLabel)
        .encodeIfPresent("fields", fields)
        .finish();
}

AskUserTool::Request AskUserTool::Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .chatId = reader.decodeIfPresent<std::string>("chat_id"),
        .message = reader.decodeIfPresent<std::string>("message"),
        .prompt = reader.decodeIfPresent<std::string>("prompt"),
        .responseType = reader.decodeIfPresent<ResponseType>("response_type"),
        .requiresResponse = reader.decodeIfPresent<bool>("requires_response"),
        .submitLabel = reader.decodeIfPresent<std::string>("submit_label"),
        .fields = reader.decodeIfPresent<std::vector<FormFieldInput>>("fields"),
    };
}

AskUserTool::AskUserTool(CanvasViewModel& viewModel)
    : m_spec(GuidedChatToolContracts::askUserSpec())
    , m_viewModel(viewModel)
{
}

Task<AnyCodableValue> AskUserTool::run(AnyCodableValue input, AgentToolContext)
{
    // The input was taken by value and lives in the coroutine's frame, so the reference given to
    // execute holds for the whole call.
    co_return execute(input);
}

AnyCodableValue AskUserTool::execute(const AnyCodableValue& input)
{
    // This plain pointer is used to the end without being looked up again, which holds only
    // because nothing here suspends. A co_await between here and the append would need a new
    // get().
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        throw AgentError::invalidPlan("ask_user unavailable (missing canvas view model).");
    const Request request = decode<Request>(input);
    const Uuid chatId = ChatGuidanceToolSupport::resolveChatID(request.chatId, *model);
    // The fallback goes by absence, not blankness: message, then prompt, then defaultMessage. A
    // message of "  " beside the prompt "Which one?" is still chosen, trims to nothing and is
    // refused below.
    const std::string text = unicode::trimmingWhitespace(request.message.value_or(request.prompt.value_or(std::string(defaultMessage))));
    if (text.empty())
        throw AgentError::invalidPlan("ask_user requires a non-empty message or prompt.");
    auto guidance = buildGuidance(request);
    const Uuid messageId = ChatGuidanceToolSupport::appendAssistantMessage(chatId, text, std::move(guidance), *model);
    return ChatGuidanceToolSupport::output({ chatId, messageId, m_spec.name });
}

std::optional<node::Guidance> AskUserTool::buildGuidance(const Request& request)
{
    // A missing response_type counts as text. An empty fields list then passes, but a
    // submit_label, even an empty one, is refused, since a plain message has no form to carry it.
    if (request.responseType.value_or(ResponseType::text) == ResponseType::text) {
        if ((request.fields && !request.fields->empty()) || request.submitLabel)
            throw AgentError::invalidPlan("ask_user only accepts fields and submit_label when response_type=form.");
        return std::nullopt;
    }
    node::GuidanceForm form { .submitLabel = request.submitLabel };
    for (const auto& field : request.fields.value_or(std::vector<FormFieldInput> {})) {
        node::GuidanceFieldKind kind = node::GuidanceFieldKind::text;
        if (field.kind) {
            // " Text " is looked up as "text", and an error quotes this normalized form rather
            // than the agent's own spelling.
            const std::string normalized = unicode::lowercased(unicode::trimmingWhitespace(*field.kind));
            const auto known = fromRawValue<node::GuidanceFieldKind>(normalized);
            if (!known)
                throw AgentError::invalidPlan("Unsupported ask_user field kind '" + normalized + "'.");
            kind = *known;
        }
        form.fields.push_back({
            .id = field.id,
            .label = field.label,
            .kind = kind,
            .placeholder = field.placeholder,
            .required = field.required.value_or(true),
        });
    }
    if (form.fields.empty())
        throw AgentError::invalidPlan("ask_user response_type=form requires at least one field.");
    // When message is absent, the same prompt serves twice: trimmed as the message text in
    // execute, and as given in the form's guidance here.
    return node::Guidance {
        .kind = node::GuidanceKind::form,
        .prompt = request.prompt,
        .requiresResponse = request.requiresResponse.value_or(true),
        .isResolved = false,
        .responseSummary = std::nullopt,
        .optionSet = std::nullopt,
        .form = std::move(form),
    };
}

} // namespace tolvin::desktop
