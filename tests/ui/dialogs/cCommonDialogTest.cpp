/*
 * Tests the file-dialog helpers: filter numbers become Qt name filters, paths are cut down to
 * their folder, and the common dialog and the folder browser are driven by a scripted user inside
 * each modal. The FileDialogTest fixture gives each dialog test a fresh temporary folder holding
 * first/crw32.exe to pick. Each handler is registered with whenModalOpens before the call that
 * opens the dialog, because that call blocks until the handler closes it.
 */
#include "ui/dialogs/cCommonDialog.h"
#include "ModalDriver.h"
#include "ui/dialogs/BrowseForFolder.h"
#include "ui/dialogs/FileFilters.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr {
namespace {

using namespace std::string_literals;

TEST(FileFilters, PresetsAndTheCustomListBecomeQtFilters) {
    struct Case {
        int filter;
        QStringList expected;
    };
    // Filters 1 to 4 are single presets, 5 and 6 are pairs, and 7 is the caller's own list; 0 and
    // 8 fall outside the table and give no filters.
    const Case cases[] = {
        {0, {}},
        {1, {"FaxMan Files (*.fmf *.fmp)"}},
        {2, {"Image Files (*.bmp *.tif *.dcx *.fmf *.fmp)"}},
        {3, {"Text Files (*.txt)"}},
        {4, {"Log Files (*.log)"}},
        {5, {"Text Files (*.txt)", "All Files (*.*)"}},
        {6, {"Image Files (*.bmp *.tif *.dcx *.fmf *.fmp)", "Text Files (*.txt)"}},
        {7, {"Crystal Reports (CRW32.EXE)"}},
        {8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameFiltersOf(BuildFilterString(c.filter, "Crystal Reports\0CRW32.EXE"s)), c.expected)
            << c.filter;
    // The raw form separates name and pattern with NUL and ends with a double NUL; filter 5
    // ignores the custom list, so an empty one changes nothing.
    EXPECT_EQ(BuildFilterString(5, ""), "Text Files\0*.txt\0All Files\0*.*\0\0"s);
    // A custom list is taken as given and only gains the closing double NUL.
    EXPECT_EQ(BuildFilterString(7, "Crystal Reports\0CRW32.EXE"s), "Crystal Reports\0CRW32.EXE\0\0"s);
}

TEST(FileFilters, FolderOfPathKeepsTheTrailingSeparator) {
    // Either separator style counts, and a bare name or an empty path gives an empty folder.
    const std::pair<std::string, std::string> cases[] = {
        {"/srv/reports/a.rpt", "/srv/reports/"},
        {"/srv/reports/", "/srv/reports/"},
        {"C:\\Reports\\a.rpt", "C:\\Reports\\"},
        {"", ""},
        {"a.rpt", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderOfPath(path), folder) << path;
}

class FileDialogTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
    // The empty file is closed when the QFile leaves scope; the folder and its contents go when
    // the fixture does.
    void SetUp() override {
        ASSERT_TRUE(QDir(folder.path()).mkdir("first"));
        QFile file(path("first/crw32.exe"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(FileDialogTest, ShowOpenReturnsTheChosenFileAndRemembersItsFolder) {
    cCommonDialog dialog;
    dialog.SaveLastDir = true;
    dialog.StartDirectory = folder.path().toStdString();
    dialog.Filter = 3;
    QString title;
    QStringList filters;
    whenModalOpens([&](QWidget* shown) {
        title = shown->windowTitle();
        filters = qobject_cast<QFileDialog*>(shown)->nameFilters();
        choosePath(shown, path("first/crw32.exe"));
    });
    // With SaveLastDir set, a chosen file moves StartDirectory to that file's folder, trailing
    // separator included.
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName, path("first/crw32.exe").toStdString());
    EXPECT_EQ(dialog.StartDirectory, path("first/").toStdString());
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(filters, QStringList{"Text Files (*.txt)"});

    // The second show starts in that folder; cancelling keeps FileName.
    QString startedIn;
    dialog.Title = "Pick one";
    whenModalOpens([&](QWidget* shown) {
        startedIn = qobject_cast<QFileDialog*>(shown)->directory().absolutePath();
        title = shown->windowTitle();
        qobject_cast<QFileDialog*>(shown)->reject();
    });
    // The dialog opens in StartDirectory, which QFileDialog reports without the separator; reject
    // makes ShowSave return false.
    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_EQ(startedIn, path("first"));
    EXPECT_EQ(title, "Pick one");
    EXPECT_EQ(dialog.FileName, path("first/crw32.exe").toStdString());
}

TEST_F(FileDialogTest, BrowseForFolderGivesThePathWithoutTrailingSlashOrNothing) {
    QString title;
    whenModalOpens([&](QWidget* shown) {
        title = shown->windowTitle();
        choosePath(shown, path("first"));
    });
    // The chosen folder comes back without a trailing separator, and a rejected browser gives the
    // empty string.
    EXPECT_EQ(BrowseForFolder(nullptr, "Select Report Directory"), path("first").toStdString());
    EXPECT_EQ(title, "Select Report Directory");

    whenModalOpens([&](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); });
    EXPECT_EQ(BrowseForFolder(nullptr, "Select Report Directory"), "");
}

} // namespace
} // namespace qr
