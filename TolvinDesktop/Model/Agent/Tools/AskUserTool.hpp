// The live "ask_user" tool: appends a question to a chat card of the board, plain (the
// user answers in the chat) or with a small form of typed fields, and returns at once with
// the chat's and the message's ids.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"

#include "Canvas/ChatGuidance.hpp"
#include "Platform/Enum.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class AskUserTool final : public LiveAgentTool {
public:
    enum class ResponseType { text, form };

    struct FormFieldInput {
        std::string id;
        std::string label;
        std::optional<std::string> kind {};
        std::optional<std::string> placeholder {};
        std::optional<bool> required {};

        AnyCodableValue toJSON() const;
        static FormFieldInput fromJSON(const AnyCodableValue& json);
    };

    struct Request {
        std::optional<std::string> chatId {};
        std::optional<std::string> message {};
        std::optional<std::string> prompt {};
        std::optional<ResponseType> responseType {};
        std::optional<bool> requiresResponse {};
        std::optional<std::string> submitLabel {};
        std::optional<std::vector<FormFieldInput>> fields {};

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    static constexpr std::string_view defaultMessage = "I need one more input from you.";

    explicit AskUserTool(CanvasViewModel& viewModel);

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;
    // The whole run; it never waits.
    AnyCodableValue execute(const AnyCodableValue& input);

    // A form's guidance, or none for a plain question. Throws AgentError::invalidPlan.
    static std::optional<node::Guidance> buildGuidance(const Request& request);

private:
    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::AskUserTool::ResponseType> {
    using Type = desktop::AskUserTool::ResponseType;
    static constexpr std::string_view name = "ResponseType";
    static constexpr std::array values {
        std::pair { Type::text, std::string_view("text") },
        std::pair { Type::form, std::string_view("form") },
    };
};
