// The live "resize_cards" tool: sets the size of cards on the open board, item by item,
// keeping the aspect ratio of link and image cards and refusing groups and laid-out
// folders; an HTML card's size lock follows its new size.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct CanvasCard;

class WorkspaceResizeCardsTool final : public LiveAgentTool {
public:
    struct Request {
        struct ResizeSpec {
            // Kept verbatim for the result.
            std::string cardId;
            double width = 0;
            double height = 0;

            AnyCodableValue toJSON() const;
            static ResizeSpec fromJSON(const AnyCodableValue& json);
        };
        std::vector<ResizeSpec> resizes;

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    struct ResizeResult {
        std::string cardId;
        // "ok" or "error".
        std::string status;
        std::string message;
        // The width or the height moved by more than 0.5.
        bool changed = false;
        std::optional<std::string> cardType;
        // "free", "aspect_locked" or "none".
        std::string resizeMode;
        std::optional<double> appliedWidth;
        std::optional<double> appliedHeight;

        bool operator==(const ResizeResult&) const = default;
        AnyCodableValue toJSON() const;
        static ResizeResult fromJSON(const AnyCodableValue& json);
    };

    struct Response {
        std::vector<ResizeResult> results;
        AgentMutationSummary mutation;
        AgentMutationOutcome mutationOutcome;
        WorkspaceProjectMutationCheckpointRefEnvelope projectCheckpointRef;

        AnyCodableValue toJSON() const;
        static Response fromJSON(const AnyCodableValue& json);
    };

    enum class ResizeMode { free, aspectLocked, none };

    // `allowedCardIds`, when given, are the only cards that may be resized.
    WorkspaceResizeCardsTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds = std::nullopt);

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    // The whole run; it never waits, so the task above only wraps it.
    Response execute(const AnyCodableValue& input);

    // How a card may be resized; none for a group or a folder laid out in rows, columns
    // or a grid.
    static std::optional<ResizeMode> resizeMode(const CanvasCard& card);
    // The requested size fitted to `current`'s aspect ratio (a height below 1 counts as
    // 1, the ratio at least 0.1): the nearer of keeping the requested width or height,
    // the width on a tie.
    static Size aspectLockedSize(Size requested, Size current);

private:
    ResizeResult resize(CanvasViewModel& model, const Request::ResizeSpec& item) const;

    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
    std::optional<std::set<Uuid>> m_allowedCardIds;
};

} // namespace tolvin::desktop
