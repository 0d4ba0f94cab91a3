#pragma once

#include "reportrt/writers/DocumentPicture.h"

#include <QRgb>
#include <QString>
#include <QVariant>

#include <map>
#include <tuple>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qr::reportrt {

struct CellStyle {
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    QString format; // the report's number or date format; empty for the spreadsheet's own
    QRgb color = qRgb(0, 0, 0);
    QRgb background = 0; // none while its alpha is 0
    bool wrap = false;   // lines shown as they break
};

// One worksheet of an Office Open XML workbook, written row by row with little memory.
class XlsxWorkbook {
  public:
    XlsxWorkbook(const QString& path, const QString& title);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Before the first row is written.
    void setColumnWidth(int column, double points);
    void writeText(int row, int column, const QString& text, const CellStyle& style);
    // Numbers as numbers and dates as dates (typed, or texts in ISO 8601 form), each with the style's
    // format where it is one for them; anything else as `text`; nothing for null.
    void writeValue(int row, int column, const QVariant& value, const QString& text, const CellStyle& style);
    // Floats over the sheet from the cell's top left corner, at the picture's size.
    void insertPicture(int row, int column, const DocumentPicture& picture);
    // Throws qr::Error 20550 when the workbook cannot be written.
    void close();

  private:
    lxw_format* format(const CellStyle& style);

    lxw_workbook* workbook_;
    lxw_worksheet* sheet_;
    std::map<std::tuple<bool, bool, int, QString, QRgb, QRgb, bool>, lxw_format*> formats_;
};

} // namespace qr::reportrt
