/*
 * Describes every named widget of the visible top-level windows as tab-separated lines and, when
 * the test variable names a file, keeps that file current. describeVisibleWindows walks each
 * visible window and its children, skipping unnamed widgets and Qt's inner parts, and hands each
 * widget to Lines, which formats one row per widget plus one per tab or list entry. WidgetReport
 * polls that description on a timer and rewrites the file only when the text has changed. The
 * timer fires only while Qt's event loop runs, and reporting stops when the returned object is
 * destroyed.
 */
#include "startup/WidgetReport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace qr {

namespace {

constexpr int RefreshMilliseconds = 100;

// The backslash is doubled first so that the backslashes added by the later replacements are not
// doubled again: a name "a<TAB>b" becomes the four characters a, \, t, b.
QString escaped(QString text) {
    return text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
}

// A tool button shows an action, which carries the name.
QString nameOf(const QWidget& widget) {
    // The object name comes first, and a tool button without one takes its default action's name.
    // An "Index" property then adds a suffix, so button "cmdMove" with Index 2 is reported as
    // "cmdMove(2)". An unnamed widget gives the empty text and is left out of the report.
    QString name = widget.objectName();
    if (const auto* button = qobject_cast<const QToolButton*>(&widget);
        name.isEmpty() && button && button->defaultAction())
        name = button->defaultAction()->objectName();
    // Members of a control array share a name and differ by their index.
    if (const QVariant index = widget.property("Index"); !name.isEmpty() && index.isValid())
        name += QStringLiteral("(%1)").arg(index.toInt());
    return name;
}

// Qt names the inner parts of its widgets; of those only a message box's text is worth reading.
bool isQtsOwnPart(const QWidget& widget) {
    return widget.objectName().startsWith(QLatin1String("qt_")) &&
           widget.objectName() != QLatin1String("qt_msgbox_label");
}

// Cells are joined by "|" and rows by line ends, with an empty cell where no item was set. The
// line ends are escaped later, so a whole grid stays on one report line.
QString tableText(const QTableWidget& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << (table.item(row, column) ? table.item(row, column)->text() : QString());
        rows << cells.join('|');
    }
    return rows.join('\n');
}

// The casts are tried in order and the first match wins, and a widget of none of these kinds
// reports an empty value. A tab widget reports its current tab's index, and a list or tree reports
// its current item's text, the first column for a tree.
QString valueOf(const QWidget& widget) {
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        // A password is shown as the field shows it.
        return field->echoMode() == QLineEdit::Normal ? field->text()
                                                      : QString(field->text().size(), QLatin1Char('*'));
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* list = qobject_cast<const QComboBox*>(&widget))
        return list->currentText();
    if (const auto* number = qobject_cast<const QAbstractSpinBox*>(&widget))
        return number->text();
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&widget))
        return QString::number(tabs->currentIndex());
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget))
        return text->toPlainText();
    if (const auto* table = qobject_cast<const QTableWidget*>(&widget))
        return tableText(*table);
    if (const auto* list = qobject_cast<const QListWidget*>(&widget))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (const auto* tree = qobject_cast<const QTreeWidget*>(&widget))
        return tree->currentItem() ? tree->currentItem()->text(0) : QString();
    return {};
}

