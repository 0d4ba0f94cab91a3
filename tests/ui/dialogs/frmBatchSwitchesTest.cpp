/*
 * Checks the batch-switch help window: its title, sixteen bold labels with their exact texts in
 * top-to-bottom order, an Ok button and a fixed frame, and that both Ok and the close box end it
 * while it is centred on the screen.
 */
#include "ui/dialogs/frmBatchSwitches.h"
#include "ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(frmBatchSwitches, ShowsTheFifteenLinesExactlyAndAnOkButton) {
    frmBatchSwitches window;
    EXPECT_EQ(window.windowTitle(), "Quillrun Batch Mode Command Line Switches");
    const QStringList expected = {
        "/b     -     Batch",
        "/rn    -     Report Name",
        "/d     -     Destination",
        "/dc   -     Database Connection Type",
        "/u      -    User ID",
        "/pw   -    PassWord",
        "/dpw  -   Database Password (MS Access)",
        "/ft     -     FileType (Export/Email)",
        "/fn    -     File Name",
        "/e     -     Email System",
        "/ep     -   Email Profile",
        "/s     -     Subject",
        "/to1  -    To Address1",
        "/to2    -    To Address2",
        "/to3   -   To Address3",
        "/p     -     Parameter Name=Value",
    };
    QStringList shown;
    int previousTop = -1;
    // Showing the window first gives the labels real geometry, so the position and clipping checks
    // measure the laid-out window.
    window.show();
    for (const char* name :
         {"lblBatch", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8",
          "Label9", "Label10", "Label11", "Label12", "Label13", "Label14", "Label15"}) {
        auto* label = window.findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        shown << label->text();
        EXPECT_TRUE(label->font().bold());
        // Each label must sit strictly below the one before; starting at -1 lets a first label at
        // y 0 pass.
        EXPECT_GT(label->y(), previousTop) << name;
        // A width below the size hint would cut the text off.
        EXPECT_GE(label->width(), label->sizeHint().width()) << name << " is clipped";
        previousTop = label->y();
    }
    EXPECT_EQ(shown, expected);
    auto* ok = window.findChild<QPushButton*>("cmdOk");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "&Ok");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    // The frame counts as fixed when its minimum and maximum sizes are equal and it has no
    // minimise or maximise button.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the frame is fixed";
}

TEST(frmBatchSwitches, OkAndTheCloseBoxBothEndTheWindowCentred) {
    for (const bool viaCloseBox : {false, true}) {
        frmBatchSwitches window;
        QPoint centreOffset;
        whenModalOpens([&](QWidget* shown) {
            // The offset is measured inside the handler while the window is still shown; at most 2
            // pixels in x plus y leaves room for rounding.
            const QRect screen = shown->screen()->geometry();
            centreOffset = shown->frameGeometry().center() - screen.center();
            if (viaCloseBox)
                shown->close();
            else
                shown->findChild<QPushButton*>("cmdOk")->click();
        });
        // exec blocks until the handler closes the window, by either path.
        window.exec();
        EXPECT_FALSE(window.isVisible());
        EXPECT_LE(centreOffset.manhattanLength(), 2) << "centred on the screen";
    }
}

} // namespace
} // namespace qr
