#include "reportrt/common/XmlValue.h"

#include "reportrt/common/FieldText.h"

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

} // namespace

void writeXmlValue(QXmlStreamWriter& xml, const QVariant& value) {
    if (value.isNull()) {
        xml.writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
        return;
    }
    const QString text = fieldText(value);
    if (carriesExactly(text)) {
        xml.writeCharacters(text);
        return;
    }
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
    xml.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
}

QString readXmlValueText(QXmlStreamReader& xml, const std::function<void(const QString&)>& fail) {
    const QXmlStreamAttributes attributes = xml.attributes();
    if (attributes.value(QLatin1String("null")) == QLatin1String("true")) {
        xml.skipCurrentElement();
        return {};
    }
    const bool base64 = attributes.value(QLatin1String("encoding")) == QLatin1String("base64");
    const QString text = xml.readElementText();
    if (!base64)
        return text.isNull() ? QStringLiteral("") : text;
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        fail(QStringLiteral("the value is not valid base64"));
    return QString::fromUtf8(*decoded);
}

} // namespace qr::reportrt
