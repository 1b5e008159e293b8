// The menu of an image in an HTML card's page: one item, "Replace Image…", popped up at
// the click in the page, whose chooser (images only, starting in the project's resources
// folder) hands the chosen file to the registry's replacement. The user interface
// installs `show` as the registry's image-menu hook.
#pragma once

#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

namespace tolvin::desktop {

struct HTMLCardImageMenu {
    HTMLCardImageMenu() = delete;

    static constexpr std::string_view itemTitle = "Replace Image\u2026";
    static constexpr std::string_view chooserMessage = "Choose an image to replace the selected one.";

    // Nothing when the page is not on the engine's widget.
    static void show(HTMLCardRuntimeRegistry& registry, const HTMLCardImageMenuRequest& request);
};

} // namespace tolvin::desktop
