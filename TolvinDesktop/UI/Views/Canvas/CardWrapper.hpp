// One live card on the canvas: the body its kind calls for (`CardContentFraming`), framed
// by the layout mode — a bounded live surface clipped to its size, an editor laid out at
// the card's size and drawn scaled to the zoom (drawing and picking both follow the
// transform), or an interactive view of natural size — with the 2-point selection border
// drawn over it and, while a link card loads, the skeleton card instead. Editors measure
// their content after each allocation and report sizes the board should take
// ("cardHeightChanged", on the next main-loop turn so layout is never re-entered).
#pragma once

#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"

#include "Model/Components/CardContentFraming.hpp"
#include "Model/Components/CardMeasurementReporter.hpp"
#include "Model/Components/CardWrapperLayout.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/CardData.hpp"
#include "Render/Images/SnapshotImageProvider.hpp"

#include "Platform/Executor.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class CanvasViewModel;

// What a body is built and refreshed from.
struct CardBodyInputs {
    CardData card;
    Uuid cardId;
    CardContentFraming framing;
    CardWrapperLayoutMode mode;
    bool isEditable = false;
    // The board the body's callbacks act on; may be absent.
    CanvasViewModel* viewModel = nullptr;
    // Writes the edited card back; reads it as the board holds it now (bodies that read
    // on every use take this rather than `card`).
    std::function<void(const CardData&)> write;
    std::function<CardData()> read;
    // Where pictures come from (image cards); none: the body reads its own.
    std::optional<SnapshotImageProvider> images {};
    // The text card's editor controller, shared with its floating toolbar; none: the
    // body makes its own.
    std::shared_ptr<MarkdownEditorController> richTextEditorController {};
    // The live turn of a chat card's chat; empty: the card shows what it holds.
    std::function<std::optional<ChatCardLivePreview>(const Uuid& chatId)> chatLivePreview {};
};

// The body of one kind of card, refreshed in place while the kind stays the same.
class CardBody {
public:
    virtual ~CardBody() = default;
    virtual Gtk::Widget& widget() = 0;
    virtual void update(const CardBodyInputs& inputs) = 0;
};

// Builds the body of a kind. The default builds link, folder, group, table, image, video, HTML,
// browser, chat and text bodies (a page the engine cannot make, without a display, falls
// back to the placeholder), and a plain placeholder for kinds whose views are handed in
// through the canvas's factory.
using CardBodyFactory = std::function<std::unique_ptr<CardBody>(CardBodyKind, const CardBodyInputs&)>;
std::unique_ptr<CardBody> makeDefaultCardBody(CardBodyKind kind, const CardBodyInputs& inputs);

class CardWrapper final : public Gtk::Widget {
public:
    struct Inputs {
        CardData card;
        Uuid cardId;
        CardWrapperLayoutMode mode;
        std::optional<Size> sizeOverride;
        // The board's size of the card; none when the board does not hold it.
        std::optional<Size> modelCardSize;
        CanvasCardState state = CanvasCardState::deselected;
        // The selection's dedicated-agent accent, when one applies.
        std::optional<Rgba> accent;
        // The zoom a viewport-scaled editor draws at.
        double displayScale = 1;
        CanvasViewModel* viewModel = nullptr;
        std::function<void(const CardData&)> write;
        std::function<CardData()> read;
        // Behind the body, as the canvas draws it behind an editor: the layer's background
        // (radius 5) and the edit shadow (black at 14 %, radius 16, 8 points down).
        std::optional<Rgba> background;
        bool editShadow = false;
        // Where the body's pictures come from (the canvas's image store).
        std::optional<SnapshotImageProvider> images {};
        std::shared_ptr<MarkdownEditorController> richTextEditorController {};
        // The live turn of a chat card's chat (the canvas's source, as its painter has).
        std::function<std::optional<ChatCardLivePreview>(const Uuid& chatId)> chatLivePreview {};
    };

    CardWrapper(Inputs inputs, Executor& mainExecutor, NotificationCenter& notifications, CardBodyFactory factory = makeDefaultCardBody);
    ~CardWrapper() override;

    // Re-evaluates with new values; the body is kept while its kind stays.
    void update(Inputs inputs);

    const Inputs& inputs() const { return m_inputs; }
    const CardContentFraming& framing() const { return m_framing; }
    double borderWidth() const;
    Rgba borderColor() const;
    // A change of the card's state fades the border over 0.15 s (at once for video cards
    // and while animations are off).
    bool isAnimatingState() const { return m_stateTick != 0; }
    bool showsSkeleton() const { return m_skeleton != nullptr; }
    Gtk::Widget* bodyWidget();
    const CardMeasurementReporter& reporter() const { return m_reporter; }
    // The size the content took in its last allocation (logical points, before scaling).
    std::optional<Size> measuredContentSize() const { return m_measured; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Gtk::Widget* content() const;
    void rebuildContent();
    double scale() const;
    // The logical size the content is laid out at in the sized modes.
    Size logicalSize() const;
    Size contentSize(Size offered) const;
    void scheduleReport(Size measured);
    void animateStateChange(double fromWidth, Rgba fromColor);
    void stopStateAnimation();

    Inputs m_inputs;
    Executor& m_executor;
    NotificationCenter& m_notifications;
    CardBodyFactory m_factory;
    CardContentFraming m_framing;
    std::optional<CardBodyKind> m_bodyKind;
    std::unique_ptr<CardBody> m_body;
    std::unique_ptr<Gtk::Widget> m_skeleton;
    CardMeasurementReporter m_reporter;
    std::optional<Size> m_measured;
    std::optional<Size> m_pendingReport;
    // The border drawn while a state change fades: from these, towards the state's own.
    double m_fromBorderWidth = 0;
    Rgba m_fromBorderColor {};
    double m_stateProgress = 1;
    std::optional<gint64> m_stateAnimationStart;
    guint m_stateTick = 0;
    std::shared_ptr<CardWrapper*> m_self;
};

} // namespace tolvin::desktop
