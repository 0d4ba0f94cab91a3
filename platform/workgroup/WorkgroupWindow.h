#pragma once

#include "workgroup/WorkgroupFile.h"
#include "workgroup/WorkgroupPrompts.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace qr::workgroup {

// Lists the users of one workgroup file and adds, removes and sets passwords for them. Every change
// is saved at once; one that cannot be saved is shown as a problem and undone.
class WorkgroupWindow : public QWidget {
  public:
    explicit WorkgroupWindow(WorkgroupPrompts& prompts, QWidget* parent = nullptr);

    // A file that cannot be read as a workgroup is reported with its line and left untouched;
    // the window then shows no workgroup.
    void openFile(const QString& path);
    // Writes a new, empty workgroup file; an existing file is never replaced.
    void createFile(const QString& path);
    void addUser();
    void setPassword();
    void removeUser();

  private:
    void change(const std::function<void(Workgroup&)>& edit);
    void showWorkgroup();
    void updateControls();
    QString selectedUser() const;

    WorkgroupPrompts& prompts_;
    std::optional<WorkgroupFile> file_;
    QLabel* fileLabel_;
    QListWidget* users_;
    QPushButton* add_;
    QPushButton* password_;
    QPushButton* remove_;
};

} // namespace qr::workgroup
