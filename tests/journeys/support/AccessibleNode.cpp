/*
 * Wraps one AT-SPI accessible object as a value and searches the tree below it. A walk starts from
 * the node that application() finds for a process id. children() hands out owned nodes, and
 * collect() visits them depth first for find() and findAll(). Each node holds one reference to its
 * object, so nodes can be copied and stored freely. The getters ask AT-SPI again on every call,
 * and a failed query mostly comes back as an empty string, false or a null rectangle rather than
 * an exception.
 */
#include "journeys/support/AccessibleNode.hpp"

#include <atspi/atspi.h>

namespace tolvin::journeys {

namespace {

// Trees deeper than this are not walked (a cycle in a broken tree ends there too).
constexpr int deepestLevel = 64;

// Takes ownership of a string allocated by GLib: it is copied and then freed, so the caller must
// not use the pointer again. Null, which the AT-SPI getters return on failure, becomes an empty
// string.
std::string takeString(gchar* text)
{
    if (!text)
        return {};
    std::string copy(text);
    g_free(text);
    return copy;
}

// A node whose states cannot be read counts as not having the state, so collect() passes over it
// as not showing.
bool hasState(AtspiAccessible* node, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    if (!states)
        return false;
    const bool contains = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return contains;
}

} // namespace

// Adopts the caller's reference without adding one. A pointer that is merely borrowed needs a
// g_object_ref first, or the destructor releases a reference it does not own.
AccessibleNode::AccessibleNode(AtspiAccessible* node)
    : m_node(node)
{
}

AccessibleNode::AccessibleNode(const AccessibleNode& other)
    : m_node(other.m_node ? static_cast<AtspiAccessible*>(g_object_ref(other.m_node)) : nullptr)
{
}

AccessibleNode& AccessibleNode::operator=(const AccessibleNode& other)
{
    if (this != &other) {
        AtspiAccessible* previous = m_node;
        // The new reference is taken before the old one is dropped, so an object that both nodes
        // share never reaches a count of zero in between.
        m_node = other.m_node ? static_cast<AtspiAccessible*>(g_object_ref(other.m_node)) : nullptr;
        if (previous)
            g_object_unref(previous);
    }
    return *this;
}

AccessibleNode::~AccessibleNode()
{
    if (m_node)
        g_object_unref(m_node);
}

bool AccessibleNode::operator==(const AccessibleNode& other) const
{
    // Compares the identity of the objects, not role or name: two buttons with the same label are
    // different nodes.
    return m_node == other.m_node;
}

std::optional<AccessibleNode> AccessibleNode::application(int pid)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return std::nullopt;
    AccessibleNode root(desktop);
    // Drops what libatspi has cached for the desktop, so that an application started since the
    // last look is among the children.
    root.forget();
    for (const AccessibleNode& application : root.children()) {
        // GLib expects the error pointer to be null before a call, hence a fresh one for each
        // application. One that cannot tell its process id is passed over, and the search goes on.
        GError* error = nullptr;
        const guint id = atspi_accessible_get_process_id(application.get(), &error);
        if (error) {
            g_error_free(error);
            continue;
        }
        if (static_cast<int>(id) == pid)
            return application;
    }
    return std::nullopt;
}

std::string AccessibleNode::name() const
{
    return takeString(atspi_accessible_get_name(m_node, nullptr));
}

std::string AccessibleNode::description() const
{
    return takeString(atspi_accessible_get_description(m_node, nullptr));
}

std::string AccessibleNode::role() const
{
    return takeString(atspi_accessible_get_role_name(m_node, nullptr));
}

std::vector<AccessibleNode> AccessibleNode::children() const
{
    std::vector<AccessibleNode> nodes;
    const gint count = atspi_accessible_get_child_count(m_node, nullptr);
    for (gint i = 0; i < count; ++i) {
        // A child that cannot be fetched is left out, so the result can be shorter than the count
        // and a position in it need not be the child's AT-SPI index. A negative count, from a
        // failed query, gives an empty list.
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(m_node, i, nullptr))
            nodes.emplace_back(child);
    }
    return nodes;
}

std::optional<AccessibleNode> AccessibleNode::parent() const
{
    AtspiAccessible* parent = atspi_accessible_get_parent(m_node, nullptr);
    if (!parent)
        return std::nullopt;
    return AccessibleNode(parent);
}

bool AccessibleNode::isShowing() const
{
    // GTK 4.8 reports "visible" (the widget's own flag) and "showing" only for windows.
    return hasState(m_node, ATSPI_STATE_SHOWING) || hasState(m_node, ATSPI_STATE_VISIBLE);
}

