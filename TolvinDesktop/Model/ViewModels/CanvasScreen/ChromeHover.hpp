// The row under the pointer in one of the canvas chrome's menus. A row's exit clears the
// value only while it still names that row, so the row just entered keeps its highlight
// when the exit of the row just left is reported after that entry.
#pragma once

#include <optional>
#include <utility>

namespace tolvin::desktop {

template<typename Row>
class ChromeHover {
public:
    const std::optional<Row>& value() const { return m_value; }
    bool isHovered(const Row& row) const { return m_value == row; }

    void update(Row row, bool isHovering)
    {
        if (isHovering)
            m_value = std::move(row);
        else if (m_value == row)
            m_value.reset();
    }
    void clear() { m_value.reset(); }

private:
    std::optional<Row> m_value;
};

} // namespace tolvin::desktop
