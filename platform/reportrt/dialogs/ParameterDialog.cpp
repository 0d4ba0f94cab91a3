/*
 * Builds one form row per report parameter and turns what the user entered back into parameter
 * values. For each row the constructor calls editorFor, which picks widgets by the parameter's
 * shape and type and leaves in the row's Field a texts closure that reads them as value texts.
 * offerNoValue may wrap that closure so an optional date can be left empty. accept() calls every
 * closure, converts the texts, shows each failure under its field, and closes only when nothing
 * failed.
 */
#include "reportrt/dialogs/ParameterDialog.h"

#include "api/Error.h"
#include "reportrt/common/FieldText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qr::reportrt {

namespace {

using Type = ParameterDef::Type;
using Shape = ParameterDef::Shape;

// An editor for one value of the type; `text` reads it as a value text.
QWidget* valueEditor(const ParameterDef& parameter, const QVariant& value, std::function<QString()>& text);

// The same, named for its role in the parameter's field ("value", "from", "to", "new").
QWidget* namedEditor(const char* role, const ParameterDef& parameter, const QVariant& value,
                     std::function<QString()>& text) {
    // The name joins role and parameter name, so role "from" on parameter "period" gives
    // "from_period"; a range's two editors thus get distinct names.
    QWidget* editor = valueEditor(parameter, value, text);
    editor->setObjectName(QLatin1String(role) + '_' + parameter.name);
    return editor;
}

// Booleans, dates and date-times get their own editors whatever else the parameter says; the other
// types get a drop-down when allowed values are listed, else a line edit. The widget is returned
// unparented, and `text` captures it by pointer.
QWidget* valueEditor(const ParameterDef& parameter, const QVariant& value, std::function<QString()>& text) {
    switch (parameter.type) {
    case Type::Boolean: {
        auto* box = new QCheckBox;
        box->setChecked(value.toBool());
        text = [box] { return QLatin1String(box->isChecked() ? "true" : "false"); };
        return box;
    }
    case Type::Date: {
        // Without a valid value the editor shows today, since a date editor cannot be blank; an
        // optional date is left empty through the No value box instead.
        auto* edit = new QDateEdit(value.isValid() ? value.toDate() : QDate::currentDate());
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        text = [edit] { return edit->date().toString(Qt::ISODate); };
        return edit;
    }
    case Type::DateTime: {
        auto* edit = new QDateTimeEdit(value.isValid() ? value.toDateTime()
                                                       : QDateTime(QDate::currentDate(), QTime(0, 0)));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        text = [edit] { return edit->dateTime().toString(Qt::ISODate); };
        return edit;
    }
    case Type::Text:
    case Type::Number:
    case Type::Currency:
        break;
    }
    // An optional parameter gets a first blank item whose data is an empty text, so choosing it
    // reads back as an empty text.
    if (!parameter.allowed.isEmpty()) {
        auto* list = new QComboBox;
        if (!parameter.required)
            list->addItem(QString(), QString());
        for (const AllowedValue& allowed : parameter.allowed)
            list->addItem(allowed.label.isEmpty() ? allowed.value : allowed.label, allowed.value);
        // A value not among the items gives -1 from findData, and max turns that into index 0: the
        // blank item when optional, else the first allowed value.
        const int current = list->findData(fieldText(value));
        list->setCurrentIndex(std::max(current, 0));
        text = [list] { return list->currentData().toString(); };
        return list;
    }
    auto* line = new QLineEdit(fieldText(value));
    text = [line] { return line->text(); };
    return line;
}

} // namespace

