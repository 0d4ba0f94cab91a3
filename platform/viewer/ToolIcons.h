#pragma once

#include <QIcon>

namespace qr::viewer {

enum class ToolIcon {
    FirstPage,
    PreviousPage,
    NextPage,
    LastPage,
    ZoomOut,
    ZoomIn,
    Find,
    Print,
    Export,
    Refresh,
    PreviousMatch,
    NextMatch,
    Close
};

// The icon of a command of the viewer's toolbar or find bar: the desktop theme's when the theme
// has the whole set, so that the viewer never mixes two looks; otherwise a plain drawn one in the
// palette's text colour, sharp at any size and greyed when its command is disabled.
QIcon toolIcon(ToolIcon icon);

} // namespace qr::viewer
