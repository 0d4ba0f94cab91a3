/*
 * Centres a window's outer frame, title bar included, on its screen's full geometry; a window
 * without a screen stays where it is.
 */
#include "ui/dialogs/CenterForm.h"

#include <QScreen>
#include <QWidget>

namespace qr {

void CenterForm(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize frame = window->frameGeometry().size();
    window->move(area.left() + (area.width() - frame.width()) / 2,
                 area.top() + (area.height() - frame.height()) / 2);
}

} // namespace qr
