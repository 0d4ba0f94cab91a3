/*
 * Starts the instance probe as separate processes, each with XDG_RUNTIME_DIR pointed at a
 * temporary folder, and judges the check by what the probe prints and its exit code. The first
 * start prints "holding"; a later start with the same title ends with 0 and makes the holder print
 * "raise"; an unusable check exits with 2. Other cases call instanceFolder and ownSocketExists
 * directly to check folder modes, ownership and the fallback to the cache folder. TearDown
 * restores the two variables the fixture saves.
 */
#include "api/SingleInstance.h"
#include "api/Error.h"
#include "os/InstanceFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qr::os {
namespace {

// Gives the permission bits of the path itself, not following a symlink, e.g. 0700 for a private
// folder. Gives -1 when lstat fails.
int modeOf(const QString& path) {
    struct stat status {};
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 07777)
                                                                    : -1;
}

// Each probe is a separate process, as two starts of the program are.
class SingleInstanceTest : public ::testing::Test {
  protected:
    QTemporaryDir runtime;
    // This is the folder the check is expected to make inside the runtime folder; the fixture does
    // not create it.
    QString folder = runtime.filePath(QStringLiteral("quillrun"));
    // Some cases move these folders for this process; the next case gets them back.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");

    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemporary);
    }

    void start(QProcess& probe, const QString& title = QStringLiteral("Quillrun - Zudederu")) {
        startIn(runtime.path(), probe, title);
    }
    static void startIn(const QString& runtimeFolder, QProcess& probe,
                        const QString& title = QStringLiteral("Quillrun - Zudederu")) {
        // The probe gets the whole system environment with only XDG_RUNTIME_DIR replaced, so each
        // probe uses the given folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(INSTANCE_PROBE), {title});
    }

    // The first line the probe prints, or what it said when it ended instead.
    static QByteArray firstLine(QProcess& probe) {
        // Waits up to 20 s per read until a whole line is buffered. If the probe ends or times out
        // first, its error output is returned instead, so a failed assertion shows what it said.
        while (!probe.canReadLine() && probe.waitForReadyRead(20000)) {
        }
        return probe.canReadLine() ? probe.readLine().trimmed() : probe.readAllStandardError();
    }

    static int finish(QProcess& probe) {
        probe.waitForFinished(20000);
        // A crash or kill reports -1, which cannot be mistaken for the probe's own 0 or 2.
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
    // The second start printed nothing, so it never held the check.
    EXPECT_EQ(second.readAllStandardOutput(), "");
    EXPECT_EQ(firstLine(first), "raise");

    QProcess otherTitle;
    // A different title uses its own socket, so it holds while the first still runs.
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
    // QDir::System lists sockets. The killed holder's socket file is still there, so the next
    // start must recover it.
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
    // The expected folder is made a symlink to the shared temporary folder. The probe refuses it
    // and prints error number 5.
    ASSERT_TRUE(QFile::link(QDir::tempPath(), folder));
    QProcess probe;
    start(probe);
    EXPECT_EQ(finish(probe), 2);
    EXPECT_TRUE(probe.readAllStandardError().startsWith("5 "));
}

TEST_F(SingleInstanceTest, AnOwnFolderOpenToOthersIsMadePrivate) {
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder is first opened to everyone; instanceFolder must return its path and set the mode
    // back to 0700.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(instanceFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST_F(SingleInstanceTest, OnlyThisUsersSocketsAreUsed) {
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socket = folder + QStringLiteral("/window");
    // With nothing at the path, the answer is false, not an error.
    EXPECT_FALSE(ownSocketExists(socket));
    {
        QLocalServer server;
        ASSERT_TRUE(server.listen(socket));
        EXPECT_TRUE(ownSocketExists(socket));
    }
    const QString plainFile = folder + QStringLiteral("/file");
    QFile(plainFile).open(QIODevice::WriteOnly);
    // A regular file where a socket is expected throws Error rather than giving false.
    EXPECT_THROW(ownSocketExists(plainFile), Error);
    // Only root can give the socket to another owner (uid 65534), and such a socket must be
    // refused.
    if (geteuid() == 0) {
        QLocalServer server;
        ASSERT_TRUE(server.listen(socket));
        ASSERT_EQ(chown(QFile::encodeName(socket).constData(), 65534, 65534), 0);
        EXPECT_THROW(ownSocketExists(socket), Error);
    }
}

