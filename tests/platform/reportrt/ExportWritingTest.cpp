/*
 * Checks the report writers and atomic file writing. Delimited output is checked for quoting,
 * number form and reporting a failed device. XML data export must write a huge value in bounded
 * pieces that read back whole. writeFileAtomically must keep the target unchanged on failure,
 * leave no temporary file, create missing folders, refuse blank names and stop at the first failed
 * write. Test devices stand for a full disk or record write sizes, and one case forks a child
 * under a file-size limit.
 */
#include "api/Error.h"
#include "platform/reportrt/ListCursor.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/XmlValue.h"
#include "reportrt/writers/DelimitedExporter.h"
#include "reportrt/writers/PdfExporter.h"
#include "reportrt/writers/XmlDataExporter.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qr::reportrt {
namespace {

// A device that accepts `capacity` bytes and then fails, like a full disk.
class FailingDevice : public QIODevice {
  public:
    // The device opens itself write-only, so writers can use it at once.
    explicit FailingDevice(qint64 capacity) : capacity_(capacity) { open(WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        // A write larger than the space left fails whole, with nothing written. For example, with
        // capacity 10, a 6-byte write succeeds and a following 5-byte write fails.
        if (capacity_ < length) {
            setErrorString("No space left on device");
            return -1;
        }
        capacity_ -= length;
        return length;
    }

  private:
    qint64 capacity_;
};

// Three columns cover an integer, a double, nulls, a date, a date-time, and text with a comma,
// quotes, a newline and a tab.
ListCursor sampleRecords() {
    return ListCursor(
        {{"T", "a"}, {"T", "b"}, {"T", "c"}},
        {{1, QString("plain"), QDate(2026, 3, 9)},
         {2.5, QString("has,comma \"and\" quote"), QVariant()},
         {QVariant(), QString("two\nlines\ttab"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))}});
}

QByteArray write(const DelimitedFormat& format) {
    ListCursor records = sampleRecords();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeDelimited(records, {"A", "B", "C"}, format, buffer);
    return buffer.data();
}

TEST(DelimitedExporter, CsvQuotesWhatNeedsQuoting) {
    // CSV rows end in CRLF and nulls are empty. Fields holding a comma, a quote or a line break
    // are quoted, with inner quotes doubled. Dates are ISO, and a date-time has a space before its
    // time.
    EXPECT_EQ(write(CsvFormat), "A,B,C\r\n"
                                "1,plain,2026-03-09\r\n"
                                "2.5,\"has,comma \"\"and\"\" quote\",\r\n"
                                ",\"two\nlines\ttab\",2026-01-02 03:04:05\r\n");
}

TEST(DelimitedExporter, TabQuotesTabsAndLineBreaks) {
    // Rows end in LF. Fields holding a tab, a line break or a quote are still quoted, with inner
    // quotes doubled.
    EXPECT_EQ(write(TabFormat), "A\tB\tC\n"
                                "1\tplain\t2026-03-09\n"
                                "2.5\t\"has,comma \"\"and\"\" quote\"\t\n"
                                "\t\"two\nlines\ttab\"\t2026-01-02 03:04:05\n");
}

TEST(DelimitedExporter, NumbersAreWrittenAsPlainDigits) {
    ListCursor records({{"T", "n"}}, {{200000.0}, {0.25}, {1e21}});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeDelimited(records, {"N"}, CsvFormat, buffer);
    // 200000.0 is written with no point or exponent, while 1e21 keeps its exponent form.
    EXPECT_EQ(buffer.data(), "N\r\n200000\r\n0.25\r\n1e+21\r\n");
}

TEST(DelimitedExporter, DeviceFailureIsReported) {
    ListCursor records = sampleRecords();
    // Ten bytes is less than the sample output, so some write fails partway.
    FailingDevice device(10);
    try {
        writeDelimited(records, {"A", "B", "C"}, CsvFormat, device);
        FAIL() << "the write failure was not reported";
    } catch (const Error& error) {
        // The failure must surface as Error 20550, and its description must carry the device's own
        // error string.
        EXPECT_EQ(error.number(), 20550);
        EXPECT_NE(error.description().find("No space left"), std::string::npos);
    }
}

// A device that keeps what it is given and notes the largest single write.
class MeasuringDevice : public QBuffer {
  public:
    MeasuringDevice() { open(WriteOnly); }
    qint64 largestWrite = 0;

