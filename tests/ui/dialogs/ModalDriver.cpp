/*
 * Drives modal dialogs from tests, by polling for a newly opened modal window and by choosing a
 * path in a file dialog.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace qr {

void whenModalOpens(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout,
                     [poll, act = std::move(act), below = QApplication::activeModalWidget()] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || modal == below || !modal->isVisible())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         act(modal);
                     });
    poll->start();
}

void choosePath(QWidget* fileDialog, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
    // ASSERT_TRUE returns only from this void helper, so the calling test carries on.
    ASSERT_TRUE(dialog) << "not a file dialog: " << fileDialog->metaObject()->className();
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

} // namespace qr
