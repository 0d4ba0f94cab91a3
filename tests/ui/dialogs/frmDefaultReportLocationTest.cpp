/*
 * Tests the user-preferences dialog: its captions and controls, how stored options are normalised
 * on load, how the security type enables the credential fields, and what answer and properties
 * come back from Ok, Close, Escape and the browse buttons. The fixture routes message boxes to a
 * RecordingPresenter for the whole test, and its show helper queues the scripted user so that it
 * runs inside the modal loop. Properties are set before showing and read after the dialog has
 * closed; PushedButton gives "OK", "CANCEL", or "" when the window was closed without a button.
 */
#include "ui/dialogs/frmDefaultReportLocation.h"
#include "ModalDriver.h"
#include "support/RecordingPresenter.h"
#include "ui/dialogs/SecurityList.h"
#include "util/funcMsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace qr {
namespace {

using testing::RecordingPresenter;

class PreferencesDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { installMessagePresenter(&messages); }
    // Uninstalling here keeps later tests from reporting into this fixture's presenter once it is
    // gone.
    void TearDown() override { installMessagePresenter(nullptr); }

    // Records a failure that names the missing control, then returns null.
    template <typename Widget> Widget* control(const char* name) {
        auto* found = dialog.findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* field(const char* name) { return control<QLineEdit>(name); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    // The three run-type buttons share one object name; index 0 is View, 1 is Print and 2 is
    // Export, as the load cases show.
    QRadioButton* runOption(int index) {
        return dialog.findChildren<QRadioButton*>("optRunOptions").at(index);
    }
    // Each credential field is paired with its label, in the order user ID, password, database
    // password.
    std::vector<bool> credentialsEnabled() {
        return {field("txtUserID")->isEnabled(),     control<QLabel>("lblUserID")->isEnabled(),
                field("txtPassword")->isEnabled(),   control<QLabel>("lblPassword")->isEnabled(),
                field("txtDBPassword")->isEnabled(), control<QLabel>("lblDBPassword")->isEnabled()};
    }
    std::vector<QString> credentials() {
        return {field("txtUserID")->text(), field("txtPassword")->text(), field("txtDBPassword")->text()};
    }
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand to act like a
    // user's pick.
    void pickSecurity(int row) {
        auto* list = control<SecurityList>("cboDBSecurity");
        list->setCurrentIndex(row);
        emit list->activated(row);
    }

    // Shows the dialog and runs `user` inside it; the user must close it.
    void show(const std::function<void()>& user) {
        // A zero-delay timer fires only once showModal's event loop runs, so `user` acts on the
        // shown dialog; if it never closes the dialog, showModal never returns.
        QTimer::singleShot(0, &dialog, user);
        dialog.showModal();
    }

    void storeCredentials() {
        dialog.DefaultUserID = "ann";
        // The password holds bytes beyond ASCII, so the later checks also show that it comes back
        // unchanged.
        dialog.DefaultPassword = "s\xc3\xa9same";
        dialog.DefaultDatabasePassword = "db";
    }

    RecordingPresenter messages;
    frmDefaultReportLocation dialog;
};

TEST_F(PreferencesDialogTest, ShowsItsCaptionsAndTheSixSecurityRows) {
    show([&] {
        EXPECT_EQ(dialog.windowTitle(), "Set User Preferences");
        EXPECT_EQ(control<QLabel>("vseTitle")->text(), "Set User Preferences");
        EXPECT_EQ(control<QLabel>("lblSystemDatabase")->text(), "Default Report  Location:");
        EXPECT_EQ(control<QLabel>("lblCrystalReports")->text(), "Crystal Reports Executable Location:");
        EXPECT_EQ(button("cmdBrowseCRWLocation")->text(), "Bro&wse");
        EXPECT_EQ(button("cmdSetUsingCurrentView")->text(), "&Use Current");
        EXPECT_EQ(runOption(2)->text(), "Export");
        EXPECT_EQ(control<QCheckBox>("chkPrinterSelection")->text(), "Prompt for Printer Selection");
        EXPECT_TRUE(field("txtDefaultReportLocation")->isReadOnly());
        for (const char* name : {"txtPassword", "txtDBPassword"}) {
            EXPECT_EQ(field(name)->echoMode(), QLineEdit::Password);
            // The style is asked which masking character each field would draw.
            EXPECT_EQ(
                field(name)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field(name)),
                '*');
        }
        auto* list = control<SecurityList>("cboDBSecurity");
        ASSERT_EQ(list->count(), 6);
        EXPECT_EQ(list->itemText(3), "Access DB & WG Security");
        // The list's popup is a tree view with a header, and column 1 of that header is titled
        // Requirement.
        EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Requirement");
        EXPECT_NE(qobject_cast<QTreeView*>(list->view()), nullptr);
        button("cmdClose")->click();
    });
}

TEST_F(PreferencesDialogTest, LoadNormalisesTheStoredOptions) {
    struct Case {
        std::string printer, runType;
        bool ticked;
        int option;
        std::string printerAfter, runTypeAfter;
    };
    // Printer selection is ticked only by the exact text "TRUE", so "true" becomes FALSE; the run
    // type keeps only an exact "PRINT" or "EXPORT", and anything else, lowercase included, becomes
    // VIEW.
    const Case cases[] = {
        {"TRUE", "PRINT", true, 1, "TRUE", "PRINT"},
        {"", "", false, 0, "FALSE", "VIEW"},
        {"true", "EXPORT", false, 2, "FALSE", "EXPORT"},
        {"FALSE", "export", false, 0, "FALSE", "VIEW"},
    };
    for (const Case& c : cases) {
        frmDefaultReportLocation fresh;
        fresh.DefaultPrinterSelection = c.printer;
        fresh.DefaultReportRunType = c.runType;
        QTimer::singleShot(0, &fresh, [&] {
            EXPECT_EQ(fresh.findChild<QCheckBox*>("chkPrinterSelection")->isChecked(), c.ticked);
            EXPECT_TRUE(fresh.findChildren<QRadioButton*>("optRunOptions").at(c.option)->isChecked());
            fresh.close();
        });
        // Closing the window instead of pressing a button leaves PushedButton empty, yet the
        // normalised values have already been written back.
        fresh.showModal();
        EXPECT_EQ(fresh.DefaultPrinterSelection, c.printerAfter) << c.printer;
        EXPECT_EQ(fresh.DefaultReportRunType, c.runTypeAfter) << c.runType;
        EXPECT_EQ(fresh.PushedButton(), "");
    }
}

TEST_F(PreferencesDialogTest, SecurityTypeEnablesItsCredentialsButStoredOnesStayVisible) {
    struct Case {
        std::string stored;
        std::vector<bool> enabled;
    };
    // Type 1 enables only the database password, 2 and 4 enable the user ID and password, and 3
    // enables all three; 0, 5 and an empty type enable none.
    const Case cases[] = {
        {"", {false, false, false, false, false, false}},  {"0", {false, false, false, false, false, false}},
        {"1", {false, false, false, false, true, true}},   {"2", {true, true, true, true, false, false}},
        {"3", {true, true, true, true, true, true}},       {"4", {true, true, true, true, false, false}},
        {"5", {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        frmDefaultReportLocation fresh;
        fresh.DefaultConnectionType = c.stored;
        fresh.DefaultUserID = "ann";
        QTimer::singleShot(0, &fresh, [&] {
            const auto enabled = [&](const char* name) {
                return fresh.findChild<QWidget*>(name)->isEnabled();
            };
            EXPECT_EQ((std::vector<bool>{enabled("txtUserID"), enabled("lblUserID"), enabled("txtPassword"),
                                         enabled("lblPassword"), enabled("txtDBPassword"),
                                         enabled("lblDBPassword")}),
                      c.enabled)
                << c.stored;
            // A disabled field still shows its stored value.
            EXPECT_EQ(fresh.findChild<QLineEdit*>("txtUserID")->text(), "ann");
            // No stored type (a first start) matches no row: the list stays blank.
            EXPECT_EQ(fresh.findChild<SecurityList*>("cboDBSecurity")->value().toStdString(), c.stored);
            fresh.close();
        });
        fresh.showModal();
        // Closing without a button leaves the stored type as it was.
        EXPECT_EQ(fresh.DefaultConnectionType, c.stored);
    }
}

TEST_F(PreferencesDialogTest, PickingARowOrAKeyOnTheDesignerButtonEmptiesTheCredentials) {
    // An empty type selects no row, so picking row 4 is a real change.
    dialog.DefaultConnectionType = "";
    storeCredentials();
    show([&] {
        // A pick stores the row's type and empties all three credential fields, even those it
        // leaves enabled.
        pickSecurity(4);
        EXPECT_EQ(dialog.DefaultConnectionType, "4");
        EXPECT_EQ(credentials(), (std::vector<QString>{"", "", ""}));
        EXPECT_EQ(credentialsEnabled(), (std::vector<bool>{true, true, true, true, false, false}));
        field("txtUserID")->setText("bob");

        // Releasing Tab on the designer browse button also empties the credentials, so the user ID
        // typed just before is lost.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(button("cmdBrowseCRWLocation"), &release);
        EXPECT_EQ(field("txtUserID")->text(), "");
        button("cmdClose")->click();
    });
    EXPECT_EQ(dialog.PushedButton(), "CANCEL");
}

TEST_F(PreferencesDialogTest, OkNeedsAFolderAndReturnsEveryCredentialField) {
    // A location made only of spaces counts as empty.
    dialog.DefaultReportLocation = "   ";
    dialog.DefaultConnectionType = "5";
    storeCredentials();
    show([&] {
        button("cmdOk")->click();
        // Ok is refused with exactly one message, and the dialog stays open with no answer yet.
        ASSERT_EQ(messages.shown.size(), 1U);
        EXPECT_EQ(messages.shown[0].text, "Default Report Location is Required!");
        EXPECT_EQ(messages.shown[0].style, 64);
        EXPECT_EQ(messages.shown[0].title, "Missing Information:");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.PushedButton(), "");

        dialog.CurrentReportLocation = "/srv/reports";
        // Use Current copies CurrentReportLocation into the location and adds the missing slash,
        // which lets the second Ok close the dialog.
        button("cmdSetUsingCurrentView")->click();
        button("cmdOk")->click();
    });
    EXPECT_EQ(dialog.PushedButton(), "OK");
    EXPECT_EQ(dialog.DefaultReportLocation, "/srv/reports/");
    // The credentials come back as stored, even though type 5 leaves their fields disabled.
    EXPECT_EQ(dialog.DefaultUserID, "ann");
    EXPECT_EQ(dialog.DefaultPassword, "s\xc3\xa9same");
    EXPECT_EQ(dialog.DefaultDatabasePassword, "db");
    EXPECT_EQ(dialog.DefaultConnectionType, "5");
}

TEST_F(PreferencesDialogTest, UseCurrentAddsASeparatorOnlyWhereMissing) {
    // A slash is added unless the path already ends in a slash or a backslash; an empty path
    // becomes a bare slash.
    const std::pair<std::string, std::string> cases[] = {{"/", "/"},
                                                         {"/srv/reports", "/srv/reports/"},
                                                         {"/srv/reports/", "/srv/reports/"},
                                                         {"", "/"},
                                                         {"C:\\", "C:\\"}};
    show([&] {
        // Each click overwrites the one before, so all the cases run in a single showing of the
        // dialog.
        for (const auto& [current, expected] : cases) {
            dialog.CurrentReportLocation = current;
            button("cmdSetUsingCurrentView")->click();
            EXPECT_EQ(dialog.DefaultReportLocation, expected);
            EXPECT_EQ(field("txtDefaultReportLocation")->text().toStdString(), expected);
        }
        dialog.close();
    });
    EXPECT_EQ(dialog.PushedButton(), "");
}

TEST_F(PreferencesDialogTest, EscapeAnswersAsCloseDoes) {
    dialog.DefaultReportLocation = "/srv/reports/";
    show([&] {
        field("txtUserID")->setText("changed");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape closes the dialog with the CANCEL answer, as Close does.
        QCoreApplication::sendEvent(&dialog, &escape);
    });
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.PushedButton(), "CANCEL");
    // The typed user ID is not copied into DefaultUserID, which keeps its empty default.
    EXPECT_EQ(dialog.DefaultUserID, "") << "a cancelled dialog hands back no edits";
}

TEST_F(PreferencesDialogTest, BrowseButtonsTakeTheChosenPathsAndCancelChangesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("designer/bin"));
    QFile designer(folder.filePath("designer/bin/CRW32.EXE"));
    ASSERT_TRUE(designer.open(QIODevice::WriteOnly));
    designer.close();
    // The stored designer path names a file that does not exist, so the pick below has to replace
    // it.
    dialog.CrystalReportsLocation = folder.filePath("designer/CRW32.EXE").toStdString();
    dialog.DefaultReportLocation = "/srv/reports/";

