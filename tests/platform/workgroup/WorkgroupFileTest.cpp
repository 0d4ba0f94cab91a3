/*
 * Tests a workgroup file on disk. It checks the file mode on create and on save, and line-numbered
 * errors for corrupt content. It also checks that a file changed since it was opened or created is
 * not overwritten. Saved passwords are verified through the runtime's logon check against an
 * SQLite database that names this file as its workgroup.
 */
#include "workgroup/WorkgroupFile.h"

#include "api/Error.h"
#include "reportrt/data/FileDatabaseSecurity.h"
#include "support/FileContent.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qr::workgroup {
namespace {

// Gives the permission bits (mask 0777) of the path, or -1 when stat fails, so a missing file
// never equals a mode.
int modeOf(const QString& path) {
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 0777)
                                                                   : -1;
}

using qr::testing::contentOf;

// ASSERT_TRUE in a void helper only returns from the helper; the calling test carries on.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class WorkgroupFileTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("staff.qwg"));

    // Whether the runtime lets `user` log on to a database whose workgroup is this file.
    bool runtimeAccepts(const QString& user, const QString& password) {
        const QString connection = QStringLiteral("workgroup-logon");
        bool accepted = false;
        {
            // The database handle lives in this inner block so that it is destroyed before
            // removeDatabase runs. Qt warns that the connection is still in use otherwise.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(folder.filePath(QStringLiteral("secured.db")));
            EXPECT_TRUE(db.open());
            // IF NOT EXISTS and OR IGNORE let repeated calls in one test reuse the same table and
            // row. That row names staff.qwg as the workgroup, resolved against folder.path().
            QSqlQuery(db).exec(
                "CREATE TABLE IF NOT EXISTS quillrun_security (setting TEXT PRIMARY KEY, value TEXT)");
            QSqlQuery(db).exec("INSERT OR IGNORE INTO quillrun_security VALUES ('workgroup', 'staff.qwg')");
            try {
                // Any Error from the logon check counts as a refusal; accepted becomes true only
                // if the check returns.
                reportrt::checkFileDatabaseLogon(db, {true, user, password}, folder.path());
                accepted = true;
            } catch (const Error&) {
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return accepted;
    }
};

TEST_F(WorkgroupFileTest, ANewFileIsOwnerOnlyAndItsPasswordsAreAcceptedAtLogon) {
    WorkgroupFile file = WorkgroupFile::create(path);
    Workgroup changed = file.workgroup();
    changed.addUser("ann", "ann pw");
    changed.addUser("bo", "bo-pw");
    file.save(changed);
    // A newly created file gets mode 0600, so only its owner can read or write it.
    EXPECT_EQ(modeOf(path), 0600);

    WorkgroupFile reopened = WorkgroupFile::open(path);
    EXPECT_EQ(reopened.workgroup().users(), (QStringList{"ann", "bo"}));
    changed = reopened.workgroup();
    changed.setPassword("bo", "new-pw");
    reopened.save(changed);

    EXPECT_TRUE(runtimeAccepts("ann", "ann pw"));
    EXPECT_TRUE(runtimeAccepts("bo", "new-pw"));
    // The old password fails after setPassword, and an unknown user fails even with another user's
    // valid password.
    EXPECT_FALSE(runtimeAccepts("bo", "bo-pw"));
    EXPECT_FALSE(runtimeAccepts("cy", "ann pw"));
    // Only the database and the workgroup file remain, so saving leaves no temporary file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"secured.db", "staff.qwg"}))
        << "no temporary file is left behind";
}

TEST_F(WorkgroupFileTest, AnExistingFileKeepsItsModeButIsNeverLeftWritableByOthers) {
    // Group and other write bits are cleared and every other bit is kept. So 0666 becomes 0644 and
    // 0620 becomes 0600, while 0640 and 0644 stay as they are.
    const struct { int before, after; } cases[] = {{0640, 0640}, {0644, 0644}, {0666, 0644}, {0620, 0600}};
    for (const auto& c : cases) {
        // Each case rewrites the same file before setting its starting mode.
        writeText(path, "# staff\n");
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(c.before)), 0);
        WorkgroupFile file = WorkgroupFile::open(path);
        Workgroup changed = file.workgroup();
        changed.addUser("ann", "pw");
        file.save(changed);
        EXPECT_EQ(modeOf(path), c.after) << std::oct << c.before;
    }
}

TEST_F(WorkgroupFileTest, ACorruptFileIsReportedWithItsLineAndNeverWritten) {
    const QByteArray corrupt = "# staff\nann sesame\n";
    writeText(path, corrupt);
    try {
        WorkgroupFile::open(path);
        ADD_FAILURE() << "opened a corrupt file";
    } catch (const CorruptWorkgroup& error) {
        EXPECT_EQ(error.line(), 2);
    }
    EXPECT_EQ(contentOf(path), corrupt);
    EXPECT_THROW(WorkgroupFile::open(folder.filePath(QStringLiteral("missing.qwg"))), FileProblem);
}

TEST_F(WorkgroupFileTest, AFileChangedOrCreatedBySomeoneElseIsNotWrittenOver) {
    WorkgroupFile created = WorkgroupFile::create(path);
    // Writing the file after create makes the later save refuse with FileProblem, and the other
    // writer's content stays.
    writeText(path, "# theirs\n");
    EXPECT_THROW(created.save(Workgroup()), FileProblem);
    EXPECT_EQ(contentOf(path), "# theirs\n");

    WorkgroupFile opened = WorkgroupFile::open(path);
    writeText(path, "# theirs\nann sesame\n");
    Workgroup changed = opened.workgroup();
    changed.addUser("bo", "pw");
    EXPECT_THROW(opened.save(changed), FileProblem);
    EXPECT_EQ(contentOf(path), "# theirs\nann sesame\n");
    // After a failed save, the object still holds the workgroup read at open, which had no users,
    // not the changed copy.
    EXPECT_EQ(opened.workgroup().users(), QStringList()) << "a failed save keeps the workgroup as it was";
}

} // namespace
} // namespace qr::workgroup
