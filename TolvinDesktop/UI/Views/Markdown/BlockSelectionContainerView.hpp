// A stack of selectable blocks on screen: each block's widget in a `SelectableBlockWrapper`,
// one under the other, the frames of the wrappers handed to the selection manager after
// every allocation (in the container's coordinates, without the gap below each block),
// and the pointer, keys and menu turned into block selection through
// `BlockSelectionGestures`.
//
// In block mode (the configuration allows no text fallback, as for chat messages) the
// container takes every click over it before its blocks see it: it opens a link under a
// single click through the markdown view drawn there, selects blocks, shows its "Copy"
// menu, copies, and drags the selection out (a press on a selected block, then the drag
// threshold: the drag itself begins where the desktop's drag threshold is passed, when
// that is the farther). A sideways scroll over a nested scrolled window that can scroll
// sideways scrolls it, and a touchpad gesture stays with it to its end; everything else
// scrolls as usual. With text fallback the blocks keep their own clicks and the container
// adds selection on top, with no menu and no link opening of its own.
//
//     BlockSelectionContainerView<int64_t> container(manager);
//     container.onCopy = [&] { ... };
//     container.setBlocks(std::move(blocks));
#pragma once

#include "Model/Kit/KeyTable.hpp"
#include "UI/Kit/ShortcutKey.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionGestures.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionManager.hpp"
#include "UI/Views/Markdown/BlockContainerSupport.hpp"
#include "UI/Views/Markdown/SelectableBlockWrapper.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tolvin::desktop {

template<BlockIdentifier Id>
class BlockSelectionContainerView final : public Gtk::Widget, public BlockSelectionContainerIdentifying {
public:
    struct Block {
        Id id;
        std::unique_ptr<Gtk::Widget> content;
        double horizontalPadding = 0;
        double verticalPadding = 0;
    };

    // `manager` must outlive the container.
    explicit BlockSelectionContainerView(BlockSelectionManager<Id>& manager)
        : Glib::ObjectBase("TolvinBlockSelectionContainerView")
        , m_manager(manager)
        , m_gestures(manager)
        , m_textFallback(manager.configuration().allowsTextFallback)
    {
        m_stack.set_orientation(Gtk::Orientation::VERTICAL);
        m_stack.set_parent(*this);
        set_focusable(true);
        m_gestures.openLinkAt = [this](Point point) { return !m_textFallback && BlockContainerSupport::openLinkAt(*this, point); };
        m_gestures.onCopy = [this] {
            if (onCopy)
                onCopy();
        };
        m_gestures.onStartExternalDrag = [this](Point) {
            m_dragContent = dragProvider ? dragProvider() : Glib::RefPtr<Gdk::ContentProvider>();
            return bool(m_dragContent);
        };
        m_selectionObserver = m_manager.selectionMode.publisher.connect([this](const BlockSelectionMode<Id>& mode) { showSelection(mode); });
        m_hoverObserver = m_manager.hoveredBlockId.publisher.connect([this](const std::optional<Id>& id) { showHover(id); });
        installActions();
        installControllers();
    }

    ~BlockSelectionContainerView() override
    {
        lockTarget(nullptr);
        if (m_menu)
            m_menu->unparent();
        for (auto& block : m_blocks)
            m_stack.remove(*block.wrapper);
        m_stack.unparent();
    }

    // Copies the selected blocks; called only while blocks are selected.
    std::function<void()> onCopy;
    // What dragging the selection out carries; none means no outward drag.
    std::function<Glib::RefPtr<Gdk::ContentProvider>()> dragProvider;

    // Replaces the blocks, in document order.
    void setBlocks(std::vector<Block> blocks)
    {
        for (auto& block : m_blocks)
            m_stack.remove(*block.wrapper);
        m_blocks.clear();
        m_ids.clear();
        for (Block& block : blocks) {
            auto wrapper = std::make_unique<SelectableBlockWrapper>(std::move(block.content), stringValue(block.id), block.horizontalPadding,
                block.verticalPadding);
            wrapper->setShowsDebugChrome(m_manager.configuration().debugSelectionEnabled);
            m_stack.append(*wrapper);
            m_ids.push_back(block.id);
            m_blocks.push_back({ block.id, std::move(wrapper) });
        }
        showSelection(m_manager.selectionMode.get());
        showHover(m_manager.hoveredBlockId.get());
        queue_resize();
    }

    SelectableBlockWrapper* wrapper(const Id& id)
    {
        for (auto& block : m_blocks) {
            if (block.id == id)
                return block.wrapper.get();
        }
        return nullptr;
    }
    BlockSelectionGestures<Id>& gestures() { return m_gestures; }
    // The block menu, once shown.
    Gtk::PopoverMenu* selectionMenu() { return m_menu.get(); }
    // "blocks.copy": copies, or rings the bell with nothing selected; enabled only while
    // blocks are selected.
    const Glib::RefPtr<Gio::SimpleAction>& copyAction() const { return m_copyAction; }

