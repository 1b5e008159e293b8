// The document model of one open board: its placed cards (held by a BoardDocument),
// selection, view state and undo history, under the names the rest of the application
// uses. Main thread only; an ObservableObject whose published properties announce every
// assignment. Members arrive with the parts of the application that own them; what the
// model needs of parts that are not here yet comes through CanvasViewModelHooks.
//
// One concern per source file: CanvasViewModel.cpp (state, creation, reactions),
// CanvasViewModelViewport.cpp (camera memory), CanvasViewModelHistory.cpp (undo),
// CanvasViewModelCardGeometry.cpp (card sizes and predicates), CanvasViewModelPersistence.cpp
// (loading, saving, autosave), CanvasViewModelExternalSync.cpp (changes made by other
// programs), CanvasViewModelCardsForSave.cpp (group fields prepared for saving),
// CanvasViewModelActionTargets.cpp (the cards actions on the selection apply to), and the
// files its MARK lines name.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Components/InteractiveZones.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Layout/FrameChange.hpp"
#include "Model/Layout/GroupDropSide.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/ActionComposerAnalysis.hpp"
#include "Model/Models/ActionInputSubmission.hpp"
#include "Model/Models/CardAction.hpp"
#include "Model/Models/DedicatedAgentAccentPreset.hpp"
#include "Model/Models/DedicatedAgentDescriptor.hpp"
#include "Model/Models/DedicatedAgentHandle.hpp"
#include "Model/Models/ExternalCardDelta.hpp"
#include "Model/Models/ProjectStore.hpp"
#include "Model/Models/TableEditOperation.hpp"
#include "Model/Models/TableSelection.hpp"
#include "Model/Services/ActionComposer/ActionComposerMatching.hpp"
#include "Model/Services/PDF/PDFDocumentRecords.hpp"
#include "Model/ViewModels/CanvasClipboardCard.hpp"
#include "Model/ViewModels/CardCreationRecords.hpp"
#include "Model/ViewModels/LinkCardRecords.hpp"
#include "Model/ViewModels/BrowserIngestionRecords.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/PasteboardSnapshot.hpp"
#include "Model/ViewModels/MediaSizeProbe.hpp"
#include "Model/Services/CanvasHistory/CanvasHistoryController.hpp"
#include "Model/ViewModels/CanvasDirectionalSelection.hpp"
#include "Model/Services/CanvasHistory/ProjectHistoryFile.hpp"
#include "Model/Services/ProjectSync/FolderWatch.hpp"
#include "Model/Services/ProjectSync/ProjectPackageMonitor.hpp"
#include "Model/Services/ProjectSync/ProjectSaveQueue.hpp"
#include "Model/ViewModels/Ports/ChatBoardPort.hpp"
#include "Model/ViewModels/Ports/ChatResourceImporting.hpp"
#include "Model/ViewModels/Ports/ICanvasDocument.hpp"
#include "Model/ViewModels/Ports/ToolBoardPort.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Published.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/Url.hpp"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

// What the model calls on parts of the application that arrive later; each does nothing
// until it is set.
struct CanvasViewModelHooks {
    // Told of every autosave request (the model debounces and writes them itself).
    std::function<void()> scheduleSaveProject {};
    // After undo or redo: prune resources only the previous cards used, restore missing ones
    // (the model's own unless replaced, as are the two resource hooks below).
    std::function<void(const CanvasCardList& previousCards)> reconcileProjectResourcesAfterSnapshot {};
    // Closes the action composer.
    std::function<void()> hideActionInput {};
    // Re-indexes the cards for Open Quickly (reason "history_snapshot").
    std::function<void(const CanvasCardList& cards, std::string_view reason)> indexCardsForOpenQuickly {};
    // The laid-out height of markdown at a content width, in canvas points.
    std::function<double(const std::string& markdown, double contentWidth)> measureRichTextHeight {};
    // The project-relative resource paths the cards with these ids reference, and moving
    // those no card references any more to the deleted-resource tombstones.
    std::function<std::set<std::string>(const std::set<Uuid>& cardIds)> localResourcePathsReferenced {};
    std::function<void(const std::set<std::string>& paths)> pruneUnreferencedProjectResources {};
    // Open Quickly forgets these cards.
    std::function<void(const std::set<Uuid>& cardIds)> removeCardsFromOpenQuickly {};
    // Whether an LLM can serve link previews.
    std::function<bool()> hasLLMAccessForLinkPreview {};
    // Clears the clipboard and puts the cards' JSON on it as its only type.
    std::function<void(const std::string& json)> writeCanvasCardsToPasteboard {};
    // Clears the clipboard and puts the text on it as its plain-text string.
    std::function<void(const std::string& text)> writePlainTextToPasteboard {};
    // The desktop's alert sound, for a command that has nothing to act on.
    std::function<void()> beep {};
};

// How the undo-history file is written: while the caller waits, or later on the history
// queue (a newer request replacing one that has not started).
enum class HistoryPersistenceMode { synchronous, asynchronous };

// A project's undo history as kept in memory: the same record as the file's.
using CachedProjectHistoryState = PersistedProjectHistoryState;

struct CanvasViewModelServices {
    // Null: the process's own.
    Clock* clock = nullptr;
    Executor* mainExecutor = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    // The project folder's watch; null: GIO's (inotify), polling where it cannot be set.
    FolderWatchFactory folderWatchFactory {};
    // Reads media sizes for new image and video cards; null: their starting size stays.
    std::shared_ptr<MediaSizeProbe> mediaSizeProbe {};
    // Paints file cards' extension badges; none: file cards show no picture.
    std::function<std::optional<std::string>(const std::string& extensionLabel)> makeFileExtensionThumbnailPNG {};
    // Where boards are read for beginLoadingProject(); null: a worker thread of the model's.
    Executor* loadExecutor = nullptr;
    // Outside changes looked for (the folder monitor's walks) and read (the reload of a
    // board without unsaved edits) on the load executor rather than on the main loop.
    bool syncsInBackground = false;
    // Runs link-card completions; null: links stay "Loading..." placeholders.
    TaskScheduler* taskScheduler = nullptr;
    LinkCardServices linkCards {};
};

class DesktopOpener;
class HTMLCardRuntimeRegistry;
class BrowserInboxStore;
class ModalRunner;