    show([&] {
        QString title;
        QStringList filters;
        whenModalOpens([&](QWidget* shown) {
            title = shown->windowTitle();
            filters = qobject_cast<QFileDialog*>(shown)->nameFilters();
            choosePath(shown, designer.fileName());
        });
        button("cmdBrowseCRWLocation")->click();
        EXPECT_EQ(title, "Select Crystal Reports (EXE)");
        // The old designer name stays listed; any program can be picked as well.
        EXPECT_EQ(filters, (QStringList{"Crystal Reports (CRW32.EXE)", "All Programs (*)"}));
        EXPECT_EQ(dialog.CrystalReportsLocation, designer.fileName().toStdString());
        EXPECT_EQ(field("txtCrystalReportsLocation")->text(), designer.fileName());

        whenModalOpens([&](QWidget* shown) {
            title = shown->windowTitle();
            choosePath(shown, folder.filePath("designer"));
        });
        button("cmdBrowseSysDatabase")->click();
        EXPECT_EQ(title, "Select Report Directory");
        // The chosen folder is stored just as the browser returns it, without a trailing slash.
        EXPECT_EQ(dialog.DefaultReportLocation, folder.filePath("designer").toStdString());

        // Rejecting each browser leaves both stored paths as they were.
        whenModalOpens([](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); });
        button("cmdBrowseSysDatabase")->click();
        whenModalOpens([](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); });
        button("cmdBrowseCRWLocation")->click();
        EXPECT_EQ(dialog.DefaultReportLocation, folder.filePath("designer").toStdString());
        EXPECT_EQ(dialog.CrystalReportsLocation, designer.fileName().toStdString());
        button("cmdClose")->click();
    });
    // None of the browse steps shows a message.
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace qr