    // The handlers the container's controllers call, with points in its coordinates.
    void primaryPressed(Point point, int clicks, Gdk::ModifierType state)
    {
        m_gestures.onPress(point, clicks, ModifierFlags::fromGdkState(uint32_t(state)));
        if (!m_textFallback && m_manager.blockId(point))
            grab_focus();
    }
    void primaryDragged(Point point) { m_gestures.onDrag(point); }
    void primaryReleased() { m_gestures.onRelease(); }
    // True when the block menu was shown.
    bool secondaryPressed(Point point)
    {
        if (m_textFallback || !m_gestures.onContextMenu(point))
            return false;
        grab_focus();
        if (!m_menu) {
            m_menu = std::make_unique<Gtk::PopoverMenu>(BlockContainerSupport::selectionMenu("blocks.copy"));
            m_menu->set_parent(*this);
            m_menu->set_has_arrow(false);
        }
        m_menu->set_pointing_to(Gdk::Rectangle(int(point.x), int(point.y), 1, 1));
        m_menu->popup();
        return true;
    }
    bool keyPressed(guint keyval, Gdk::ModifierType state)
    {
        const std::optional<KeyCode> key = KeyTable::keyCode(keyval);
        return key && m_gestures.onKey(*key, ModifierFlags::fromGdkState(uint32_t(state)));
    }
    // What an outward drag carries, asked when the desktop's drag threshold is passed;
    // none keeps the press a press.
    Glib::RefPtr<Gdk::ContentProvider> prepareOutwardDrag(Point point)
    {
        m_gestures.onDrag(point);
        return m_gestures.hasStartedExternalDrag() ? m_dragContent : Glib::RefPtr<Gdk::ContentProvider>();
    }
    // A scroll event at the pointer: true when it scrolled a nested view sideways.
    bool scrolled(double deltaX, double deltaY, Gdk::ModifierType state, bool wheelSteps)
    {
        if (m_textFallback)
            return false;
        const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
        const bool intent = BlockContainerSupport::hasHorizontalScrollIntent(deltaX, deltaY, shift);
        if (m_lockedTarget && (m_inScrollGesture || intent)) {
            BlockContainerSupport::scrollSideways(*lockedTarget(), deltaX, deltaY, shift, wheelSteps);
            return true;
        }
        if (!intent || !m_pointer)
            return false;
        Gtk::ScrolledWindow* target = BlockContainerSupport::horizontalScrollTarget(*this, *m_pointer);
        if (!target)
            return false;
        if (m_inScrollGesture)
            lockTarget(target);
        BlockContainerSupport::scrollSideways(*target, deltaX, deltaY, shift, wheelSteps);
        return true;
    }
    void scrollGestureBegan() { m_inScrollGesture = true; }
    void scrollGestureEnded()
    {
        m_inScrollGesture = false;
        lockTarget(nullptr);
    }
    void pointerMoved(Point point)
    {
        m_pointer = point;
        m_gestures.onMotion(point);
    }
    void pointerLeft()
    {
        m_pointer.reset();
        m_gestures.onLeave();
    }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return m_stack.get_request_mode(); }

    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override
    {
        m_stack.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    }

    void size_allocate_vfunc(int width, int height, int baseline) override
    {
        m_stack.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
        if (m_menu)
            m_menu->present();
        reportFrames();
    }

    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override
    {
        snapshot_child(m_stack, snapshot);
    }

