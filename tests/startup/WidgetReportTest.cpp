/*
 * Tests describeVisibleWindows, which writes one tab-separated line of ten fields for each named
 * widget in each visible window. The fields are the window title, the widget name, four rectangle
 * fields, then visible, enabled, checked and value. The test builds a window holding one widget of
 * each reported kind, shows it, and reads the lines back by widget name. Items of tabs, lists and
 * tables appear as extra lines named with an index or item text. Unnamed widgets and hidden
 * windows produce no lines.
 */
#include "startup/WidgetReport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qr {
namespace {

// The reported lines of one window, by name; each holds the fields after the window and the name.
QMap<QString, QStringList> reportedLines(const QString& window) {
    QMap<QString, QStringList> lines;
    // SkipEmptyParts drops the empty piece after the final newline.
    for (const QString& line : describeVisibleWindows().split('\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split('\t');
        EXPECT_EQ(fields.size(), 10) << line.toStdString();
        // A line with the wrong field count fails the check above and is skipped rather than
        // indexed.
        if (fields.size() == 10 && fields[0] == window)
            lines.insert(fields[1], fields.mid(2));
    }
    return lines;
}

// The widget is parented to the window, which owns and deletes it, and added to its layout so it
// shows with the window.
template <typename Widget> Widget* add(QWidget& window, const char* name) {
    auto* widget = new Widget(&window);
    widget->setObjectName(name);
    window.layout()->addWidget(widget);
    return widget;
}

TEST(WidgetReportTest, DescribesTheNamedWidgetsOfVisibleWindows) {
    QWidget window;
    window.setWindowTitle("Probe window");
    new QVBoxLayout(&window);
    // The tab, newline and backslash come back escaped, which keeps each widget on one line of ten
    // fields.
    add<QLabel>(window, "label")->setText("two\tparts\nand a \\ line");
    auto* password = add<QLineEdit>(window, "password");
    password->setEchoMode(QLineEdit::Password);
    password->setText("secret");
    add<QLineEdit>(window, "hidden")->hide();
    add<QCheckBox>(window, "ticked")->setChecked(true);
    auto* option = add<QRadioButton>(window, "option");
    // The Index property is reported in the name, as "option(2)".
    option->setProperty("Index", 2);
    option->setText("Export");
    option->setEnabled(false);
    auto* tabs = add<QTabWidget>(window, "tabs");
    tabs->addTab(new QWidget, "First");
    tabs->addTab(new QWidget, "Second");
    // The tab widget's value is its current index, and each tab gets its own line such as
    // "tabs[1]" with its own enabled state.
    tabs->setTabEnabled(1, false);
    auto* list = add<QListWidget>(window, "list");
    list->addItems({"a.rpt", "b.rpt"});
    // The list's value is the current row's text, and each item gets a line named by its text.
    list->setCurrentRow(1);
    // Three rows of 20 pixels in a view 50 high: the third is cut off.
    auto* grid = add<QTableWidget>(window, "grid");
    grid->setColumnCount(2);
    for (const char* property : {"Title", "Author", "Comments"}) {
        grid->insertRow(grid->rowCount());
        grid->setItem(grid->rowCount() - 1, 0, new QTableWidgetItem(property));
    }
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(20);
    grid->verticalHeader()->setDefaultSectionSize(20);
    // Rows span 0 to 20, 20 to 40 and 40 to 60 inside a 50-pixel viewport, so "Comments" is
    // reported as not visible.
    grid->setFixedHeight(2 * grid->frameWidth() + 50);
    add<QLabel>(window, "")->setText("unnamed");
    window.show();

    const auto lines = reportedLines("Probe window");
    struct Case {
        QString name;
        QStringList fields; // visible, enabled, checked, value
    };
    const Case cases[] = {
        {"label", {"1", "1", "", "two\\tparts\\nand a \\\\ line"}},
        {"password", {"1", "1", "", "******"}},
        {"hidden", {"0", "1", "", ""}},
        {"ticked", {"1", "1", "1", ""}},
        {"option(2)", {"1", "0", "0", "Export"}},
        {"tabs", {"1", "1", "", "0"}},
        {"tabs[1]", {"1", "0", "", "Second"}},
        {"list", {"1", "1", "", "b.rpt"}},
        {"list[a.rpt]", {"1", "1", "", "a.rpt"}},
        {"grid[Author]", {"1", "1", "", "Author"}},
        {"grid[Comments]", {"0", "1", "", "Comments"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(lines.contains(c.name)) << c.name.toStdString();
        // mid(4) skips the four rectangle fields and leaves visible, enabled, checked and value.
        EXPECT_EQ(lines[c.name].mid(4), c.fields) << c.name.toStdString();
    }
    for (const QStringList& fields : lines)
        EXPECT_NE(fields.last(), "unnamed") << "an unnamed widget is left out";

    // The rectangle is where the widget lies on the screen.
    const QWidget* label = window.findChild<QLabel*>("label");
    // Positions are in device pixels: the global corner scaled by the device pixel ratio.
    const QPoint corner = label->mapToGlobal(QPoint(0, 0)) * label->devicePixelRatioF();
    EXPECT_EQ(lines["label"].mid(0, 2),
              (QStringList{QString::number(corner.x()), QString::number(corner.y())}));

    // Once the window is hidden, none of its lines are reported.
    window.hide();
    EXPECT_TRUE(reportedLines("Probe window").isEmpty()) << "a hidden window is not described";
}

} // namespace
} // namespace qr
