/*
 * Each handler checks the shape of a page's message and passes the values on with the card's id; a
 * message that does not fit ends without a callback.
 */
#include "Model/Services/HTMLCard/HTMLCardMessageHandlers.hpp"

namespace tolvin::desktop {

void HTMLCardStateMessageHandler::didReceiveScriptMessage(const std::string&, const AnyCodableValue& body)
{
    const AnyCodableValue* state = body["persisted_state"];
    if (!state)
        return;
    // Null clears the state and is reported as absent, whereas a missing key, or a value that is
    // neither null nor a string, leaves the state untouched.
    if (state->isNull())
        return m_onState(m_cardId, std::nullopt);
    if (const std::string* text = state->stringValue())
        m_onState(m_cardId, *text);
}

void HTMLCardSizeMessageHandler::didReceiveScriptMessage(const std::string&, const AnyCodableValue& body)
{
    const AnyCodableValue* width = body["width"];
    const AnyCodableValue* height = body["height"];
    if (!width || !height)
        return;
    const auto widthValue = width->numberValue();
    const auto heightValue = height->numberValue();
    if (widthValue && heightValue)
        m_onSize(m_cardId, *widthValue, *heightValue);
}

void HTMLCardInlineTextEditMessageHandler::didReceiveScriptMessage(const std::string&, const AnyCodableValue& body)
{
    if (const auto payload = HTMLInlineTextEditPayload::decode(body))
        m_onEvent(m_cardId, *payload);
}

} // namespace tolvin::desktop