class CanvasViewModel final : public ObservableObject, public TaskOwner, public ICanvasDocument, public ChatBoardPort, public ChatResourceImporting, public ToolBoardPort,
                              public ChatDedicatedAgentPort {
public:
    static constexpr Point canvasCenter { 45000, 45000 };
    static constexpr Size canvasSize { 90000, 90000 };
    static constexpr double minZoom = 0.1;
    static constexpr double maxZoom = 2.0;
    static constexpr double defaultZoom = 1.0;
    static constexpr double defaultChatSidebarWidth = 468;
    static constexpr std::string_view rootFolderKey = "root";
    static constexpr std::string_view projectHistoryFileName = ".canvas-history.json";
    // Extra reach around an image's arrows in edit mode, in points.
    static constexpr double editModeImageArrowHitPadding = 16;

    // Opens the model on a project folder: makes its store and, when `loadIfAvailable`,
    // loads the board there (a folder that cannot be read leaves the board empty). The
    // history starts clean, or as stored for the board, and the folder monitor runs.
    CanvasViewModel(std::filesystem::path projectURL, bool loadIfAvailable, CanvasViewModelServices services = {});
    // The model owns its store. It starts empty, with a clean history that records from
    // then on and its folder monitor stopped; loadProject() loads the board and starts it.
    explicit CanvasViewModel(std::unique_ptr<ProjectStore> store, CanvasViewModelServices services = {});
    ~CanvasViewModel() override;
    CanvasViewModel(const CanvasViewModel&) = delete;
    CanvasViewModel& operator=(const CanvasViewModel&) = delete;

    CanvasViewModelHooks hooks;
    // Reads image and video sizes off the main loop; no size correction without one.
    std::shared_ptr<MediaSizeProbe> mediaSizeProbe;

    static Rect canvasBounds() { return { Point {}, canvasSize }; }

    ProjectStore& projectStore() { return *m_projectStore; }
    const ProjectStore& projectStore() const { return *m_projectStore; }
    // The services the model runs on, for the views that show it.
    Clock& clock() const { return m_clock; }
    Executor& mainExecutor() const { return m_mainExecutor; }
    NotificationCenter& notificationCenter() const { return m_notificationCenter; }
    // Null when the model was made without one.
    TaskScheduler* taskScheduler() const { return m_taskScheduler; }
    const std::filesystem::path& projectURL() const override { return m_projectURL; }
    // Reads as null once the model is gone: for those who hold it weakly (the agents'
    // tools).
    std::weak_ptr<CanvasViewModel*> weakReference() const { return m_self; }
    BoardDocument& document() { return m_document; }
    const BoardDocument& document() const { return m_document; }
    CanvasHistoryController& history() { return m_history; }
    const CanvasHistoryController& history() const { return m_history; }

    // MARK: Cards (CanvasViewModel.cpp). Every assignment raises cardsVersion, records
    // an undo step, schedules an autosave unless a project is loading and schedules the
    // link-card template synchronisation.
    const CanvasCardList& cards() const override { return m_document.cards(); }
    void setCards(CanvasCardList cards) { m_document.assignCards(std::move(cards)); }
    int64_t cardsVersion() const { return m_document.cardsVersion(); }
    // After every change of the card list (cardsVersion raised), with the new list in place.
    Signal<> cardsVersionChanged;
    const CanvasCard* card(const Uuid& id) const override { return m_document.card(id); }
    std::optional<size_t> cardIndex(const Uuid& id) const { return m_document.cardIndex(id); }
    int64_t childCount(const Uuid& parentId) const { return m_document.childCount(parentId); }
    const CanvasCardList& visibleCards() const { return m_document.visibleCards(currentFolderId.get()); }
    CanvasCardList computedVisibleCards(const std::optional<Uuid>& folderId, const std::unordered_map<Uuid, Uuid>& sliderActiveOverrides = {}) const
    {
        return m_document.computedVisibleCards(folderId, sliderActiveOverrides);
    }
    void mutateCards(std::optional<HistoryOverride> step, const std::function<void(MutationScope&)>& change) override;
    // Copies the first card with `id`, edits its data and assigns the list; nothing when
    // no card has the id.
    void updateCard(const Uuid& id, const std::function<void(CardData&)>& update) override;
    void syncMaxZIndex();
    int64_t maxZIndex = 0;

    // MARK: Selection (CanvasViewModelSelection.cpp). Every assignment drops ids of missing
    // cards and hidden chats and brings the order and the range anchor in step.
    const std::set<Uuid>& selectedCardIds() const override { return m_document.selectedCardIds(); }
    void setSelectedCardIds(std::set<Uuid> ids) { m_document.setSelectedCardIds(std::move(ids)); }
    std::vector<Uuid> orderedSelectedCardIds() const { return m_document.orderedSelectedCardIds(); }
    const std::vector<Uuid>& selectedCardOrder() const { return m_document.selectedCardOrder(); }
    const std::optional<Uuid>& selectionAnchorCardId() const { return m_document.selectionAnchorCardId(); }
    void setSelectionAnchorCardId(std::optional<Uuid> id) { m_document.setSelectionAnchorCardId(id); }
    CanvasCardState state(const Uuid& cardId) const;
    // A plain click replaces the selection; with `addToSelection` (Ctrl) the card is
    // toggled. A hidden chat is never selected. Selecting another card ends its editing.
    void selectCard(const Uuid& id, bool addToSelection);
    Published<bool> imagePencilModeActive { *this, false };
    Published<bool> imageCropModeActive { *this, false };
    // The colour string of new pencil strokes on image cards.
    Published<std::string> imagePencilColor { *this, std::string("#000000") };
    // Whether the action composer is shown.
    Published<bool> isActionInputVisible { *this, false };
    // Closes the action composer.
    void hideActionInput();
    // No card selected, no anchor, no editing, the image tools off and the composer closed.
    void deselectAll();
    // Every card of the folder shown; cards already selected keep their place in the order
    // and the anchor stays while selected. Editing, image tools and the composer end.
    void selectAll();

    // MARK: Edit, full-screen and focus modes (CanvasViewModelModes.cpp).
    Published<std::optional<Uuid>> selectedRowId { *this };
    Published<std::map<Uuid, TableSelection>> tableSelectionByCardId { *this };
    Published<bool> isFocusMode { *this, false };
    // Per card type, what replaces the built-in enter-edit behaviour.
    std::map<EnterEditCardType, EnterEditBehavior> enterEditBehaviorOverrides;
    static EnterEditCardType enterEditCardType(const CanvasCard& card);
    static EnterEditBehavior defaultEnterEditBehavior(EnterEditCardType type);
    // Selects the card and edits it; when the camera must zoom first, asks the scroll view
    // to animate there and to edit the card at the end if it is still selected. A chat
    // card is never edited; a browser card goes full screen instead.
    void enterEditMode(const Uuid& cardId);
    // Ends editing and gives the keyboard back to the canvas.
    void exitEditMode();
    // Where the double-click that began editing a card landed, in the card's own
    // coordinates (its top-left corner at 0, 0): a text card's caret goes there. Absent when
    // editing began another way; cleared when editing ends or another card is edited.
    struct EditEntryPoint {
        Uuid cardId;
        Point local;
    };
    std::optional<EditEntryPoint> editEntryPoint;
    // Shows an existing browser card full screen (nothing for any other id).
    void enterFullscreenMode(const Uuid& cardId);
    void exitFullscreenMode();
    void toggleFocusMode();
    // Clears the title-focus request when it names this card.
    void clearPendingTitleFocus(const Uuid& cardId);
    // The zoom a target asks for; none when the current zoom stays.
    std::optional<double> resolvedEnterEditZoom(const EnterEditCameraBehavior::ZoomTarget& target, const CanvasCard* card) const;
    // The zoom at which the card with the padding around it fits the uncovered viewport,
    // never above the default zoom.
    double fitZoomForEnterEdit(const CanvasCard& card, double padding) const;

    // MARK: Range and arrow-key selection (CanvasViewModelRangeSelection.cpp).
    // Shift-click: the cards whose frames (grown by the padding) meet the line between
    // the anchor's and the target's centres, each lifted to the level where both ends
    // meet; a plain click of the target when there is no anchor or the range is empty.
    std::set<Uuid> selectCardsAlongSelectionCorridor(const Uuid& target, double corridorPadding);
    // The ids such a range selects; none unless both ends are visible cards.
    std::set<Uuid> resolveCardsIntersectingSelectionCorridor(const Uuid& from, const Uuid& to, double corridorPadding) const;
    std::optional<Uuid> selectionAnchorForShiftSelection() const;
    // The innermost container holding both cards; none for the board root.
    static std::optional<Uuid> lowestCommonContainerForSelectionScope(const Uuid& a, const Uuid& b,
        const std::unordered_map<Uuid, std::optional<Uuid>>& parentById);
    // The card itself or its ancestor directly inside `scope`; none outside it or on a
    // cycle of parents.
    static std::optional<Uuid> selectionScopeRepresentative(const Uuid& id, const std::optional<Uuid>& scope,
        const std::unordered_map<Uuid, std::optional<Uuid>>& parentById);
    // Whether the segment meets the rectangle (its minimum edges inside, its maximum
    // edges met by crossing).
    static bool selectionSegment(Point a, Point b, const Rect& rect);
    // Arrow key: selects the nearest sibling ahead within eight times the card's larger
    // side and scrolls to it; none when nothing qualifies (nothing changes then).
    std::optional<Uuid> selectDirectionalNeighbor(const Uuid& from, CanvasDirectionalSelection::Direction direction);

    // MARK: Hit testing and interactive zones (CanvasViewModelHitTesting.cpp).
    // The card under a canvas point: the highest, the first in the visible order on a
    // tie; a group only where no other card is.
    const CanvasCard* cardAt(Point point) const;
    // The clickable zones card views report, per card in card coordinates, one per action
    // id (a re-registered zone moves to the end).
    std::map<Uuid, InteractiveZoneList> interactiveZoneRegistry;
    bool showInteractiveRegions = false;
    void registerInteractiveZone(const Uuid& cardId, const Rect& frame, const std::string& actionId);
    // Forgets the card's zones (its view went away or is rebuilt).
    void clearInteractiveZones(const Uuid& cardId);
    // Runs the action of the zone under the point; true when one ran. Only link, HTML,
    // browser and video cards take zone clicks.
    bool handleInteractiveClick(Point point);
    // What a click at `clickPoint` (card coordinates) in the zone does to the card at
    // `cardIndex` of cards(); empty when nothing. Run it before the cards change.
    std::function<void()> getActionForZone(const std::string& actionId, size_t cardIndex, Point clickPoint, const Rect& zoneFrame);
    // Whether the point (card coordinates) lies on the image of the link card at `cardIndex`.
    bool imageHit(Point point, size_t cardIndex) const;
    // A link card's image area in card coordinates: 12 points in, the card's width less
    // 24 (336 unmeasured) wide, at the ratio 959 : 639.
    static Rect linkCardImageRect(const CanvasCard& card);

    // MARK: Opening a link card's address (CanvasViewModelLinkOpening.cpp).
    // Where intents go; held without ownership. Without one nothing opens.
    void setDesktopOpener(DesktopOpener* opener) { m_desktopOpener = opener; }
    DesktopOpener* desktopOpener() const { return m_desktopOpener; }
    // Opens what the link card points to; nothing for any other card.
    void openLinkForCard(const Uuid& id);
    // A local link reveals its file; a remote one opens its address, or the file it names
    // when it is no URL. None for other kinds, blank texts and texts naming nothing.
    std::optional<LinkOpenIntent> linkOpenIntent(const CardData& card) const;
    std::optional<Url> resolvedLocalLinkFileURL(std::string_view text) const { return localFileURL(text); }
    // The standardised file URL the text names in or beside the project; none for web
    // addresses and texts naming nothing.
    std::optional<Url> localFileURL(std::string_view text) const;
    void performLinkOpenIntent(const LinkOpenIntent& intent);

    // MARK: Dropping image cards on a link card's image (CanvasViewModelLinkImageDrop.cpp).
    struct LinkImageDropTargetInfo {
        Uuid cardId {};
        // In canvas coordinates.
        Rect imageFrame {};
        bool operator==(const LinkImageDropTargetInfo&) const = default;
    };
    // The link card whose shown image lies under the point, the highest first; the
    // dragged cards never count.
    std::optional<LinkImageDropTargetInfo> linkCardImageDropTargetInfo(Point point, const std::set<Uuid>& excluding) const;
    // Adds the images of the dragged image cards the link card lacks, as "Add Link Image";
    // true when it gained one.
    bool appendDraggedImageCards(const Uuid& linkCardId, const std::set<Uuid>& draggedCardIds);

    // MARK: Card bindings and HTML card state (CanvasViewModelCardBindings.cpp).
    // A card's data for its view: reading a deleted card gives a blank link card, writing
    // to one does nothing, and writing the current value records and saves nothing.
    struct CardBinding {
        std::function<CardData()> get;
        std::function<void(const CardData&)> set;
    };
    // None when no card has the id.
    std::optional<CardBinding> binding(const Uuid& id);
    // Keeps an HTML page's runtime state in its card, saved but never an undo step.
    void updateHTMLPersistedState(const Uuid& cardId, std::optional<std::string> persistedStateJSON);
    // Writes text edited inside an HTML page back into its source: "Edit HTML Text",
    // merged with the card's commits less than a second apart.
    void applyHTMLInlineTextCommit(const Uuid& cardId, std::string updatedHTML, const std::optional<std::string>& blockId);

    // MARK: The cards actions on the selection apply to (CanvasViewModelActionTargets.cpp):
    // the selected cards in selection order, ids without a card skipped.
    CanvasCardList actionCardsForSelection() const;
    std::vector<Uuid> actionCardIdsForSelection() const;
    // The one selected card; none with zero or several selected ids.
    const CanvasCard* selectedSingleCardIfAny() const;
    // That card's id when it is a group.
    std::optional<Uuid> selectedGroupIdIfAny() const;

    // MARK: Published state without reactions of its own.
    Published<std::optional<Uuid>> editableCardId { *this };
    Published<std::optional<Uuid>> fullscreenCardId { *this };
    Published<std::optional<Uuid>> selectedImageCardId { *this };
    Published<std::optional<Uuid>> activeChatCardId { *this };
    Published<std::optional<Uuid>> currentFolderId { *this };
    Published<double> zoomLevel { *this, defaultZoom };
    Published<std::string> projectId { *this };
    Published<bool> canUndo { *this, false };
    Published<bool> canRedo { *this, false };
    std::optional<Uuid> currentFolderIdValue() const override { return currentFolderId.get(); }
    std::string projectIdValue() const override { return projectId.get(); }
    std::optional<Uuid> activeChatCardIdValue() const override { return activeChatCardId.get(); }

    // MARK: State with reactions (CanvasViewModel.cpp).
    CanvasBackgroundStyle backgroundStyle() const { return m_backgroundStyle.get(); }
    // Records "Change Background" unless loading, posts backgroundStyleChanged (also for
    // an equal style) and schedules a save unless loading.
    void setBackgroundStyle(CanvasBackgroundStyle style);
    const std::optional<Uuid>& boardAgentGuideCardId() const { return m_boardAgentGuideCardId.get(); }
    void setBoardAgentGuideCardId(std::optional<Uuid> id);
    const std::map<std::string, Uuid>& agentAffinityByScope() const { return m_agentAffinityByScope.get(); }
    void setAgentAffinityByScope(std::map<std::string, Uuid> affinities);
    std::optional<bool> leftSidebarOpenPreference() const { return m_leftSidebarOpenPreference; }
    void setLeftSidebarOpenPreference(std::optional<bool> open);
    std::optional<bool> chatSidebarOpenPreference() const { return m_chatSidebarOpenPreference; }
    void setChatSidebarOpenPreference(std::optional<bool> open);
    double chatSidebarWidth() const { return m_chatSidebarWidth.get(); }
    void setChatSidebarWidth(double width);
    bool isDragging() const { return m_isDragging.get(); }
    void setIsDragging(bool dragging);
    // While true, changes schedule no autosave and record no background step.
    bool isLoadingProject = false;

    // MARK: Loading and saving (CanvasViewModelPersistence.cpp).
    static constexpr Executor::Duration saveDebounceInterval = std::chrono::milliseconds(500);
    // Failed autosaves in a row after which the user is told (projectSaveBlocked).
    static constexpr int autosaveFailuresBeforeBlocked = 3;

    // Rebuilds the model from the project folder: false (model unchanged) when the folder
    // cannot be read. A board file that does not decode is set aside by the store; the
    // board opens empty and saves are refused until startFresh().
    bool loadProject();
    // Opens another project in this model: writes pending changes of the board it leaves
    // and stores its undo history, moves to `url` and loads it. When the leaving board's
    // changes cannot be written the model stays where it is (false), so they are not
    // dropped; when the new folder cannot be read it returns to the board it left (false).
    bool loadProject(const std::filesystem::path& url);
    // Loads the board of the current folder on a worker while the model stays as it is,
    // with isBoardLoading set. The store that read the folder and the cards built from it
    // are handed to the model on the main loop in one step, and `done` learns whether the
    // folder could be read. Until then saves are refused and nothing schedules one. A load
    // asked for while another runs takes its place (the first one's `done` is not called).
    void beginLoadingProject(std::function<void(bool loaded)> done = {});
    // Opens another project so: what loadProject(url) does before it reads, then the read on
    // a worker. False (nothing started) when the leaving board's changes cannot be written;
    // when the new folder cannot be read the model returns to the board it left.
    bool beginLoadingProject(const std::filesystem::path& url, std::function<void(bool loaded)> done);
    // Drops a load that has not been handed over; the model stays as it is.
    void cancelLoadingProject();
    Published<bool> isBoardLoading { *this, false };
    // Moves the model, its store, its save queue and its monitor to another folder; writes
    // nothing. With `baseline` ownersRead, a load of the folder follows at once and the
    // monitor takes its walk as the baseline.
    void setProjectURL(std::filesystem::path url, ProjectPackageMonitor::Baseline baseline = ProjectPackageMonitor::Baseline::walked);
    // Writes the board now and waits; unless `force`, only when something changed since the
    // last load or save. A forced save of a board the folder already holds as it stands
    // (unchanged here since it was loaded or written, its board file unchanged on disk)
    // writes nothing. After a successful save, `persistHistoryState` also stores the undo
    // history. False when refused or failed.
    bool saveProject(bool force = false, bool persistHistoryState = false,
        HistoryPersistenceMode historyPersistenceMode = HistoryPersistenceMode::synchronous);
    bool forceSaveProject() override { return saveProject(true, false); }
    // As saveProject(true, true, asynchronous), waiting for the write on the scheduler's
    // worker instead of on the main loop (a board of many cards takes seconds to write).
    // A change made meanwhile is written by the next save; this one's result is then not
    // taken as the board's saved state.
    Task<bool> forceSaveProjectWaitingOnWorker();
    void setChatDraft(const Uuid& chatId, const std::string& text, const std::vector<std::string>& imagePaths) override;
    // Saves into another folder and stays there; on failure returns to the previous one.
    bool saveProject(const std::filesystem::path& url, bool force);
    // Writes unsaved changes and the undo history before the model moves to another
    // folder. False when changes remain unsaved (the write was refused or failed).
    bool flushPendingProjectSaveBeforeSwitch();
    // Waits for the saves already queued (an autosave in flight included) to finish.
    void waitForQueuedProjectSaves() const { m_saveQueue->drain(); }
    // The user chose to replace a board file that did not decode or changed on disk: the
    // next save writes over it.
    void startFresh();
    // Empties the board in place (cards, canvas state, camera memory, undo history and its
    // stored copy), keeping the store, the folder and the monitor; gives the board a new
    // project id and takes the empty board as saved. Writes no board.
    void resetProject();

    // Asks for an autosave 0.5 s after the last request, held back during interactions.
    void scheduleSaveProject();
    void setCardInteractionActive(bool active);
    void beginAutosaveDeferral();
    void cancelPendingSaveWork();

    // A hash of the prepared cards and the saved canvas state; compared within one run.
    int64_t contentSignatureForSave(const CanvasCardList* cards = nullptr) const;
    bool hasUnsavedChanges() const;
    // Whether the folder holds exactly what a save would write now: the content last loaded
    // from it or written to it, no edit, outside change or write pending since, and the
    // board file on disk the one last read or written.
    bool isSavedContentOnDisk() const;
    // Records the current content as saved (after a load, or a save the owner made).
    void markLoaded();
    void markUserSaved();
    static CardData normalizePersistedCardData(CardData card);

    // The cards with every auto-layout group's member order (grid) or stacks (row and
    // column) brought in line with its members; `changed` when any card was rewritten.
    struct PreparedCards {
        CanvasCardList cards;
        bool changed = false;
    };
    PreparedCards cardsPreparedForSave(const CanvasCardList* from = nullptr) const;

    ProjectStore::SaveSessionState currentQueuedProjectSaveSessionState() const { return m_saveQueue->state(); }
    void syncQueuedProjectSaveSessionStateFromProjectStore() { m_saveQueue->setState(m_projectStore->saveSessionState()); }

    // MARK: Cards bound to files of the project folder (CanvasViewModelFilesystemBindings.cpp).
    // Bindings of cards that are not on the board count for none of these.
    // The path of `file` below the project folder, symbolic links of both resolved; none
    // outside it, for the folder itself and for anything inside ".tolvin/".
    std::optional<std::string> nativeProjectRelativePath(const std::filesystem::path& file) const;
    // The first card on the board bound to exactly this path (white space around it aside).
    std::optional<Uuid> existingFilesystemBoundCardID(std::string_view relativePath) const;
    // Binds the card to the existing project file `fileURL` names (one file, one card:
    // false when another card holds it, or the URL names no existing file in the project).
    bool registerFilesystemBindingIfProjectFile(const Uuid& cardID, const Url& fileURL, CardKind kind);
    // Records the binding in the store, replacing the card's earlier one, and hands the
    // store's state to the save queue so that the next background save writes it.
    void registerFilesystemBindingForQueuedSaves(const Uuid& cardID, std::string relativePath, CardKind kind,
        FilesystemCardFileOwnership ownership);
    // The path without leading and trailing "/" (nothing else changes).
    static std::string normalizedFilesystemRelativePath(std::string_view path);
    // The paths bound to cards on the board.
    std::set<std::string> filesystemPlacedRelativePaths() const;
    // The cards on the board bound to the path, with `includeDescendants` also those bound
    // below it ("a" covers "a/x", never "ab.md").
    std::set<Uuid> filesystemBackedCardIDs(std::string_view relativePath, bool includeDescendants) const;
    // Deletes those cards as one undo step ("a" covers "a/x" as above), saving the board at
    // once when `persistImmediately`; the ids deleted (empty: nothing changed).
    std::set<Uuid> deleteFilesystemBackedCards(std::string_view relativePath, bool includeDescendants, bool persistImmediately);
    // A link-card file: the JSON form when the name ends in ".link.json" (any case) and it
    // decodes, else the markdown form; none when neither reads.
    static std::optional<LinkCardContent> readNativeFilesystemLinkCard(const std::filesystem::path& from);

    // MARK: Saving the selection as files (CanvasViewModelSelectionSave.cpp, …MarkdownExport,
    // …FileExport, …ExportNaming). Exports never replace a file: see ExportFileClaim.
    enum class SelectionSaveKind { markdown, image, video, csv, html };
    struct SelectionSaveActionDescriptor {
        std::string menuTitle;
        std::string actionName;
        std::string semanticKey;
        std::vector<std::string> aliases;
        std::string description;
        bool operator==(const SelectionSaveActionDescriptor&) const = default;
    };
    std::optional<SelectionSaveKind> saveKind(const CanvasCard& card) const;
    CanvasCardList saveExportableCardsForSelection() const;
    std::optional<SelectionSaveActionDescriptor> saveSelectionDescriptorForCurrentSelection() const;
    std::optional<CardAction> saveSelectionActionForCurrentSelection() const;
    // The folder bound to the current folder card, else the project folder.
    std::filesystem::path currentFilesystemExportDirectoryURL() const;
    std::optional<std::filesystem::path> existingBoundExportURL(const CanvasCard& card, const std::filesystem::path& in) const;
    bool bindSavedExport(const CanvasCard& card, const std::filesystem::path& to);
    // The files written (the markdown file first) or reused; empty (and a beep) for none.
    std::vector<std::filesystem::path> saveSelectionIntoCurrentFolder();

    std::optional<std::filesystem::path> saveMarkdownExport(const CanvasCardList& cards, const std::filesystem::path& to);
    std::string markdownExportContent(const CanvasCardList& cards, const std::filesystem::path& destinationDirectoryURL) const;
    std::optional<std::string> markdownExportSection(const CanvasCard& card, const std::filesystem::path& destinationDirectoryURL) const;
    std::vector<std::string> markdownExportImageLines(const std::string& title, const std::vector<std::string>& imageURLs,
        const std::filesystem::path& baseDirectoryURL) const;
    // A file of the project relative to the base folder, another file by its absolute path,
    // an address as it is; none for blank text.
    std::optional<std::string> markdownExportLinkTarget(std::string_view text, const std::filesystem::path& baseDirectoryURL) const;
    static bool isPathWithin(const std::filesystem::path& root, const std::filesystem::path& candidate);
    static std::optional<std::string> relativePath(const std::filesystem::path& from, const std::filesystem::path& to);
    static std::string markdownTableString(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);

    std::optional<std::filesystem::path> saveTableExport(const CanvasCard& card, const std::filesystem::path& to);
    // Quoted on comma, quote, LF or CR; LF line ends; no byte-order mark, no final LF.
    static std::string markdownTableCSVString(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);
    std::optional<std::filesystem::path> saveHTMLExport(const CanvasCard& card, const std::filesystem::path& to);
    std::optional<std::filesystem::path> saveMediaExport(const CanvasCard& card, const std::filesystem::path& to);
    std::optional<std::filesystem::path> primaryMediaExportSourceURL(const CanvasCard& card) const;

    static std::string markdownExportPreferredTitle(const CanvasCard& card);
    static std::string sanitizedExportBaseName(std::string_view name, std::string_view fallback);
    static std::string preferredExportBaseName(const CanvasCardList& cards);
    static std::string preferredMediaExportBaseName(const CanvasCard& card, const std::filesystem::path& sourceURL);
    static std::filesystem::path uniquedExportURL(const std::filesystem::path& in, std::string_view preferredBaseName, std::string_view pathExtension);
    static std::filesystem::path uniquedDirectoryExportURL(const std::filesystem::path& in, std::string_view preferredBaseName);
    // Told of each name an export is about to claim (tests take a name there).
    std::function<void(const std::filesystem::path& candidate)> exportClaimObserver {};

    // MARK: Showing cards' files in the file manager (CanvasViewModelFinderReveal.cpp).
    // Through the desktop opener; a beep when nothing of the selection is on disk.
    void revealSelectionInFinder();
    std::vector<std::filesystem::path> finderRevealTargets(const Uuid& forCardID) const;
    std::vector<std::filesystem::path> finderRevealTargets(const CanvasCardList& cards) const;

    // MARK: Drops from outside the board (CanvasViewModelExternalDrop.cpp).
    // Performs a drop read beforehand, at `point` over `folderTarget` (the folder under the
    // point, if any): a link image is the drag source's (accepted, nothing made here);
    // inbox items (with a store) become cards; files are handled one after another by a
    // task (PDFs as slide groups); an image becomes an image card of a project resource;
    // text a table, link or markdown card. False refuses the drop: nothing readable, or
    // only blank text. New cards go into the folder target.
    bool performExternalDrop(const PasteboardSnapshot& pasteboard, Point point, const std::optional<Uuid>& folderTarget,
        BrowserInboxStore* inboxStore, ModalRunner& modals);
    // The width of a markdown card dropped while a chat is open beside the board: the chat
    // column's width less 32; none without an open chat.
    std::optional<double> preferredMarkdownDropCardWidth() const;

    // MARK: Placing project files on the canvas (CanvasViewModelProjectFilePlacement.cpp).
    // A file or folder inside the project becomes a card bound to it where it lies (or
    // the card already bound to it is revealed); none outside the project, inside
    // ".tolvin/", for the folder itself or for nothing at the path.
    std::optional<Uuid> ingestFilesystemNativeProjectPathURL(const std::filesystem::path& url, Point point, bool focus, bool placeAtCenter);
    const std::optional<ProjectSaveBlockReason>& lastProjectSaveBlockReason() const { return m_lastProjectSaveBlockReason; }
    bool isAutosaveWriteInFlight() const { return m_isAutosaveWriteInFlight; }
    uint64_t projectSaveRevision() const { return m_projectSaveRevision; }

    // MARK: Changes made by other programs (CanvasViewModelExternalSync.cpp).
    ProjectPackageMonitor& projectPackageMonitor() { return *m_projectPackageMonitor; }
    // A clean board reloads in place; a board with unsaved edits keeps them, and the cards
    // changed on disk wait as deltas that the next save merges card by card.
    void applyExternalProjectChanges(const std::set<std::string>& changedPaths);
    // Reloads a board without unsaved edits in place, reading only the cards whose files
    // are among `changedPaths` (or that cannot be taken over as they are).
    void applyFullExternalReload(const std::set<std::string>& changedPaths);
    // Whether a reload (or a merge's read) after an outside change is reading on the load
    // executor.
    bool isReloadingInBackground() const { return m_backgroundReload != nullptr; }
    bool isApplyingExternalProjectUpdate = false;

    // MARK: Merging outside card changes (CanvasViewModelExternalMerge.cpp).
    // Baseline, board and disk are compared in their stored states: each card as the store
    // gives it back after a save (its `StoredCardForm` under the store's bindings), so what a
    // save does not keep (a note's file address, a link's row ids, the responsible chat) is
    // no change. Merged deltas take their values from the board and the disk as they are.
    //
    // The baseline keeps each card as it was loaded or saved, shared with the board of then
    // (no copy of its content), with the binding it had; its stored state is worked out
    // when it is compared. It is never changed in place, so a worker may compare with it.
    struct PersistedCard {
        SharedCanvasCard card;
        std::optional<FilesystemCardBinding> binding;
    };
    using PersistedCardStates = std::unordered_map<Uuid, PersistedCard>;
    static ExternalSyncPersistedCardState persistedCardState(const CanvasCard& card);
    static std::optional<ExternalSyncPersistedCardState> persistedCardState(const ExternalCardDelta& delta);
    static ExternalSyncPersistedCardState storedCardState(ExternalSyncPersistedCardState state, const Uuid& cardId,
        const FilesystemBindings& bindings);
    static ExternalSyncPersistedCardState storedCardState(ExternalSyncPersistedCardState state, const Uuid& cardId,
        const FilesystemCardBinding* binding);
    static ExternalSyncPersistedCardState storedCardState(const PersistedCard& persisted);
    static PersistedCardStates persistedCardStatesBaseline(const CanvasCardList& cards, const FilesystemBindings& bindings);
    static ExternalSyncChangedFields changedFields(const ExternalSyncPersistedCardState& from, const ExternalSyncPersistedCardState& to);
    static bool hasConflictingChanges(ExternalSyncChangedFields localChanges, ExternalSyncChangedFields externalChanges,
        const ExternalSyncPersistedCardState& localState, const ExternalSyncPersistedCardState& externalState);
    static void apply(ExternalSyncChangedFields changes, const ExternalSyncPersistedCardState& from, ExternalSyncPersistedCardState& to);
    // The cards whose state in `document` differs from the baseline (removals included),
    // compared under `bindings`.
    static std::vector<ExternalCardDelta> externalCardDeltas(const ProjectDocument& document, const PersistedCardStates& baseline,
        const FilesystemBindings& bindings);
    ExternalCardDeltaResolution classifyExternalCardDeltas(const std::vector<ExternalCardDelta>& deltas) const;
    // The save gate: applies and merges what it can; false while conflicts remain.
    bool preparePendingExternalCardDeltasForSave();
    void applyCardOnlyExternalDeltas(const std::vector<ExternalCardDelta>& deltas, bool markAsLoaded);
    void updatePersistedCardStatesBaseline(const std::vector<ExternalCardDelta>& deltas);
    const std::map<Uuid, ExternalCardDelta>& pendingExternalCardDeltas() const { return m_pendingExternalCardDeltas; }
    const PersistedCardStates& lastPersistedCardStates() const { return *m_lastPersistedCardStates; }

    // MARK: Agent tasks on cards and the dedicated agent of the selection
    // (CanvasViewModelAgentAccents.cpp). The indicators are view state, newest first.
    Published<std::vector<DelegatedActionTaskVisualState>> delegatedActionTaskVisualStates { *this };
    // Some task still running (planning, searching, editing, thinking) holds the card.
    bool hasInProgressDelegatedActionTask(const Uuid& cardId) const;
    // The accent of the first running task that holds the card; an accent that names no
    // preset is purple.
    std::optional<DedicatedAgentAccentPreset> delegatedActionTaskAccentPreset(const Uuid& cardId) const;
    // The chat's indicators give way to a new one in front, planning; a cursor point ties it
    // to the folder shown.
    void beginDelegatedActionTask(const Uuid& chatId, const std::string& query, const std::set<Uuid>& selectionIds,
        const std::optional<Point>& cursorPoint, const std::optional<std::string>& accentID) override;
    // The chat's first indicator takes the phase (done or failed); nothing without one.
    void updateDelegatedActionTask(const Uuid& chatId, DelegatedActionTaskVisualState::Phase phase) override;
    void finishDelegatedActionTask(const Uuid& chatId, bool succeeded) override;
    // The chat's indicators go; with no chat, all of them.
    void clearDelegatedActionTask(const std::optional<Uuid>& chatId);
    // The tasks on a selection (board tasks left out), grouped by their set of cards in
    // the order the sets first come, newest first within a group.
    struct DelegatedActionTaskGroup {
        std::set<Uuid> selectionIds;
        std::vector<DelegatedActionTaskVisualState> tasks;
        bool operator==(const DelegatedActionTaskGroup&) const = default;
    };
    std::vector<DelegatedActionTaskGroup> delegatedActionTaskGroups() const;
    // The board tasks started in the folder shown (the root counting as one).
    std::vector<DelegatedActionTaskVisualState> delegatedActionTaskCursorStates() const;

    // MARK: Dedicated agents (CanvasViewModelDedicatedAgents.cpp): the chat cards whose
    // stored identity has a handle that normalises, derived from the cards on every call.
    // Unknown ids, other kinds and invalid handles change nothing.
    ChatDedicatedAgentPort* dedicatedAgents() override { return this; }
    // In title order (case ignored, equal titles in board order); hidden agents only with
    // `includeInvisible`. Every lookup below includes them.
    std::vector<DedicatedAgentDescriptor> dedicatedAgentDescriptors(bool includeInvisible) const;
    std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<Uuid>& chatId) const override;
    std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<std::string>& handle) const override;
    std::vector<DedicatedAgentDescriptor> dedicatedAgentPrefixMatches(const std::optional<std::string>& typedHandle) const override;
    // "agent-" and one more than the highest number (1 or more) an "agent-" handle holds;
    // a number without a successor is passed over.
    std::string nextAutomaticDedicatedAgentHandle() const;
    // The preset fewest agents wear, ties in the order blue, orange, mint, purple, yellow,
    // pink, green, light blue (an unknown accent counts as purple).
    DedicatedAgentAccentPreset nextDedicatedAgentAccentPreset() const;
    bool ensureDedicatedAgentForRunningChat(const Uuid& chatId, const std::string& inputModeRawValue) override;
    std::optional<Uuid> createDedicatedAgentChat(const std::string& handle, const std::optional<std::string>& displayName,
        const std::string& inputModeRawValue, Point point, bool select, bool focus, bool placeAtCenter, bool openAfterCreation) override;
    std::optional<Uuid> createAutomaticDedicatedAgentChat(const std::string& inputModeRawValue, Point point, bool select, bool focus,
        bool placeAtCenter, bool openAfterCreation) override;
    void updateDedicatedAgentInputMode(const Uuid& chatId, const std::string& inputModeRawValue) override;
    // A blank name removes it; the card and its conversation take the name, else the handle.
    void updateDedicatedAgentDisplayName(const Uuid& chatId, const std::optional<std::string>& displayName);
    // Runs of dedicated agents while they last, so that the cards a run's tools create are
    // stamped with their agent. Registering a chat that runs no agent does nothing; a run
    // whose chat is no longer an agent looks up as none.
    void registerDedicatedAgentRun(const Uuid& runID, const Uuid& chatId) override;
    void clearDedicatedAgentRun(const Uuid& runID) override;
    std::optional<Uuid> dedicatedAgentChatId(const std::optional<Uuid>& runID) const;
    // Stamps the agent's chat as responsible on the cards (chat cards and cards stamped
    // already left alone), one write per changed card; nothing when the chat runs no agent.
    template<typename Ids>
    void assignResponsibleAgent(const Uuid& chatId, const Ids& cardIds)
    {
        assignResponsibleAgentToSet(chatId, std::set<Uuid>(std::begin(cardIds), std::end(cardIds)));
    }
    void assignResponsibleAgent(const Uuid& chatId, const std::set<Uuid>& cardIds) override { assignResponsibleAgentToSet(chatId, cardIds); }
    void assignResponsibleAgentToSet(const Uuid& chatId, const std::set<Uuid>& cardIds);
    // Cards that named the chat as responsible lose the mark, one write per card.
    void clearResponsibleAgentAssignments(const Uuid& chatId);

    // MARK: Choosing the agent a request goes to (CanvasViewModelDedicatedAgentRouting.cpp).
    // Scope keys: "board", "card:" or "group:" and the lower-case id, "selection:" and the
    // sorted lower-case ids joined by ",". Missing ids and hidden chats count as unselected.
    std::string dedicatedAgentScopeKey(const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const override;
    std::optional<DedicatedAgentDescriptor> rememberedDedicatedAgent(const std::optional<std::string>& scopeKey) const;
    void rememberDedicatedAgent(const Uuid& chatId, const std::optional<std::string>& scopeKey) override;
    void clearDedicatedAgentAffinities(const Uuid& chatId);
    // The entries whose chat is among `validDedicatedChatIds`.
    static std::map<std::string, Uuid> normalizedDedicatedAgentAffinities(std::map<std::string, Uuid> affinities,
        const std::set<Uuid>& validDedicatedChatIds);
    // The last updated of the selected agent chats and the cards' responsible agents; when
    // there are none, of the agents remembered for the selection's scope and for each
    // card's own. With nothing selected (or forced), the board's remembered agent.
    std::optional<DedicatedAgentDescriptor> preferredDedicatedAgentForSelection(const std::optional<std::set<Uuid>>& selectedIdsOverride,
        bool forceBoard) const override;
    std::optional<DedicatedAgentRoutingRequest> dedicatedAgentRoutingRequest(
        const std::optional<DedicatedAgentLeadingTokenMatch>& token) const override;
    // The action input's text, where it was opened and its choice of agent (reset to
    // automatic whenever it is shown or hidden).
    Published<std::string> actionInputText { *this };
    Published<std::optional<ActionInputContext>> actionInputContext { *this };
    Published<DedicatedAgentSelectionMode> actionInputDedicatedAgentSelectionMode { *this };
    std::optional<DedicatedAgentLeadingTokenMatch> actionInputLeadingDedicatedAgentToken() const;
    // A typed token wins over the mode.
    std::optional<DedicatedAgentRoutingRequest> actionInputDedicatedAgentRoutingRequest() const;
    std::optional<DedicatedAgentDescriptor> actionInputResolvedDedicatedAgentDescriptor() const;
    std::optional<DedicatedAgentAccentPreset> actionInputTokenAccentPreset() const;
    // None without a leading token; else the completion, empty when there is none.
    std::optional<std::string> actionInputDedicatedAgentInlineAutocompleteSuffix(const std::optional<std::string>& text) const;
    // The composer's agent while it is shown, else the agent remembered for the exact
    // selection, else the preferred one; none for the board.
    std::optional<DedicatedAgentAccentPreset> currentSelectionDedicatedAgentAccentPreset() const;
    // The composer's explicit choice of this chat becomes automatic (the chat was deleted).
    void forgetDedicatedAgentSelection(const Uuid& chatId);
    // The composer's own choice: an agent (nothing for a chat that is no agent), a new
    // handle (nothing for one that does not normalise), the visible agents it offers, and
    // forgetting the agent of one scope.
    void selectActionInputDedicatedAgent(const Uuid& chatId);
    void setActionInputDedicatedAgentCreateCandidate(const std::string& handle);
    std::vector<DedicatedAgentDescriptor> actionInputAvailableDedicatedAgents() const;
    void clearDedicatedAgentAffinity(const std::string& scopeKey);

    // MARK: The board's agent guide (CanvasViewModelBoardAgentGuide.cpp): a text card whose
    // markdown new chats take as their standing instruction. A stored id that names no
    // text card resolves to no guide.
    std::optional<CanvasCard> resolvedBoardAgentGuideCard() const;
    bool hasBoardAgentGuide() const { return resolvedBoardAgentGuideCard().has_value(); }
    // Whether the stored id is this one (not validated).
    bool isBoardAgentGuideCard(const Uuid& cardId) const;
    // The guide's markdown without blank-line markers, trimmed; none when empty.
    std::optional<std::string> boardAgentGuideMarkdown() const;
    std::optional<Uuid> resolvedBoardAgentGuideCardId(const std::optional<Uuid>& from) const;
    // Stores the id when it names a text card, else clears the guide.
    void setBoardAgentGuide(const std::optional<Uuid>& cardId);

    // MARK: Hiding, showing and copying a card's parts (CanvasViewModelFieldActions.cpp for
    // the offered actions and the copied texts, CanvasViewModelFieldVisibility.cpp for
    // carrying them out). Rows are named by their label lower-cased.
    static std::vector<CardAction> visibilityActions(const CardData& card);
    static std::vector<CardAction> copyActions(const CardData& card);
    // The text copying the part gives for one card; none when it has none.
    static std::optional<std::string> fieldValue(const CardActionFieldTarget& target, const CardData& card);
    static std::string rowContentString(const CardRowItem& row);
    // "image", "images", "title", "description" and "link" name the flags, any other label
    // the first row whose lower-cased label it is. True when the cards were written.
    bool applyVisibilityAction(const std::string& label, bool hide, size_t index);
    bool setFieldVisibility(const CardActionFieldTarget& target, bool visible, size_t index);
    // The caller re-measures the changed cards afterwards with
    // recalculateLayoutForVisibleContentMutations (CardLayoutUpdates.hpp).
    // The part's values of the selection's cards in selection order, one per line, through
    // hooks.writePlainTextToPasteboard; the clipboard is left alone when there are none.
    void copyFieldValues(const CardActionFieldTarget& target, const std::vector<size_t>& from);

    // MARK: The card action catalogue (CanvasViewModelActionCatalogue.cpp; every text is
    // CardActionTexts'). Rebuilt on every call, each action with a new id; repeats of a
    // lower-cased name and type are dropped, the first kept.
    std::vector<CardAction> availableActionsForSelection() const;
    // What the action input offers on the empty board; built once.
    static const std::vector<CardAction>& boardActionInventory();
    std::vector<CardAction> selectionContextActions() const;
    std::vector<CardAction> linkTemplateContextActions(const CanvasCard& card) const;
    std::vector<CardAction> groupContextActions(const CanvasCard& card) const;
    static std::vector<CardAction> folderContextActions(const CanvasCard& card);
    // A card's own actions; public functions of an HTML card only when their keys are in
    // `allowedHTMLSemanticKeys` (all of them without a set).
    static std::vector<CardAction> actions(const CardData& card, bool includeVisibilityActions,
        const std::optional<std::set<std::string>>& allowedHTMLSemanticKeys);
    // The public-function keys every card shares; empty unless all are HTML cards.
    static std::set<std::string> sharedHTMLSemanticKeys(const CanvasCardList& cards);

    // MARK: Carrying out card actions (CanvasViewModelActionApplying.cpp by name and kind,
    // CanvasViewModelBuiltinActions.cpp for built-in executions). Targets are card ids,
    // each looked up in the current card list when its turn comes: a card removed by an
    // earlier action is skipped, and no action ever reaches the card that took its place.
    // Nothing here reports an error; a precondition that fails changes nothing.
    void applyAction(const CardAction& action, const std::vector<ActionComposerResolvedArgument>& arguments, const std::vector<Uuid>& targets);
    void applyBuiltinAction(const BuiltinCardActionExecution& execution, const std::vector<ActionComposerResolvedArgument>& arguments,
        const std::vector<Uuid>& targets);
    // The link of a link card (or an image card's image) through the desktop opener.
    void openCardInBrowser(const Uuid& cardId);

    // MARK: Requests for the canvas views (CanvasViewModelActionRequests.cpp): each posts
    // one notification when there is something to do, and nothing otherwise.
    enum class GroupExportRequestFormat { image, pdf };
    // The first text card's markdown, without blank-line markers and trimmed, as the prompt
    // of a new chat at the card's position.
    void dispatchRunDocumentAction(const std::vector<Uuid>& targets);
    void requestHTMLPDFExport();
    // Two or more selected cards that are all groups, in selection order; else none.
    std::vector<Uuid> selectedGroupIdsForPDFExport() const;
    void requestGroupExport(GroupExportRequestFormat format);
    void requestSelectedGroupsPDFExport();
    // Two or more selected cards become an opaque "Group", which is then the selection.
    void createGroupFromSelection(FolderLayout layout, std::optional<int64_t> gridColumnCount);

    // MARK: Public functions of HTML cards (CanvasViewModelHTMLPublicFunctions.cpp). Each
    // target HTML card with a function of the action's key gets a call of its own in its
    // live page; the page's persisted state is read back into the card. Failures are logged.
    void invokeHTMLPublicFunction(const ActionInputSubmission::LocalActionInvocation& invocation, const std::vector<Uuid>& targets);
    // The script that calls the page's function: the name enters only as a JSON string
    // literal (and, for the error message, as that literal's content).
    static std::string htmlPublicFunctionInvocationScript(const std::string& jsFunction, const std::string& argumentsJSON);
    // The live pages the calls go to; null: the application's shared registry.
    void setHTMLCardRuntimeRegistry(HTMLCardRuntimeRegistry* registry) { m_htmlRuntimeRegistry = registry; }
    HTMLCardRuntimeRegistry& htmlCardRuntimeRegistry() const;

    // MARK: The action composer (CanvasViewModelActionInput.cpp). Its text is analysed on
    // the task scheduler after a debounce (none without a scheduler); only the newest
    // analysis of the text still shown is published.
    static constexpr uint64_t actionInputFastDebounceNanoseconds = 55'000'000;
    static constexpr uint64_t actionInputStandardDebounceNanoseconds = 105'000'000;
    static constexpr uint64_t actionInputSlowDebounceNanoseconds = 145'000'000;
    Published<ActionComposerAnalysis> actionInputAnalysis { *this };
    Point actionInputPosition {};
    // The analyser; tests may put their own in its place before the composer opens.
    std::shared_ptr<ActionComposerMatching> actionComposerMatcher;
    // Stores the text and schedules its analysis (assigning actionInputText directly
    // schedules nothing).
    void setActionInputText(std::string text);
    // On the selection: nothing with no card selected or a selected link still loading.
    void showActionInput(const std::string& initialText, Point position);
    void showBoardActionInput(Point point, const std::string& initialText);
    void scheduleActionInputAnalysis(bool immediate);
    // The composer's agent choice becomes none and the text is analysed again at once.
    void clearActionInputDedicatedAgentSelection();
    // None for a blank text, or when nothing was recognised and nothing is left to delegate.
    Task<std::optional<ActionInputSubmission>> currentActionInputSubmission();
    Task<ActionComposerAnalysis> resolvedActionInputSubmissionAnalysis(std::string text);
    std::optional<ActionInputSubmission> buildActionInputSubmission(const std::string& trimmedText, const ActionComposerAnalysis& analysis) const;
    // The actions the composer offers: the selection's, or the board's on the board.
    std::vector<CardAction> currentActionInputActions() const;
    static uint64_t actionInputDebounceNanoseconds(std::string_view text);
    // The text without a leading valid agent handle and the blanks after it, and how many
    // UTF-16 units went.
    struct SemanticActionInputText {
        std::string text;
        size_t prefixLength = 0;
        bool operator==(const SemanticActionInputText&) const = default;
    };
    static SemanticActionInputText semanticActionInputText(const std::string& text);
    // Ranges moved right by the prefix, and the raw text as the analysis's text.
    static ActionComposerAnalysis adjustedActionInputAnalysis(const std::string& rawText, const SemanticActionInputText& semanticInput,
        ActionComposerAnalysis analysis);
    // The first invocation of each semantic key, in order.
    static std::vector<ActionInputSubmission::LocalActionInvocation> uniqueActionInvocationsPreservingOrder(
        const std::vector<ActionInputSubmission::LocalActionInvocation>& invocations);
    // Whether the action joins a submission's one undo step.
    static bool requiresHistoryTransaction(const CardAction& action);

    // MARK: Running a submission's actions (CanvasViewModelActionRunner.cpp): the board
    // changes first as one undo step "Action: " and their names, then the other built-in
    // actions, then the HTML calls, each kind in submitted order, all on the selection's
    // cards as they were when the run began.
    void executeActionInvocations(const std::vector<ActionInputSubmission::LocalActionInvocation>& invocations, bool hideActionInputAfter);

    // MARK: Making the board self-contained (CanvasViewModelInternalize.cpp): files outside
    // the project's resources folder that cards point to are copied in through
    // importResource (regular files only, each copy and skip logged) and the cards pointed
    // at the copies. Each returns how many
    // cards changed.
    // Local file cards; cards pointing to one file share one copy.
    int internalizeExternalLocalLinkCards();
    // Image cards get a copy each; text cards read from an outside file drop the link.
    int internalizeExternalLocalTypedCardSources();
    // Both, file cards first.
    int internalizeExternalLocalCardReferences();

    // MARK: Chats.
    std::optional<Uuid> latestChatCardId(bool includeInvisible) const override;
    // The chats of the listed dedicated agents, hidden ones included.
    std::set<Uuid> currentDedicatedAgentChatIds() const;

    // MARK: The chat side panel (CanvasViewModelChatPanel.cpp).
    // A fresh id on every request to show the panel; the panel reveals itself on it.
    Published<std::optional<Uuid>> chatSidebarRevealRequestID { *this };
    Published<bool> isChatInputFocused { *this, false };
    Published<std::optional<Uuid>> pendingTitleFocusCardId { *this };
    // Starts of named timings, monotonic nanoseconds.
    std::map<std::string, uint64_t> chatTimingStarts;
    // Shows the chat in the panel (any id, card or not); a hidden chat never joins the
    // selection, a visible one does with `includeInSelection`.
    void openChat(const Uuid& chatId, bool includeInSelection) override;
    // The chat behind the panel: the latest chat, hidden ones included, else a new hidden
    // chat made at `point` without an undo step.
    Uuid ensureHiddenSidebarChatCard(Point point);
    // Closes the panel; "chat_closed" only when a chat was shown.
    void closeChat();
    // Puts a chat card on the canvas: a hidden one is shown at the point (else the viewport
    // centre) in the folder shown, as the undo step "Create Chat Card"; a visible one is
    // only raised. False when the id names no chat card.
    bool materializeChatCard(const Uuid& chatId, std::optional<Point> point, bool focus, bool select, bool placeAtCenter);
    // The panel shows the chat: ends the timings of opening it.
    void markChatPanelReady(const Uuid& chatId);
    // Ends a named timing and logs it; its milliseconds, none when it was not started.
    std::optional<uint64_t> finishChatTiming(const std::string& event, const std::optional<Uuid>& chatId);

    // MARK: Making cards (CanvasViewModelCardCreation.cpp).
    // A chat card's size on the canvas.
    static constexpr Size chatCardSize { 360, 320 };
    // Cards to be centred on a point once their measured size is known.
    std::map<Uuid, Point> pendingCenterById;
    // A 360 × 320 chat titled "Chat" at `point` ("Add Chat"): centred on it with
    // `placeAtCenter`, else on the free spot nearest it; selected with `select`, scrolled
    // to with `focus`, hidden from the canvas with `invisible`.
    Uuid addChatCard(Point point, bool focus, bool select, bool placeAtCenter, bool invisible);
    // The origin for a new chat card: `point` when a 360 × 240 card there (16 points
    // around) meets no visible card, else the first free spot on rings of 400 × 280 steps
    // around it, else `point`.
    Point findNonOverlappingChatPosition(Point point) const;

    // The top-left corner for a card of `cardSize` (none: 360 × 1200) that the visible
    // cards leave free: rightwards of them from their topmost edge, in 400-point steps.
    Point findNonOverlappingPosition(Point point, std::optional<Size> cardSize) const;
    // The top-left corner for a 360 × 1200 card right of `card`, in 400-point steps,
    // ignoring the card with the excluded id (CanvasViewModelFreePlacement.cpp).
    Point findNonOverlappingPosition(const CanvasCard& rightOf, const std::optional<Uuid>& excluding) const;
    // A 450 × 70 folder "Folder" ("Add Folder"), selected.
    void addFolder(Point point, bool focus, bool placeAtCenter);
    // A 360 × 320 empty link card "New Card" ("Add Generic Card"), selected.
    void addGenericCard(Point point, bool focus, bool placeAtCenter);
    // A 720 × 480 browser card ("Open Tab" with an address, "Add Browser" without) beside
    // the anchor card when there is one; none, and nothing changes, when the address is refused.
    std::optional<Uuid> addBrowserCard(const std::optional<std::string>& rawURL, std::optional<Point> point,
        std::optional<Uuid> anchorCardId, bool focus, bool placeAtCenter);
    // A 480 × 240 table sized by hand ("Add Table"), selected.
    Uuid addTableCard(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows, bool showsRowHeaders,
        std::optional<Point> point, bool focus, bool placeAtCenter);
    void applyTableEdit(const Uuid& cardId, const TableEditOperation& operation);
    // A text card: the trimmed markdown titled by its first heading, 520 wide ("Add
    // Document"), selected; `sourceFileURL` links it to the file it was read from.
    Uuid addRichTextCard(const std::string& markdown, std::optional<std::string> rtfData, std::optional<Point> point, bool focus,
        bool placeAtCenter, RichTextSizingMode sizingMode, std::optional<double> preferredWidth,
        const std::optional<std::filesystem::path>& sourceFileURL, std::optional<CodableColor> backgroundColor);

    // MARK: Inserting prepared cards (CanvasViewModelCardInsertion.cpp).
    // The size a card of the kind is placed with.
    static Size placementSize(CardKind kind);
    // Adds the card near `point` (none: the saved viewport centre, else the canvas centre)
    // in the folder shown, as one "Add Card" step; image cards get their size corrected.
    Uuid addCardData(CardData data, std::optional<Point> point, bool focus, bool placeAtCenter);
    // Adds the card with its top-left corner at `origin` inside `parentID`.
    Uuid addCardData(CardData data, Point origin, const Uuid& parentID, bool focus);
    // A card made ready for the folder shown, placed and sized, not yet on the board.
    struct PlacedCard {
        CanvasCard card;
        // Where the card is centred once its size is known: a card placed at a point.
        std::optional<Point> pendingCenter {};
    };
    // Places cards one after another, each where addCardData would place it once the
    // cards placed before it were on the board, and changes nothing: a large batch is
    // made ready over several turns of the loop and added in one change. The board's
    // visible cards are read once, when the placer is made.
    class CardPlacer {
    public:
        explicit CardPlacer(const CanvasViewModel& model);
        PlacedCard place(const CanvasViewModel& model, CardData data, std::optional<Point> point, bool placeAtCenter);
        // The top-left corner findNonOverlappingPosition gives a card of `size` among
        // the cards the placer knows; `point` when it knows none.
        Point freePosition(Point point, Size size) const;

    private:
        // The frames the search avoids (360 wide where a card has no width yet) by their
        // right edge: the search looks right of the cards, so it meets only the few that
        // reach that far.
        std::multimap<double, Rect> m_occupied;
        double m_right = -std::numeric_limits<double>::infinity();
        double m_top = std::numeric_limits<double>::infinity();
        void occupy(const CanvasCard& card);
    };
    // Adds the placed cards, in order, as one "Add Card" change of the board; image
    // cards get their size corrected. Their ids, in order.
    std::vector<Uuid> addPlacedCards(std::vector<PlacedCard> cards);

    // MARK: Image and video cards (CanvasViewModelMediaCards.cpp).
    Uuid addImageCard(const Url& url, Point point, bool placeAtCenter, bool focusOnLoad, std::optional<ImageCardInitialSizing> initialSizing);
    Uuid addVideoCard(const Url& url, Point point, bool placeAtCenter, bool focusOnLoad);
    // Asks the probe for the image's size and applies it on the main loop.
    void updateImageCardSizeIfNeeded(const Uuid& cardId, const Url& imageURL, Size initialSize, double maxDisplayWidth);
    // Fits the image card to the image (at most `maxDisplayWidth` wide, at least 120 high)
    // unless it was resized since it was added; one change kept out of the history.
    void applyInitialImageCardSize(const Uuid& cardId, Size imageSize, Size initialSize, double maxDisplayWidth);
    void updateVideoCardSizeFromAsset(const Uuid& cardId, const Url& url, double maxWidth, Size initialSize);
    // The video card takes the video's aspect at most `maxWidth` wide, unless it was
    // resized since it was added; one change kept out of the history.
    void applyVideoCardSize(const Uuid& cardId, Size naturalSize, double maxWidth, Size initialSize);

    // MARK: Cards from URLs (CanvasViewModelURLCards.cpp).
    static const std::set<std::string>& supportedImageExtensions();
    static const std::set<std::string>& externalRichTextFileExtensions();
    Published<bool> isLoadingURLCard { *this, false };
    Published<std::optional<std::string>> urlCardLoadingError { *this };
    // A video or Instagram post becomes a video card, an image an image card, anything
    // else a "Loading..." link card that completion fills in.
    void addCard(const Url& url, Point point, bool useLLM, bool placeAtCenter, bool focusOnLoad);
    // The text trimmed, given "https://" when it has no "://", and added as addCard does;
    // text that is no address sets urlCardLoadingError and adds nothing. The override of
    // how links open is not used here.
    void addCard(const std::string& fromURLString, Point point, bool useLLM, bool placeAtCenter, bool focusOnLoad,
        const std::optional<std::string>& methodOverride);
    // The link-card path: a placeholder "Loading..." ("Add Link") and its completion.
    Uuid addLinkCard(const Url& url, const std::optional<std::string>& selectionText, bool fromBrowser, Point point, bool useLLM,
        bool setLoadingState, bool placeAtCenter, const std::optional<BrowserIngestionPayload>& browserPayload = std::nullopt);
    void insertLinkCardPlaceholder(const LinkCardPlaceholderContext& context, Point origin);
    bool hasLLMAccessForLinkPreview() const;
    // The image index within the images and the image hidden exactly when there is none.
    static void reconcileLinkCardImageVisibility(CardData& card);
    // What a browser card shows before its page has a title: the host, else "Browser".
    static std::string browserPlaceholderTitle(const std::string& url);
    // The note a link placeholder starts with: the trimmed selection, else "".
    static std::string linkPlaceholderNote(const std::optional<std::string>& selectionNote);

    // MARK: Browser captures (CanvasViewModelBrowserIngestion.cpp). A capture becomes a
    // document of its selection, a video or image card, a jump to the link card of the
    // same address in the folder shown, or a new link card completed in the background.
    void ingestBrowserPayload(const BrowserIngestionPayload& payload, Point near, bool useLLM, bool placeAtCenter, bool focusOnLoad);
    // A task prompt with the page's HTML: the page saved as a project resource and a file
    // card for it; none (and nothing sent) without prompt or HTML or when it cannot be saved.
    std::optional<BrowserTaskIngestionResult> ingestBrowserTaskPayload(const BrowserIngestionPayload& payload, Point near,
        bool placeAtCenter, bool focusOnLoad);
    static std::string browserTaskHTMLResourceBaseName(const std::optional<std::string>& capturedTitle, const std::string& normalizedURLString,
        const std::optional<Url>& parsedURL);
    static std::string browserTaskCardTitle(const std::optional<std::string>& capturedTitle, const std::string& normalizedURLString,
        const std::optional<Url>& parsedURL);
    // The path's extension is a supported image extension.
    static bool isDirectImageIngestionURL(const Url& url);
    // The link-card path for a page from the browser: a "Loading..." card carrying the
    // capture's selection, completed with the capture; the loading state is left alone.
    Uuid addBrowserLinkCard(const Url& url, const std::optional<BrowserIngestionPayload>& payload, Point point, bool useLLM, bool placeAtCenter);

    // MARK: Browser inbox items (CanvasViewModelBrowserInbox.cpp). Every call makes new
    // cards; the inbox itself is the caller's.
    // At the point (none: the viewport centre): a video card, the item's preview card, or a
    // loading link card while there is none.
    std::optional<Uuid> materializeBrowserInboxItem(const BrowserInboxItemRecord& item, std::optional<Point> at, bool placeAtCenter,
        bool focusOnLoad, bool selectInsertedCard);
    // Below the group's children; only an item with a preview card.
    std::optional<Uuid> materializeBrowserInboxItem(const BrowserInboxItemRecord& item, const Uuid& intoGroup, bool focusOnLoad);
    std::map<Uuid, Uuid> materializeBrowserInboxItems(const std::vector<BrowserInboxItemRecord>& items, const Uuid& intoGroup);
    // A row of centres 380 points apart, centred on the point; the placed cards become the
    // selection. The offset is not used.
    std::map<Uuid, Uuid> materializeBrowserInboxItems(const std::vector<BrowserInboxItemRecord>& items, Point near, double diagonalOffset);
    std::optional<PreparedBrowserInboxMaterialization> preparedBrowserInboxMaterialization(const BrowserInboxItemRecord& item) const;
    std::optional<Point> browserInboxInsertionOrigin(const Uuid& forGroup) const;
    void scheduleMaterializedBrowserInboxFinalization(const Uuid& insertedId, const PreparedBrowserInboxMaterialization& prepared);
    // Style from a similar card and raster images for SVGs, applied without an undo step
    // only while the card's data is as it was inserted.
    Task<void> finalizeMaterializedBrowserInboxCard(Uuid cardId, PreparedBrowserInboxMaterialization prepared);
    // The finishings started; done once each has ended.
    const std::vector<TaskHandle>& browserInboxFinalizations() const { return m_browserInboxFinalizations; }
    // The hash of the whole card record, for telling within one run whether it changed.
    static uint64_t cardSignature(const CardData& card);

    // MARK: Link-card templates (CanvasViewModelLinkCardTemplates.cpp). A link card marked
    // as its group's template gives its presentation (hidden parts, expanded images, rows
    // shown, hidden and available) to the group's other link cards, after every change.
    // One pass after all the card-list writes of a main-loop turn, unless a board is
    // loading or the pass itself is writing.
    void scheduleLinkCardTemplateSynchronizationIfNeeded();
    // Writes the pass's result as "Sync Link Card Templates" (merged within 0.25 s) and lays
    // out the groups it changed; a pass that changes nothing writes nothing.
    void synchronizeLinkCardTemplatesIfNeeded();
    bool isLinkCardTemplateSynchronizationScheduled() const { return m_isLinkCardTemplateSynchronizationScheduled; }
    bool isApplyingLinkCardTemplateSynchronization() const { return m_isApplyingLinkCardTemplateSynchronization; }
    // Every group's first marked link child projected onto its other link children (other
    // marks cleared); depends on the list alone.
    static LinkCardTemplateSynchronization synchronizedLinkCardTemplateCards(const CanvasCardList& from);
    // The card with the template's presentation and its own content; unchanged unless both
    // are link cards.
    static CardData applyingLinkCardTemplate(const CardData& linkTemplate, const CardData& to);
    // `in` null: the current cards.
    std::optional<CardData> linkCardTemplateCard(const std::optional<Uuid>& forGroupId, const std::optional<Uuid>& excludingCardId,
        const CanvasCardList* in = nullptr) const;
    std::optional<Uuid> linkCardTemplateGroupId(const Uuid& cardId, const CanvasCardList* in = nullptr) const;
    std::optional<size_t> linkCardIndexIfTemplateEligible(const Uuid& cardId, const CanvasCardList* in = nullptr) const;
    // Moved cards lose their mark when the group already has another template.
    void clearConflictingTemplates(const std::set<Uuid>& movedIds, const Uuid& targetGroupId);
    // "Use Link Card as Template" / "Remove Link Card Template"; false when nothing changed.
    bool setLinkCardTemplate(const Uuid& cardId, bool enabled);

    // MARK: Link-card images (CanvasViewModelLinkCardImages.cpp).
    // First occurrences by trimmed text, blank ones dropped.
    static std::vector<std::string> deduplicatedImageURLsPreservingOrder(const std::vector<std::string>& urls);
    // All images shown (available ones joining them) or one in front with the rest
    // available; false when nothing changed or the card is no link card.
    static bool setLinkCardExpandedImages(bool expanded, CardData& on);
    // The bytes of an image a page named: an http(s) address within the limits, or a
    // regular file inside the project; none for anything else. Blocks (any thread).
    static std::optional<std::string> readPageImage(const Url& url, const std::filesystem::path& projectURL, const LinkImageReadLimits& limits);
    // Loads the image once and lets it go. Blocks.
    static void preloadImage(const Url& url, const std::filesystem::path& projectURL, const LinkImageReadLimits& limits);
    // The decoded image's size in pixels; none when it cannot be read or decoded. Blocks.
    static std::optional<Size> loadImageSize(const Url& from, const std::filesystem::path& projectURL, const LinkImageReadLimits& limits);
    // Whether readPageImage may read the URL.
    static bool isReadablePageImageURL(const Url& url, const std::filesystem::path& projectURL);
    LinkImageReadLimits linkImageReadLimits() const;

    // MARK: Link payload overrides (CanvasViewModelLinkPayload.cpp).
    // A captured http(s) address replaces the link; a selection note goes before the note.
    static void applyLinkPayloadOverrides(CardData& card, const std::optional<std::string>& capturedBrowserURLString,
        const std::optional<std::string>& selectionNote);
    // Whether early metadata says more than the page's address.
    static bool shouldDisplayMetadataPreview(const std::string& title, const std::optional<std::string>& summary, bool hasImage, const Url& url);

    // MARK: Style matching (CanvasViewModelStyleMatching.cpp).
    // The Open Quickly model's search; empty until it is set, and then nothing matches.
    std::weak_ptr<SimilarCardSearch> openQuicklyViewModel;
    static constexpr size_t styleSearchTextLimit = 8000;
    static std::string buildSearchContentFromPayload(const std::optional<BrowserIngestionPayload>& from, const Url& url);
    static std::string buildSearchContentFromSanitizedHTML(const std::optional<std::string>& html, const Url& url);
    static std::string buildSearchContentFromCard(const CardData& from, const Url& url);
    // Semantic candidates, else cards of the same web domain; the empty result when the
    // search is gone or nothing is acceptable.
    StyleMatchResult matchStyleExample(const std::string& forContent, const std::optional<Url>& url, const std::optional<Uuid>& excludingCardId);
    static std::vector<StyleMatchCandidate> filteredStyleMatchCandidates(std::vector<StyleMatchCandidate> candidates,
        const std::optional<Uuid>& excludingCardId);
    std::optional<StyleMatchResult> styleMatchResult(const std::vector<StyleMatchCandidate>& from, std::string_view mode) const;
    static void applyStyleMatch(CardData& card, const std::optional<CardData>& similar, bool browserPayloadPresent);

    // MARK: SVG images of link cards (CanvasViewModelLinkCardSVG.cpp).
    // Source SVG address, exactly as written, to the PNG made from it (a file URL).
    std::map<std::string, std::string> rasterizedSVGResourceURLBySourceURL;
    static constexpr double svgRasterizationMaxDimension = 1400;
    static constexpr double svgSnapshotScale = 2;
    static std::string linkImageBaseName(std::string_view title, const Url& fallbackURL);
    static void removeSVGImageURLs(CardData& forProvisional);
    // Images and available images with SVGs replaced by PNGs (or the placeholder), then
    // repeats and images that fail the strict check dropped; the image hidden without any.
    Task<CardData> prepareLinkCardImagesForDisplay(CardData card, std::string baseName);
    // One list of them so.
    Task<std::vector<std::string>> preparedLinkCardImageList(std::vector<std::string> urls, std::string baseName);
    Task<std::vector<std::string>> normalizeLinkCardSVGImagesIfNeeded(std::vector<std::string> urls, std::string suggestedBaseName,
        bool allowFallbackPlaceholder);
    Task<std::optional<std::string>> rasterizedSVGImageURLIfNeeded(std::string sourceURL, std::string suggestedBaseName);
    Task<std::optional<std::string>> convertSVGToPNGResourceForLinkCard(std::string sourceSVGURL, std::string suggestedBaseName);
    std::optional<std::string> fallbackPNGResourceForSVG(const std::string& suggestedBaseName);
    Task<std::vector<std::string>> filterLoadableLinkCardImageURLs(std::vector<std::string> urls);
    // The same, blocking: repeats dropped, then what `validate` (strict) accepts among the
    // addresses a page may make us read.
    static std::vector<std::string> loadableLinkCardImageURLs(const std::vector<std::string>& urls, const std::filesystem::path& projectURL,
        const std::function<std::vector<Url>(const std::vector<Url>&)>& validate);
    // The installed strict check, else the image helper's with the core's HTTP client.
    std::function<std::vector<Url>(const std::vector<Url>&)> linkImageValidator() const;

    // MARK: Completing link cards (CanvasViewModelLinkCardCompletion.cpp).
    static LinkPreviewService::Config linkPreviewServiceConfig();
    // Turns the placeholder into the finished card, every write merged into "Add Link".
    Task<void> completeLinkCard(LinkCardPlaceholderContext context, std::optional<BrowserIngestionPayload> browserPayload,
        std::optional<std::string> selectionNote, bool useLLM, bool hasLLMAccess, bool shouldDelayPlacement, bool setLoadingState,
        bool shouldScrollOnLoad);
    // The completions started by addLinkCard; done once each has ended.
    const std::vector<TaskHandle>& linkCardCompletions() const { return m_linkCardCompletions; }

    // MARK: Resizing cards (CanvasViewModelCardResizing.cpp).
    // Within the card's minimum size, as one "Resize Card" step merged with the card's
    // resizes of the last 0.3 s; tables and link cards keep their size from then on, an
    // HTML card's size lock follows.
    void resizeCard(const Uuid& cardId, Size size, bool suppressGroupLayout);
    // At least 120 × 120 ("Resize Image").
    void resizeImageCard(const Uuid& cardId, Size size, bool suppressGroupLayout);

    // MARK: Deleting cards (CanvasViewModelCardDeletion.cpp).
    void deleteSelectedCards();
    // One "Delete Cards" step: cards and what their containers hold leave (nested groups
    // and folders stay), chats are hidden; groups in a request with other cards stay.
    void deleteCardsWithHistory(const std::set<Uuid>& ids);
    // Removes a chat card with its conversation ("Delete Chat").
    void deleteChatPermanently(const Uuid& chatId);
    std::set<Uuid> filteredDeletionIds(const std::set<Uuid>& ids) const;

    // MARK: Project resources (CanvasViewModelProjectResources.cpp).
    // The project's "resources" folder; none when it is a link or cannot be made inside
    // the project.
    std::optional<std::filesystem::path> resourcesFolder() const;
    // A copy named "<base>-<8 hex digits>.<ext>" (never replacing a file); the file itself
    // when it already lies in the resources folder; none when the copy fails.
    std::optional<std::filesystem::path> importResource(const std::filesystem::path& from) override;
    std::optional<std::filesystem::path> importResource(std::string_view data, const std::string& suggestedBaseName,
        const std::string& pathExtension);
    LocalFileMetadata localFileMetadata(const std::filesystem::path& url) const;
    // The badge picture of the file's extension, made once per extension.
    std::optional<std::filesystem::path> generatedThumbnailURL(const LocalFileMetadata& metadata);
    std::map<std::string, std::filesystem::path> generatedFileThumbnailResourceURLByExtension;
    // Renders an extension badge (1200 × 900 PNG); none until a painter is installed.
    std::function<std::optional<std::string>(const std::string& extensionLabel)> makeFileExtensionThumbnailPNG {};
    static std::string nativeFilesystemDisplayTitle(const std::filesystem::path& url, bool isDirectory);
    struct NativeHTMLCard {
        std::string html;
        std::string css;
        std::string js;
        bool operator==(const NativeHTMLCard&) const = default;
    };
    static std::optional<NativeHTMLCard> readNativeFilesystemHTMLCard(const std::filesystem::path& folder);
    static std::optional<std::string> extractTitle(std::string_view markdown);
    // Bytes, KB, MB, GB with the file style's decimal units.
    static std::string fileSizeFormatter(int64_t bytes);

    // MARK: Copying and pasting cards (CanvasViewModelClipboard.cpp; the clipboard form is
    // CanvasClipboardCard's, the paths ProjectResourceReferences'). Embedded and pasted
    // files are regular files of at most this many bytes; larger ones are left out.
    static constexpr size_t defaultClipboardResourceByteLimit = size_t(256) << 20;
    size_t clipboardResourceByteLimit = defaultClipboardResourceByteLimit;
    // Puts the selection, with what selected folders and groups hold, on the clipboard
    // through hooks.writeCanvasCardsToPasteboard; nothing when no card is copyable.
    void copySelectedCardsToClipboard();
    // Copies the selection so, then deletes it as the Delete key does (one "Delete Cards"
    // step); nothing is deleted unless the clipboard took the cards.
    void cutSelectedCardsToClipboard();
    // The clipboard JSON of those cards, in board order; none when no card is copyable.
    std::optional<std::string> clipboardCardsJSON(const std::set<Uuid>& selection) const;
    // The ids and everything nested under folder-kind cards among them.
    std::set<Uuid> cardsToCopy(const std::set<Uuid>& from) const;
    // Embeds the files the card refers to and rewrites its references to the
    // project-relative forms.
    void embedLocalResourcesForClipboard(CanvasClipboardCard& card, const std::filesystem::path& sourceProjectURL) const;
    // New cards with new ids, their bounding box centred on `center`, in the folder shown
    // unless their parent came with them, selected and in front: one "Paste Cards" step.
    // An empty array changes nothing.
    void pasteCards(const std::vector<CanvasClipboardCard>& cards, Point center);
    // A folder's ordered children, stacks and active child renamed through the map.
    static void remapFolderContent(CardData& card, const std::map<Uuid, Uuid>& idMap);
    // The estimated size of a pasted card of the kind that was never measured.
    static Size estimatedSize(CardKind kind);

    // What a paste on the canvas makes of the clipboard (CanvasViewModelPasteboard.cpp):
    // canvas cards, else local files (40 points apart, focused and centred), else image
    // bytes as an image card, else a URL, else text (a standalone table, a lone address,
    // else a text card keeping its RTF). False when nothing usable was offered, and for
    // text that pasteRefusal() refuses.
    // No more text than a card's file may hold and still be read back becomes a card.
    static constexpr size_t maximumPastedTextBytes = ProjectFolderReader::defaultCardFileReadLimit;
    // Why a paste of this clipboard is refused, for the user; none when it is not: text
    // (in any text form offered) beyond maximumPastedTextBytes, where nothing the paste
    // prefers to text (cards, files, an image, an address) was offered.
    static std::optional<std::string> pasteRefusal(const PasteboardSnapshot& pasteboard);
    bool addCardFromClipboard(const PasteboardSnapshot& pasteboard, Point near, bool useLLM, bool placeAtCenter,
        const std::optional<std::string>& urlOpenMethodOverride = std::nullopt);

    // MARK: Files of pasted cards (CanvasViewModelProjectResources.cpp). What the current
    // paste wrote or reused, by canonical path.
    std::map<std::string, std::filesystem::path> pastedEmbeddedResourceURLMap;
    void remapPastedCardResources(CardData& card, const std::map<std::string, ClipboardResourceBlob>& embeddedResources);
    // The file written for the blob the reference names; none without one.
    std::optional<std::filesystem::path> remapLocalResourceURL(std::string_view reference,
        const std::map<std::string, ClipboardResourceBlob>& embeddedResources);
    // Writes the blob into the resources folder (the same bytes already there are
    // reused; a name taken by other bytes gets an 8-character suffix, never replaced);
    // none when it has no blob, is too large or would land outside the folder.
    std::optional<std::filesystem::path> materializeEmbeddedResource(std::string_view relativePath,
        const std::map<std::string, ClipboardResourceBlob>& embeddedResources);
    // The encoded project-relative reference of a file in the resources folder.
    std::optional<std::string> destinationResourceReference(const std::filesystem::path& file) const;
    std::string remapResourceReferences(std::string_view text, const std::map<std::string, ClipboardResourceBlob>& embeddedResources);
    // The file a canonical path names inside the resources folder (folders on the way
    // resolved and kept inside it); none for anything else.
    std::optional<std::filesystem::path> projectResourceFileURL(std::string_view relativePath) const;

    // MARK: Resource references, pruning and tombstones (CanvasViewModelResourcePruning.cpp).
    std::set<std::string> localResourcePathsReferenced(const CanvasCardList& cards) const;
    std::set<std::string> localResourcePathsReferenced(const std::set<Uuid>& byCardsWithIDs) const;
    // Moves the candidates no card refers to any more into their tombstones (card side
    // files under resources/cards and folders holding a referenced file stay).
    void pruneUnreferencedProjectResources(const std::set<std::string>& candidates);
    // After undo or redo: prunes what only the previous cards used, restores the rest.
    void reconcileProjectResourcesAfterSnapshot(const CanvasCardList& previousCards);
    // Moves tombstones of referenced, missing files back, then drops empty tombstone folders.
    void restoreMissingReferencedProjectResourcesIfAvailable();
    // ".tolvin-control/deleted-resources" in the project folder with its links resolved.
    static std::filesystem::path deletedResourceTombstonesDirectoryURL(const std::filesystem::path& projectURL);
    static bool moveProjectResourceToTombstone(std::string_view relativePath, const std::filesystem::path& resourceFileURL,
        const std::filesystem::path& projectURL);
    static void clearDeletedProjectResourceTombstones(const std::filesystem::path& projectURL);
    static void pruneEmptyDirectoriesRecursively(const std::filesystem::path& at);

    // MARK: Local files (CanvasViewModelLocalFiles.cpp). None when nothing was added.
    std::optional<Uuid> ingestLocalFileURL(const std::filesystem::path& url, Point point, bool focus, bool placeAtCenter);
    std::optional<Uuid> ingestLocalFileAsAttachment(const std::filesystem::path& url, Point point, bool focus, bool placeAtCenter);
    std::optional<Uuid> ingestDroppedLocalPathURL(const std::filesystem::path& url, Point point, bool focus, bool placeAtCenter);
    std::optional<Uuid> addLinkedLocalPathCard(const std::filesystem::path& url, Point point, bool focus, bool placeAtCenter);

    // MARK: PDFs as slider groups (CanvasViewModelPDFImport.cpp; the rendering is
    // PDFSliderImport.hpp's). Stores each rendered page in "resources" and adds the pages
    // as image cards near `point` (36 and 24 points apart), gathered into a horizontal
    // opaque group titled after the file and shown as a slider, selected: one "Import PDF"
    // step. One page is one image card and no group. Throws PDFDocumentParserError; a
    // failure leaves no page file of this call behind and no card on the board.
    PDFSliderImportResult placePDFSliderPages(const std::filesystem::path& url, const std::vector<PDFRenderedPageImage>& pages, Point point,
        bool focus, bool placeAtCenter, const std::optional<std::string>& titleOverride);

    // MARK: Board value rules (CanvasViewModelBoardValueRules.cpp; the edit-entry defaults are
    // with the modes). A stored background style: exact, else trimmed and lower-cased.
    static std::optional<CanvasBackgroundStyle> backgroundStyleFromPersistedValue(std::string_view value);

    // MARK: Stacking (CanvasViewModelZOrder.cpp).
    // Raises the cards and everything inside groups among them above every other card,
    // keeping their order in the card list; groups end one below their lowest member.
    void bringToFront(const std::set<Uuid>& cardIds) override;
    // The z index just above every card of the board.
    int64_t frontZIndex() const;
    // The one way a newly made card joins the board: appended in front of every card
    // there is (so it is never drawn under the cards around it) and selected alone (with
    // `select`), as one undo step under `step`.
    Uuid commitCreatedCard(CanvasCard placed, const HistoryOverride& step, bool select = true);
    // The ids and, for each group among them, every card nested under it.
    std::set<Uuid> expandedGroupOperationIds(const std::set<Uuid>& ids) const;
    // Every card whose chain of parents reaches `root`.
    std::set<Uuid> descendantIds(const Uuid& root) const;
    // How many groups enclose the card directly (a folder ends the count).
    int groupNestingDepth(const Uuid& id) const;
    // The groups directly around the cards, climbing through groups (a folder ends the climb).
    std::set<Uuid> ancestorGroupIds(const std::set<Uuid>& ids) const;
    // Moves everything nested under the card by `offset`, in one assignment.
    void translateGroupDescendants(const Uuid& id, Size offset);
    // The group's z-index one below its lowest member, in one assignment.
    void ensureGroupZOrder(const Uuid& groupId);
    // The area of the group frame at `index` where members belong: 24 in on the sides, 48
    // from the top, 24 from the bottom, each side at least 1. None outside the list.
    std::optional<Rect> groupContentFrame(size_t index) const;

    // MARK: Folder and group layout (CanvasViewModelGroupLayout.cpp). A container's pass
    // is one change of the cards and one undo step ("Auto Layout Folder", "Fit Group
    // Frame", "Fit Slider Group Frame", each merged per container within 0.5 s), followed
    // by cardPositionChanged and cardHeightChanged when the container's frame changed.
    static constexpr double layoutMergeWindow = 0.5;
    // Lays the container out by its kind (grid or stacks, freeform or slider fit, a free
    // slide fitted; a folder node not at all), then each container above it in turn, each
    // once (a loop of parents ends). Nothing for an id that names no folder-kind card.
    void applyFolderLayoutIfNeeded(const std::optional<Uuid>& folderId, const std::set<Uuid>& lockedIds = {},
        const std::optional<Uuid>& primaryId = std::nullopt, const std::optional<Point>& preservedGroupOrigin = std::nullopt);
    void applyFolderLayoutIfNeeded(const std::optional<Uuid>& folderId, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId,
        const std::optional<Point>& preservedGroupOrigin, std::unordered_set<Uuid>& visited);
    // The automatic layout of one group by `layout`, its frame fitted.
    void applyFolderLayout(const Uuid& folderId, FolderLayout layout, const std::set<Uuid>& lockedIds = {},
        const std::optional<Uuid>& primaryId = std::nullopt, const std::optional<Point>& preservedGroupOrigin = std::nullopt);
    void fitFreeformGroupFrame(const Uuid& groupId);
    // One change, also for cards that had none; nothing for an empty set.
    void clearSnapConstraints(const std::set<Uuid>& ids);
    // Posts cardPositionChanged, then cardHeightChanged with the new size, when the frames
    // differ and the card exists.
    void notifyCardFrameChangeIfNeeded(const Uuid& cardId, const Rect& previousFrame, const Rect& newFrame);
    // The layout frame (unmeasured sides as 360 × 1200).
    static Rect frameForCard(const CanvasCard& card);
    static int64_t clampedGridColumnCount(std::optional<int64_t> requested);
    static std::vector<std::string> gridColumnAliases(int64_t columns, bool includeGroupPrefix, bool includeLayoutPrefix);

    // MARK: Creating groups, their layout and order (CanvasViewModelGroupCreation.cpp). Each
    // change is one undo step. Cards that are the open folder, one of its ancestors or an
    // ancestor of the group they would join are refused (nothing changes), so that no
    // chain of parents closes into a loop. Ids that name no card are dropped.
    // A group of the cards (two or more, slide groups left out) laid out as a row, a column
    // or a grid in the open folder, as "Create Group"; the target (else the anchor, else
    // the first member) keeps its place. None when fewer than two cards qualify.
    std::optional<Uuid> createAutoLayoutGroup(const std::string& title, const std::set<Uuid>& with, FolderLayout layout,
        std::optional<int64_t> gridColumnCount, FolderAppearance appearance, const std::optional<std::vector<Uuid>>& preferredOrder = std::nullopt,
        const std::optional<Uuid>& anchorId = std::nullopt, const std::optional<Uuid>& targetId = std::nullopt,
        std::optional<GroupDropSide> side = std::nullopt);
    // A freeform group (or, without `isVisualGroup`, a folder) centred on `center`, at
    // least its kind's minimum size, holding the children where they are; none only when
    // refused. A group created with fewer than two children stays.
    std::optional<Uuid> createFreeformGroup(const std::string& title, Point center, Size size, FolderAppearance appearance,
        const RawCardColor& color, const std::vector<Uuid>& childIds, bool isVisualGroup);
    // A freeform group framed around two or more cards (slide groups left out).
    std::optional<Uuid> createFreeformGroup(const std::string& title, const std::set<Uuid>& with, FolderAppearance appearance);
    // The top-left corner an auto-layout group keeps while cards go in beside `targetId`;
    // none when they go before its first member (the group may grow toward them).
    std::optional<Point> preservedOriginForGroupInsertion(const Uuid& into, const Uuid& targetId, GroupDropSide side) const;
    // The card's parent when that is a row, column or grid group.
    std::optional<Uuid> autoLayoutGroupId(const Uuid& containing) const;
    // Rebuilds the stored order for the layout and lays the group out ("Set Group Layout");
    // false only when the id names no group.
    bool setGroupLayout(const Uuid& groupId, FolderLayout layout, std::optional<int64_t> gridColumnCount);
    // Orders an auto-layout group's members by title (case ignored, accents kept) or date,
    // its top-left corner kept ("Sort Group"); false without such a group of two or more.
    bool sortGroup(const Uuid& groupId, GroupSortCriterion by);
    // MARK: Group membership (CanvasViewModelGroupMembership.cpp).
    // Puts the cards into an auto-layout group before or after a member ("Add to Group").
    void addCardsToGroup(const Uuid& groupId, const std::set<Uuid>& cardIds, const Uuid& targetId, GroupDropSide side,
        const std::optional<Uuid>& headId);
    // Adds the cards after a group's last member, or beside a freeform group's rightmost
    // one ("Add to Group"); false when the id names no group or the cards are refused.
    bool appendCardsToGroup(const Uuid& groupId, const std::set<Uuid>& cardIds, const std::optional<Uuid>& headId);
    // Dragged cards whose frames left their group's content area climb to the first
    // enclosing group that holds them (a folder or slide group keeps them).
    void detachCardsFromGroupsIfNeeded(const std::set<Uuid>& cardIds);
    // Dissolves every group (slide groups excepted) with fewer than two members, in one
    // pass in card-list order; `sparing` is left alone.
    void pruneEmptyGroups(const std::optional<Uuid>& sparing = std::nullopt);
    // Members go to the group's parent and join the selection; the group card goes ("Ungroup").
    void ungroupCards(const Uuid& groupId);
    // MARK: Moving cards (CanvasViewModelCardMoves.cpp).
    static constexpr double moveMergeWindow = 0.5;
    // Moves the selection, with everything in selected groups, by the offset as "Move
    // Cards" (merged within 0.5 s), then lays out their containers.
    void moveSelectedCards(Size by);
    // The same without laying out containers (the steps of a drag).
    void moveSelectedCardsForDrag(Size by);
    // Lays out the direct containers of the cards.
    void reflowGroups(const std::set<Uuid>& cardIds, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId);
    // Moves the selection into a container (none: the board root) as one "Move Cards" step;
    // in a folder the newcomers are pushed off its other cards. Nothing when the target is
    // selected, lies inside a selected card or names no card.
    void moveSelectedCards(const std::optional<Uuid>& to, bool pruneEmptyGroups);
    // MARK: Slider groups, display modes and dropbox groups (CanvasViewModelSliderGroups.cpp).
    // The members in display order; empty when no card has the id.
    std::vector<Uuid> orderedChildIDsForDisplay(const Uuid& groupId) const;
    // The member a slider group shows: the stored one while it is a member, else the
    // leftmost (then topmost) member. None when the group is missing or not a slider.
    std::optional<Uuid> activeChildID(const Uuid& groupId) const;
    std::optional<GroupSliderStatus> groupSliderStatus(const Uuid& groupId) const;
    // MARK: Group export pages (CanvasViewModelExportPages.cpp).
    // The group card and its descendants as the current folder shows them, in the visible
    // order; empty when the folder shows no group card with the id.
    CanvasCardList exportRenderableCards(const Uuid& groupId) const;
    // The pages of an export: one per member of a slider group (each as the folder shows it
    // with that member active, in display order), otherwise one page of the renderable
    // cards; empty pages are left out.
    std::vector<CanvasCardList> exportRenderableCardPages(const Uuid& groupId) const;
    // Stores the resolved active member (slider) or clears it (all cards), under the
    // caller's step.
    void repairSliderState(const Uuid& groupId);
    void fitSliderGroupFrame(const Uuid& groupId);
    // The stored size, each side at least 1; 360 × 280 for an id without a card.
    Size groupFrameSize(const Uuid& id) const;
    // Makes the member active (the group a slider) as one "Set Slider Item" step; false
    // when the group is missing or the id is no member.
    bool setActiveGroupItem(const Uuid& groupId, const Uuid& childId);
    // The same without a step of its own (card reveal runs it inside its own).
    void applyActiveGroupItem(size_t groupIndex, const std::vector<Uuid>& ordered, const Uuid& childId);
    // One member on or back, without wrapping; a group showing all its cards starts from
    // its first member. False when nothing moved.
    bool showNextGroupItem(const Uuid& groupId);
    bool showPreviousGroupItem(const Uuid& groupId);
    // None when the id is no group.
    std::optional<GroupDisplayMode> groupDisplayMode(const Uuid& id) const;
    // True for any group, changed or not; a change is one "Enter Slider Mode" or "Exit
    // Slider Mode" step.
    bool setGroupDisplayMode(const Uuid& groupId, GroupDisplayMode mode);
    // True for any group; writes only a change, under the caller's step.
    bool setGroupDropbox(const Uuid& groupId, bool isDropbox);
    // Whether the card's direct parent is a slide group.
    bool isCardInSlideVisualGroup(const Uuid& id) const;
    // The HTML cards among the seeds, and for each slider group among them the HTML
    // members within `neighborDistance` places of its active member in display order.
    std::set<Uuid> retainedHTMLRuntimeCardIds(const std::set<Uuid>& seedCardIds, int neighborDistance) const;

    // MARK: Folders and fitting the viewport (CanvasViewModelFolders.cpp).
    // Opens a folder card (any card of kind folder) and lays it out.
    void enterFolder(const Uuid& folderId);
    // Up one level, through the groups around the folder; nothing at the board root.
    void exitFolder();
    // The folders from the outermost to the current one, groups left out.
    CanvasCardList folderPath() const;
    // Switches the folder shown, keeping the zoom of the one left, clearing selection and
    // editing, and taking the new folder's stored centre as the one to show.
    void setCurrentFolder(const std::optional<Uuid>& folderId);
    // The folder showing the card: its parent, or the parent of a group holding it.
    std::optional<Uuid> folderForCardVisibility(const CanvasCard& card) const;
    // The union of the folder's direct children; none for the board root.
    std::optional<Rect> contentBounds(const std::optional<Uuid>& folderId) const;
    struct ViewportFit {
        Point center {};
        double zoom = defaultZoom;
        bool operator==(const ViewportFit&) const = default;
    };
    std::optional<ViewportFit> autoFitViewport(const std::optional<Uuid>& folderId, Size viewportSize, double padding) const;
    std::optional<ViewportFit> autoFitCurrentScopeViewport(Size viewportSize, double padding) const;

    // MARK: Moving the camera to a card (CanvasViewModelReveal.cpp).
    static constexpr Executor::Duration revealScrollDelayAfterFolderSwitch = std::chrono::milliseconds(50);
    struct CardRevealTarget {
        Uuid cardID {};
        Point center {};
        std::optional<Uuid> folderID {};
        bool didChangeFolder = false;
        bool operator==(const CardRevealTarget&) const = default;
    };
    struct SliderSelection {
        Uuid groupId {};
        Uuid childId {};
        bool operator==(const SliderSelection&) const = default;
    };
    // Shows the card: its slider groups turned to it, its folder opened, the zoom (clamped)
    // and centre stored for that folder, the card selected, and a scroll to it posted
    // (next turn, or 0.05 s later after a folder switch). None when no card has the id.
    std::optional<CardRevealTarget> revealCard(const Uuid& id, std::optional<double> zoom, bool select, bool persistViewport);
    // An animated camera move onto the card (animateZoomToDefault with its point and zoom):
    // a group is fitted with `groupFitPadding` around its centre, other cards as entering
    // edit mode aims at them. Nothing for an unknown id.
    void focusCardUsingNativeCamera(const Uuid& id, double groupFitPadding, std::optional<EnterEditCameraBehavior::FocusTarget> focusTargetOverride);
    // The slider groups above the card with the child through which it is reached,
    // outermost first.
    std::vector<SliderSelection> sliderSelectionsForReveal(const CanvasCard& card) const;
    void activateSliderAncestorsForReveal(const std::vector<SliderSelection>& selections);

    // MARK: Viewport and per-folder camera memory (CanvasViewModelViewport.cpp).
    // The viewport as the canvas shows it now (written on every scroll and zoom step).
    Point liveViewportCenter {};
    Size liveViewportSize {};
    double liveViewportRightOcclusionInViewPoints = 0;
    // Within minZoom ... maxZoom (at or below the minimum gives the minimum); a NaN gives
    // the default zoom rather than a zoom no view can draw.
    static double clampedZoom(double zoom);
    // Publishes the clamped zoom when it differs from the current one by more than
    // 0.0001, and always stores it as the current folder's zoom (saving it). A NaN does nothing.
    void setZoom(double zoom);
    std::optional<Point> savedViewportCenter {};
    std::map<std::string, Point> viewportCentersByFolder {};
    std::map<std::string, double> zoomLevelsByFolder {};
    // "root" for the board root, else the folder's upper-case UUID.
    static std::string folderKey(const std::optional<Uuid>& folderId);
    Point currentViewportCenter() const override;
    std::optional<Point> savedViewportCenterValue() const override { return savedViewportCenter; }
    void saveViewportPosition(Point center);
    void saveZoomLevel(double zoom);
    // Stores a folder's centre; schedules no save.
    void savePositionForFolder(const std::optional<Uuid>& folderId, Point center);
    std::optional<Point> viewportCenterForCurrentFolder() const;
    std::optional<double> zoomLevelForCurrentFolder() const;
    void setPendingViewportCenterOverride(std::optional<Point> center) { m_pendingViewportCenterOverride = center; }
    std::optional<Point> consumePendingViewportCenterOverride() { return std::exchange(m_pendingViewportCenterOverride, std::nullopt); }
    void setDisableNextViewportAnimation(bool disable) { m_disableNextViewportAnimation = disable; }
    bool consumeDisableNextViewportAnimation() { return std::exchange(m_disableNextViewportAnimation, false); }

    // MARK: Undo history (CanvasViewModelHistory.cpp).
    const std::optional<HistoryOverride>& historyOverride() const { return m_document.historyOverride; }
    bool isHistorySuppressed() const { return m_document.isHistorySuppressed; }
    CanvasHistorySnapshot currentSnapshot(const CanvasCardList& cards) const;
    void recordHistoryIfNeeded(const CanvasCardList& before, const CanvasCardList& after);
    void recordHistoryForBackgroundStyle(CanvasBackgroundStyle before, CanvasBackgroundStyle after);
    void withHistoryOverride(std::optional<std::string> label, std::optional<std::string> mergeKey, HistoryMergeMode mergeMode,
        const std::function<void()>& body);
    void withHistoryTransaction(const std::string& label, std::optional<std::string> mergeKey, HistoryMergeMode mergeMode,
        const std::function<void()>& body) override;
    // Runs `body` with card changes kept out of the history (measured sizes, revealing a
    // card); nests, restoring what it found.
    void withHistorySuppressed(const std::function<void()>& body);
    // Each also stores the history on the history queue.
    void undo();
    void redo();

    // MARK: The undo-history file (CanvasViewModelHistoryPersistence.cpp). Histories are
    // kept per project key: the folder standardised with its links resolved.
    static std::filesystem::path projectHistoryKey(const std::filesystem::path& projectURL);
    // Stores the current history of this folder: synchronously (also kept in memory), or
    // on the history queue unless this version was already asked for.
    void persistCurrentProjectHistoryState(HistoryPersistenceMode mode);
    // Keeps the history of the board being left in memory under `projectURL` and writes
    // its file, waiting for the write.
    void cacheHistoryState(const std::filesystem::path& projectURL);
    // Takes back the history kept in memory, else the file's, when it ends in the board
    // just loaded; a file that does not fit is deleted. Otherwise the history starts empty.
    void restoreCachedHistoryStateForCurrentProject();
    // Forgets the folder's history, in memory and on disk.
    void clearCachedHistoryState(const std::filesystem::path& projectURL);
    std::optional<CachedProjectHistoryState> loadPersistedHistoryState(const std::filesystem::path& projectURL);
    void removePersistedHistoryState(const std::filesystem::path& projectURL);
    // Blocks until every history write and delete asked for so far has run.
    void waitForHistoryPersistence();
    // A hash of the board a history ends in, stable across runs: the stored cards' keyed
    // form, the folder shown, the background, the guide card and the affinities. The cards
    // are taken as a load reads them back after a save (prepared for the save, then in
    // their `StoredCardForm` under `bindings`), so a board reopened unchanged matches.
    int64_t historyCompatibilitySignature() const;
    static int64_t historyCompatibilitySignature(const CanvasHistorySnapshot& snapshot, const std::set<Uuid>& validDedicatedChatIds,
        const FilesystemBindings& bindings);
    // Chats nobody wrote in are not stored (as in the board file).
    static bool shouldPersistCardInProjectHistory(const CanvasCard& card);
    static CanvasCardList normalizedCardsForProjectHistory(const CanvasCardList& cards);
    static CanvasHistorySnapshot normalizedSnapshotForProjectHistory(const CanvasHistorySnapshot& snapshot,
        const std::set<Uuid>& validDedicatedChatIds);
    static CanvasHistoryState normalizedHistoryStateForProjectHistory(const CanvasHistoryState& state,
        const std::set<Uuid>& validDedicatedChatIds);

    // MARK: Card sizes, geometry and predicates (CanvasViewModelCardGeometry.cpp).
    static double minWidth(const CardData& card);
    static double minHeight(const CardData& card);
    static double minWidth(CardKind kind);
    static double minHeight(CardKind kind);
    // No card is wider or taller than this: a web page or picture of the card stays
    // within what can be drawn and held.
    static constexpr double maxCardSide = 16384;
    static Size estimatedSize(const CardData& card);
    static Size displaySize(const CanvasCard& card);
    static Point centerForCard(const CanvasCard& card);
    // 520 wide; with `adaptToContent`, as high as the trimmed text laid out at 496
    // points (plus 24, rounded up, 30 to 500), else 200. Only measuredTextPrefix() of the
    // text is laid out.
    Size initialRichTextSize(const CardData& card, bool adaptToContent) const;
    // What of a new card's text is laid out to find its height, which stops at 500
    // points: the first initialMeasureBytes, cut after the last line end within them (at
    // a character's end when there is none). More text could not raise the height, while
    // parsing markdown can take time that grows faster than the text.
    static constexpr size_t initialMeasureBytes = 16 * 1024;
    static std::string_view measuredTextPrefix(std::string_view text);
    // The containers above a card, outermost first; a cycle of parents ends the walk.
    static std::vector<Uuid> containerLineageFromRoot(const Uuid& cardId, const std::unordered_map<Uuid, std::optional<Uuid>>& parentById);
    static bool selectionPoint(Point point, Point segmentStart, Point segmentEnd);
    static bool selectionSegmentsIntersect(Point p1, Point p2, Point p3, Point p4);
    static bool cardSupportsShadowForActions(const CanvasCard& card);
    // The shadow flag all action cards share; none when there are none, one cannot carry
    // a shadow or they differ.
    std::optional<bool> sharedShadowStateForSelection() const;
    // Sets the flag on every action card that can carry a shadow, in one assignment.
    void setShadowEnabledForSelection(bool enabled);
    static bool isBrowserPlaceholderTitle(std::string_view title);
    // By the path's extension ("svg", "svgz", any case), else ".svg?" or ".svg#" in the text.
    static bool isSVGImageURL(const Url& url);
    // A file URL naming something that exists and is no folder.
    static bool isRegularFileURL(const Url& url);
    // The trimmed override, else the trimmed file name without its extension, else "PDF".
    static std::string sanitizedPDFImportTitle(const std::filesystem::path& file, const std::optional<std::string>& override);
    struct FinderRevealCandidate {
        std::filesystem::path url {};
        std::optional<bool> expectedDirectory {};
        bool operator==(const FinderRevealCandidate&) const = default;
    };
    // Present candidates with "." and ".." resolved, each path once, first one kept.
    static std::vector<FinderRevealCandidate> compactFinderReferenceCandidates(const std::vector<std::optional<FinderRevealCandidate>>& candidates);
    std::vector<FinderRevealCandidate> explicitFinderReferenceCandidates(const CanvasCard& card) const;
    std::optional<FinderRevealCandidate> filesystemBindingRevealCandidate(const CanvasCard& card) const;
    std::optional<FinderRevealCandidate> finderRevealCandidate(const std::optional<std::string>& text) const;
    std::optional<std::filesystem::path> cardResourceRevealURL(const CanvasCard& card) const;

private:
    void postScrollToPoint(Point point);
    // Centred on `center`, else (when cards are visible) the free spot for `size`.
    Point creatorPosition(Point center, Size size, bool placeAtCenter) const;
    // A file card (a local link card with its type, size and badge) for the path.
    std::optional<Uuid> addLocalFileCard(const std::filesystem::path& target, Point point, bool focus, bool placeAtCenter, std::string_view source);
    void dropBrowserInboxItems(const std::vector<Uuid>& ids, BrowserInboxStore& store, Point point, const std::optional<Uuid>& folderTarget);
    // False when nothing was made (a link that is no URL sets urlCardLoadingError).
    bool addDroppedTextCard(const std::string& untrimmed, const std::string& text, const std::optional<std::string>& rtfData, Point point);
    void moveDroppedCardIntoFolder(const std::optional<Uuid>& folderTarget);
    // An HTML card of a page folder of the project ("Add HTML"), 640 x 420, remote assets allowed.
    Uuid addFilesystemHTMLCard(const std::string& title, NativeHTMLCard page, Point point, bool focus, bool placeAtCenter);
    void deleteCards(const std::set<Uuid>& ids);
    // Changes one card's size in a scope (table and link cards sized by hand, an HTML
    // card's size lock following) and announces it.
    void applyCardSize(const Uuid& cardId, Size size, bool updateContent);
    // The card's content signature combined with the size rounded to whole points.
    static int64_t cardHeightSignature(const CardData& card, Size size);
    void postCardHeightChanged(const CanvasCard& card, Size size);
    // Runs one layout pass over the cards as one change named by `step`, then announces
    // the frame it changed.
    void runLayoutPass(std::optional<HistoryOverride> step, const std::function<std::optional<FrameChange>(MutationScope&)>& pass);
    // Groups and folders: whether taking these cards into a container below `container`
    // would close a chain of parents (or take the open folder or an ancestor of it).
    bool refusesMembers(const std::set<Uuid>& ids, const std::optional<Uuid>& container) const;
    // The cards' ids that name a card that is no slide group.
    std::set<Uuid> eligibleGroupingIds(const std::set<Uuid>& ids) const;
    bool addCardsToFreeformGroup(const Uuid& groupId, const std::set<Uuid>& cardIds);
    // Cleans the stored order of the containers the cards left or joined (`excluding`
    // aside), lays them out, then prunes (sparing `sparing`).
    void refreshGroups(const std::set<Uuid>& afterMoving, const std::set<Uuid>& previousParentIds, const std::optional<Uuid>& excluding,
        const std::optional<Uuid>& sparing = std::nullopt);
    void moveSelectedCardsInternal(Size by, bool applyGroupLayout);
    // Hidden members leave the selection; an emptied selection becomes the group.
    void selectGroupIfMembersHidden(const Uuid& groupId, const std::vector<Uuid>& hiddenIds, bool selectWhenEmpty);

    // Editing, the image tools and the action composer end (a new selection by the user).
    void endCardToolModes();
    // Selection, the card in edit and the active chat let go of cards the board no longer has.
    void forgetMissingCardReferences();
    struct PreparedProjectSave;
    std::optional<PreparedProjectSave> prepareProjectSave(bool force);
    void startAutosaveWriteIfNeeded();
    void finishAutosaveWrite(const PreparedProjectSave& prepared, const ProjectStore::SaveSessionResult& result, uint64_t saveRevision);
    void adoptSavedState(const PreparedProjectSave& prepared, const ProjectStore::SaveSessionResult& result,
        std::optional<HistoryPersistenceMode> persistHistory);
    // The store's services for the stores the model makes (save queue, outside reads),
    // announcing on the model's notification centre.
    ProjectStore::Services storeServices() const;
    // Takes over the side files a failed save wrote and announces a refusal.
    void noteSaveFailed(const ProjectStore::SaveSessionResult& result);
    // Posts projectSaveBlocked once per `key` (the reason when empty).
    void notifyProjectSaveBlockedIfNeeded(std::string_view reason, std::string key = {});
    // The cards of a document, placed, repaired and in canonical z-order, with the nodes
    // rebuilt from them and the layouts by id; built off the main loop for a load.
    struct PlacedBoard {
        CanvasCardList cards;
    };
    // With `existing` (a reload), each card still there is updated from its node (keeping
    // its place and size where the document gives none) and shared as it was when nothing
    // of it changed; without, the cards are new and put in canonical z-order.
    static PlacedBoard placedBoard(const ProjectDocument& document, const CanvasCardList* existing = nullptr);
    // The same for a board placed afresh from `nodes`, whose titles and contents move into
    // the cards rather than being copied.
    static PlacedBoard placedBoard(std::vector<ProjectNode> nodes, const std::vector<CardLayout>& layouts);
    void applyDocument(const ProjectDocument& document, bool reuseExistingCards);
    void applyDocument(const ProjectDocument& document, PlacedBoard placed, bool reuseExistingCards);
    // What follows a load: the history restored, the content taken as saved, the monitor
    // watching the loaded folder from `folderBefore`, the folder as it stood before the read.
    void finishLoadingProject(ProjectSnapshot folderBefore);
    // The folder a switch left and its store as the switch left it.
    struct LeftProject {
        std::filesystem::path url;
        ProjectStore::SaveSessionState store;
    };
    // Leaves the current board for `url`: a board still loading is dropped, otherwise its
    // changes are written and its history kept. Absent (still here) when they cannot be.
    std::optional<LeftProject> leaveProjectFor(const std::filesystem::path& url);
    // Back to the folder left after the new one did not read.
    void returnToProject(const LeftProject& left);
    // Shared by the model and its worker. The worker fills in the store, the document and
    // the cards before it posts the handover; the main loop reads them only after that.
    struct BackgroundLoad {
        std::stop_source stop;
        std::function<void(bool)> done;
        std::optional<ProjectStore> store;
        // The save queue's copy of the store's state, made on the worker.
        ProjectStore::SaveSessionState queuedState;
        std::optional<ProjectDocument> document;
        PlacedBoard placed;
        ProjectSnapshot folderBefore;
    };
    void handOverBackgroundLoad(BackgroundLoad& load);
    // The placed card for a document node (repaired), updating `existing` when given.
    static CanvasCard placedCardFromNode(ProjectNode node, const CardLayout* layout, const CanvasCard* existing);
    // Takes what `reader` read into the store (the board file and the side files as they are
    // now, bindings of cards not bound yet) and keeps `deltas` for the next save to merge.
    void adoptExternalMerge(const ProjectStore& reader, std::vector<ExternalCardDelta> deltas, ProjectSnapshot folderBefore);
    // The bindings a merge compares under: `bindings`, with those `read` gives cards it has none for.
    static FilesystemBindings bindingsAfterMerge(FilesystemBindings bindings, const FilesystemBindings& read);
    // A copy of the store to read the folder through, so that a board file left
    // undecodable does not cost the open board its file bindings.
    ProjectStore outsideReader() const;
    // Whether what `reader` read may replace the board; when the board file did not decode,
    // saves are refused from here on.
    bool acceptOutsideRead(const ProjectStore& reader);
    // The content of `cards` whose files are not among `changedPaths` and stand as the
    // monitor last saw them, for a read to take over instead of reading them. `cards` are
    // what their files hold: the board's own when it has no unsaved edits, else the
    // baseline's (as last loaded or saved).
    ProjectFolderReader::KnownContentLookup unchangedCardContent(const std::set<std::string>& changedPaths, const CanvasCardList& cards) const;
    // The baseline's cards, for unchangedCardContent on a board with unsaved edits.
    CanvasCardList lastPersistedCards() const;
    // A read after an outside change on the load executor: the reader, the document and,
    // for a reload, the cards placed over the board as it was asked for; for a merge (a
    // board with unsaved edits), the deltas against the baseline. Handed to the main loop in
    // one step.
    struct BackgroundReload {
        std::stop_source stop;
        std::set<std::string> changedPaths;
        // The save revision when the read began: a write of ours since makes it stale.
        uint64_t saveRevision = 0;
        bool merges = false;
        // A merge's deltas are against this baseline: another one by the handover makes them stale.
        std::shared_ptr<const PersistedCardStates> baseline;
        std::optional<ProjectStore> reader;
        std::optional<ProjectDocument> document;
        PlacedBoard placed;
        std::vector<ExternalCardDelta> deltas;
        // The folder as it stood before the read: the monitor's new baseline.
        ProjectSnapshot folderBefore;
    };
    void beginExternalReload(const std::set<std::string>& changedPaths, bool merges);
    void handOverExternalReload(BackgroundReload& reload);
    // Takes a reload's read as the board, after the checks of acceptOutsideRead.
    void adoptExternalReload(ProjectStore& reader, const std::optional<ProjectDocument>& document, PlacedBoard placed,
        ProjectSnapshot folderBefore);
    void handleExternalChanges(const std::set<std::string>& changedPaths);

    void cardsDidChange(const CanvasCardList& before, const CanvasCardList& after);
    // `version` names the card list's cardsVersion when it is known; `previous` is then
    // the list of the version before, when known.
    CanvasHistorySnapshot snapshotOf(const CanvasCardList& cards, std::optional<int64_t> version, const CanvasCardList* previous = nullptr) const;
    void recordCardsChange(const CanvasCardList& before, std::optional<int64_t> beforeVersion, const CanvasCardList& after,
        std::optional<int64_t> afterVersion);
    void applySnapshot(const CanvasHistorySnapshot& snapshot);
    void publishUndoAvailability();
    // Stores a history in the folder's history file (on the history queue). An empty history
    // where no file lies is not written (a load without a file starts with an empty one), so
    // the board is not encoded for its signature either. What the file now holds; absent
    // without a file.
    static std::optional<CachedProjectHistoryState> storeHistory(const CanvasHistoryState& stacks, const CanvasHistorySnapshot& snapshot,
        const std::set<Uuid>& validDedicatedChatIds, const FilesystemBindings& bindings, const std::filesystem::path& file);
    // storeHistory on the history queue, waited for; keeps what was stored in memory.
    void storeHistoryAndWait(const std::filesystem::path& key, const CanvasHistoryState& stacks, const CanvasHistorySnapshot& snapshot,
        const std::set<Uuid>& validDedicatedChatIds);
    // The live board with its cards prepared as a save prepares them.
    CanvasHistorySnapshot historyCompatibilitySnapshot() const;
    void runOnHistoryPersistenceQueueAndWait(std::function<void()> work);
    void cancelPendingAsynchronousHistoryPersistWork();
    Date historyNow() const;

    std::unique_ptr<ProjectStore> m_projectStore;
    std::filesystem::path m_projectURL;
    Clock& m_clock;
    Executor& m_mainExecutor;
    NotificationCenter& m_notificationCenter;
    std::map<Uuid, Uuid> m_dedicatedAgentChatByRunID;
    DesktopOpener* m_desktopOpener = nullptr;
    HTMLCardRuntimeRegistry* m_htmlRuntimeRegistry = nullptr;
    std::optional<TaskHandle> m_actionInputAnalysisTask;
    std::optional<TaskHandle> m_actionInputPrewarmTask;
    Task<void> runActionInputAnalysis(bool immediate, std::string text, std::vector<CardAction> actions);
    Task<void> runActionInputPrewarm(std::vector<CardAction> actions);
    Task<void> runActionInputUnload();
    Task<void> runHTMLPublicFunction(Uuid cardId, CardData card, std::filesystem::path projectURL, Size preferredSize,
        HTMLCardPublicFunction function, std::optional<std::string> argumentsJSON);
    // History dates: the wall time at creation moved on by the injected clock.
    Clock::TimePoint m_clockAnchor;
    Date m_dateAnchor;
    // Lets main-loop work posted by the model see whether it is still alive.
    std::shared_ptr<CanvasViewModel*> m_self;

    BoardDocument m_document { *this };
    // The canonical cards of one version: what was recorded as an "after" serves as the
    // next "before" without being canonicalised again.
    mutable int64_t m_canonicalVersion = -1;
    mutable CanvasCardList m_canonicalCards;
    CanvasHistoryController m_history;

    Published<CanvasBackgroundStyle> m_backgroundStyle { *this, CanvasBackgroundStyle::dots };
    Published<std::optional<Uuid>> m_boardAgentGuideCardId { *this };
    Published<std::map<std::string, Uuid>> m_agentAffinityByScope { *this };
    Published<double> m_chatSidebarWidth { *this, defaultChatSidebarWidth };
    Published<bool> m_isDragging { *this, false };
    std::optional<bool> m_leftSidebarOpenPreference;
    std::optional<bool> m_chatSidebarOpenPreference;
    std::optional<Point> m_pendingViewportCenterOverride;
    std::vector<TaskHandle> m_browserInboxFinalizations;
    bool m_disableNextViewportAnimation = false;

    // Saving: every write of the board goes through the one queue.
    std::unique_ptr<ProjectSaveQueue> m_saveQueue;
    std::optional<int64_t> m_lastSavedContentSignature;
    // Whether what m_lastSavedContentSignature describes was loaded from the folder or
    // written to it (not merely taken as saved, as after a reset, or left behind by a
    // failed write or a change of folder).
    bool m_savedContentCameFromDisk = false;
    TimerHandle m_pendingSaveWork;
    int m_autosaveDeferralDepth = 0;
    bool m_hasDeferredAutosaveRequest = false;
    bool m_isAutosaveWriteInFlight = false;
    bool m_autosaveReplayRequested = false;
    uint64_t m_projectSaveRevision = 0;
    int m_consecutiveAutosaveFailures = 0;
    std::optional<ProjectSaveBlockReason> m_lastProjectSaveBlockReason;
    std::optional<std::string> m_lastNotifiedSaveBlock;
    std::shared_ptr<const PersistedCardStates> m_lastPersistedCardStates = std::make_shared<const PersistedCardStates>();
    std::map<Uuid, ExternalCardDelta> m_pendingExternalCardDeltas;
    // Undo histories by project key.
    std::map<std::filesystem::path, CachedProjectHistoryState> m_historyByProjectURL;
    std::map<std::filesystem::path, int64_t> m_lastScheduledHistoryVersionByProject;
    // Set to cancel the asynchronous history write asked for last.
    std::shared_ptr<std::atomic<bool>> m_pendingAsynchronousHistoryPersistWork;
    // Every write and delete of the undo-history file.
    std::unique_ptr<SerialExecutor> m_historyPersistenceQueue = std::make_unique<SerialExecutor>();
    // Changes reported while our own write ran; applied when that write did not succeed.
    std::set<std::string> m_externalChangesDuringWrite;
    // Scrolls to revealed cards waiting out a folder switch, oldest first.
    std::deque<TimerHandle> m_pendingRevealScrolls;
    // The load running on a worker (beginLoadingProject), and the worker when the model
    // has its own.
    std::shared_ptr<BackgroundLoad> m_backgroundLoad;
    std::unique_ptr<SerialExecutor> m_ownLoadExecutor;
    Executor* m_loadExecutor = nullptr;
    // Its work is of no use once the model goes: a walk or a read running then is cut
    // short rather than waited for.
    static std::unique_ptr<SerialExecutor> makeOwnLoadExecutor();
    bool m_syncsInBackground = false;
    // The reload reading on the load executor; changes reported meanwhile, taken in after
    // its handover; changes whose reload met our own write running, taken in after it.
    std::shared_ptr<BackgroundReload> m_backgroundReload;
    std::set<std::string> m_changesDuringReload;
    std::set<std::string> m_changesAfterWrite;
    TaskScheduler* m_taskScheduler = nullptr;
    // File drops still being handled.
    std::vector<TaskHandle> m_fileDrops;
    LinkCardServices m_linkCardServices;
    std::vector<TaskHandle> m_linkCardCompletions;
    bool m_isLinkCardTemplateSynchronizationScheduled = false;
    bool m_isApplyingLinkCardTemplateSynchronization = false;
    // Last: stopped first, so no report reaches a model being torn down.
    std::unique_ptr<ProjectPackageMonitor> m_projectPackageMonitor;
};

} // namespace tolvin::desktop