private:
    struct HostedBlock {
        Id id;
        std::unique_ptr<SelectableBlockWrapper> wrapper;
    };

    // The wrappers' frames, in document order, and the order itself when it changed.
    void reportFrames()
    {
        std::vector<BlockFrameInfo<Id>> frames;
        for (auto& block : m_blocks) {
            double x = 0;
            double y = 0;
            if (block.wrapper->translate_coordinates(*this, 0, 0, x, y))
                frames.push_back({ block.id, Rect { x, y, double(block.wrapper->get_width()), double(block.wrapper->get_height()) } });
        }
        m_manager.updateFrames(frames);
        if (m_manager.orderedIds != m_ids)
            m_manager.orderedIds = m_ids;
    }

    void showSelection(const BlockSelectionMode<Id>& mode)
    {
        for (auto& block : m_blocks)
            block.wrapper->setSelected(mode.selectedIds().contains(block.id));
        m_copyAction->set_enabled(mode.hasBlockSelection());
    }

    void showHover(const std::optional<Id>& id)
    {
        for (auto& block : m_blocks)
            block.wrapper->setHovered(id && *id == block.id);
    }

    void installActions()
    {
        auto group = Gio::SimpleActionGroup::create();
        m_copyAction = group->add_action("copy", [this] {
            if (!m_gestures.performCopy())
                error_bell();
        });
        m_copyAction->set_enabled(false);
        insert_action_group("blocks", group);
    }

    void installControllers()
    {
        // Block mode sees presses before the blocks do and keeps them.
        const auto phase = m_textFallback ? Gtk::PropagationPhase::BUBBLE : Gtk::PropagationPhase::CAPTURE;
        const auto claim = [this](Gtk::Gesture& gesture) {
            if (!m_textFallback)
                gesture.set_state(Gtk::EventSequenceState::CLAIMED);
        };

        auto click = Gtk::GestureClick::create();
        click->set_button(GDK_BUTTON_PRIMARY);
        click->set_propagation_phase(phase);
        click->signal_pressed().connect([this, claim, click = click.get()](int presses, double x, double y) {
            primaryPressed({ x, y }, presses, click->get_current_event_state());
            claim(*click);
        });
        auto drag = Gtk::GestureDrag::create();
        drag->set_button(GDK_BUTTON_PRIMARY);
        drag->set_propagation_phase(phase);
        drag->signal_drag_update().connect([this, drag = drag.get()](double dx, double dy) {
            double x = 0;
            double y = 0;
            if (drag->get_start_point(x, y))
                primaryDragged({ x + dx, y + dy });
        });
        drag->signal_drag_end().connect([this](double, double) { primaryReleased(); });
        drag->signal_cancel().connect([this](Gdk::EventSequence*) { primaryReleased(); });
        auto source = Gtk::DragSource::create();
        source->set_button(GDK_BUTTON_PRIMARY);
        source->set_actions(Gdk::DragAction::COPY);
        source->set_propagation_phase(phase);
        source->signal_prepare().connect([this](double x, double y) { return prepareOutwardDrag({ x, y }); }, false);
        source->signal_drag_begin().connect([source = source.get()](const Glib::RefPtr<Gdk::Drag>&) {
            source->set_icon(BlockContainerSupport::dragIcon(), 0, 0);
        });
        drag->group(click);
        source->group(click);
        add_controller(click);
        add_controller(drag);
        add_controller(source);

        auto menu = Gtk::GestureClick::create();
        menu->set_button(GDK_BUTTON_SECONDARY);
        menu->set_propagation_phase(phase);
        menu->signal_pressed().connect([this, menu = menu.get()](int, double x, double y) {
            if (secondaryPressed({ x, y }))
                menu->set_state(Gtk::EventSequenceState::CLAIMED);
        });
        add_controller(menu);

        auto motion = Gtk::EventControllerMotion::create();
        motion->signal_motion().connect([this](double x, double y) { pointerMoved({ x, y }); });
        motion->signal_leave().connect([this] { pointerLeft(); });
        add_controller(motion);

        auto keys = Gtk::EventControllerKey::create();
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint keycode, Gdk::ModifierType state) {
                return keyPressed(ShortcutKey::keyval(*this, keyval, keycode, state), state);
            },
            false);
        add_controller(keys);

        auto scroll = Gtk::EventControllerScroll::create();
        scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
        scroll->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        scroll->signal_scroll_begin().connect([this] { scrollGestureBegan(); });
        scroll->signal_scroll_end().connect([this] { scrollGestureEnded(); });
        scroll->signal_scroll().connect(
            [this, scroll = scroll.get()](double dx, double dy) {
                return scrolled(dx, dy, scroll->get_current_event_state(), scroll->get_unit() == Gdk::ScrollUnit::WHEEL);
            },
            false);
        add_controller(scroll);
    }

    Gtk::ScrolledWindow* lockedTarget() const
    {
        return m_lockedTarget ? dynamic_cast<Gtk::ScrolledWindow*>(Glib::wrap(GTK_WIDGET(m_lockedTarget))) : nullptr;
    }

    // Held weakly: a scrolled window that goes away drops the lock.
    void lockTarget(Gtk::ScrolledWindow* target)
    {
        if (m_lockedTarget)
            g_object_remove_weak_pointer(m_lockedTarget, reinterpret_cast<gpointer*>(&m_lockedTarget));
        m_lockedTarget = target ? G_OBJECT(target->gobj()) : nullptr;
        if (m_lockedTarget)
            g_object_add_weak_pointer(m_lockedTarget, reinterpret_cast<gpointer*>(&m_lockedTarget));
    }

    BlockSelectionManager<Id>& m_manager;
    BlockSelectionGestures<Id> m_gestures;
    const bool m_textFallback;
    Gtk::Box m_stack;
    std::vector<HostedBlock> m_blocks;
    std::vector<Id> m_ids;
    std::unique_ptr<Gtk::PopoverMenu> m_menu;
    Glib::RefPtr<Gio::SimpleAction> m_copyAction;
    Glib::RefPtr<Gdk::ContentProvider> m_dragContent;
    std::optional<Point> m_pointer;
    bool m_inScrollGesture = false;
    GObject* m_lockedTarget = nullptr;
    Connection m_selectionObserver;
    Connection m_hoverObserver;
};

} // namespace tolvin::desktop
