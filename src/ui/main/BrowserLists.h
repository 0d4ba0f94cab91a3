#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <vector>

namespace qr {

struct Volume {
    QString rootPath;
    QString name;
};

// The mounted volumes of this machine, the root first.
std::vector<Volume> mountedVolumes();

// The drive list: one entry per mounted volume. Changing it emits driveChanged with the volume's root.
class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(const std::vector<Volume>& volumes, QWidget* parent = nullptr);
    QString drive() const;
    // Shows the volume that holds `path`, without emitting driveChanged.
    void showDriveOf(const QString& path);

  signals:
    void driveChanged(const QString& rootPath);
};

// The folder list: the folders from the root down to the current one, then its subfolders.
// Activating an entry makes it the current folder and emits pathChanged.
class FolderList : public QTreeWidget {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    // An empty path shows nothing.
    void setPath(const QString& path);

  signals:
    void pathChanged(const QString& path);

  private:
    QString path_;
};

// The report list: the "*.rpt" files of one folder.
class FileList : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    void setPath(const QString& folder);
    // The selected file's name, empty for none.
    QString fileName() const;
    void selectFile(const QString& name);

  private:
    QString path_;
};

// The report path: the folder and the file name, with one "/" between them.
QString reportPath(const QString& folder, const QString& fileName);

} // namespace qr
