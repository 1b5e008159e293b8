// The script message handlers of an HTML card page: the state bridge's persisted state
// ("tolvin_html_state"), the size bridge's measured content size ("tolvin_html_size") and
// the inline editor's events ("tolvin_html_inline_text_edit"). Malformed messages are
// dropped without a report.
#pragma once

#include "Model/Services/HTMLCard/HTMLInlineTextEdit.hpp"

#include "Platform/PageView.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class HTMLCardStateMessageHandler final : public WebScriptMessageHandler {
public:
    static constexpr std::string_view channel = "tolvin_html_state";

    // A string state, or absent for a cleared one.
    using OnState = std::function<void(const Uuid& cardId, const std::optional<std::string>& persistedState)>;

    HTMLCardStateMessageHandler(Uuid cardId, OnState onState) : m_cardId(cardId), m_onState(std::move(onState)) { }

    // {"persisted_state": string or null}.
    void didReceiveScriptMessage(const std::string& channel, const AnyCodableValue& body) override;

private:
    Uuid m_cardId;
    OnState m_onState;
};

class HTMLCardSizeMessageHandler final : public WebScriptMessageHandler {
public:
    static constexpr std::string_view channel = "tolvin_html_size";

    using OnSize = std::function<void(const Uuid& cardId, double width, double height)>;

    HTMLCardSizeMessageHandler(Uuid cardId, OnSize onSize) : m_cardId(cardId), m_onSize(std::move(onSize)) { }

    // {"width": number, "height": number}.
    void didReceiveScriptMessage(const std::string& channel, const AnyCodableValue& body) override;

private:
    Uuid m_cardId;
    OnSize m_onSize;
};

class HTMLCardInlineTextEditMessageHandler final : public WebScriptMessageHandler {
public:
    static constexpr std::string_view channel = "tolvin_html_inline_text_edit";

    using OnEvent = std::function<void(const Uuid& cardId, const HTMLInlineTextEditPayload& payload)>;

    HTMLCardInlineTextEditMessageHandler(Uuid cardId, OnEvent onEvent) : m_cardId(cardId), m_onEvent(std::move(onEvent)) { }

    void didReceiveScriptMessage(const std::string& channel, const AnyCodableValue& body) override;

private:
    Uuid m_cardId;
    OnEvent m_onEvent;
};

} // namespace tolvin::desktop
