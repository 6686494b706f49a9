#include "platform/Widgets.h"

namespace quarnix::platform {

bool WidgetSet::shown(std::string_view name) const {
    // Panels nest only a few levels deep; the bound guards against a parent loop.
    const Widget* widget = find(name);
    for (int depth = 0; widget && depth < 32; ++depth) {
        if (!widget->active) return false;
        if (widget->parent.empty()) return true;
        widget = find(widget->parent);
    }
    return false;
}

} // namespace quarnix::platform
