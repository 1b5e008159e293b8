// What the canvas model's browser-capture operations hand back: the card a browser task
// made, and an inbox item's card ready to insert with what its background finishing needs.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct BrowserTaskIngestionResult {
    Uuid cardId;
    // The saved page.
    std::filesystem::path localFileURL;
};

struct PreparedBrowserInboxMaterialization {
    Url url;
    CardData cardData;
    // The preview's sanitised HTML when it has some, else the captured HTML.
    std::optional<std::string> styleSearchHTML;
    std::vector<std::string> initialImages;
    // CanvasViewModel::cardSignature of cardData: a finishing applies only to an unchanged card.
    uint64_t initialSignature = 0;
    bool shouldApplyStyleInBackground = false;
    bool shouldNormalizeImagesInBackground = false;
};

} // namespace tolvin::desktop
