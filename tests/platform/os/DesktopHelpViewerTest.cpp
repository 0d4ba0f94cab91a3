/*
 * Tests DesktopHelpViewer::showContents, which hands an existing help file to the desktop opener
 * as a file URL. It throws an Error numbered SE_ERR_FNF for a missing file and SE_ERR_NOASSOC when
 * no opener takes the file. The test-side RecordingOpener lists the URL schemes it answers and
 * records each URL it is given.
 */
#include "os/DesktopHelpViewer.h"

#include "RecordingOpener.h"
#include "api/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::os {
namespace {

class DesktopHelpViewerTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    QString helpFile = folder.filePath(QStringLiteral("QuillrunSTD.html"));
    DesktopHelpViewer viewer;

    // Returns 0 when showContents does not throw.
    long errorNumber(const QString& file) {
        try {
            viewer.showContents(file.toStdString());
        } catch (const Error& error) {
            return error.number();
        }
        return 0;
    }
};

TEST_F(DesktopHelpViewerTest, OpensTheHelpFileWithTheDesktopHandler) {
    // Opening for writing creates the file, empty.
    QFile(helpFile).open(QIODevice::WriteOnly);
    // Answers only the "file" scheme for as long as it exists in this test.
    RecordingOpener opener{{QStringLiteral("file")}};
    viewer.showContents(helpFile.toStdString());
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(helpFile)});
}

TEST_F(DesktopHelpViewerTest, RaisesAnErrorWhenTheFileIsMissingOrNothingOpensIt) {
    // No opener exists in this test, so the file's presence decides between the two numbers.
    EXPECT_EQ(errorNumber(helpFile), SE_ERR_FNF);
    QFile(helpFile).open(QIODevice::WriteOnly);
    EXPECT_EQ(errorNumber(helpFile), SE_ERR_NOASSOC);
}

} // namespace
} // namespace qr::os
