#include "reportrt/common/XmlValue.h"

#include "reportrt/common/FieldText.h"

#include <algorithm>
#include <functional>

namespace qr::reportrt {

namespace {

bool carriesExactly(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
            continue;
        }
        const bool allowed =
            c == 0x9 || c == 0xA || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return false;
    }
    return true;
}

// The writer escapes and encodes a whole text before it writes any of it: a huge value is handed
// over a piece at a time, so that it never holds more than a piece beside the value itself.
constexpr qsizetype PieceSize = 1 << 16;

// Calls `write` with consecutive pieces of the text, at least once, never splitting a surrogate pair.
void forEachPiece(QStringView text, const std::function<void(QStringView)>& write) {
    qsizetype start = 0;
    do {
        qsizetype length = std::min(PieceSize, text.size() - start);
        if (start + length < text.size() && text[start + length - 1].isHighSurrogate())
            --length;
        write(text.sliced(start, length));
        start += length;
    } while (start < text.size());
}

} // namespace

void writeXmlValue(QXmlStreamWriter& xml, const QVariant& value) {
    if (value.isNull()) {
        xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
        return;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        xml.writeCharacters(QString::fromLatin1(value.toByteArray().toBase64()));
        return;
    }
    const QString text = fieldText(value);
    if (carriesExactly(text)) {
        forEachPiece(text, [&](QStringView piece) { xml.writeCharacters(piece.toString()); });
        return;
    }
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
    // Base64 turns whole groups of three bytes into text; the bytes left over wait for the next piece.
    QByteArray bytes;
    forEachPiece(text, [&](QStringView piece) {
        appendUtf8(piece, bytes);
        const qsizetype whole = bytes.size() - bytes.size() % 3;
        xml.writeCharacters(QString::fromLatin1(bytes.first(whole).toBase64()));
        bytes.remove(0, whole);
    });
    xml.writeCharacters(QString::fromLatin1(bytes.toBase64()));
}

std::optional<QByteArray> readXmlValueBytes(QXmlStreamReader& xml,
                                            const std::function<void(const QString&)>& fail) {
    const QXmlStreamAttributes attributes = xml.attributes();
    if (attributes.value(QLatin1String("null")) == QLatin1String("true")) {
        xml.skipCurrentElement();
        return std::nullopt;
    }
    const bool base64 = attributes.value(QLatin1String("encoding")) == QLatin1String("base64");
    const QString text = xml.readElementText();
    if (!base64)
        return text.toUtf8();
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        fail(QStringLiteral("the value is not valid base64"));
    return *decoded;
}

QString readXmlValueText(QXmlStreamReader& xml, const std::function<void(const QString&)>& fail) {
    const std::optional<QByteArray> bytes = readXmlValueBytes(xml, fail);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

} // namespace qr::reportrt
