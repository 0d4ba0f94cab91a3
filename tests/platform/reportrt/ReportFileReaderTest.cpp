/*
 * Tests the report file reader on the bundled example report and on subreports with saved data. It
 * also checks that each malformed fixture file is refused with the error number and text named in
 * its heading comment, that subreport nesting and file size are capped, and that a missing file is
 * reported. Every refusal arrives as an Error whose number and description are checked; 20525 is
 * expected unless a fixture names another number.
 */
#include "reportrt/definition/ReportFileReader.h"
#include "api/Error.h"
#include "reportrt/formula/ReportFormulaCheck.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

TEST(ReportFileReader, ReadsTheExampleReport) {
    // readReportFile takes a path, while readReportDefinition further down takes the text itself
    // plus a file name.
    const ReportDefinition report = readReportFile(QStringLiteral(QUILLRUN_SOURCE_DIR "/examples/sales.rpt"));
    EXPECT_EQ(report.summary.title, "Orders by customer");
    ASSERT_EQ(report.tables.size(), 3);
    EXPECT_EQ(report.tables[0].name, "Orders");
    EXPECT_EQ(report.tables[0].location, "orders");
    EXPECT_EQ(report.tables[0].logOnServerName, "sales.db");
    EXPECT_EQ(report.tables[0].databaseType, 1);
    ASSERT_EQ(report.links.size(), 2);
    EXPECT_EQ(report.links[1].to, (FieldRef{"Products", "product_id"}));
    EXPECT_EQ(report.sorts.size(), 2);
    EXPECT_EQ(report.sections.size(), 4);
    EXPECT_EQ(report.sections[2].kind, SectionDef::Kind::Details);
    EXPECT_EQ(report.sections[2].objects[5].format, "#,##0.00");
}

TEST(ReportFileReader, ReadsSubreportsAndSavedData) {
    const QByteArray text = R"(<report formatVersion="1">
      <tables><table name="Orders" logOnServerName="s.db"/></tables>
      <sections><section kind="details"><subreport name="Lines"><link field="Orders.id" subreportField="Lines.order_id"/></subreport></section></sections>
      <subreports><subreport name="Lines"><tables><table name="Lines" location="order_lines"/></tables></subreport></subreports>
      <savedData savedAt="2026-11-30T08:15:00">
        <column name="Orders.id" type="integer"/><column name="Orders.note" type="text"/>
        <row><v>7</v><v null="true"/></row>
      </savedData>
    </report>)";
    const ReportDefinition report = readReportDefinition(text, "t.rpt");
    ASSERT_EQ(report.subreports.size(), 1U);
    EXPECT_EQ(report.subreports[0].definition.tables[0].location, "order_lines");
    // The link's "Lines.order_id" is split at the dot into table and field.
    EXPECT_EQ(report.sections[0].objects[0].links[0].subreportField, (FieldRef{"Lines", "order_id"}));
    ASSERT_TRUE(report.savedData);
    // The integer column turns "7" into a number, and a v element marked null becomes a null
    // QVariant rather than an empty string.
    EXPECT_EQ(report.savedData->rows[0][0].toLongLong(), 7);
    EXPECT_TRUE(report.savedData->rows[0][1].isNull());
}

// Each malformed file starts with a comment holding the text its error must contain, after
// "error N:" when its number is not 20525. Files are opened as the application opens them: read,
// then their formulas checked.
TEST(ReportFileReader, RejectsMalformedFilesWithLineAndReason) {
    const QDir folder(QStringLiteral(QUILLRUN_SOURCE_DIR "/tests/platform/reportrt/malformed"));
    const QStringList files = folder.entryList({"*.rpt"});
    ASSERT_FALSE(files.isEmpty());
    // Group 1 is the optional error number and group 2 the expected text, with trailing spaces
    // left out by the lazy match. For "<!-- error 7: bad link -->" the groups are "7" and "bad
    // link".
    const QRegularExpression heading(QStringLiteral(R"(^<!--\s*(?:error (\d+): )?(.*?)\s*-->)"));
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const QRegularExpressionMatch expected = heading.match(QString::fromUtf8(text));
        ASSERT_TRUE(expected.hasMatch()) << name.toStdString();
        const int number = expected.captured(1).isEmpty() ? 20525 : expected.captured(1).toInt();
        try {
            // Formulas are checked after reading, so a file that parses but holds a bad formula
            // must still be refused here.
            checkReportFormulas(readReportDefinition(text, name), name);
            ADD_FAILURE() << name.toStdString() << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), number) << name.toStdString();
            // The heading text only has to appear somewhere in the description.
            EXPECT_NE(error.description().find(expected.captured(2).toStdString()), std::string::npos)
                << name.toStdString() << ": " << error.description();
        }
    }
}

TEST(ReportFileReader, NestingAndSizeAreCapped) {
    const auto nested = [](int depth) {
        QByteArray text = R"(<report formatVersion="1">)";
        for (int i = 0; i < depth; ++i)
            text += R"(<subreports><subreport name="s">)";
        for (int i = 0; i < depth; ++i)
            text += "</subreport></subreports>";
        return text + "</report>";
    };
    // Exactly MaxSubreportDepth levels must still be accepted; the message below puts the limit at
    // 16.
    EXPECT_NO_THROW(readReportDefinition(nested(MaxSubreportDepth), "t.rpt"));
    try {
        readReportDefinition(nested(4000), "deep.rpt");
        FAIL() << "4,000 nested subreports were read";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 20525);
        EXPECT_NE(error.description().find("line 1: subreports are nested more than 16 deep"),
                  std::string::npos)
            << error.description();
    }

    QTemporaryDir dir;
    QFile big(dir.filePath("big.rpt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The file is a report start followed by an unclosed comment, padded by resize to one byte
    // over MaxReportFileBytes. The expected message is the size one, so the size is refused
    // whatever the unfinished content holds.
    big.write(R"(<report formatVersion="1"><!--)");
    ASSERT_TRUE(big.resize(MaxReportFileBytes + 1));
    big.close();
    try {
        readReportFile(big.fileName());
        FAIL() << "an oversized file was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 20525);
        EXPECT_NE(error.description().find("larger than 64 MB"), std::string::npos) << error.description();
    }
}

TEST(ReportFileReader, MissingFileIsALoadError) {
    try {
        // The error text must name the path that could not be read.
        readReportFile("/nonexistent/x.rpt");
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 20525);
        EXPECT_NE(error.description().find("/nonexistent/x.rpt"), std::string::npos);
    }
}

} // namespace
} // namespace qr::reportrt
