/*
 * Chooses, hosts, measures and draws the view inside one canvas card. A factory turns a body kind
 * into an adapter that translates shared card inputs into one view's own configuration, and the
 * wrapper keeps that adapter while the kind stays the same. Each update replaces the inputs,
 * recomputes the framing and then refreshes the body, swaps it, or shows a skeleton while the card
 * loads. Layout then uses the framing to measure and place the child, remembers the measured size
 * for drawing the border, and in modes that report geometry posts that size to the notification
 * centre on a later turn.
 */
#include "UI/Views/Canvas/CardWrapper.hpp"

#include "Model/Components/TableCardContainerInputs.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include "Platform/WebError.hpp"
#include "UI/Views/Canvas/SkeletonCardWidget.hpp"
#include "UI/Views/Cards/BrowserCardView.hpp"
#include "UI/Views/Cards/CardView.hpp"
#include "UI/Views/Cards/ChatCardView.hpp"
#include "UI/Views/Cards/HTMLCardView.hpp"
#include "UI/Views/Cards/FolderCardView.hpp"
#include "UI/Views/Cards/GroupFrameView.hpp"
#include "UI/Views/Cards/TableCardView.hpp"
#include "UI/Views/Cards/ImageCardStack.hpp"
#include "UI/Views/Cards/VideoCardView.hpp"
#include "UI/Views/TextCard/RichTextCardView.hpp"

#include "Platform/MainExecutor.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Rounds up so that a fractional size is not cut short: 12.1 gives 13. Negative values, infinities
// and NaN give 0, which also keeps the conversion to int away from non-finite input.
int ceilPoints(double value)
{
    return std::isfinite(value) ? std::max(0, int(std::ceil(value))) : 0;
}

