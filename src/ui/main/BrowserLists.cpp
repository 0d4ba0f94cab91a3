/*
 * Supplies the file browser's drive, folder and report lists and two helpers. mountedVolumes
 * gathers the valid mounted volumes; DriveList shows them and emits driveChanged with a root path
 * when the user picks one; FolderList shows the chain from the filesystem root down to one folder
 * plus that folder's subfolders; FileList shows the ".rpt" files of one folder. Each list keeps
 * its own path, set through setPath, and holds no state shared with the others.
 */
#include "ui/main/BrowserLists.h"

#include <QDir>
#include <QStorageInfo>

namespace qr {

std::vector<Volume> mountedVolumes() {
    std::vector<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid())
            continue;
        const QString root = storage.rootPath();
        // The "/" volume is shown by its path and put first; every other volume carries its
        // display name and keeps the order Qt gives.
        Volume volume{root, root == "/" ? root : storage.displayName()};
        if (root == "/")
            volumes.insert(volumes.begin(), volume);
        else
            volumes.push_back(volume);
    }
    return volumes;
}

DriveList::DriveList(const std::vector<Volume>& volumes, QWidget* parent) : QComboBox(parent) {
    for (const Volume& volume : volumes) {
        // A volume whose name equals its root shows the root alone; otherwise it reads as, for
        // example, "/mnt/data  [Data]".
        const QString shown =
            volume.name == volume.rootPath ? volume.rootPath : volume.rootPath + "  [" + volume.name + "]";
        // The root path is stored as item data, which drive() returns, so the displayed text can
        // differ from it.
        addItem(shown, volume.rootPath);
    }
    connect(this, &QComboBox::activated, this, [this] { emit driveChanged(drive()); });
}

QString DriveList::drive() const {
    return currentData().toString();
}

void DriveList::showDriveOf(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    int best = -1;
    qsizetype bestLength = -1;
    for (int index = 0; index < count(); ++index) {
        const QString root = itemData(index).toString();
        // The longest matching root wins, so a path under a nested mount picks that mount over
        // "/": with roots "/" and "/mnt/data", "/mnt/data/x" picks "/mnt/data" (length 9 over 1).
        // Appending "/" to the root keeps "/mnt/database" from matching "/mnt/data".
        const bool holds = root == "/" || absolute == root || absolute.startsWith(root + "/");
        if (holds && root.size() > bestLength) {
            best = index;
            bestLength = root.size();
        }
    }
    const QSignalBlocker quiet(this);
    // When no root holds the path, best stays -1 and the list shows no entry; the blocker keeps
    // any index-change signal from firing.
    setCurrentIndex(best);
}

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(12);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // The item's path is read as setPath's argument, before setPath clears the tree and with
        // it this item.
        setPath(item->data(0, Qt::UserRole).toString());
        emit pathChanged(path_);
    });
}

void FolderList::setPath(const QString& path) {
    clear();
    path_ = path;
    if (path.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList chain;
    // Climbs with cdUp, prepending each folder so the chain runs root first: "/srv/reports" gives
    // "/", "/srv", "/srv/reports". It stops at the root or where cdUp fails.
    for (QDir folder(absolute);;) {
        chain.prepend(folder.absolutePath());
        if (folder.isRoot() || !folder.cdUp())
            break;
    }
    QTreeWidgetItem* parentItem = nullptr;
    for (const QString& folder : chain) {
        // The root's dirName is empty, so "/" is shown instead.
        const QString name = folder == "/" ? folder : QDir(folder).dirName();
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, {name}) : new QTreeWidgetItem(this, {name});
        item->setData(0, Qt::UserRole, folder);
        item->setExpanded(true);
        parentItem = item;
    }
    // The last chain item is the current folder; its subfolders go beneath it, sorted
    // case-insensitively and without "." and "..".
    setCurrentItem(parentItem);
    const QDir current(absolute);
    for (const QString& sub :
         current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QTreeWidgetItem(parentItem, {sub});
        item->setData(0, Qt::UserRole, current.filePath(sub));
    }
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileList::setPath(const QString& folder) {
    clear();
    path_ = folder;
    if (folder.isEmpty())
        return;
    // Only regular files matching "*.rpt", sorted by name ignoring case.
    addItems(QDir(folder).entryList({"*.rpt"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString FileList::fileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    // SingleSelection leaves at most one selected item, so the first is the only one.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void FileList::selectFile(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    // With no exact match, no item becomes current.
    setCurrentItem(found.isEmpty() ? nullptr : found.first());
}

QString reportPath(const QString& folder, const QString& fileName) {
    // "/" and "a.rpt" give "/a.rpt"; "/srv" and "a.rpt" give "/srv/a.rpt".
    return folder.endsWith('/') ? folder + fileName : folder + "/" + fileName;
}

} // namespace qr
