/*
 * Drives the workgroup window through its buttons with the person's answers scripted. It checks
 * the list shown, what is saved after each change, and the problems reported. ScriptedPrompts
 * hands queued answers to the prompts in order and records every problem text. press finds a
 * button by its exact label, mnemonic ampersand included.
 */
#include "workgroup/WorkgroupWindow.h"

#include "reportrt/data/PasswordHash.h"
#include "support/FileContent.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace qr::workgroup {
namespace {

// Answers in place of the person at the window, in order, and keeps what it was shown.
class ScriptedPrompts : public WorkgroupPrompts {
  public:
    // An empty optional stands for the person cancelling that prompt.
    std::deque<std::optional<QString>> answers;
    QStringList problems;

    // A cancelled file choice becomes an empty path.
    QString fileToOpen(QWidget*) override { return next().value_or(QString()); }
    QString fileToCreate(QWidget*) override { return next().value_or(QString()); }
    std::optional<QString> newUserName(QWidget*) override { return next(); }
    std::optional<QString> newPassword(QWidget*, const QString&) override { return next(); }
    // Any queued answer, whatever its text, confirms; only an empty optional declines.
    bool confirmRemoval(QWidget*, const QString&) override { return next().has_value(); }
    void showProblem(QWidget*, const QString& text) override { problems << text; }

  private:
    std::optional<QString> next() {
        // Takes and removes the oldest answer, so the script must hold one for each prompt the
        // window asks.
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

using qr::testing::contentOf;

class WorkgroupWindowTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("staff.qwg"));
    ScriptedPrompts prompts;
    // Declared after prompts, so prompts are constructed before the window and destroyed after it.
    WorkgroupWindow window{prompts};

    QStringList shownUsers() {
        QStringList users;
        const auto* list = window.findChild<QListWidget*>();
        for (int row = 0; row < list->count(); ++row)
            users << list->item(row)->text();
        return users;
    }
    void press(const QString& text) {
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == text) {
                // A disabled button fails the test instead of being clicked. ASSERT and FAIL here
                // only leave this helper.
                ASSERT_TRUE(button->isEnabled()) << text.toStdString();
                button->click();
                return;
            }
        FAIL() << "no button " << text.toStdString();
    }
    bool enabled(const QString& text) {
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == text)
                return button->isEnabled();
        // A missing button reads as disabled.
        return false;
    }
};

TEST_F(WorkgroupWindowTest, AddsSetsAndRemovesUsersSavingEachChange) {
    // The answers are one path for New, then a name and a password for each Add User.
    prompts.answers = {path, "ann", "first", "bo", "bo-pw"};
    press("&New...");
    press("&Add User...");
    press("&Add User...");
    EXPECT_EQ(shownUsers(), (QStringList{"ann", "bo"}));
    // The file is written after each change, not only at the end.
    EXPECT_TRUE(contentOf(path).startsWith("ann:$argon2id$"));

    window.findChild<QListWidget*>()->setCurrentRow(0);
    // "second" is the new password, and "yes" is taken later by the removal confirmation.
    prompts.answers = {"second", "yes"};
    press("Set &Password...");
    const QByteArray saved = contentOf(path);
    // mid(4) skips the four characters of the first user's name and colon, leaving the hash to
    // check against the new password.
    EXPECT_TRUE(reportrt::passwordMatches("second", QString::fromLatin1(saved.split('\n')[0].mid(4))));
    press("&Remove User");
    EXPECT_EQ(shownUsers(), QStringList{"bo"});
    EXPECT_TRUE(contentOf(path).startsWith("bo:$argon2id$"));

    prompts.answers = {"bo", "again"};
    press("&Add User...");
    // A duplicate name is reported as a problem and the list is unchanged.
    EXPECT_EQ(prompts.problems, QStringList{"user \"bo\" is already in the workgroup"});
    EXPECT_EQ(shownUsers(), QStringList{"bo"});
}

TEST_F(WorkgroupWindowTest, ACorruptFileIsShownWithItsLineAndLeftAlone) {
    // The second line lacks a colon, so the reported line is 2.
    const QByteArray corrupt = "ann:$argon2id$x\nbo\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(corrupt);
    }
    prompts.answers = {path};
    press("&Open...");
    ASSERT_EQ(prompts.problems.size(), 1);
    EXPECT_TRUE(prompts.problems[0].contains("line 2: ")) << prompts.problems[0].toStdString();
    EXPECT_TRUE(prompts.problems[0].contains("left as it is"));
    EXPECT_EQ(shownUsers(), QStringList());
    // With nothing opened, Add User stays disabled.
    EXPECT_FALSE(enabled("&Add User..."));
    EXPECT_EQ(contentOf(path), corrupt);

    prompts.answers = {path};
    press("&New...");
    // New refuses a path that already exists and leaves that file untouched.
    EXPECT_EQ(prompts.problems.last(), QString("\"%1\" already exists; open it instead").arg(path));
    EXPECT_EQ(contentOf(path), corrupt);
}

} // namespace
} // namespace qr::workgroup
