/*
 * Drives the runtime's Qt dialogs as a user would. Each test arms a polling timer with
 * whenDialogShows before it calls a blocking choose method. The timer's callback finds the modal
 * dialog, reads or sets its widgets by object name, then accepts, clicks or rejects it so the call
 * can return. The tests cover export choices, printer setup, print ranges, cancellation,
 * mnemonics, an empty printer catalogue and a cancelled progress report, and main supplies the
 * QApplication they all need.
 */
#include "reportrt/dialogs/QtRuntimeDialogs.h"
#include "reportrt/dialogs/ExportDialog.h"
#include "reportrt/dialogs/PrinterDialog.h"
#include "support/Mnemonics.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qr::reportrt {
namespace {

// Acts on the next modal dialog once it is shown.
void whenDialogShows(std::function<void(QDialog&)> act) {
    // The timer has no parent and is freed with deleteLater once it has acted. A modal widget
    // appears only after the caller's blocking exec has started, so whenDialogShows must be called
    // before the choose method, and the timer polls every 10 ms until then.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        // qobject_cast gives null when no modal widget is up yet or when it is not a QDialog; the
        // timer then simply fires again.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopping first means each armed timer acts on one dialog only, so every later dialog
            // needs a fresh whenDialogShows.
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start(10);
}

// Two queues, Lab the default; only Office takes Letter.
PrinterCatalogue twoPrinters() {
    // The catalogue holds printer names, the default name and a function listing each printer's
    // papers. A4 and A5 come with both printers and Letter only with Office, so Letter can be
    // picked only after Office is selected.
    return {{"Lab", "Office"}, "Lab", [](const QString& printer) {
                QList<QPageSize> papers{QPageSize(QPageSize::A4), QPageSize(QPageSize::A5)};
                if (printer == "Office")
                    papers.append(QPageSize(QPageSize::Letter));
                return papers;
            }};
}

// OK's state is read before the file name is typed, so okEnabledWithoutFile records whether OK is
// enabled with an empty file name, and it is expected to be false.
TEST(QtRuntimeDialogs, ExportDialogOffersTheTwelveFormatsAndReturnsTheChoice) {
    QtRuntimeDialogs dialogs;
    bool okEnabledWithoutFile = true;
    whenDialogShows([&](QDialog& dialog) {
        auto* formats = dialog.findChild<QComboBox*>("formats");
        // The formats combo box must hold twelve entries, and findText picks the HTML entry by its
        // visible label, so renaming that label breaks this test.
        ASSERT_EQ(formats->count(), 12);
        formats->setCurrentIndex(formats->findText("Web page (HTML)"));
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        okEnabledWithoutFile = ok->isEnabled();
        dialog.findChild<QLineEdit*>("fileName")->setText("/tmp/out.html");
        ok->click();
    });
    // chooseExport blocks in the dialog's own loop until the armed timer clicks OK.
    const std::optional<ExportChoice> choice = dialogs.chooseExport();
    EXPECT_FALSE(okEnabledWithoutFile);
    ASSERT_TRUE(choice);
    // The choice carries the format as a number rather than as its label.
    EXPECT_EQ(choice->formatType, 32);
    EXPECT_EQ(choice->fileName, "/tmp/out.html");
}

TEST(QtRuntimeDialogs, ExportDialogMnemonicsReachEveryFieldOnce) {
    ExportDialog dialog;
    // &Format and F&ile (the buttons have letters where the desktop's style gives them some).
    const std::string letters = testing::mnemonics(dialog).at("window");
    EXPECT_TRUE(letters == "FI" || letters == "CFIO") << letters;
    // A Setup-purpose PrinterDialog is built directly with the two-printer catalogue and default
    // settings, so its letters can be checked without showing it or arming a timer.
    PrinterDialog setup(PrinterDialog::Purpose::Setup, twoPrinters(), {});
    // &Printer, P&aper, Por&trait, &Landscape, Cop&ies.
    const std::string setupLetters = testing::mnemonics(setup).at("window");
    EXPECT_TRUE(setupLetters == "AILPT" || setupLetters == "ACILOPT") << setupLetters;
}

TEST(QtRuntimeDialogs, CancellingAnyDialogChoosesNothing) {
    // Passing twoPrinters as the catalogue source lets the print and setup dialogs open rather
    // than the no-printer message box.
    QtRuntimeDialogs dialogs(nullptr, twoPrinters);
    // Each call arms a fresh timer because one timer acts on one dialog. Rejecting any of the
    // three dialogs is expected to give an empty optional.
    const auto cancelNext = [] { whenDialogShows([](QDialog& dialog) { dialog.reject(); }); };
    cancelNext();
    EXPECT_FALSE(dialogs.chooseExport());
    cancelNext();
    EXPECT_FALSE(dialogs.choosePrint({}));
    cancelNext();
    EXPECT_FALSE(dialogs.choosePrinterSetup({}));
}

TEST(QtRuntimeDialogs, SetupChoosesWithOkAndThePrintSaysPrintOnceStartingFromTheSetup) {
    QtRuntimeDialogs dialogs(nullptr, twoPrinters);
    struct Shown {
        QString title;
        QStringList buttons;
        QString printerAndPaper;
    } setup, print;
    // answer records the title, the button labels and the printer and paper the dialog opened with
    // before choose changes anything, then accepts. shown is captured by reference, which works
    // because setup and print are locals that outlive both dialogs.
    const auto answer = [](Shown& shown, const std::function<void(QDialog&)>& choose) {
        whenDialogShows([&shown, choose](QDialog& dialog) {
            shown.title = dialog.windowTitle();
            for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
                shown.buttons << button->text().remove('&');
            shown.printerAndPaper = dialog.findChild<QComboBox*>("printer")->currentText() + ":" +
                                    dialog.findChild<QComboBox*>("paper")->currentText();
            choose(dialog);
            dialog.accept();
        });
    };
    answer(setup, [](QDialog& dialog) {
        dialog.findChild<QComboBox*>("printer")->setCurrentText("Office");
        auto* paper = dialog.findChild<QComboBox*>("paper");
        // Paper entries are found by their item data, the short name, while currentText shows the
        // display name. That is why the print dialog later reads Letter / ANSI A while the
        // settings hold Letter.
        paper->setCurrentIndex(paper->findData("Letter"));
        dialog.findChild<QRadioButton*>("landscape")->setChecked(true);
        dialog.findChild<QSpinBox*>("copies")->setValue(2);
    });
    const std::optional<PrintSettings> chosen =
        dialogs.choosePrinterSetup(PrintSettings{"", 1, true, 0, 0, "A5"});
    EXPECT_EQ(setup.title, "Printer Setup");
    EXPECT_EQ(setup.buttons, (QStringList{"OK", "Cancel"})) << "a setup prints nothing";
    EXPECT_EQ(setup.printerAndPaper, "Lab:A5") << "the default printer, with the paper asked for";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->printer, "Office");
    EXPECT_EQ(chosen->paper, "Letter");
    EXPECT_TRUE(chosen->landscape);
    EXPECT_EQ(chosen->copies, 2);

