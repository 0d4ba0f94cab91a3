/*
 * Wraps libxlsxwriter to write one worksheet named "Report" in constant-memory mode. Every failing
 * library call is turned into a qr::Error. Cell styles become library formats through a cache, so
 * equal styles share one format. Report number and date formats are translated to spreadsheet
 * notation before use. Column widths must be set before rows are written, rows go in ascending
 * order, and close() ends the file.
 */
#include "reportrt/writers/XlsxWorkbook.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/ValueFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace qr::reportrt {

namespace {

// Every failure in this file ends here, as OutputNotWritable with the library's reason or a short
// description.
[[noreturn]] void raise(const QString& reason) {
    throw Error(runtime::errors::OutputNotWritable, RuntimeSource,
                QStringLiteral("cannot write the workbook: %1").arg(reason).toStdString());
}

// A row past the sheet's end, for one, would otherwise be dropped without a word.
void check(lxw_error error) {
    // The library's own message text becomes the reason, so the caller learns why the write
    // failed.
    if (error != LXW_NO_ERROR)
        raise(QString::fromUtf8(lxw_strerror(error)));
}

// A report's number format in the spreadsheet's notation, which quotes literal text with '"'.
QString spreadsheetNumberFormat(const QString& format) {
    // The expression is compiled once. Every quoted run is requoted, for example #,##0 'kg'
    // becomes #,##0 "kg", and '' becomes "".
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    return QString(format).replace(quoted, QStringLiteral("\"\\1\""));
}

// A report's date format in the spreadsheet's notation: months are 'm' there (minutes too, told
// apart by the hours or seconds beside them) and hours 'h'.
QString spreadsheetDateFormat(const QString& format) {
    // For example, dd.MM.yyyy HH:mm becomes dd.mm.yyyy hh:mm.
    return spreadsheetNumberFormat(format).replace('M', 'm').replace('H', 'h');
}

// Character widths as the spreadsheet counts them, from points.
constexpr double PointsPerCharacter = 5.5;

} // namespace

// constant_memory makes the library flush each row as it moves on, so rows must arrive in
// ascending order. Its temporary files go to the output file's own folder.
XlsxWorkbook::XlsxWorkbook(const QString& path, const QString& title) {
    const QByteArray folder = QFileInfo(path).absolutePath().toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.constData());
    workbook_ = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!workbook_)
        raise(QStringLiteral("cannot start it"));
    const QByteArray titleBytes = title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(titleBytes.constData());
    workbook_set_properties(workbook_, &properties);
    sheet_ = workbook_add_worksheet(workbook_, "Report");
}

// This closes only a workbook that close() has not already taken. Any error from this close is
// dropped, because a destructor must not throw.
XlsxWorkbook::~XlsxWorkbook() {
    if (workbook_)
        workbook_close(workbook_);
}

// Widths are given in points and converted to characters: 80 points become about 14.5 characters.
void XlsxWorkbook::setColumnWidth(int column, double points) {
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                         points / PointsPerCharacter, nullptr);
}

lxw_format* XlsxWorkbook::format(const CellStyle& style) {
    // Alignment is reduced to three cases, and right wins over centre when both flags are set.
    const int align = style.align & Qt::AlignRight ? 2 : style.align & Qt::AlignHCenter ? 1 : 0;
    // Every background with alpha 0 collapses to 0, so all "no background" styles share one cache
    // key.
    const QRgb background = qAlpha(style.background) > 0 ? style.background : 0;
    // The font colour is masked to RGB, so two colours that differ only in alpha share a format.
    const auto key = std::make_tuple(style.bold, style.italic, align, style.format, style.color & RGB_MASK,
                                     background, style.wrap);
    if (const auto found = formats_.find(key); found != formats_.end())
        return found->second;
    // A new format is made only for a key not seen before. The workbook keeps it, and the map
    // holds the same pointer for reuse.
    lxw_format* format = workbook_add_format(workbook_);
    if (style.bold)
        format_set_bold(format);
    if (style.italic)
        format_set_italic(format);
    if (align == 2)
        format_set_align(format, LXW_ALIGN_RIGHT);
    if (align == 1)
        format_set_align(format, LXW_ALIGN_CENTER);
    if (!style.format.isEmpty())
        format_set_num_format(format, style.format.toUtf8().constData());
    if (style.wrap)
        format_set_text_wrap(format);
    // Black, 0 after masking, is left unset, so the spreadsheet's default font colour applies.
    if ((style.color & RGB_MASK) != 0)
        format_set_font_color(format, style.color & RGB_MASK);
    // An opaque black background still has its alpha byte, so it passes this test and is filled
    // black after masking.
    if (background != 0) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, background & RGB_MASK);
    }
    return formats_[key] = format;
}