// Returns empty for anything that is not a checkable button, so the report can tell "cannot be
// checked" apart from "0".
QString checkedOf(const QWidget& widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (!button || !button->isCheckable())
        return {};
    return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

class Lines {
  public:
    explicit Lines(QString window) : window_(escaped(window)) {}

    // Maps the rectangle from the owner's coordinates to the screen, then scales it to device
    // pixels. With ratio 2, a widget at global (10, 20) of size 30x40 is written as 20, 40, 60,
    // 80.
    void add(const QWidget& owner, const QRect& local, const QString& name, bool visible, bool enabled,
             const QString& checked, const QString& value) {
        const qreal ratio = owner.devicePixelRatioF();
        const QPoint topLeft = owner.mapToGlobal(local.topLeft());
        // Each multi-argument arg fills the lowest remaining placeholders: the first fills %1 and
        // %2, the six numbers fill %3 to %8, and the last fills %9 and %10.
        text_ += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\n")
                     .arg(window_, escaped(name))
                     .arg(qRound(topLeft.x() * ratio))
                     .arg(qRound(topLeft.y() * ratio))
                     .arg(qRound(local.width() * ratio))
                     .arg(qRound(local.height() * ratio))
                     .arg(int(visible))
                     .arg(int(enabled))
                     .arg(checked, escaped(value));
    }

    void addWidget(const QWidget& widget, const QString& name) {
        add(widget, widget.rect(), name, widget.isVisible(), widget.isEnabled(), checkedOf(widget),
            valueOf(widget));
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&widget))
            addTabs(*tabs->tabBar(), name);
        else if (qobject_cast<const QListWidget*>(&widget) || qobject_cast<const QTableWidget*>(&widget))
            addEntries(static_cast<const QAbstractItemView&>(widget), name);
    }

    QString text() const { return text_; }

  private:
    // Tab rectangles are in tab bar coordinates, so the bar is the owner used for mapping; tabs
    // are named by position, such as "tabs[0]".
    void addTabs(const QTabBar& bar, const QString& name) {
        for (int tab = 0; tab < bar.count(); ++tab)
            add(bar, bar.tabRect(tab), QStringLiteral("%1[%2]").arg(name).arg(tab), bar.isVisible(),
                bar.isTabEnabled(tab), {}, bar.tabText(tab));
    }

    // Entries of a list and rows of a grid are named by their first text, and visible when they lie
    // wholly inside the view.
    void addEntries(const QAbstractItemView& list, const QString& name) {
        const QWidget& view = *list.viewport();
        const QAbstractItemModel& model = *list.model();
        for (int row = 0; row < model.rowCount(); ++row) {
            // A row's rectangle is the union of its cells' rectangles in viewport coordinates, so
            // a grid row spans all its columns.
            QRect rect;
            for (int column = 0; column < model.columnCount(); ++column)
                rect |= list.visualRect(model.index(row, column));
            const QString text = model.index(row, 0).data().toString();
            add(view, rect, QStringLiteral("%1[%2]").arg(name, text),
                list.isVisible() && view.rect().contains(rect), list.isEnabled(), {}, text);
        }
    }

    QString window_;
    QString text_;
};

class WidgetReport : public QObject {
  public:
    explicit WidgetReport(QString file) : file_(std::move(file)) {
        connect(&timer_, &QTimer::timeout, this, &WidgetReport::refresh);
        timer_.start(RefreshMilliseconds);
    }

  private:
    void refresh() {
        // Comparing the encoded bytes with the last ones written avoids a disk write every 100 ms
        // while nothing changes.
        const QByteArray text = describeVisibleWindows().toUtf8();
        if (text == written_)
            return;
        // A reader sees the old description or the new one, never half of one.
        QSaveFile out(file_);
        // written_ is updated only after the commit succeeds, so a failed open, short write or
        // failed commit is tried again on the next tick.
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit())
            written_ = text;
    }

    QString file_;
    QTimer timer_;
    QByteArray written_;
};

} // namespace

QString describeVisibleWindows() {
    QString text;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        Lines lines(window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle());
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // The window itself goes first, so its own line precedes its children's.
        widgets.prepend(window);
        for (const QWidget* widget : widgets)
            if (const QString name = nameOf(*widget); !name.isEmpty() && !isQtsOwnPart(*widget))
                lines.addWidget(*widget, name);
        text += lines.text();
    }
    return text;
}

std::unique_ptr<QObject> startWidgetReportFromEnvironment() {
    // An unset variable and an empty one both give the empty text here, so neither starts the
    // report.
    const QString file = qEnvironmentVariable("QUILLRUN_TEST_WIDGET_REPORT");
    if (file.isEmpty())
        return nullptr;
    return std::make_unique<WidgetReport>(file);
}

} // namespace qr