ParameterDialog::ParameterDialog(const QList<ParameterDef>& parameters, const ParameterValues& proposal,
                                 QWidget* parent)
    : QDialog(parent), parameters_(parameters) {
    setWindowTitle(tr("Parameter values"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // One Field per parameter; each Field points into parameters_, the dialog's own list, which
    // nothing changes after this.
    fields_.reserve(static_cast<std::size_t>(parameters_.size()));
    for (const ParameterDef& parameter : parameters_) {
        Field& field = fields_.emplace_back();
        field.parameter = &parameter;
        const auto proposed = proposal.find(parameter.name);
        const ParameterValue value = proposed != proposal.end() ? proposed->second : ParameterValue{};
        field.editor = editorFor(parameter, value, field);
        field.problem = new QLabel;
        field.problem->setObjectName(QStringLiteral("problem_") + parameter.name);
        field.problem->setStyleSheet(QStringLiteral("color: #b00020"));
        field.problem->setWordWrap(true);
        field.problem->hide();
        auto* cell = new QVBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->addWidget(field.editor);
        cell->addWidget(field.problem);
        auto* label = new QLabel(parameter.prompt + (parameter.required ? QStringLiteral(" *") : QString()));
        label->setBuddy(field.editor);
        form->addRow(label, cell);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

// Wraps the widgets in one container named "field_" plus the parameter name, laid out in a row,
// and sets field.texts for the shape. The container is what accept() focuses when the field is
// wrong.
QWidget* ParameterDialog::editorFor(const ParameterDef& parameter, const ParameterValue& value,
                                    Field& field) {
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("field_") + parameter.name);
    auto* row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 0, 0, 0);
    switch (parameter.shape) {
    case Shape::Single: {
        std::function<QString()> text;
        row->addWidget(namedEditor("value", parameter, value.value(0), text));
        // An empty entry means no value, except for text, where an empty string is a value: a
        // blank number field reads as an empty list, a blank text field as one empty text.
        field.texts = [text, &parameter] {
            const QString given = text();
            return given.isEmpty() && parameter.type != Type::Text ? QStringList{} : QStringList{given};
        };
        break;
    }
    case Shape::Range: {
        std::function<QString()> from, to;
        row->addWidget(new QLabel(tr("from")));
        row->addWidget(namedEditor("from", parameter, value.value(0), from), 1);
        row->addWidget(new QLabel(tr("to")));
        row->addWidget(namedEditor("to", parameter, value.value(1), to), 1);
        // Both ends become one text joined by "..", so from 1 and to 10 read as "1..10". The list
        // is never empty, so a range is empty only through the No value box.
        field.texts = [from, to] { return QStringList{from() + QStringLiteral("..") + to()}; };
        break;
    }
    case Shape::Several: {
        auto* list = new QListWidget;
        list->setMaximumHeight(fontMetrics().height() * 6);
        row->addWidget(list, 1);
        if (!parameter.allowed.isEmpty()) {
            // Choose among the allowed values by ticking them.
            for (const AllowedValue& allowed : parameter.allowed) {
                auto* item =
                    new QListWidgetItem(allowed.label.isEmpty() ? allowed.value : allowed.label, list);
                item->setData(Qt::UserRole, allowed.value);
                item->setCheckState(
                    std::any_of(value.begin(), value.end(),
                                [&](const QVariant& v) { return fieldText(v) == allowed.value; })
                        ? Qt::Checked
                        : Qt::Unchecked);
            }
            // Reads back the stored values of ticked items, not their labels, in the allowed
            // values' order.
            field.texts = [list] {
                QStringList texts;
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->checkState() == Qt::Checked)
                        texts.append(list->item(i)->data(Qt::UserRole).toString());
                return texts;
            };
            break;
        }
        // Without allowed values the list holds free entries, starting with the proposed ones, and
        // a blank "new" editor with Add and Remove edits it.
        for (const QVariant& item : value)
            list->addItem(fieldText(item));
        std::function<QString()> text;
        auto* side = new QVBoxLayout;
        side->addWidget(namedEditor("new", parameter, {}, text));
        auto* add = new QPushButton(tr("&Add"));
        auto* remove = new QPushButton(tr("&Remove"));
        side->addWidget(add);
        side->addWidget(remove);
        side->addStretch();
        row->addLayout(side);
        connect(add, &QPushButton::clicked, list, [list, text] {
            if (!text().isEmpty())
                list->addItem(text());
        });
        // With no current item this deletes a null pointer, which does nothing.
        connect(remove, &QPushButton::clicked, list, [list] { delete list->currentItem(); });
        field.texts = [list] {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts.append(list->item(i)->text());
            return texts;
        };
        break;
    }
    }
    // Runs last, since it disables the widgets already in the row and wraps the texts closure just
    // set.
    if (canBeLeftEmpty(parameter))
        offerNoValue(parameter, value, *row, field);
    return editor;
}

// A date editor always shows some date, so an optional date needs a way to say "none".
bool ParameterDialog::canBeLeftEmpty(const ParameterDef& parameter) {
    // A list shape is left out, since an empty list already says none.
    return !parameter.required && parameter.shape != Shape::Several &&
           (parameter.type == Type::Date || parameter.type == Type::DateTime);
}

void ParameterDialog::offerNoValue(const ParameterDef& parameter, const ParameterValue& value,
                                   QHBoxLayout& row, Field& field) {
    auto* none = new QCheckBox(tr("No value"));
    none->setObjectName(QStringLiteral("novalue_") + parameter.name);
    // The widgets in the row before the box is added, labels included, so the box disables them
    // but never itself.
    QList<QWidget*> editors;
    for (int i = 0; i < row.count(); ++i)
        if (QWidget* widget = row.itemAt(i)->widget())
            editors.append(widget);
    row.addWidget(none);
    connect(none, &QCheckBox::toggled, this, [editors](bool noValue) {
        for (QWidget* editor : editors)
            editor->setEnabled(!noValue);
    });
    // Set after the connection so that an empty proposal disables the editors from the start.
    none->setChecked(value.isEmpty());
    // The earlier closure is moved into the new one's capture. A ticked box yields an empty list,
    // which accept() treats as no value.
    field.texts = [none, texts = std::move(field.texts)] {
        return none->isChecked() ? QStringList{} : texts();
    };
}

// Checks every field even after one fails, so all problems show at once.
void ParameterDialog::accept() {
    // One moment for all fields, so each value is converted against the same time.
    const QDateTime now = QDateTime::currentDateTime();
    ParameterValues values;
    QWidget* firstWrong = nullptr;
    for (Field& field : fields_) {
        QString problem;
        try {
            const QStringList texts = field.texts();
            ParameterValue value =
                texts.isEmpty() ? ParameterValue{} : parameterValue(*field.parameter, texts, now);
            if (value.isEmpty() && field.parameter->required)
                problem = tr("A value is needed.");
            values[field.parameter->name] = std::move(value);
        } catch (const Error& error) {
            problem = QString::fromStdString(error.description());
        }
        field.problem->setText(problem);
        // Also hides a problem shown by an earlier OK that is now gone.
        field.problem->setVisible(!problem.isEmpty());
        if (!problem.isEmpty() && !firstWrong)
            firstWrong = field.editor;
    }
    // Returning without QDialog::accept keeps the dialog open and leaves values_ as it was.
    if (firstWrong) {
        firstWrong->setFocus();
        return;
    }
    values_ = std::move(values);
    QDialog::accept();
}

} // namespace qr::reportrt
