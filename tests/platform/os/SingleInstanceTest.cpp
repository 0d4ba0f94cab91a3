#include "api/SingleInstance.h"
#include "api/Error.h"
#include "os/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qr::os {
namespace {

int modeOf(const QString& path) {
    struct stat status {};
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 07777)
                                                                    : -1;
}

// Each probe is a separate process, as two starts of the program are.
class SingleInstanceTest : public ::testing::Test {
  protected:
    QTemporaryDir runtime;
    QString folder = runtime.filePath(QStringLiteral("quillrun"));
    // Some cases move these folders for this process; the next case gets them back.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");

    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemporary);
    }

    void start(QProcess& probe, const QString& title = QStringLiteral("Quillrun - Zudederu")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(INSTANCE_PROBE), {title});
    }

    // The first line the probe prints, or what it said when it ended instead.
    static QByteArray firstLine(QProcess& probe) {
        while (!probe.canReadLine() && probe.waitForReadyRead(20000)) {
        }
        return probe.canReadLine() ? probe.readLine().trimmed() : probe.readAllStandardError();
    }

    static int finish(QProcess& probe) {
        probe.waitForFinished(20000);
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    static void stop(QProcess& probe) {
        probe.kill();
        probe.waitForFinished(20000);
    }
};

TEST_F(SingleInstanceTest, ASecondStartAsksTheFirstToRaiseAndEndsWithZero) {
    QProcess first;
    start(first);
    ASSERT_EQ(firstLine(first), "holding");

    QProcess second;
    start(second);
    EXPECT_EQ(finish(second), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "");
    EXPECT_EQ(firstLine(first), "raise");

    QProcess otherTitle;
    start(otherTitle, QStringLiteral("Another Window"));
    EXPECT_EQ(firstLine(otherTitle), "holding");

    EXPECT_EQ(modeOf(folder), 0700);
    stop(first);
    stop(otherTitle);
}

TEST_F(SingleInstanceTest, AKilledHoldersSocketIsRecovered) {
    QProcess killed;
    start(killed);
    ASSERT_EQ(firstLine(killed), "holding");
    stop(killed);
    ASSERT_FALSE(QDir(folder).entryList(QDir::System).isEmpty()) << "the killed holder left its socket";

    QProcess next;
    start(next);
    EXPECT_EQ(firstLine(next), "holding");
    QProcess later;
    start(later);
    EXPECT_EQ(finish(later), 0);
    EXPECT_EQ(firstLine(next), "raise");
    stop(next);
}

TEST_F(SingleInstanceTest, AnUnsafeFolderIsRefused) {
    ASSERT_TRUE(QFile::link(QDir::tempPath(), folder));
    QProcess probe;
    start(probe);
    EXPECT_EQ(finish(probe), 2);
    EXPECT_TRUE(probe.readAllStandardError().startsWith("5 "));
}

TEST_F(SingleInstanceTest, AnOwnFolderOpenToOthersIsMadePrivate) {
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(instanceFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST_F(SingleInstanceTest, OnlyThisUsersSocketsAreUsed) {
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socket = folder + QStringLiteral("/window");
    EXPECT_FALSE(ownSocketExists(socket));
    {
        QLocalServer server;
        ASSERT_TRUE(server.listen(socket));
        EXPECT_TRUE(ownSocketExists(socket));
    }
    const QString plainFile = folder + QStringLiteral("/file");
    QFile(plainFile).open(QIODevice::WriteOnly);
    EXPECT_THROW(ownSocketExists(plainFile), Error);
    if (geteuid() == 0) {
        QLocalServer server;
        ASSERT_TRUE(server.listen(socket));
        ASSERT_EQ(chown(QFile::encodeName(socket).constData(), 65534, 65534), 0);
        EXPECT_THROW(ownSocketExists(socket), Error);
    }
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateOneIsMadeInTheTemporaryFolder) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(runtime.path()));
    const QString fallback = runtime.filePath(QStringLiteral("quillrun-%1").arg(geteuid()));
    EXPECT_EQ(instanceFolder(), fallback);
    EXPECT_EQ(modeOf(fallback), 0700);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
        EXPECT_THROW(instanceFolder(), Error);
    }
}

} // namespace
} // namespace qr::os
