/*
 * Tests the parameter prompt dialog: the fields it builds for each kind of parameter, its checks
 * on Ok, optional values, cancelling and a screenshot. Each test reads six parameters, builds a
 * proposal of their defaults and passes both to ParameterDialog. It then finds widgets by object
 * name (field_, problem_, novalue_ or value_ followed by the parameter's name) and drives them
 * with keys, clicks and accept.
 */
#include "reportrt/dialogs/ParameterDialog.h"

#include "reportrt/definition/ReportFileReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// The example's kinds of parameter, a required one without a default and an optional date.
QList<ParameterDef> parameters() {
    // Period is a required date range with a default, and Countries a choice list with one
    // labelled value and a default. Notes is free several-valued text and MaxQuantity a required
    // number from 1 to 1000 with no default. Paid is a boolean and ShippedBy an optional date with
    // no default.
    return readReportDefinition(R"(<report formatVersion="1"><parameters>
        <parameter name="Period" type="date" kind="range" prompt="Order dates" required="true">
          <default>2026-11-01..2026-11-30</default></parameter>
        <parameter name="Countries" type="text" kind="several" prompt="Countries">
          <value>Austria</value><value label="UK">United Kingdom</value><default>Austria</default></parameter>
        <parameter name="Notes" type="text" kind="several" prompt="Notes"/>
        <parameter name="MaxQuantity" type="number" prompt="Largest quantity" min="1" max="1000" required="true"/>
        <parameter name="Paid" type="boolean" prompt="Paid only"/>
        <parameter name="ShippedBy" type="date" prompt="Shipped by"/>
      </parameters></report>)",
                                "t.rpt")
        .parameters;
}

ParameterValues proposal(const QList<ParameterDef>& defined) {
    ParameterValues proposed;
    for (const ParameterDef& parameter : defined)
        proposed[parameter.name] = defaultValue(parameter, QDateTime::currentDateTime());
    return proposed;
}

void press(QWidget& widget, int key) {
    // sendEvent delivers the event straight away, so it is handled before press returns.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

QLabel& problem(QDialog& dialog, const char* name) {
    return *dialog.findChild<QLabel*>(QStringLiteral("problem_") + name);
}

TEST(ParameterDialog, FieldsFitTheirParametersAndStartFromTheProposal) {
    const QList<ParameterDef> defined = parameters();
    ParameterDialog dialog(defined, proposal(defined));
    // A range gets two date edits, set from the two ends of its default.
    const auto dates = dialog.findChild<QWidget*>("field_Period")->findChildren<QDateEdit*>();
    ASSERT_EQ(dates.size(), 2) << "from and to";
    EXPECT_EQ(dates[0]->date(), QDate(2026, 11, 1));
    EXPECT_EQ(dates[1]->date(), QDate(2026, 11, 30));
    auto* countries = dialog.findChild<QWidget*>("field_Countries")->findChild<QListWidget*>();
    ASSERT_EQ(countries->count(), 2);
    // Allowed values are shown by their label where one is given, and only the default starts
    // checked.
    EXPECT_EQ(countries->item(1)->text(), "UK") << "allowed values by their label";
    EXPECT_EQ(countries->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(countries->item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(dialog.findChild<QWidget*>("field_Notes")->findChild<QPushButton*>()) << "add and remove";
    EXPECT_TRUE(dialog.findChild<QWidget*>("field_Paid")->findChild<QCheckBox*>());
}

TEST(ParameterDialog, OkShowsWhatIsWrongBesideTheFieldAndStaysOpen) {
    const QList<ParameterDef> defined = parameters();
    ParameterDialog dialog(defined, proposal(defined));
    dialog.show();
    auto* quantity = dialog.findChild<QWidget*>("field_MaxQuantity")->findChild<QLineEdit*>();
    quantity->setFocus();
    // Return tries to accept. MaxQuantity has no value, so the dialog stays open with its problem
    // shown, while Period, filled from its default, shows none.
    press(*quantity, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "a required value is missing";
    EXPECT_FALSE(problem(dialog, "MaxQuantity").isHidden());
    EXPECT_EQ(problem(dialog, "MaxQuantity").text(), "A value is needed.");
    EXPECT_TRUE(problem(dialog, "Period").isHidden());

    quantity->setText("5000");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(problem(dialog, "MaxQuantity").text().indexOf("from 1 to 1000"), -1);

    quantity->setText("12");
    auto* notes = dialog.findChild<QWidget*>("field_Notes");
    // The apostrophe and percent sign must come back unchanged once the button has added the note.
    notes->findChild<QLineEdit*>()->setText("it's 100%");
    notes->findChild<QPushButton*>()->click();
    press(*quantity, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Results: a number comes back as a double, a range as its two dates, a list as the checked
    // values, and an unchecked boolean as false rather than empty.
    EXPECT_EQ(dialog.values().at("MaxQuantity"), ParameterValue{12.0});
    EXPECT_EQ(dialog.values().at("Period"), (ParameterValue{QDate(2026, 11, 1), QDate(2026, 11, 30)}));
    EXPECT_EQ(dialog.values().at("Countries"), ParameterValue{QStringLiteral("Austria")});
    EXPECT_EQ(dialog.values().at("Notes"), ParameterValue{QStringLiteral("it's 100%")});
    EXPECT_EQ(dialog.values().at("Paid"), ParameterValue{false});
}

TEST(ParameterDialog, AnOptionalDateCanBeLeftEmptyOrGiven) {
    const QList<ParameterDef> defined = parameters();
    ParameterDialog dialog(defined, proposal(defined));
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("novalue_Period")) << "required";
    auto* none = dialog.findChild<QCheckBox*>("novalue_ShippedBy");
    auto* date = dialog.findChild<QDateEdit*>("value_ShippedBy");
    ASSERT_TRUE(none && date);
    // With no default, the optional date starts as no value and its editor is disabled.
    EXPECT_TRUE(none->isChecked()) << "no default";
    EXPECT_FALSE(date->isEnabled());
    dialog.findChild<QWidget*>("field_MaxQuantity")->findChild<QLineEdit*>()->setText("12");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // MaxQuantity was set first, so only the empty optional date remains, and it is accepted as
    // empty.
    EXPECT_TRUE(dialog.values().at("ShippedBy").isEmpty());

    // Unchecking enables the editor, and the date then given is what the next accept returns.
    none->setChecked(false);
    EXPECT_TRUE(date->isEnabled());
    date->setDate(QDate(2026, 12, 1));
    dialog.accept();
    EXPECT_EQ(dialog.values().at("ShippedBy"), ParameterValue{QDate(2026, 12, 1)});
}

TEST(ParameterDialog, EscapeCancels) {
    const QList<ParameterDef> defined = parameters();
    ParameterDialog dialog(defined, proposal(defined));
    dialog.show();
    press(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// With QUILLRUN_SCREENSHOTS set, the dialog is kept as a picture there for looking at.
TEST(ParameterDialog, Picture) {
    const QString folder = qEnvironmentVariable("QUILLRUN_SCREENSHOTS");
    // Skipped unless the variable names a folder for the picture.
    if (folder.isEmpty())
        GTEST_SKIP() << "QUILLRUN_SCREENSHOTS not set";
    const QList<ParameterDef> defined = parameters();
    ParameterDialog dialog(defined, proposal(defined));
    dialog.show();
    dialog.accept(); // shows the missing value beside its field
    // Pending events run first so the shown problem label is laid out and painted before the grab.
    QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().save(folder + QStringLiteral("/parameter-dialog.png")));
}

} // namespace
} // namespace qr::reportrt