bool AccessibleNode::isSensitive() const
{
    return hasState(m_node, ATSPI_STATE_SENSITIVE);
}

bool AccessibleNode::isFocused() const
{
    return hasState(m_node, ATSPI_STATE_FOCUSED);
}

bool AccessibleNode::isSelected() const
{
    return hasState(m_node, ATSPI_STATE_SELECTED);
}

bool AccessibleNode::isChecked() const
{
    // Either state counts as on, because a toggle button may report itself as pressed where a
    // check box reports checked.
    return hasState(m_node, ATSPI_STATE_CHECKED) || hasState(m_node, ATSPI_STATE_PRESSED);
}

// A null rectangle means that the extents are unknown, an empty one that the widget reports no
// size; collect() treats the two differently.
Rect AccessibleNode::extentsInWindow() const
{
    AtspiComponent* component = atspi_accessible_get_component_iface(m_node);
    if (!component)
        return Rect::null();
    // Window coordinates only: GTK cannot tell screen ones on every display server and
    // warns on standard error when asked for them.
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_WINDOW, nullptr);
    g_object_unref(component);
    if (!box)
        return Rect::null();
    const Rect rect { { static_cast<double>(box->x), static_cast<double>(box->y) }, { static_cast<double>(box->width), static_cast<double>(box->height) } };
    g_free(box);
    return rect;
}

std::string AccessibleNode::text() const
{
    AtspiText* text = atspi_accessible_get_text_iface(m_node);
    if (!text)
        return {};
    // The length is in characters, not bytes, which is the unit of the offsets that
    // atspi_text_get_text takes.
    const gint length = atspi_text_get_character_count(text, nullptr);
    std::string content = takeString(atspi_text_get_text(text, 0, length, nullptr));
    g_object_unref(text);
    return content;
}

void AccessibleNode::forget() const
{
    atspi_accessible_clear_cache(m_node);
}

// Appends matches in depth-first order, a parent before its descendants. The starting node itself
// is never tested. A child that is passed over takes its whole subtree with it, while a match is
// still searched below unless `firstOnly` is set.
void AccessibleNode::collect(const std::function<bool(const AccessibleNode&)>& matches, std::vector<AccessibleNode>& found, bool firstOnly,
    int depth) const
{
    if (depth > deepestLevel)
        return;
    for (const AccessibleNode& child : children()) {
        if (!child.isShowing())
            continue;
        // The pages of a stack that are not shown (a menu's closed submenus) keep their
        // widgets visible but report no size.
        const Rect extents = child.extentsInWindow();
        // Null extents do not exclude a child, since containers without a component interface can
        // still hold visible widgets.
        if (!extents.isNull() && extents.isEmpty())
            continue;
        if (matches(child)) {
            found.push_back(child);
            if (firstOnly)
                return;
        }
        child.collect(matches, found, firstOnly, depth + 1);
        // Ends the loops of the outer levels too, once a deeper call has found its match.
        if (firstOnly && !found.empty())
            return;
    }
}

std::optional<AccessibleNode> AccessibleNode::find(const std::function<bool(const AccessibleNode&)>& matches) const
{
    std::vector<AccessibleNode> found;
    collect(matches, found, true, 0);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::optional<AccessibleNode> AccessibleNode::find(const std::string& role, const std::string& name) const
{
    return find(roleAndName(role, name));
}

std::vector<AccessibleNode> AccessibleNode::findAll(const std::function<bool(const AccessibleNode&)>& matches) const
{
    std::vector<AccessibleNode> found;
    collect(matches, found, false, 0);
    return found;
}

// Indents by two spaces a level, so a node at depth 3 starts after six. Children without a size
// are listed here although collect() skips them, so a node in the dump may still be out of reach
// of find().
std::string AccessibleNode::dump(int depth) const
{
    std::string out;
    if (depth > deepestLevel)
        return out;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += role() + " '" + name() + "'\n";
    for (const AccessibleNode& child : children()) {
        if (child.isShowing())
            out += child.dump(depth + 1);
    }
    return out;
}

// An empty role matches any role, while the name must be equal in full: ("", "H2") finds an "H2"
// of whatever role. The strings are moved into the returned function, which can therefore outlive
// the arguments.
std::function<bool(const AccessibleNode&)> roleAndName(std::string role, std::string name)
{
    return [role = std::move(role), name = std::move(name)](const AccessibleNode& node) {
        return (role.empty() || node.role() == role) && node.name() == name;
    };
}

} // namespace tolvin::journeys
