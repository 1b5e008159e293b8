#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"

namespace tolvin::desktop {

CardAction CanvasImmediateActionSupport::tableFontSizeAction()
{
    const CardActionArgumentSpec size {
        .name = "size",
        .description = "Font size in pixels.",
        .type = HTMLCardPublicFunctionParameterType::number,
        .required = true,
        .aliases = { "px", "pixels" },
        .valueOptions = { "10", "11", "12", "13", "14", "15", "16", "18", "20", "24" },
        .format = HTMLCardPublicFunctionParameterFormat::plain,
    };
    return {
        .semanticKey = "table:set-font-size",
        .name = "set font size",
        .aliases = { "font size", "text size", "change font size", "set font" },
        .description = "Set the table font size in pixels.",
        .type = ActionType::transform,
        .argumentSpecs = { size },
        .execution = CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetTableFontSizeFromArgument { "size" } }),
    };
}

} // namespace tolvin::desktop
