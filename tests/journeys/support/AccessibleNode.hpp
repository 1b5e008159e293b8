// One node of an application's accessibility tree (AT-SPI), read over the accessibility
// bus: how the journeys find a window, a menu item or a button by the name a screen
// reader would announce, instead of by where today's layout happens to put it.
#pragma once

#include "Platform/Geometry.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using AtspiAccessible = struct _AtspiAccessible;

namespace tolvin::journeys {

class AccessibleNode {
public:
    // Takes over the reference.
    explicit AccessibleNode(AtspiAccessible* node);
    AccessibleNode(const AccessibleNode& other);
    AccessibleNode& operator=(const AccessibleNode& other);
    ~AccessibleNode();

    // The running application of process `pid`, when it has joined the accessibility bus.
    static std::optional<AccessibleNode> application(int pid);

    std::string name() const;
    // What a screen reader reads after the name (a state a colour shows, say).
    std::string description() const;
    // AT-SPI's role name: "frame", "dialog", "push button", "menu item", "text", "label", …
    std::string role() const;
    std::vector<AccessibleNode> children() const;
    std::optional<AccessibleNode> parent() const;

    // Visible, with every ancestor walked through visible too when reached by find().
    bool isShowing() const;
    bool isSensitive() const;
    bool isFocused() const;
    bool isSelected() const;
    bool isChecked() const;

    // The node's bounds relative to its window, as the toolkit reports them.
    Rect extentsInWindow() const;
    // The text of a text, entry or label node (empty when it has none).
    std::string text() const;

    // The first showing descendant (depth first, this node excluded) that matches. Nodes
    // of no size are passed over with what they hold.
    std::optional<AccessibleNode> find(const std::function<bool(const AccessibleNode&)>& matches) const;
    std::optional<AccessibleNode> find(const std::string& role, const std::string& name) const;
    std::vector<AccessibleNode> findAll(const std::function<bool(const AccessibleNode&)>& matches) const;
    // The showing subtree, one node a line ("push button 'Bold'"), for failure messages.
    std::string dump(int depth = 0) const;

    // Drops what the library remembers of this node and below, so the next reads ask the
    // application afresh.
    void forget() const;

    AtspiAccessible* get() const { return m_node; }
    bool operator==(const AccessibleNode& other) const;

private:
    void collect(const std::function<bool(const AccessibleNode&)>& matches, std::vector<AccessibleNode>& found, bool firstOnly, int depth) const;

    AtspiAccessible* m_node = nullptr;
};

// Matches nodes by role and name, for find(); an empty role matches any.
std::function<bool(const AccessibleNode&)> roleAndName(std::string role, std::string name);

} // namespace tolvin::journeys
