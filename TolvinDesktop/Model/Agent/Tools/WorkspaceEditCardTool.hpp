// The live "edit_cards" tool: sparse patches of cards already on the open board, applied
// one by one in request order inside one mutation checkpoint session. Each edit's fields
// are applied to a copy of its card in a fixed order, collecting every refusal; an edit
// with any refusal changes nothing, one without is written back in one assignment, then
// resized, placed and moved. The edit waits only for image checks and the HTML compile;
// when the user changed the card meanwhile, the edit's fields are applied again to the
// card as it now is, reusing what was waited for, so no user change is overwritten. After
// the last edit the queued parent placements run (one "Move Cards" step per folder) and
// each successful edit is tested for a real change against the card before the request.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardRequest.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

class WorkspaceEditCardTool final : public LiveAgentTool, public TaskOwner {
public:
    using CardEdit = editcards::CardEdit;
    using EditResult = editcards::EditResult;

    // What the tool uses outside the board.
    struct Services {
        // Compiles an html card's sources for its diagnostics (main thread).
        std::function<Task<HTMLCardCompileResult>(HTMLCardCompileSource source, std::filesystem::path projectURL)> compileHTML;
        // The strict check of image URLs; blocking, run on a thread of its own.
        std::function<CardImageHelper::ValidationResult(std::vector<Url> urls)> validateImages;
        // SVG images made into project images; absent: the board's own step.
        std::function<Task<std::vector<Url>>(std::vector<Url> urls, std::string baseName, bool allowFallbackPlaceholder)> normalizeSVGImages;
        // Local paths outside the project are taken only inside this folder.
        std::filesystem::path homeFolder;

        // The shared compile service, the core's HTTP client, the board's SVG step, the
        // user's home folder.
        static Services standard();
    };

    // A card before the request touched it.
    struct CardMutationBaseline {
        CardData card;
        Point position;
        std::optional<Uuid> parentID;
        double actualWidth = 0;
        double actualHeight = 0;
        int64_t zIndex = 0;

        static CardMutationBaseline of(const CanvasCard& card);
    };

    // A parent (none: the board's top level), or the message refusing it.
    struct ParentAssignmentResolution {
        std::optional<Uuid> parent {};
        std::optional<std::string> failure {};

        bool operator==(const ParentAssignmentResolution&) const = default;
    };

    static constexpr double smallestTableFontSize = 9;
    static constexpr double largestTableFontSize = 28;

    // `allowedCardIds`, when given, are the only cards that may be edited or named as parents.
    WorkspaceEditCardTool(CanvasViewModel& viewModel, std::optional<std::set<Uuid>> allowedCardIds = std::nullopt,
        Services services = Services::standard());

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;

    // The card differs in its data, parent or z-order, or moved or resized by more than half a point.
    static bool hasCardChanged(const CardMutationBaseline& baseline, const CanvasCard& card);
    // The parent a "parent_id" names for `cardId`: a top-level word, or a folder card that
    // is neither the card nor inside it (and in the allowed scope).
    ParentAssignmentResolution resolveParentAssignment(const std::string& rawValue, const Uuid& cardId, const CanvasCardList& cards) const;
    // The card and every card under it at any depth, by their parent links; a cycle ends the walk.
    static std::set<Uuid> collectMoveTargets(const Uuid& rootId, const CanvasCardList& cards);
    // Nothing for a point on the canvas; the message for one that is not finite or outside.
    static std::optional<std::string> moveToRefusal(const editcards::Coordinates& point);

private:
    struct Run;
    struct ImageRequest;
    struct ImageOutcome;
    struct FieldPass;

    Task<AnyCodableValue> execute(editcards::Request request);
    Task<EditResult> applyEdit(size_t index, CardEdit edit, Run& run);
    // The edit's fields applied to a copy of `placed`'s data; with the awaited image outcome
    // when the edit has images and it is known.
    FieldPass applyFields(const CanvasCard& placed, const CardEdit& edit, const CanvasCardList& cards,
        const std::optional<ImageOutcome>& images, const std::optional<std::filesystem::path>& projectURL) const;
    void applyImages(FieldPass& pass, const std::vector<std::string>& texts, const std::optional<ImageOutcome>& images,
        const std::optional<std::filesystem::path>& projectURL) const;
    Task<ImageOutcome> checkImages(ImageRequest request);
    // The card placed into its parent now, the selection kept.
    void placeIntoParent(CanvasViewModel& model, const std::set<Uuid>& cards, const std::optional<Uuid>& parent) const;
    // The card's centre moved onto `point`, with the cards inside it, as one "Move Cards" step.
    static void moveCenter(CanvasViewModel& model, const Uuid& cardId, Point point);
    std::optional<std::string> normalizeLocalLinkURL(std::string_view text, const std::optional<std::filesystem::path>& projectURL) const;
    std::optional<Url> resolvedImageURL(std::string_view text, const std::optional<std::filesystem::path>& projectURL) const;

    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
    std::optional<std::set<Uuid>> m_allowedCardIds;
    Services m_services;
};

} // namespace tolvin::desktop