void XlsxWorkbook::writeText(int row, int column, const QString& text, const CellStyle& style) {
    CellStyle plain = style;
    // A number or date format has no meaning for a string cell, so it is dropped and the cache key
    // matches other text cells.
    plain.format.clear();
    // Wrapping is switched on only for texts with line breaks, so their lines show as they break.
    plain.wrap = text.contains('\n');
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 text.toUtf8().constData(), format(plain)));
}

void XlsxWorkbook::writeValue(int row, int column, const QVariant& value, const QString& text,
                              const CellStyle& style) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (value.isNull())
        return;
    // A format that is not a number format is treated as a date format below, and the reverse.
    const bool numberFormat = isNumberFormat(style.format);
    if (isNumber(value)) {
        CellStyle number = style;
        // A date format on a number is ignored, and the spreadsheet's general format applies.
        number.format = numberFormat ? spreadsheetNumberFormat(style.format) : QString();
        check(worksheet_write_number(sheet_, r, c, value.toDouble(), format(number)));
        return;
    }
    bool hasTime = false;
    const QDateTime dateTime = dateTimeValue(value, &hasTime);
    if (dateTime.isValid()) {
        CellStyle dated = style;
        // A report date format wins. Without one, the ISO form is used, with the time only when
        // the value carries one.
        dated.format = !style.format.isEmpty() && !numberFormat ? spreadsheetDateFormat(style.format)
                       : hasTime                                ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                                                : QStringLiteral("yyyy-mm-dd");
        // Milliseconds go into fractional seconds: 12 s 500 ms becomes 12.5.
        lxw_datetime cell{
            dateTime.date().year(),   dateTime.date().month(),
            dateTime.date().day(),    dateTime.time().hour(),
            dateTime.time().minute(), dateTime.time().second() + dateTime.time().msec() / 1000.0};
        check(worksheet_write_datetime(sheet_, r, c, &cell, format(dated)));
        return;
    }
    // This falls back to the caller's text, and writeText drops the style's format.
    writeText(row, column, text, style);
}

void XlsxWorkbook::insertPicture(int row, int column, const DocumentPicture& picture) {
    // The sheet counts 96 pixels to the inch; the picture says 96 dots per inch too.
    constexpr double PixelsPerPoint = 96.0 / 72;
    lxw_image_options options{};
    // The scale maps the picture's pixels onto its size in points at 96 pixels per inch. For a
    // picture 72 points wide, 96 pixels give scale 1.0 and 192 pixels give 0.5.
    options.x_scale = picture.points.width() * PixelsPerPoint / picture.pixels.width();
    options.y_scale = picture.points.height() * PixelsPerPoint / picture.pixels.height();
    // The picture moves with its cells but keeps its size when they are resized. Marking it
    // decorative asks spreadsheet programs not to request alt text.
    options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
    options.decorative = LXW_TRUE;
    check(worksheet_insert_image_buffer_opt(sheet_, static_cast<lxw_row_t>(row),
                                            static_cast<lxw_col_t>(column),
                                            reinterpret_cast<const unsigned char*>(picture.bytes.constData()),
                                            static_cast<size_t>(picture.bytes.size()), &options));
}

void XlsxWorkbook::close() {
    // The pointer is cleared before the check can throw, so the destructor never closes the same
    // workbook a second time.
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    check(workbook_close(workbook));
}

} // namespace qr::reportrt
