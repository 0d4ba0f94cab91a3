#pragma once

#include "reportrt/definition/ParameterPrompt.h"

#include <QDialog>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace qr::reportrt {

// One form for all of a report's parameters: a field fit to each one's type and kind, its prompt,
// the proposed values filled in. OK checks every field and shows what is wrong beside it; the
// dialog closes only when all fit.
class ParameterDialog : public QDialog {
    Q_OBJECT

  public:
    ParameterDialog(const QList<ParameterDef>& parameters, const ParameterValues& proposal,
                    QWidget* parent = nullptr);

    // The values once the dialog was accepted.
    const ParameterValues& values() const { return values_; }

    void accept() override;

  private:
    struct Field {
        const ParameterDef* parameter;
        std::function<QStringList()> texts; // what the field holds, as value texts
        QWidget* editor;
        QLabel* problem;
    };

    QWidget* editorFor(const ParameterDef& parameter, const ParameterValue& value, Field& field);
    static bool canBeLeftEmpty(const ParameterDef& parameter);
    void offerNoValue(const ParameterDef& parameter, const ParameterValue& value, QHBoxLayout& row,
                      Field& field);

    QList<ParameterDef> parameters_;
    std::vector<Field> fields_;
    ParameterValues values_;
};

} // namespace qr::reportrt
