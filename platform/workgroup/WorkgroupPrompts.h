#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace qr::workgroup {

// What the workgroup window asks of the person at it. An empty or missing answer means cancel.
class WorkgroupPrompts {
  public:
    virtual ~WorkgroupPrompts() = default;
    virtual QString fileToOpen(QWidget* parent) = 0;
    virtual QString fileToCreate(QWidget* parent) = 0;
    virtual std::optional<QString> newUserName(QWidget* parent) = 0;
    virtual std::optional<QString> newPassword(QWidget* parent, const QString& user) = 0;
    virtual bool confirmRemoval(QWidget* parent, const QString& user) = 0;
    virtual void showProblem(QWidget* parent, const QString& text) = 0;
};

// The prompts as dialogs.
class DialogPrompts : public WorkgroupPrompts {
  public:
    QString fileToOpen(QWidget* parent) override;
    QString fileToCreate(QWidget* parent) override;
    std::optional<QString> newUserName(QWidget* parent) override;
    std::optional<QString> newPassword(QWidget* parent, const QString& user) override;
    bool confirmRemoval(QWidget* parent, const QString& user) override;
    void showProblem(QWidget* parent, const QString& text) override;
};

} // namespace qr::workgroup
