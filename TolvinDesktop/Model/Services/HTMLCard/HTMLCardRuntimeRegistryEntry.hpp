// The registry's record of one card's runtime, shared by the registry's source files.
#pragma once

#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Services/HTMLCard/HTMLCardMessageHandlers.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeNavigationDelegate.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include <set>

namespace tolvin::desktop {

struct HTMLCardRuntimeRegistry::Entry {
    std::shared_ptr<PageView> webView;
    std::shared_ptr<HTMLCardAssetSchemeHandler> schemeHandler;
    std::unique_ptr<HTMLCardRuntimeNavigationDelegate> navigationDelegate;
    std::shared_ptr<HTMLCardStateMessageHandler> stateMessageHandler;
    std::shared_ptr<HTMLCardSizeMessageHandler> sizeMessageHandler;
    std::shared_ptr<HTMLCardInlineTextEditMessageHandler> inlineTextEditMessageHandler;
    Descriptor descriptor;
    bool runtimeReady = false;
    std::optional<Size> rootSizeOverride;
    bool hasSizeLock = false;

    // Inline editing.
    HTMLInlineTextEditState inlineTextEditState;
    bool inlineTextEditEnabled = false;
    std::optional<std::string> selectedElementTag;
    std::optional<HTMLElementStyles> selectedElementStyles;
    std::optional<std::string> inlineTextEditErrorMessage;
    // Blocks whose image the application asked the page to replace: the page's commit for
    // one of them may rewrite the card's HTML while editing is off.
    std::set<std::string> pendingImageReplacements;
};

} // namespace tolvin::desktop