  protected:
    qint64 writeData(const char* data, qint64 length) override {
        // Keeps the largest length seen before storing the bytes as a plain buffer would.
        largestWrite = std::max(largestWrite, length);
        return QBuffer::writeData(data, length);
    }
};

// A huge value reaches the file a piece at a time, plain or in base64, and reads back whole: a
// surrogate pair and base64's groups of three bytes straddle the pieces.
TEST(XmlDataExporter, AHugeValueIsWrittenInPiecesAndReadsBackWhole) {
    // This character takes two UTF-16 units. After 65535 'a's, its halves fall at positions 65535
    // and 65536.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString plain = QString(65535, 'a') + emoji + QString(3'000'000, 'b') + "<&>";
    // The second value starts with a control character. The 65534 'c's put the surrogate pair at
    // the same place as in the first value.
    const QString controls = QString(1, '\x01') + QString(65534, 'c') + emoji + QString(3'000'000, '\r');
    for (const QString& value : {plain, controls}) {
        ListCursor records({{"T", "body"}}, {{value}});
        MeasuringDevice device;
        writeXmlData(records, {"Body"}, "huge", false, device);
        // Each value is over three million characters, but no single write may reach 1 MiB.
        EXPECT_LT(device.largestWrite, 1 << 20) << "the whole value was written at once";

        QXmlStreamReader xml(device.data());
        // Skips ahead to the first field element, where the value is.
        while (!xml.atEnd() && !(xml.isStartElement() && xml.name() == QLatin1String("field")))
            xml.readNext();
        // The callback turns any problem reported while reading into a test failure.
        const QString read = readXmlValueText(xml, [](const QString& why) { FAIL() << why.toStdString(); });
        // The comparison uses == so a mismatch prints only the two sizes, not millions of
        // characters.
        EXPECT_TRUE(read == value) << "read back " << read.size() << " of " << value.size() << " characters";
    }
}

TEST(AtomicFile, FailedWriteLeavesTheTargetAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    writeFileAtomically(path, [](QIODevice& out) { out.write("first"); });
    EXPECT_THROW(writeFileAtomically(path,
                                     [](QIODevice& out) {
                                         out.write("half");
                                         // The write throws after part of its data is written, and
                                         // the Error must come out of writeFileAtomically.
                                         throw Error(20534, "test", "source failed midway");
                                     }),
                 Error);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first");
    // Only the target may remain in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.csv"})
        << "temporary file left behind";
}

// A file that may not grow past a limit stands for a full disk: the PDF stops at the first page
// that cannot be written, not after the whole layout, and the message names the file and the reason.
TEST(AtomicFile, APageExportStopsAtTheFirstFailedWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The file-size limit and the ignored signal apply only in the child. The child sends back
    // "pages message" through the pipe.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Page page{1, 595, 842, {}};
        for (int line = 0; line < 60; ++line) {
            PageElement text;
            text.rect = QRectF(40, 40 + line * 12, 500, 12);
            text.text = QStringLiteral("Line %1 of a page that takes room in the file").arg(line);
            page.elements.push_back(text);
        }
        int pages = 0;
        std::string message;
        try {
            writeFileAtomically(path, [&](QIODevice& out) {
                PdfExporter exporter(out, "full disk");
                // pages counts the pages added before the throw, up to 1000.
                for (; pages < 1000; ++pages)
                    exporter.addPage(page);
                exporter.finish();
            });
        } catch (const Error& error) {
            message = error.description();
        }
        // The report is the page count, a space and the message; stoi reads the leading count.
        const std::string report = std::to_string(pages) + " " + message;
        (void)!::write(pipeEnds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    // The read loop ends at end of file. That comes only after the parent has closed its own write
    // end and the child has exited.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    ::waitpid(pid, nullptr, 0);
    // Fewer than 100 pages shows the export stopped at the failed write, not after the whole
    // layout.
    EXPECT_LT(std::stoi(report), 100) << report;
    EXPECT_NE(report.find("cannot write \"" + path.toStdString() + "\": File too large"), std::string::npos)
        << report;
    // After the failure, no file is left at the target path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(AtomicFile, CreatesMissingFoldersAndRefusesBlankNames) {
    QTemporaryDir dir;
    // Both missing folders are created, including one with a space in its name.
    writeFileAtomically(dir.filePath("a b/c/report.tab"), [](QIODevice& out) { out.write("x"); });
    EXPECT_TRUE(QFile::exists(dir.filePath("a b/c/report.tab")));
    try {
        // A name of only spaces is refused with 20550.
        writeFileAtomically("  ", [](QIODevice&) {});
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 20550);
    }
}

} // namespace
} // namespace qr::reportrt
