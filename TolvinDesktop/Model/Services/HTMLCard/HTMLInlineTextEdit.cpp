/*
 * Turns the messages of a page's editor into typed values and prepares text for scripts sent to
 * the page. A message body must be an object with a known event type; after that its other members
 * are optional, and one of the wrong type is treated as absent instead of failing the message. A
 * nested style object is read by its own decoder. No state is kept between calls.
 */
#include "Model/Services/HTMLCard/HTMLInlineTextEdit.hpp"

#include <array>
#include <utility>

namespace tolvin::desktop {

namespace {

std::optional<std::string> stringMember(const AnyCodableValue& object, std::string_view key)
{
    const AnyCodableValue* value = object[key];
    const std::string* text = value ? value->stringValue() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> stringMember(const JsonObject& object, std::string_view key)
{
    const AnyCodableValue* value = object.find(key);
    const std::string* text = value ? value->stringValue() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

} // namespace

HTMLElementStyles HTMLElementStyles::fromObject(const JsonObject& object)
{
    HTMLElementStyles styles;
    // Pairs each key with the field it fills, so one loop reads them all. The count is written out
    // and must match the entries: with a larger count, the remaining pairs would hold null member
    // pointers.
    const std::array<std::pair<std::string_view, std::optional<std::string> HTMLElementStyles::*>, 18> fields { {
        { "fontSize", &HTMLElementStyles::fontSize },
        { "fontWeight", &HTMLElementStyles::fontWeight },
        { "textAlign", &HTMLElementStyles::textAlign },
        { "color", &HTMLElementStyles::color },
        { "backgroundColor", &HTMLElementStyles::backgroundColor },
        { "opacity", &HTMLElementStyles::opacity },
        { "borderColor", &HTMLElementStyles::borderColor },
        { "borderWidth", &HTMLElementStyles::borderWidth },
        { "borderRadius", &HTMLElementStyles::borderRadius },
        { "marginTop", &HTMLElementStyles::marginTop },
        { "marginRight", &HTMLElementStyles::marginRight },
        { "marginBottom", &HTMLElementStyles::marginBottom },
        { "marginLeft", &HTMLElementStyles::marginLeft },
        { "paddingTop", &HTMLElementStyles::paddingTop },
        { "paddingRight", &HTMLElementStyles::paddingRight },
        { "paddingBottom", &HTMLElementStyles::paddingBottom },
        { "paddingLeft", &HTMLElementStyles::paddingLeft },
        { "objectFit", &HTMLElementStyles::objectFit },
    } };
    for (const auto& [key, field] : fields)
        styles.*field = stringMember(object, key);
    const AnyCodableValue* hasText = object.find("hasTextContent");
    // Absent and non-boolean values both end as false, since this field has no unset state.
    styles.hasTextContent = hasText && hasText->boolValue().value_or(false);
    return styles;
}

std::optional<HTMLInlineTextEditPayload> HTMLInlineTextEditPayload::decode(const AnyCodableValue& body)
{
    if (!body.isObject())
        return std::nullopt;
    const auto typeName = stringMember(body, "type");
    // An unknown event name gives no type, and the whole message is then dropped.
    const auto type = typeName ? fromRawValue<HTMLInlineTextEditEventType>(*typeName) : std::nullopt;
    if (!type)
        return std::nullopt;
    HTMLInlineTextEditPayload payload {
        .eventType = *type,
        .blockId = stringMember(body, "block_id"),
        .updatedHTML = stringMember(body, "updated_html"),
        .errorReason = stringMember(body, "reason"),
        .elementTag = stringMember(body, "element_tag"),
        .imageSrc = stringMember(body, "image_src"),
    };
    // The flag may come as a boolean or a number: 0 is false and 2 is true. Any other type leaves
    // the field empty, which a reader can tell apart from false.
    if (const AnyCodableValue* active = body["editing_active"]) {
        if (const auto flag = active->boolValue())
            payload.editingActive = *flag;
        else if (const auto number = active->numberValue())
            payload.editingActive = *number != 0;
    }
    if (const AnyCodableValue* styles = body["element_styles"]; styles && styles->objectValue())
        payload.elementStyles = HTMLElementStyles::fromObject(*styles->objectValue());
    // A point needs both numbers. With only client_x present no point is set, instead of one with
    // an invented y.
    const AnyCodableValue* x = body["client_x"];
    const AnyCodableValue* y = body["client_y"];
    if (x && y && x->numberValue() && y->numberValue())
        payload.clickPointInWebView = Point { *x->numberValue(), *y->numberValue() };
    return payload;
}

std::string inlineEditScriptEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        if (character == '\\' || character == '"')
            escaped += '\\';
        escaped += character;
    }
    return escaped;
}

} // namespace tolvin::desktop