    // The print dialog starts from the setup's result, so only lastPage changes. Office, Letter,
    // landscape, two copies and first page 1 are expected to carry over.
    answer(print, [](QDialog& dialog) { dialog.findChild<QSpinBox*>("lastPage")->setValue(3); });
    const std::optional<PrintSettings> printed = dialogs.choosePrint(*chosen);
    EXPECT_EQ(print.title, "Print");
    EXPECT_EQ(print.buttons, (QStringList{"Print", "Cancel"}));
    EXPECT_EQ(print.printerAndPaper, "Office:Letter / ANSI A");
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->paper, "Letter");
    EXPECT_TRUE(printed->landscape);
    EXPECT_EQ(printed->copies, 2);
    EXPECT_EQ(printed->firstPage, 1);
    EXPECT_EQ(printed->lastPage, 3);
}

TEST(QtRuntimeDialogs, WithoutAnyPrinterABoxSaysSoInsteadOfAnEmptyList) {
    // With no printers, no default and no paper function, both print choices are expected to show
    // a message box instead of the dialog and to return nothing.
    QtRuntimeDialogs dialogs(nullptr, [] { return PrinterCatalogue{{}, {}, {}}; });
    const std::function<bool()> choices[] = {
        [&] { return dialogs.choosePrint({}).has_value(); },
        [&] { return dialogs.choosePrinterSetup({}).has_value(); },
    };
    for (const auto& choose : choices) {
        QString said;
        whenDialogShows([&](QDialog& dialog) {
            // qt_msgbox_label is the object name QMessageBox gives its text label.
            said = dialog.findChild<QLabel*>("qt_msgbox_label")->text();
            dialog.accept();
        });
        // Accepting the message box still yields no settings.
        EXPECT_FALSE(choose());
        EXPECT_TRUE(said.startsWith("There is no printer on this computer.")) << said.toStdString();
    }
}

TEST(QtRuntimeDialogs, ProgressStopsOnceCancelled) {
    QtRuntimeDialogs dialogs;
    const std::unique_ptr<ProgressReport> progress = dialogs.startProgress("Sales");
    // update reports whether the run may go on, and it is true before anything has been cancelled.
    EXPECT_TRUE(progress->update(100));
    // The test clicks every push button found in any top-level widget, expecting the progress
    // window's Cancel among them. click emits its signal at once, so no event loop needs to run
    // before the next update.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* cancel = widget->findChild<QPushButton*>())
            cancel->click();
    EXPECT_FALSE(progress->update(200));
}

} // namespace
} // namespace qr::reportrt

// Test discovery runs this too, without the tests' environment.
int main(int argc, char** argv) {
    // A platform chosen in the environment is kept; otherwise offscreen is used so the tests need
    // no display. The variable must be set before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication must exist before any test makes widgets and must last through RUN_ALL_TESTS.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
