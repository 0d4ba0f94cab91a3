// The cost floor of a PDF export: draws the text runs of a CSV file's records straight onto
// pages with QPdfWriter, at fixed positions, with no layout at all.
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_pdf_loop <records.csv> <out.pdf>\n");
        return 64;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 66;
    QTextStream records(&in);
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    painter.setFont(font);
    const double columns[] = {36, 96, 166, 316, 466, 506};
    const double widths[] = {60, 70, 150, 150, 40, 50};
    constexpr int RowsPerPage = 52;
    records.readLine();
    int row = 0;
    while (!records.atEnd()) {
        // Quoted commas are rare enough in the bench data not to matter for timing.
        const QStringList fields = records.readLine().split(',');
        if (row == RowsPerPage) {
            writer.newPage();
            row = 0;
        }
        for (int i = 0; i < fields.size() && i < 6; ++i)
            painter.drawText(QRectF(columns[i], 76 + row * 14, widths[i], 12), Qt::AlignLeft | Qt::AlignTop,
                             fields[i]);
        ++row;
    }
    return painter.end() ? 0 : 74;
}