// Rebuilds the whole configuration on each update, so the view's callbacks and values come from
// the same set of inputs.
class LinkBody final : public CardBody {
public:
    explicit LinkBody(const CardBodyInputs& inputs) : m_view(configuration(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override { m_view.update(configuration(inputs)); }

private:
    static CardView::Configuration configuration(const CardBodyInputs& inputs)
    {
        CardView::Configuration configuration;
        configuration.card = inputs.card;
        configuration.isSelected = inputs.isEditable;
        // The fallback of 360 is the same one contentSize uses for a link body; the two must
        // agree, or the view would be configured for one width and measured at another.
        configuration.cardWidth = inputs.framing.linkFrameWidth.value_or(360);
        configuration.images = inputs.images;
        CanvasViewModel* model = inputs.viewModel;
        const Uuid id = inputs.cardId;
        // Outside editing no change callback is set, so the view has no route for writing the card
        // back.
        if (inputs.isEditable)
            configuration.onCardChange = inputs.write;
        if (model) {
            // These callbacks hold the model as a raw pointer and the card by id. The model must
            // therefore outlive the view, while the id lets each call act on the model's current
            // state.
            configuration.onLinkClick = [model, id] { model->openLinkForCard(id); };
            configuration.onDeselect = [model] { model->exitEditMode(); };
            configuration.onRegisterZone = [model, id](const Rect& frame, const std::string& actionId) {
                model->registerInteractiveZone(id, frame, actionId);
            };
            configuration.isImageSelected = [model, id] { return model->selectedImageCardId.get() == id; };
            // The board keeps one selected image card, so selecting here replaces a selection held
            // by another card. Deselecting clears it only while it still names this card;
            // otherwise a late deselect from card A would wipe out a selection already moved to
            // card B.
            configuration.setImageSelected = [model, id](bool selected) {
                if (selected)
                    model->selectedImageCardId = id;
                else if (model->selectedImageCardId.get() == id)
                    model->selectedImageCardId = std::nullopt;
            };
            // Focus is asked for only while the model's pending request names this card. The
            // view's answer clears that request, so later refreshes don't pull the focus back to
            // the title.
            configuration.autoFocusTitle = inputs.isEditable && model->pendingTitleFocusCardId.get() == id;
            configuration.onTitleFocused = [model, id] { model->clearPendingTitleFocus(id); };
        }
        return configuration;
    }

    CardView m_view;
};

// Passes the folder's title and child count to its view. Both are taken afresh at each update,
// since the configuration is rebuilt from the inputs.
class FolderBody final : public CardBody {
public:
    explicit FolderBody(const CardBodyInputs& inputs) : m_view(configuration(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override { m_view.update(configuration(inputs)); }

private:
    static FolderCardView::Configuration configuration(const CardBodyInputs& inputs)
    {
        FolderCardView::Configuration configuration;
        configuration.card = inputs.card;
        configuration.isEditable = inputs.isEditable;
        CanvasViewModel* model = inputs.viewModel;
        const Uuid id = inputs.cardId;
        // The lambda owns a copy of the card as of this configuration and writes that whole copy
        // back with the new title. It is mutable because the title is stored in the copy, so a
        // second edit before the next update starts from the first. Without a writer the title
        // changes only in the copy.
        configuration.onTitleChange = [write = inputs.write, card = inputs.card](const std::string& title) mutable {
            card.title = title;
            if (write)
                write(card);
        };
        if (model) {
            configuration.itemCount = model->childCount(id);
            configuration.onCommit = [model] { model->exitEditMode(); };
            configuration.shouldAutoFocusTitle = inputs.isEditable && model->pendingTitleFocusCardId.get() == id;
            configuration.onTitleFocused = [model, id] { model->clearPendingTitleFocus(id); };
        }
        return configuration;
    }

    FolderCardView m_view;
};

// The live group card: its frame in the group's colour, the title editable while the
// group is edited and focused once while the board's title-focus request names it.
class GroupBody final : public CardBody {
public:
    explicit GroupBody(const CardBodyInputs& inputs) : m_view(configuration(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override { m_view.update(configuration(inputs)); }

private:
    static GroupFrameView::Configuration configuration(const CardBodyInputs& inputs)
    {
        GroupFrameView::Configuration configuration;
        configuration.card = inputs.card;
        configuration.isEditable = inputs.isEditable;
        // Without a framing size the frame gets 1 by 1, so the view is still handed a non-zero
        // size.
        configuration.size = inputs.framing.size.value_or(Size { 1, 1 });
        configuration.onTitleChange = [write = inputs.write, card = inputs.card](const std::string& title) mutable {
            card.title = title;
            if (write)
                write(card);
        };
        if (CanvasViewModel* model = inputs.viewModel) {
            const Uuid id = inputs.cardId;
            // Selection is looked up at configuration time, so a change of selection shows in the
            // group's frame once the wrapper is updated again.
            configuration.isSelected = model->selectedCardIds().contains(id);
            configuration.shouldAutoFocusTitle = model->pendingTitleFocusCardId.get() == id;
            configuration.onTitleFocused = [model, id] { model->clearPendingTitleFocus(id); };
        }
        return configuration;
    }

    GroupFrameView m_view;
};

// Gives views one way to get the card. With a live reader, each call fetches the current card;
// without one, each call returns the copy taken when this function ran.
std::function<CardData()> reader(const CardBodyInputs& inputs)
{
    if (inputs.read)
        return inputs.read;
    return [card = inputs.card] { return card; };
}

// The page reads the card on every use, so a refresh has nothing to hand it.
class HTMLBody final : public CardBody {
public:
    // The runtimes come from a shared registry, not from this body. Notifications go through the
    // model's centre when there is a model, else through the default one.
    explicit HTMLBody(const CardBodyInputs& inputs)
        : m_view(HTMLCardRuntimeRegistry::shared(), inputs.viewModel ? inputs.viewModel->notificationCenter() : NotificationCenter::defaultCenter(),
              htmlInputs(inputs))
    {
    }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs&) override { }

private:
    static HTMLCardViewInputs htmlInputs(const CardBodyInputs& inputs)
    {
        HTMLCardViewInputs html;
        html.card = reader(inputs);
        html.writeCard = inputs.write;
        html.cardId = inputs.cardId;
        html.isEditable = inputs.isEditable;
        html.frameSize = inputs.framing.size;
        if (CanvasViewModel* model = inputs.viewModel) {
            const Uuid id = inputs.cardId;
            html.projectURL = model->projectURL();
            // State and text changes from the page go to the model by card id, separately from the
            // general card writer set above.
            html.onPersistedStateChange = [model, id](const std::optional<std::string>& json) { model->updateHTMLPersistedState(id, json); };
            html.onHTMLSourceCommit = [model, id](const std::string& updated, const std::optional<std::string>& blockId) {
                model->applyHTMLInlineTextCommit(id, updated, blockId);
            };
        }
        return html;
    }

    HTMLCardView m_view;
};

// Built once with its full inputs; later updates pass on only the editable state and a signal that
// the card changed. The frame size and callbacks remain those given at construction.
class BrowserBody final : public CardBody {
public:
    explicit BrowserBody(const CardBodyInputs& inputs) : m_view(BrowserCardRuntimeRegistry::shared(), browserInputs(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override
    {
        // Editability is set before the change signal, so the view handles the changed card in its
        // new state.
        m_view.setEditable(inputs.isEditable);
        m_view.cardDidChange();
    }

private:
    static BrowserCardViewInputs browserInputs(const CardBodyInputs& inputs)
    {
        BrowserCardViewInputs browser;
        browser.card = reader(inputs);
        browser.writeCard = inputs.write;
        browser.cardId = inputs.cardId;
        browser.isEditable = inputs.isEditable;
        // A card without a framing size is given 360 by 260 here, because this view's inputs are
        // filled with a definite size.
        browser.frameSize = inputs.framing.size.value_or(Size { 360, 260 });
        if (CanvasViewModel* model = inputs.viewModel) {
            const Uuid id = inputs.cardId;
            browser.projectURL = model->projectURL();
            // A new browser card beside this one, opened for editing; nothing when refused.
            browser.onOpenNewCard = [model, id](const Url& url) {
                if (const auto created = model->addBrowserCard(url.string(), std::nullopt, id, true, false))
                    model->enterEditMode(*created);
            };
        }
        return browser;
    }

    BrowserCardView m_view;
};

// The table's container: the grid is evaluated again only when the render token (card
// content, table selection, frame size), editability, frame size or title auto-focus
// differ from the last evaluation; a repaint or a change elsewhere on the board leaves it.
class TableBody final : public CardBody {
public:
    // Records the same inputs the view is built from, so a first update that changes nothing is
    // recognised and skipped.
    explicit TableBody(const CardBodyInputs& inputs)
        : m_last(containerInputs(inputs))
        , m_view(viewInputs(inputs), inputs.viewModel ? inputs.viewModel->notificationCenter() : NotificationCenter::defaultCenter())
    {
        m_view.set_halign(Gtk::Align::CENTER);
        m_view.set_valign(Gtk::Align::CENTER);
    }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override
    {
        // Compares the cheap summary before building view inputs. On a skip the view keeps its
        // earlier callbacks; its selection callbacks look up the model by card id at each call, so
        // they still see the current selection.
        TableCardContainerInputs next = containerInputs(inputs);
        if (next == m_last)
            return;
        m_last = next;
        m_view.update(viewInputs(inputs));
    }

private:
    static TableSelection selectionOf(const CardBodyInputs& inputs)
    {
        if (!inputs.viewModel)
            return {};
        const auto& selections = inputs.viewModel->tableSelectionByCardId.get();
        const auto found = selections.find(inputs.cardId);
        // A card with no entry in the map counts as having an empty selection, so reading does not
        // add an entry.
        return found == selections.end() ? TableSelection {} : found->second;
    }

    // Used for both the comparison and the view's inputs. A focus request arriving with no other
    // change therefore still makes the two summaries differ and reaches the view.
    static bool autoFocusesTitle(const CardBodyInputs& inputs)
    {
        return inputs.isEditable && inputs.viewModel && inputs.viewModel->pendingTitleFocusCardId.get() == inputs.cardId;
    }

    static TableCardContainerInputs containerInputs(const CardBodyInputs& inputs)
    {
        // The token is made from the live card when a reader exists, the same source the view
        // reads from, so a change is noticed even if the card passed in the inputs is older.
        const CardData card = inputs.read ? inputs.read() : inputs.card;
        return { TableCardContainerInputs::makeRenderToken(card, selectionOf(inputs), inputs.framing.size), inputs.isEditable, inputs.framing.size,
            autoFocusesTitle(inputs) };
    }

    static TableCardView::Inputs viewInputs(const CardBodyInputs& inputs)
    {
        TableCardView::Inputs view;
        // A missing writer becomes a function that does nothing, so the view can be given a
        // callable in either case.
        view.card = { reader(inputs), inputs.write ? inputs.write : std::function<void(const CardData&)>([](const CardData&) { }) };
        CanvasViewModel* model = inputs.viewModel;
        const Uuid id = inputs.cardId;
        // The model is captured even when it is null and tested inside the call; without a model
        // the table reads an empty selection and drops selection writes.
        view.selection.read = [model, id] {
            if (!model)
                return TableSelection {};
            const auto& selections = model->tableSelectionByCardId.get();
            const auto found = selections.find(id);
            return found == selections.end() ? TableSelection {} : found->second;
        };
        view.selection.write = [model, id](const TableSelection& selection) {
            if (!model)
                return;
            // The map is changed before the notification is posted, so an observer that looks up
            // the selection on hearing of it finds the new one.
            model->tableSelectionByCardId.modify([&](std::map<Uuid, TableSelection>& selections) { selections[id] = selection; });
            model->notificationCenter().post(CanvasNotifications::tableCardSelectionChanged, nullptr, { { "cardId", id } });
        };
        view.isEditable = inputs.isEditable;
        view.frameSize = inputs.framing.size;
        view.shouldAutoFocusTitle = autoFocusesTitle(inputs);
        if (model)
            view.callbacks.onTitleFocused = [model, id] { model->clearPendingTitleFocus(id); };
        return view;
    }

    TableCardContainerInputs m_last;
    TableCardView m_view;
};

// Hands the image stack a card reader instead of a fixed card, along with the model itself, so the
// stack can work with the board directly.
class ImageBody final : public CardBody {
public:
    explicit ImageBody(const CardBodyInputs& inputs) : m_view(configuration(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override { m_view.update(configuration(inputs)); }

private:
    static ImageCardStack::Configuration configuration(const CardBodyInputs& inputs)
    {
        // The values are matched by position, so their order must follow the configuration's own
        // order. A missing writer is replaced by one that does nothing.
        return { inputs.cardId, reader(inputs), inputs.write ? inputs.write : [](const CardData&) { }, inputs.isEditable, inputs.viewModel,
            inputs.images };
    }

    ImageCardStack m_view;
};

// The player while the card is edited (its wrapper's editable state), else the still.
class VideoBody final : public CardBody {
public:
    explicit VideoBody(const CardBodyInputs& inputs) : m_view(configuration(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override { m_view.update(configuration(inputs)); }

private:
    static VideoCardView::Configuration configuration(const CardBodyInputs& inputs)
    {
        VideoCardView::Configuration configuration;
        // The view gets the reader rather than the card, so with a live reader it can fetch the
        // current card whenever it needs it.
        configuration.read = reader(inputs);
        configuration.frameSize = inputs.framing.size;
        configuration.isInteractive = inputs.isEditable;
        return configuration;
    }

    VideoCardView m_view;
};

// The text card: its rendering, placeholder or editor page. The view outlives the body
// while a page it edits in hands back what was typed last.
class RichTextBody final : public CardBody {
public:
    explicit RichTextBody(const CardBodyInputs& inputs)
        : m_view(std::make_unique<RichTextCardView>(PageViewFactory::shared(),
              inputs.viewModel ? inputs.viewModel->mainExecutor() : static_cast<Executor&>(MainExecutor::instance()), viewInputs(inputs)))
    {
    }
    // Ownership passes to retire instead of ending here, which is why the view is held by pointer.
    // The wrapper unparents the widget before it drops a body, so the view is already out of the
    // widget tree at this point.
    ~RichTextBody() override { RichTextCardView::retire(std::move(m_view)); }
    Gtk::Widget& widget() override { return *m_view; }
    void update(const CardBodyInputs& inputs) override
    {
        // Size and editability go in before the change signal, so the view responds to the new
        // card with its new frame and mode already set.
        m_view->setFrameSize(inputs.framing.size);
        m_view->setEditable(inputs.isEditable);
        m_view->cardDidChange();
    }

private:
    static RichTextCardViewInputs viewInputs(const CardBodyInputs& inputs)
    {
        return {
            .card = { reader(inputs), inputs.write ? inputs.write : std::function<void(const CardData&)>([](const CardData&) { }) },
            .isEditable = inputs.isEditable,
            .frameSize = inputs.framing.size,
            .onEditingChange = [](bool) { },
            // On a later turn: the page's message is still being handled.
            .onEscape =
                [model = inputs.viewModel] {
                    // The weak reference is taken when Escape arrives and locked when the posted
                    // work runs. If the model has gone in between, the lock fails and nothing
                    // happens.
                    if (model)
                        model->mainExecutor().post([weak = model->weakReference()] {
                            if (const auto alive = weak.lock())
                                (*alive)->exitEditMode();
                        });
                },
            .caretPoint =
                [model = inputs.viewModel, id = inputs.cardId]() -> std::optional<Point> {
                    // The entry point belongs to one card. An edit that began on another card, or
                    // without a recorded point, yields no caret position here.
                    if (!model || !model->editEntryPoint || model->editEntryPoint->cardId != id)
                        return std::nullopt;
                    return model->editEntryPoint->local;
                },
            .showsBackground = true,
            .editorController = inputs.richTextEditorController,
        };
    }

    std::unique_ptr<RichTextCardView> m_view;
};

// The chat card drawn live, with its chat's running turn when there is one.
class ChatBody final : public CardBody {
public:
    explicit ChatBody(const CardBodyInputs& inputs) : m_view(inputs.card, livePreview(inputs)) { }
    Gtk::Widget& widget() override { return m_view; }
    void update(const CardBodyInputs& inputs) override { m_view.update(inputs.card, livePreview(inputs)); }

private:
    static std::optional<ChatCardLivePreview> livePreview(const CardBodyInputs& inputs)
    {
        // The provider is asked again at each update, so the drawn turn follows the chat. Without
        // a provider the card is drawn with no running turn.
        return inputs.chatLivePreview ? inputs.chatLivePreview(inputs.cardId) : std::nullopt;
    }

    ChatCardView m_view;
};

// A kind whose live view is not given: the card's white rounded plane with its title.
class PlaceholderBody final : public CardBody {
public:
    explicit PlaceholderBody(const CardBodyInputs& inputs)
    {
        m_box.add_css_class("tolvin-card-placeholder");
        m_label.set_margin(12);
        m_label.set_wrap(true);
        m_label.set_xalign(0);
        m_label.set_valign(Gtk::Align::START);
        m_box.append(m_label);
        m_box.set_can_target(false);
        update(inputs);
    }
    Gtk::Widget& widget() override { return m_box; }
    void update(const CardBodyInputs& inputs) override { m_label.set_text(inputs.card.title); }

private:
    Gtk::Box m_box;
    Gtk::Label m_label;
};

} // namespace

// Builds the body for a kind from the first inputs; kinds without a case of their own get the
// placeholder.
std::unique_ptr<CardBody> makeDefaultCardBody(CardBodyKind kind, const CardBodyInputs& inputs)
{
    switch (kind) {
    case CardBodyKind::link:
        return std::make_unique<LinkBody>(inputs);
    case CardBodyKind::folder:
        return std::make_unique<FolderBody>(inputs);
    case CardBodyKind::group:
        return std::make_unique<GroupBody>(inputs);
    case CardBodyKind::table:
        return std::make_unique<TableBody>(inputs);
    case CardBodyKind::image:
        return std::make_unique<ImageBody>(inputs);
    case CardBodyKind::video:
        return std::make_unique<VideoBody>(inputs);
    case CardBodyKind::richText:
        return std::make_unique<RichTextBody>(inputs);
    case CardBodyKind::chat:
        return std::make_unique<ChatBody>(inputs);
    case CardBodyKind::html:
    case CardBodyKind::browser:
        // These two bodies can fail with a WebError while being built, and the card then shows the
        // placeholder instead. The wrapper still records the requested kind, so later updates go
        // to that placeholder; a new attempt comes only after the body is dropped, by a change of
        // kind or a loading phase. Other exceptions pass through to the caller.
        try {
            if (kind == CardBodyKind::html)
                return std::make_unique<HTMLBody>(inputs);
            return std::make_unique<BrowserBody>(inputs);
        } catch (const WebError&) {
            return std::make_unique<PlaceholderBody>(inputs);
        }
    default:
        return std::make_unique<PlaceholderBody>(inputs);
    }
}

// The name registers a GType of its own, which gtkmm needs for the overridden layout and drawing
// functions to be called. The shared pointer to this object is held strongly only by the wrapper,
// so posted work holding a weak copy can tell when the wrapper is gone. An empty factory means the
// default bodies.
CardWrapper::CardWrapper(Inputs inputs, Executor& mainExecutor, NotificationCenter& notifications, CardBodyFactory factory)
    : Glib::ObjectBase("TolvinCardWrapper")
    , m_inputs(std::move(inputs))
    , m_executor(mainExecutor)
    , m_notifications(notifications)
    , m_factory(factory ? std::move(factory) : CardBodyFactory(makeDefaultCardBody))
    , m_self(std::make_shared<CardWrapper*>(this))
{
    // The sized modes clip their body themselves; the edit shadow falls outside.
    set_overflow(Gtk::Overflow::VISIBLE);
    // Runs once all members are set, so a child is normally in place before GTK first measures the
    // widget.
    rebuildContent();
}

// The tick callback holds a raw pointer to this object and must be removed first. GTK also expects
// a widget to have no children left when it is finalised, so the child is unparented before the
// members that own it are destroyed.
CardWrapper::~CardWrapper()
{
    stopStateAnimation();
    if (Gtk::Widget* child = content())
        child->unparent();
}

// The single child that layout and drawing work on. The skeleton wins over a body, and the result
// is null when the factory returned no body.
Gtk::Widget* CardWrapper::content() const
{
    if (m_skeleton)
        return m_skeleton.get();
    return m_body ? &m_body->widget() : nullptr;
}

// Unlike content, this ignores the skeleton, so it gives null while the card is loading.
Gtk::Widget* CardWrapper::bodyWidget()
{
    return m_body ? &m_body->widget() : nullptr;
}

void CardWrapper::update(Inputs inputs)
{
    // The old border must be read before the inputs are replaced, since both values are derived
    // from them. They are the previous state's full border, even if a fade towards it was still
    // running.
    const double fromWidth = borderWidth();
    const Rgba fromColor = borderColor();
    const bool stateChanged = inputs.state != m_inputs.state;
    m_inputs = std::move(inputs);
    // Called after the inputs are replaced, so the check on whether this kind animates uses the
    // new card.
    if (stateChanged)
        animateStateChange(fromWidth, fromColor);
    rebuildContent();
    // New inputs can change both the size and the look, so a new layout and a redraw are both
    // requested.
    queue_resize();
    queue_draw();
}

// Can be called at any time: an id of 0 means no callback is registered. Progress 1 stands for a
// finished fade, so the border is drawn in its current state straight away.
void CardWrapper::stopStateAnimation()
{
    if (m_stateTick)
        gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), m_stateTick);
    m_stateTick = 0;
    m_stateProgress = 1;
    m_stateAnimationStart.reset();
}

void CardWrapper::animateStateChange(double fromWidth, Rgba fromColor)
{
    // Ends a running fade first, so there is at most one tick callback. If the early return below
    // is taken, progress stays at 1 and the border changes at once.
    stopStateAnimation();
    gboolean animations = TRUE;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(gobj())), "gtk-enable-animations", &animations, nullptr);
    if (!animations || !get_mapped() || !CardWrapperLayout::animatesStateChanges(m_inputs.card.kind))
        return;
    m_fromBorderWidth = fromWidth;
    m_fromBorderColor = fromColor;
    m_stateProgress = 0;
    // GTK calls this once per frame until it returns G_SOURCE_REMOVE. The wrapper is passed as
    // plain data without any ownership, which is why the destructor has to stop the animation.
    m_stateTick = gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        [](GtkWidget* widget, GdkFrameClock* clock, gpointer data) -> gboolean {
            auto* self = static_cast<CardWrapper*>(data);
            const gint64 now = gdk_frame_clock_get_frame_time(clock);
            // The clock starts at the first frame, not at the request, so a delay before that
            // frame does not use up part of the fade.
            if (!self->m_stateAnimationStart)
                self->m_stateAnimationStart = now;
            // Frame times are in microseconds, hence the factor 1e6. The cap at 1 covers a last
            // frame that arrives late.
            const double t = std::min(double(now - *self->m_stateAnimationStart) / (CardWrapperLayout::stateAnimationSeconds * 1e6), 1.0);
            // Eases in and out: t of 0.25 gives about 0.16, 0.5 gives 0.5 and 0.75 gives about
            // 0.84. At t of 1 the result is exactly 1, which ends the blending in the snapshot.
            self->m_stateProgress = t * t * (3 - 2 * t);
            gtk_widget_queue_draw(widget);
            if (t < 1)
                return G_SOURCE_CONTINUE;
            // GTK drops the callback on this return value, so the id is cleared here; otherwise
            // stopStateAnimation would later try to remove a callback that no longer exists.
            self->m_stateTick = 0;
            self->m_stateAnimationStart.reset();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void CardWrapper::rebuildContent()
{
    // The framing comes first because it decides the body kind below and is read again by
    // measuring, allocation and drawing.
    m_framing = CardContentFraming::make(m_inputs.card, m_inputs.mode, m_inputs.sizeOverride, m_inputs.modelCardSize);
    const CardBodyInputs bodyInputs { m_inputs.card, m_inputs.cardId, m_framing, m_inputs.mode,
        m_inputs.state == CanvasCardState::editable, m_inputs.viewModel, m_inputs.write, m_inputs.read, m_inputs.images,
        m_inputs.richTextEditorController, m_inputs.chatLivePreview };
    if (m_inputs.card.isLoading()) {
        if (m_body) {
            // The widget is unparented while its body still owns it, then the body is destroyed.
            // Clearing the kind as well means the card gets a new body once loading ends.
            m_body->widget().unparent();
            m_body.reset();
            m_bodyKind.reset();
        }
        if (!m_skeleton) {
            m_skeleton = std::make_unique<SkeletonCardWidget>();
            m_skeleton->set_parent(*this);
        }
        return;
    }
    if (m_skeleton) {
        m_skeleton->unparent();
        m_skeleton.reset();
    }
    // Keeping the body while the kind is unchanged preserves what its view holds, such as a
    // running editor or player. Only a change of kind replaces it.
    if (m_body && m_bodyKind == m_framing.body) {
        m_body->update(bodyInputs);
    } else {
        if (m_body)
            m_body->widget().unparent();
        // The new body is built before the assignment destroys the old one, whose widget has
        // already been unparented. If the factory returns null, the kind is still recorded, but
        // the test for a body above makes the next rebuild try again.
        m_body = m_factory(m_framing.body, bodyInputs);
        m_bodyKind = m_framing.body;
        if (m_body)
            m_body->widget().set_parent(*this);
    }
    // Only the edited card's body takes the pointer; the canvas handles the others.
    if (m_body)
        m_body->widget().set_can_target(m_inputs.state == CanvasCardState::editable);
}

double CardWrapper::borderWidth() const
{
    return CardWrapperLayout::borderWidth(m_inputs.mode, m_inputs.state);
}

Rgba CardWrapper::borderColor() const
{
    return CardWrapperLayout::borderColor(m_inputs.mode, m_inputs.state, m_inputs.accent);
}

// Only the viewport-scaled editor is drawn at another scale, and never below the minimum. In the
// other modes sizes are used as they are, whatever displayScale holds.
double CardWrapper::scale() const
{
    if (m_inputs.mode.kind != CardWrapperLayoutMode::Kind::viewportScaledEditor)
        return 1;
    return std::max(m_inputs.displayScale, ViewportScaledEditorScaleState::minimumScale);
}

// The card's size before scaling. Measuring, layout and drawing multiply it by the scale where
// they need widget units.
Size CardWrapper::logicalSize() const
{
    return CardWrapperLayout::resolvedSize(m_inputs.mode, m_inputs.sizeOverride, m_inputs.modelCardSize);
}

// Bodies may wrap their content, so GTK settles the width first and then asks for the height at
// that width.
Gtk::SizeRequestMode CardWrapper::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void CardWrapper::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // A baseline of -1 tells GTK that the widget has none.
    minimumBaseline = naturalBaseline = -1;
    minimum = natural = 0;
    const bool horizontal = orientation == Gtk::Orientation::HORIZONTAL;
    if (!m_inputs.mode.isInteractive()) {
        // Outside the interactive modes the card has a fixed size, so minimum and natural are
        // equal and forSize plays no part. A logical width of 300 at scale 1.5 asks for 450.
        const Size size = logicalSize();
        minimum = natural = ceilPoints((horizontal ? size.width : size.height) * scale());
        return;
    }
    if (Gtk::Widget* child = content()) {
        int childMinimum = 0;
        int childNatural = 0;
        int ignored = -1;
        // The child is measured even when a fixed frame then replaces its natural size, as GTK
        // wants a widget measured before it is allocated. The minimum stays 0, so the parent may
        // offer less than the content would like.
        child->measure(orientation, forSize, childMinimum, childNatural, ignored, ignored);
        minimum = 0;
        natural = childNatural;
        if (m_framing.frame)
            natural = ceilPoints(horizontal ? m_framing.frame->width : m_framing.frame->height);
    }
}

// The content's own size inside the framing: a fixed frame when the kind has one, the
// link body's width with its own (or fixed) height, else the body's natural size.
Size CardWrapper::contentSize(Size offered) const
{
    Gtk::Widget* child = content();
    if (!child)
        return offered;
    // Measured in every case: GTK allocates only measured widgets.
    int minimum = 0;
    int naturalWidth = 0;
    int naturalHeight = 0;
    int ignored = -1;
    child->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, naturalWidth, ignored, ignored);
    double width = naturalWidth;
    // A link body has a set width, so its natural width is ignored and its height below is
    // measured for this width instead. The skeleton keeps its natural size.
    if (!m_skeleton && m_framing.body == CardBodyKind::link)
        width = m_framing.linkFrameWidth.value_or(360);
    child->measure(Gtk::Orientation::VERTICAL, int(std::ceil(width)), minimum, naturalHeight, ignored, ignored);
    if (!m_skeleton && m_framing.frame)
        return *m_framing.frame;
    double height = naturalHeight;
    if (!m_skeleton && m_framing.linkFixedHeight)
        height = *m_framing.linkFixedHeight;
    const bool intrinsic = CardWrapperLayout::usesIntrinsicVerticalSizing(m_inputs.card.kind, m_inputs.card.tableUsesManualSize(),
        m_inputs.card.linkUsesManualSize(), m_inputs.mode);
    // An interactive card that doesn't take its height from its content fills the height offered:
    // a natural 80 in an offered 200 becomes 200, while an intrinsic card stays at 80.
    if (m_inputs.mode.isInteractive() && !intrinsic && !m_framing.frame)
        height = std::max(height, offered.height);
    return { width, height };
}

void CardWrapper::size_allocate_vfunc(int width, int height, int)
{
    Gtk::Widget* child = content();
    if (!child)
        return;
    const double s = scale();
    Size laidOut { double(width), double(height) };
    // The allocated width and height already include the scale. Fixed-size modes therefore lay out
    // in logical units and leave the scaling to the child's transform.
    if (!m_inputs.mode.isInteractive())
        laidOut = logicalSize();
    else
        laidOut = { double(width), double(height) };
    const Size measured = contentSize(laidOut);
    // The body at its content size, centred in a fixed frame, top-leading otherwise.
    double x = 0;
    double y = 0;
    Size bodySize = measured;
    // A 360-wide frame in a 400-wide card starts at x of 20. A frame larger than the card gets a
    // negative offset and overhangs equally on both sides, where the snapshot's clip cuts it.
    if (!m_skeleton && m_framing.frame && !m_inputs.mode.isInteractive()) {
        x = (laidOut.width - m_framing.frame->width) / 2;
        y = (laidOut.height - m_framing.frame->height) / 2;
    }
    // The body is allocated the full height, but the measured size is left alone. An intrinsic
    // card thus covers its widget while its own content height is what gets reported and outlined.
    if (m_inputs.mode.isInteractive() && !m_framing.frame)
        bodySize.height = std::max(bodySize.height, double(height));
    GskTransform* transform = nullptr;
    if (s != 1)
        transform = gsk_transform_scale(transform, float(s), float(s));
    const graphene_point_t origin = GRAPHENE_POINT_INIT(float(x), float(y));
    // Applied after the scale, so the offset is in logical units: an x of 20 at scale 2 lands 40
    // from the widget's edge. Each call consumes the transform it is given and the allocation
    // takes the last one, so nothing is released here.
    transform = gsk_transform_translate(transform, &origin);
    gtk_widget_allocate(GTK_WIDGET(child->gobj()), ceilPoints(bodySize.width), ceilPoints(bodySize.height), -1, transform);
    // The skeleton's size says nothing about the card's content, so it is not reported.
    if (!m_skeleton && m_inputs.mode.shouldReportGeometry())
        scheduleReport(measured);
    m_measured = measured;
}

void CardWrapper::scheduleReport(Size measured)
{
    // Whether a report is waiting must be read before the size is overwritten. Several allocations
    // before the posted work runs thus lead to one report, carrying the latest size.
    const bool pending = m_pendingReport.has_value();
    m_pendingReport = measured;
    if (pending)
        return;
    // The report goes out through the executor so that observers don't respond in the middle of an
    // allocation. The weak pointer fails to lock once the wrapper is destroyed.
    m_executor.post([weak = std::weak_ptr(m_self)] {
        const auto self = weak.lock();
        if (!self || !(*self)->m_pendingReport)
            return;
        CardWrapper& wrapper = **self;
        // Emptied before the report is posted, so an allocation caused by the report can schedule
        // another one.
        const Size size = *std::exchange(wrapper.m_pendingReport, std::nullopt);
        CanvasViewModel* model = wrapper.m_inputs.viewModel;
        // The context is read when the work runs, not when it was scheduled, so it describes the
        // wrapper's latest inputs. Without a model the card counts as not being edited.
        CardMeasurementReporter::Context context {
            .cardId = wrapper.m_inputs.cardId,
            .shouldReportGeometry = wrapper.m_inputs.mode.shouldReportGeometry(),
            .signature = wrapper.m_inputs.card.contentSignature(),
            .isEditing = model && model->editableCardId.get() == wrapper.m_inputs.cardId,
            .modelSize = wrapper.m_inputs.modelCardSize,
        };
        // The reporter decides whether this size is worth telling; an empty result means nothing
        // is posted.
        if (const auto report = wrapper.m_reporter.updateSize(size, context))
            report->post(wrapper.m_notifications);
    });
}

void CardWrapper::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    Gtk::Widget* child = content();
    const double s = scale();
    const Size logical = m_inputs.mode.isInteractive() ? Size { double(get_width()), double(get_height()) } : logicalSize();
    // The plane is in widget units, so the logical size is multiplied by the scale, as is the
    // corner radius below.
    const graphene_rect_t plane = GRAPHENE_RECT_INIT(0, 0, float(logical.width * s), float(logical.height * s));
    GskRoundedRect rounded;
    gsk_rounded_rect_init_from_rect(&rounded, &plane, float(CardWrapperLayout::cornerRadius * s));
    // Drawn before the clip is pushed, since the shadow lies outside the card's plane and would be
    // cut away. Its offset of 8 and blur of 16 grow with the scale, giving 12 and 24 at 1.5.
    if (m_inputs.editShadow) {
        const GdkRGBA shadow { 0, 0, 0, 0.14f };
        gtk_snapshot_append_outset_shadow(snapshot->gobj(), &rounded, &shadow, 0, float(8 * s), 0, float(16 * s));
    }
    // Keeps an overhanging body within the card. The pop at the end tests the same condition; the
    // two must stay matched, or the snapshot's stack becomes unbalanced.
    if (!m_inputs.mode.isInteractive())
        gtk_snapshot_push_clip(snapshot->gobj(), &plane);
    if (m_inputs.background && m_inputs.background->alpha > 0) {
        const GdkRGBA color { float(m_inputs.background->red), float(m_inputs.background->green), float(m_inputs.background->blue),
            float(m_inputs.background->alpha) };
        // The colour is a plain rectangle, so this clip gives it the card's rounded corners. It is
        // popped before the child is drawn and does not clip the body.
        gtk_snapshot_push_rounded_clip(snapshot->gobj(), &rounded);
        gtk_snapshot_append_color(snapshot->gobj(), &color, &plane);
        gtk_snapshot_pop(snapshot->gobj());
    }
    if (child)
        snapshot_child(*child, snapshot);
    // Mid-fade, the border runs from the previous state's towards this one's.
    double width = borderWidth();
    Rgba color = borderColor();
    if (m_stateProgress < 1) {
        const double from = m_fromBorderWidth;
        // Halfway from no border to a width of 2 this gives 1; the same formula thins the border
        // when the new state has none.
        width = from + (width - from) * m_stateProgress;
        // A side without a border borrows the other side's colour at zero alpha. The border then
        // fades in or out in its own colour instead of passing through an unrelated one.
        const Rgba start = m_fromBorderWidth > 0 ? m_fromBorderColor : color.withAlpha(0);
        const Rgba end = borderWidth() > 0 ? color : start.withAlpha(0);
        color = start.blended(m_stateProgress, end);
    }
    // No border is drawn around a loading card. Otherwise the outline follows the fixed card size
    // when a frame is centred in it, else the last measured content, or the logical size before
    // any allocation.
    if (width > 0 && !m_skeleton) {
        // Over the body and in its scaled space, as part of the card.
        const Size outline = m_framing.frame && !m_inputs.mode.isInteractive() ? logical : (m_measured ? *m_measured : logical);
        drawWithCairo(snapshot, Rect(0, 0, outline.width * s, outline.height * s), [&](cairo_t* cr) {
            // Scaling the context lets the stroke use logical units, so width and corners grow
            // with the card: a border of 2 at scale 1.5 is drawn 3 wide.
            cairo_scale(cr, s, s);
            strokeContinuousRoundedRectInside(cr, Rect(0, 0, outline.width, outline.height), CardWrapperLayout::cornerRadius, width, color);
        });
    }
    if (!m_inputs.mode.isInteractive())
        gtk_snapshot_pop(snapshot->gobj());
}

} // namespace tolvin::desktop
