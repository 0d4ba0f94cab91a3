/*
 * Tests DesktopLauncher::launch. A LaunchRequest holds a target, arguments, a working folder and a
 * show mode. A program is started detached, with each argument passed as is and no shell. Web
 * addresses and documents go to the desktop opener. A failure returns a code that launchSucceeded
 * rejects, one of the SE_ERR values. A shell script stands in for a program and writes its working
 * folder and arguments to a file, so the test can read exactly what the started process received.
 */
#include "os/DesktopLauncher.h"

#include "RecordingOpener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace qr::os {
namespace {

// A program that writes its working folder and arguments, NUL-separated, to "record" beside itself.
QString writeRecordingProgram(const QString& folder) {
    // The record goes to "record.tmp" and is renamed. waitForRecord polls only for the file's
    // existence, so it never reads half a record.
    const QString path = folder + QStringLiteral("/record.sh");
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n"
                 "out=$(dirname \"$0\")/record\n"
                 "printf '%s\\0' \"$(pwd)\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The launch is detached: wait, bounded, for the program to have written its record.
QStringList waitForRecord(const QString& folder) {
    QFile record(folder + QStringLiteral("/record"));
    // Polls every 20 ms for at most 20 seconds. If the record never appears the open fails and the
    // list is empty, which fails the comparison.
    const QDeadlineTimer deadline(20000);
    while (!record.exists() && !deadline.hasExpired())
        QThread::msleep(20);
    if (!record.open(QIODevice::ReadOnly))
        return {};
    // Every field ends in NUL, so splitting leaves one empty element at the end, which is dropped.
    QStringList fields = QString::fromUtf8(record.readAll()).split(QChar(0));
    fields.removeLast();
    return fields;
}

class DesktopLauncherTest : public ::testing::Test {
  protected:
    QTemporaryDir programFolder;
    QTemporaryDir workFolder;
    QString program = writeRecordingProgram(programFolder.path());
    DesktopLauncher launcher;
    RecordingOpener opener{{QStringLiteral("https"), QStringLiteral("file")}};
};

TEST_F(DesktopLauncherTest, StartsAProgramWithEachArgumentIntactAndNoShell) {
    // Quotes, a semicolon, $() and backticks would create a file "x" if any shell read the
    // argument. The empty second argument must also arrive as an argument of its own.
    const std::string report = "/srv/My Reports/it's \"Q1\"; $(touch x) `touch x`.rpt";
    const long result =
        launcher.launch({program.toStdString(), {report, ""}, workFolder.path().toStdString()});

    EXPECT_TRUE(launchSucceeded(result)) << result;
    EXPECT_EQ(waitForRecord(programFolder.path()),
              (QStringList{workFolder.path(), QString::fromStdString(report), QString()}));
    EXPECT_FALSE(QFile::exists(workFolder.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(programFolder.filePath(QStringLiteral("x"))));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(DesktopLauncherTest, FindsAProgramByNameInItsWorkingFolder) {
    // A bare program name is found in the request's working folder, and the program runs there.
    EXPECT_TRUE(launchSucceeded(launcher.launch({"record.sh", {"one"}, programFolder.path().toStdString()})));
    EXPECT_EQ(waitForRecord(programFolder.path()),
              (QStringList{programFolder.path(), QStringLiteral("one")}));
}

// An empty target, a path in a missing folder and an unknown bare name give SE_ERR_FNF. A real
// program with a missing working folder gives SE_ERR_PNF. A mail address that no opener answers
// gives SE_ERR_NOASSOC.
TEST_F(DesktopLauncherTest, FailuresGiveAResultAtOrBelow32AndOpenNothing) {
    const std::string missingFolder = workFolder.path().toStdString() + "/missing";
    struct Case {
        LaunchRequest request;
        long result;
    } cases[] = {
        {{""}, SE_ERR_FNF},
        {{missingFolder + "/CRW32.EXE"}, SE_ERR_FNF},
        {{"no-such-program-anywhere"}, SE_ERR_FNF},
        {{program.toStdString(), {}, missingFolder}, SE_ERR_PNF},
        // No opener is registered for mail addresses, and without a desktop none answers.
        {{"mailto:someone@example.invalid"}, SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcher.launch(c.request), c.result) << c.request.target;
        EXPECT_FALSE(launchSucceeded(c.result));
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The web address and the existing document reach the opener in call order. The document's
// arguments are not passed on.
TEST_F(DesktopLauncherTest, GivesWebAddressesAndDocumentsToTheDesktopOpener) {
    const QString document = workFolder.filePath(QStringLiteral("Sales Report.rpt"));
    QFile(document).open(QIODevice::WriteOnly);

    EXPECT_TRUE(launchSucceeded(
        launcher.launch({"https://example.invalid/quillrun?page=1", {}, {}, SW_SHOWDEFAULT})));
    EXPECT_TRUE(launchSucceeded(launcher.launch({document.toStdString(), {"ignored"}})));

    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/quillrun?page=1")),
                                          QUrl::fromLocalFile(document)}));
}

} // namespace
} // namespace qr::os
