/*
 * Builds guidance options and converts guidance requests to and from JSON values. A request may
 * hold an option set with its options, or a form with its fields, and each converter handles one
 * level and leaves the next to its own. Unlike chat messages, nothing here is read with a default:
 * what the writer always encodes is read as required, and what it encodes only if present is read
 * as optional. A key newly added as required would therefore have no fallback for chats stored
 * without it.
 */
#include "Canvas/ChatGuidance.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::node {

GuidanceOption GuidanceOption::make(std::string id, std::string label, std::optional<std::string> value, std::optional<std::string> description)
{
    // The label is copied here, before the next line moves it away. For example, make("a", "Yes")
    // yields the value "Yes", while passing "" as the value keeps it empty.
    std::string resolvedValue = value ? std::move(*value) : label;
    return { std::move(id), std::move(label), std::move(resolvedValue), std::move(description) };
}

AnyCodableValue GuidanceOption::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("label", label)
        .encode("value", value)
        .encodeIfPresent("description", description)
        .finish();
}

// The label does not stand in for a missing value as it does in make(); the value has to be in the
// record.
GuidanceOption GuidanceOption::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .id = reader.decode<std::string>("id"),
        .label = reader.decode<std::string>("label"),
        .value = reader.decode<std::string>("value"),
        .description = reader.decodeIfPresent<std::string>("description"),
    };
}

// The selection bounds are encoded only when set, which keeps an unset bound distinct from a bound
// of 0.
AnyCodableValue GuidanceOptionSet::toJSON() const
{
    return JsonKeyedWriter()
        .encode("appearance", appearance)
        .encode("selection_mode", selectionMode)
        .encode("options", options)
        .encodeIfPresent("minimum_selections", minimumSelections)
        .encodeIfPresent("maximum_selections", maximumSelections)
        .encodeIfPresent("submit_label", submitLabel)
        .finish();
}

GuidanceOptionSet GuidanceOptionSet::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .appearance = reader.decode<GuidanceAppearance>("appearance"),
        .selectionMode = reader.decode<GuidanceSelectionMode>("selection_mode"),
        .options = reader.decode<std::vector<GuidanceOption>>("options"),
        .minimumSelections = reader.decodeIfPresent<int64_t>("minimum_selections"),
        .maximumSelections = reader.decodeIfPresent<int64_t>("maximum_selections"),
        .submitLabel = reader.decodeIfPresent<std::string>("submit_label"),
    };
}

AnyCodableValue GuidanceFormField::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("label", label)
        .encode("kind", kind)
        .encodeIfPresent("placeholder", placeholder)
        .encode("required", required)
        .finish();
}

// The required flag has no fallback, although the member itself defaults to false.
GuidanceFormField GuidanceFormField::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .id = reader.decode<std::string>("id"),
        .label = reader.decode<std::string>("label"),
        .kind = reader.decode<GuidanceFieldKind>("kind"),
        .placeholder = reader.decodeIfPresent<std::string>("placeholder"),
        .required = reader.decode<bool>("required"),
    };
}

AnyCodableValue GuidanceForm::toJSON() const
{
    return JsonKeyedWriter().encode("fields", fields).encodeIfPresent("submit_label", submitLabel).finish();
}

GuidanceForm GuidanceForm::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .fields = reader.decode<std::vector<GuidanceFormField>>("fields"),
        .submitLabel = reader.decodeIfPresent<std::string>("submit_label"),
    };
}

// The option set and the form are each written if present, without looking at the kind, so a
// request holding both keeps both.
AnyCodableValue Guidance::toJSON() const
{
    return JsonKeyedWriter()
        .encode("kind", kind)
        .encodeIfPresent("prompt", prompt)
        .encode("requires_response", requiresResponse)
        .encode("is_resolved", isResolved)
        .encodeIfPresent("response_summary", responseSummary)
        .encodeIfPresent("option_set", optionSet)
        .encodeIfPresent("form", form)
        .finish();
}

// The kind does not decide which part is read. A record of kind "form" without a form loads with
// that member empty, so callers must test the optional itself.
Guidance Guidance::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .kind = reader.decode<GuidanceKind>("kind"),
        .prompt = reader.decodeIfPresent<std::string>("prompt"),
        .requiresResponse = reader.decode<bool>("requires_response"),
        .isResolved = reader.decode<bool>("is_resolved"),
        .responseSummary = reader.decodeIfPresent<std::string>("response_summary"),
        .optionSet = reader.decodeIfPresent<GuidanceOptionSet>("option_set"),
        .form = reader.decodeIfPresent<GuidanceForm>("form"),
    };
}

} // namespace tolvin::node
