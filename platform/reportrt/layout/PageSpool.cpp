/*
 * Writes each laid-out page to the spool file as one record with a length prefix, and reads every
 * record back in order. A record holds its byte length, the records count, the StoredPage's
 * compact form and the page's other values as QDataStream data. parts_ is shared between the two
 * calls: append clears its otherValues before storing each page, and replay refills them for each
 * page before decoding it. replay hands back the pages appended so far, starting from the file's
 * beginning.
 */
#include "reportrt/layout/PageSpool.h"

#include "reportrt/common/AtomicFile.h"

#include <QDataStream>

#include <cstring>

namespace qr::reportrt {

namespace {

// The values a page keeps whole (see StoredValue) go to the file with it, so they are not kept in
// memory for the whole report.
void appendOtherValues(const std::vector<QVariant>& values, std::string& out) {
    // An empty list writes only a zero count and no size; readOtherValues stops after the count to
    // match.
    if (values.empty()) {
        appendBytes(out, std::uint32_t{0});
        return;
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const QVariant& value : values)
        stream << value;
    appendBytes(out, static_cast<std::uint32_t>(values.size()));
    appendBytes(out, static_cast<std::uint64_t>(bytes.size()));
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void readOtherValues(ByteReader& in, std::vector<QVariant>& values) {
    values.resize(in.read<std::uint32_t>());
    if (values.empty())
        return;
    const auto size = in.read<std::uint64_t>();
    // fromRawData points into bytes_ without copying, so the values must be read before bytes_ is
    // reused for the next page.
    QDataStream stream(QByteArray::fromRawData(in.take(size), static_cast<qsizetype>(size)));
    for (QVariant& value : values)
        stream >> value;
}

} // namespace

void PageSpool::append(const Page& page, qlonglong records) {
    parts_.otherValues.clear();
    const StoredPage stored(page, parts_);
    bytes_.clear();
    // The length excludes its own 8 bytes. For example, 8 bytes of records plus 500 bytes of page
    // and values give 508, which is patched in once the record is built.
    appendBytes(bytes_, std::uint64_t{0}); // the length of what follows, once known
    appendBytes(bytes_, records);
    stored.appendTo(bytes_);
    appendOtherValues(parts_.otherValues, bytes_);
    const std::uint64_t length = bytes_.size() - sizeof length;
    std::memcpy(bytes_.data(), &length, sizeof length);
    writeAll(file_.device(), QByteArray::fromRawData(bytes_.data(), static_cast<qsizetype>(bytes_.size())));
    ++pages_;
}

void PageSpool::replay(const std::function<void(Page&&, qlonglong records)>& sink) {
    file_.rewind();
    // The page count is known only once every page has been appended, so the fields that show it
    // are filled during replay.
    const QString pageCount = QString::number(pages_);
    for (int page = 0; page < pages_; ++page) {
        std::uint64_t length = 0;
        file_.read(reinterpret_cast<char*>(&length), sizeof length);
        bytes_.resize(length);
        file_.read(bytes_.data(), static_cast<qint64>(length));
        ByteReader reader(bytes_);
        const auto records = reader.read<qlonglong>();
        const StoredPage stored = StoredPage::read(reader);
        readOtherValues(reader, parts_.otherValues);
        sink(stored.decoded(parts_, pageCount), records);
    }
}

} // namespace qr::reportrt