// Without a runtime folder the check lives in the user's own cache, where no other user can take the
// name first (as one could in the shared temporary folder).
TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateOneIsMadeInTheUsersCache) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(runtime.path()));
    // A folder with the per-user temporary name is made first, and given to another owner when
    // running as root. The check must then choose the cache path.
    const QString taken = runtime.filePath(QStringLiteral("quillrun-%1").arg(geteuid()));
    ASSERT_TRUE(QDir().mkdir(taken));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
    }
    // The expected folder name ends in this machine's host name.
    const QString instance = QStringLiteral("/quillrun/instance-") + QSysInfo::machineHostName();
    struct Case {
        QByteArray cacheHome;
        QString expected;
    };
    const Case cases[] = {
        {QFile::encodeName(runtime.filePath("cache")), runtime.filePath("cache") + instance},
        {"relative", runtime.filePath("home/.cache") + instance},
    };
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(runtime.filePath("home")));
    for (const Case& c : cases) {
        qputenv("XDG_CACHE_HOME", c.cacheHome);
        EXPECT_EQ(instanceFolder(), c.expected);
        EXPECT_EQ(modeOf(c.expected), 0700);
        // Both the instance folder and its parent folder must be private.
        EXPECT_EQ(modeOf(QFileInfo(c.expected).path()), 0700);
    }
    if (geteuid() == 0) {
        // Once the instance folder belongs to another owner, instanceFolder throws.
        ASSERT_EQ(chown(QFile::encodeName(cases[1].expected).constData(), 65534, 65534), 0);
        EXPECT_THROW(instanceFolder(), Error);
    }
    // HOME and XDG_CACHE_HOME are put back here because TearDown restores only the runtime and
    // temporary variables.
    qputenv("HOME", savedHome);
    qunsetenv("XDG_CACHE_HOME");
}

// A socket's address holds 107 bytes of path; the folder may be far longer.
TEST_F(SingleInstanceTest, ALongRuntimeFolderStillHoldsTheCheck) {
    // Fills the path to exactly 200 characters: the temporary path, a slash, then 'r's for the
    // rest. For example, a 30-character path gets 169 of them.
    const QString deep = runtime.path() + '/' + QString(200 - runtime.path().size() - 1, 'r');
    ASSERT_EQ(deep.size(), 200);
    ASSERT_TRUE(QDir().mkdir(deep));
    QProcess first;
    startIn(deep, first);
    ASSERT_EQ(firstLine(first), "holding");
    QProcess second;
    startIn(deep, second);
    EXPECT_EQ(finish(second), 0);
    EXPECT_EQ(firstLine(first), "raise");
    stop(first);
}

// Peers that connect and say nothing, more of them than the holder has descriptors, neither stop the
// check nor make a later start open a second window.
TEST_F(SingleInstanceTest, SilentPeersNeverTakeTheSocketAway) {
    QProcess holder;
    // The holder may have only 24 descriptors open, so 100 silent peers are more than it can keep
    // at once.
    holder.setChildProcessModifier([] {
        const rlimit few{24, 24};
        setrlimit(RLIMIT_NOFILE, &few);
    });
    start(holder);
    ASSERT_EQ(firstLine(holder), "holding");
    // The holder's socket is the first entry whose name starts with "window-".
    const QString socket = QDir(folder).entryList({"window-*"}, QDir::System).value(0);
    ASSERT_FALSE(socket.isEmpty());
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 100; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(QDir(folder).filePath(socket));
        // Each peer connects and never sends anything.
        silent.back()->waitForConnected(20000);
    }

    QProcess second;
    start(second);
    EXPECT_EQ(finish(second), 0);
    EXPECT_EQ(second.readAllStandardOutput(), "");
    // The holder drops every silent peer in the end, and answers the next start again.
    const QDeadlineTimer patience(20000);
    for (const auto& peer : silent) {
        // Peers that are already disconnected need no wait.
        if (peer->state() != QLocalSocket::UnconnectedState) {
            EXPECT_TRUE(peer->waitForDisconnected(static_cast<int>(patience.remainingTime())));
        }
    }
    QProcess third;
    start(third);
    EXPECT_EQ(finish(third), 0);
    EXPECT_EQ(firstLine(holder), "raise");
    stop(holder);
}

} // namespace
} // namespace qr::os
