// The clipboard form of placed cards, exchanged between running instances of the
// application under the private type "com.tolvin.canvas-cards": a JSON array of cards as
// they stood on the source board, each with the project files it refers to embedded as
// Base64 bytes under their canonical "resources/" paths.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Models/ProjectModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// The whole content of one resource file.
struct ClipboardResourceBlob {
    std::string data {};

    bool operator==(const ClipboardResourceBlob&) const = default;
    AnyCodableValue toJSON() const;
    static ClipboardResourceBlob fromJSON(const AnyCodableValue& json);
};

struct CanvasClipboardCard {
    Uuid id {};
    CardData card {};
    Point position {};
    std::optional<Uuid> parentID {};
    int64_t zIndex = 0;
    double actualWidth = 0;
    double actualHeight = 0;
    std::optional<CardSnapConstraints> snapConstraints {};
    std::optional<std::map<std::string, ClipboardResourceBlob>> embeddedResources {};

    bool operator==(const CanvasClipboardCard&) const = default;
    AnyCodableValue toJSON() const;
    static CanvasClipboardCard fromJSON(const AnyCodableValue& json);

    // The compact JSON array the clipboard holds.
    static std::string encodeArray(const std::vector<CanvasClipboardCard>& cards);
    // The array, or none when any part of it does not decode (a missing key, a wrong
    // type, a bad UUID or Base64 text, text that is no JSON).
    static std::optional<std::vector<CanvasClipboardCard>> decodeArray(std::string_view json);
};

} // namespace tolvin::desktop
