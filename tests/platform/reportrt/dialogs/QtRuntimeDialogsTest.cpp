#include "reportrt/dialogs/QtRuntimeDialogs.h"
#include "reportrt/dialogs/ExportDialog.h"
#include "support/Mnemonics.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qr::reportrt {
namespace {

// Acts on the next modal dialog once it is shown.
void whenDialogShows(std::function<void(QDialog&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start(10);
}

TEST(QtRuntimeDialogs, ExportDialogOffersTheTwelveFormatsAndReturnsTheChoice) {
    QtRuntimeDialogs dialogs;
    bool okEnabledWithoutFile = true;
    whenDialogShows([&](QDialog& dialog) {
        auto* formats = dialog.findChild<QComboBox*>("formats");
        ASSERT_EQ(formats->count(), 12);
        formats->setCurrentIndex(formats->findText("Web page (HTML)"));
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        okEnabledWithoutFile = ok->isEnabled();
        dialog.findChild<QLineEdit*>("fileName")->setText("/tmp/out.html");
        ok->click();
    });
    const std::optional<ExportChoice> choice = dialogs.chooseExport();
    EXPECT_FALSE(okEnabledWithoutFile);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->formatType, 32);
    EXPECT_EQ(choice->fileName, "/tmp/out.html");
}

TEST(QtRuntimeDialogs, ExportDialogMnemonicsReachEveryFieldOnce) {
    ExportDialog dialog;
    // &Format and F&ile (the buttons have letters where the desktop's style gives them some).
    const std::string letters = testing::mnemonics(dialog).at("window");
    EXPECT_TRUE(letters == "FI" || letters == "CFIO") << letters;
}

TEST(QtRuntimeDialogs, CancellingAnyDialogChoosesNothing) {
    QtRuntimeDialogs dialogs;
    const auto cancelNext = [] { whenDialogShows([](QDialog& dialog) { dialog.reject(); }); };
    cancelNext();
    EXPECT_FALSE(dialogs.chooseExport());
    cancelNext();
    EXPECT_FALSE(dialogs.choosePrint({}));
    cancelNext();
    EXPECT_FALSE(dialogs.choosePrinter({}));
}

TEST(QtRuntimeDialogs, ProgressStopsOnceCancelled) {
    QtRuntimeDialogs dialogs;
    const std::unique_ptr<ProgressReport> progress = dialogs.startProgress("Sales");
    EXPECT_TRUE(progress->update(100));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* cancel = widget->findChild<QPushButton*>())
            cancel->click();
    EXPECT_FALSE(progress->update(200));
}

} // namespace
} // namespace qr::reportrt

// Test discovery runs this too, without the tests' environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
