// The input and output schemas of `extract_web_style`. Every object schema has exactly
// "type", "properties" and "required"; nullable members are typed [base, "null"].
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Agent/ContractSchemaText.hpp"

namespace tolvin {

namespace {

AnyCodableValue tokenListSchema()
{
    return JsonObject { { "type", "array" }, { "items", ExtractWebStyleTool::valueCountSchema() } };
}

// An object of token lists, all required, in the given order.
AnyCodableValue tokenGroupSchema(std::initializer_list<std::string_view> names)
{
    JsonObject properties;
    JsonArray required;
    for (std::string_view name : names) {
        properties.set(std::string(name), tokenListSchema());
        required.emplace_back(name);
    }
    return JsonObject { { "type", "object" }, { "properties", std::move(properties) }, { "required", std::move(required) } };
}

AnyCodableValue tokensSchema()
{
    return JsonObject {
        { "type", "object" },
        { "properties",
            JsonObject {
                { "palette", tokenGroupSchema({ "all", "background", "text", "border", "accent" }) },
                { "typography", tokenGroupSchema({ "font_families", "font_sizes", "font_weights", "line_heights" }) },
                { "spacing", tokenGroupSchema({ "values", "radii", "shadows" }) },
                { "motion", tokenGroupSchema({ "durations", "easings" }) },
            } },
        { "required", JsonArray { "palette", "typography", "spacing", "motion" } },
    };
}

} // namespace

AnyCodableValue ExtractWebStyleTool::inputSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "url": {"type": "string", "description": "Website URL to analyze."},
            "max_items": {"type": "integer", "description": "Maximum number of tokens per style bucket. Range: 3..20."},
            "max_chars": {"type": "integer", "description": "Soft budget for compact output size. Range: 1200..20000."}
        },
        "required": ["url"]
    })");
}

AnyCodableValue ExtractWebStyleTool::valueCountSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {"value": {"type": "string"}, "count": {"type": "integer"}},
        "required": ["value", "count"]
    })");
}

AnyCodableValue ExtractWebStyleTool::cssVariableSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {"name": {"type": "string"}, "value": {"type": "string"}, "count": {"type": "integer"}},
        "required": ["name", "value", "count"]
    })");
}

AnyCodableValue ExtractWebStyleTool::coverageSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "style_tag_count": {"type": "integer"},
            "inline_style_node_count": {"type": "integer"},
            "external_stylesheet_count": {"type": "integer"},
            "external_stylesheet_urls": {"type": "array", "items": {"type": "string"}},
            "hydrated_external_stylesheet_count": {"type": "integer"},
            "declaration_count": {"type": "integer"},
            "computed_style_sampled_node_count": {"type": "integer"},
            "computed_style_declaration_count": {"type": "integer"},
            "computed_style_variable_count": {"type": "integer"},
            "computed_viewport_width": {"type": ["integer", "null"]},
            "computed_viewport_height": {"type": ["integer", "null"]}
        },
        "required": ["style_tag_count", "inline_style_node_count", "external_stylesheet_count", "external_stylesheet_urls",
            "hydrated_external_stylesheet_count", "declaration_count", "computed_style_sampled_node_count",
            "computed_style_declaration_count", "computed_style_variable_count", "computed_viewport_width", "computed_viewport_height"]
    })");
}

AnyCodableValue ExtractWebStyleTool::semanticSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "source_selector": {"type": ["string", "null"]},
            "canvas_background": {"type": ["string", "null"]},
            "text_color": {"type": ["string", "null"]},
            "font_family": {"type": ["string", "null"]},
            "font_size": {"type": ["string", "null"]},
            "line_height": {"type": ["string", "null"]},
            "background_conflicts_with_histogram": {"type": "boolean"}
        },
        "required": ["source_selector", "canvas_background", "text_color", "font_family", "font_size", "line_height",
            "background_conflicts_with_histogram"]
    })");
}

AnyCodableValue ExtractWebStyleTool::confidenceSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {"score": {"type": "number"}, "level": {"type": "string"}, "reasons": {"type": "array", "items": {"type": "string"}}},
        "required": ["score", "level", "reasons"]
    })");
}

AnyCodableValue ExtractWebStyleTool::outputSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "url": {"type": "string"},
            "http_status": {"type": ["integer", "null"]},
            "summary": {"type": "string"},
            "css_snippet": {"type": "string"},
            "tokens": {"$ref": "tokens"},
            "css_variables": {"type": "array", "items": {"$ref": "cssVariable"}},
            "coverage": {"$ref": "coverage"},
            "screenshot": {
                "type": "object",
                "properties": {
                    "image_path": {"type": ["string", "null"]},
                    "mime_type": {"type": ["string", "null"]},
                    "source": {"type": ["string", "null"]}
                },
                "required": ["image_path", "mime_type", "source"]
            },
            "semantic": {"$ref": "semantic"},
            "confidence": {"$ref": "confidence"},
            "limitations": {"type": "array", "items": {"type": "string"}},
            "truncated": {"type": "boolean"},
            "total_chars": {"type": "integer"}
        },
        "required": ["url", "http_status", "summary", "css_snippet", "tokens", "css_variables", "coverage", "screenshot", "semantic",
            "confidence", "limitations", "truncated", "total_chars"]
    })",
        {
            { "tokens", tokensSchema() },
            { "cssVariable", cssVariableSchema() },
            { "coverage", coverageSchema() },
            { "semantic", semanticSchema() },
            { "confidence", confidenceSchema() },
        });
}

} // namespace tolvin
