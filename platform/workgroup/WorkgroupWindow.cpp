/*
 * Drives a Qt window over one optional WorkgroupFile. Buttons and list signals go through prompts_
 * to openFile, createFile and the three user actions, and each user action edits a copy of the
 * workgroup in change and saves it. After every attempt, whether it worked or not, showWorkgroup
 * rebuilds the list from file_ and updateControls sets the title, the label and which buttons are
 * enabled. The widgets therefore show what file_ holds, not the edit that was tried. With no
 * file_, the list is empty and only New, Open and Close are enabled.
 */
#include "workgroup/WorkgroupWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qr::workgroup {

WorkgroupWindow::WorkgroupWindow(WorkgroupPrompts& prompts, QWidget* parent)
    : QWidget(parent), prompts_(prompts), fileLabel_(new QLabel(this)), users_(new QListWidget(this)),
      add_(new QPushButton(tr("&Add User..."), this)),
      password_(new QPushButton(tr("Set &Password..."), this)),
      remove_(new QPushButton(tr("&Remove User"), this)) {
    auto* create = new QPushButton(tr("&New..."), this);
    auto* open = new QPushButton(tr("&Open..."), this);
    auto* close = new QPushButton(tr("&Close"), this);
    fileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileLabel_->setWordWrap(true);
    users_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {create, open, add_, password_, remove_})
        buttons->addWidget(button);
    // Puts a gap at index 2, after New and Open, between the file buttons and the three user
    // buttons; its size is one line of text.
    buttons->insertSpacing(2, fontMetrics().height());
    buttons->addStretch();
    buttons->addWidget(close);
    auto* body = new QHBoxLayout;
    body->addWidget(users_, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel_);
    layout->addLayout(body, 1);

    // An empty path from the prompt means cancel, so nothing is created.
    connect(create, &QPushButton::clicked, this, [this] {
        if (const QString path = prompts_.fileToCreate(this); !path.isEmpty())
            createFile(path);
    });
    // An empty path means cancel, so the current file stays open.
    connect(open, &QPushButton::clicked, this, [this] {
        if (const QString path = prompts_.fileToOpen(this); !path.isEmpty())
            openFile(path);
    });
    connect(add_, &QPushButton::clicked, this, &WorkgroupWindow::addUser);
    connect(password_, &QPushButton::clicked, this, &WorkgroupWindow::setPassword);
    connect(remove_, &QPushButton::clicked, this, &WorkgroupWindow::removeUser);
    // Activating a user in the list (double-click or Enter) sets that user's password, just like
    // the button.
    connect(users_, &QListWidget::itemActivated, this, &WorkgroupWindow::setPassword);
    // Keeps the title and the enabled buttons in step with the selection.
    connect(users_, &QListWidget::currentRowChanged, this, &WorkgroupWindow::updateControls);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    showWorkgroup();
}

void WorkgroupWindow::openFile(const QString& path) {
    try {
        // On success the new file replaces the old one. Every failure below clears file_, so a
        // failed open shows no workgroup rather than the previous one.
        file_ = WorkgroupFile::open(path);
    } catch (const CorruptWorkgroup& error) {
        file_.reset();
        prompts_.showProblem(this, tr("\"%1\" is not a workgroup file that can be edited safely: %2.\n\n"
                                      "The file has been left as it is.")
                                       .arg(path, QString::fromStdString(error.what())));
    } catch (const std::exception& error) {
        file_.reset();
        prompts_.showProblem(this, QString::fromStdString(error.what()));
    }
    showWorkgroup();
}

void WorkgroupWindow::createFile(const QString& path) {
    // create does not touch the disk; the save of an empty workgroup writes the file, and save
    // throws without writing when the disk no longer matches. file_ is assigned only after that
    // save succeeds, so a failure keeps the workgroup that was already open.
    WorkgroupFile created = WorkgroupFile::create(path);
    try {
        created.save(Workgroup());
        file_ = std::move(created);
    } catch (const std::exception& error) {
        prompts_.showProblem(this, QString::fromStdString(error.what()));
    }
    showWorkgroup();
}

void WorkgroupWindow::addUser() {
    const std::optional<QString> user = prompts_.newUserName(this);
    if (!user)
        return;
    // If the password prompt is cancelled, the new user is not added at all.
    const std::optional<QString> password = prompts_.newPassword(this, *user);
    if (password)
        change([&](Workgroup& workgroup) { workgroup.addUser(*user, *password); });
}

void WorkgroupWindow::setPassword() {
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    if (const std::optional<QString> password = prompts_.newPassword(this, user))
        change([&](Workgroup& workgroup) { workgroup.setPassword(user, *password); });
}

void WorkgroupWindow::removeUser() {
    const QString user = selectedUser();
    if (!user.isEmpty() && prompts_.confirmRemoval(this, user))
        change([&](Workgroup& workgroup) { workgroup.removeUser(user); });
}

// Edits a copy, so if edit or save throws, file_ keeps the last saved workgroup and the redisplay
// shows it. With no file open, the edit never runs.
void WorkgroupWindow::change(const std::function<void(Workgroup&)>& edit) {
    if (!file_)
        return;
    Workgroup changed = file_->workgroup();
    try {
        edit(changed);
        file_->save(changed);
    } catch (const std::exception& error) {
        prompts_.showProblem(this, QString::fromStdString(error.what()));
    }
    showWorkgroup();
}

void WorkgroupWindow::showWorkgroup() {
    // Read before the list is cleared, because clearing drops the current item.
    const QString selected = selectedUser();
    const QStringList users = file_ ? file_->workgroup().users() : QStringList();
    {
        // Signals are blocked so that clear, addItems and setCurrentRow do not each fire
        // currentRowChanged; updateControls runs once afterwards instead.
        const QSignalBlocker quiet(users_);
        users_->clear();
        users_->addItems(users);
        // The user just worked on stays selected; a new user is the last.
        const qsizetype kept = users.indexOf(selected);
        // Example: remove the selected "b" from a, b, c and the list becomes a, c. indexOf gives
        // -1, so row 1 ("c") is chosen. An empty list gives -1, which leaves no row current.
        users_->setCurrentRow(static_cast<int>(kept >= 0 ? kept : users.size() - 1));
    }
    updateControls();
}

void WorkgroupWindow::updateControls() {
    setWindowTitle(file_ ? tr("%1 - Quillrun Workgroup").arg(QFileInfo(file_->path()).fileName())
                         : tr("Quillrun Workgroup"));
    fileLabel_->setText(file_ ? tr("Workgroup file: %1").arg(file_->path())
                              : tr("Open a workgroup file (.qwg) or create a new one."));
    add_->setEnabled(file_.has_value());
    // Password and Remove work on the selected user, so they are enabled only while a row is
    // current.
    password_->setEnabled(!selectedUser().isEmpty());
    remove_->setEnabled(!selectedUser().isEmpty());
}

QString WorkgroupWindow::selectedUser() const {
    const QListWidgetItem* item = users_->currentItem();
    return item ? item->text() : QString();
}

} // namespace qr::workgroup
