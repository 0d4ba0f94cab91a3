#include "reportrt/SavedDataExport.h"

#include "reportrt/definition/SavedReportWriter.h"

#include <QDateTime>

namespace qr::reportrt {

void writeReportWithRunData(const QByteArray& source, const QString& sourceFolder,
                            const QString& targetFolder,
                            const std::function<RecordSource*(const QStringList& path)>& body,
                            QIODevice& out) {
    const QDateTime savedAt = QDateTime::currentDateTime();
    const auto bodyOf = [&](RecordSource& records) {
        const auto cursor = records.open(records.savedFields(), {});
        return SavedBody{records.selectionFormula(), collectSavedData(*cursor, savedAt)};
    };
    writeReportWithSavedData(
        source, sourceFolder, targetFolder,
        [&](const QStringList& path) -> std::optional<SavedBody> {
            if (RecordSource* records = body(path))
                return bodyOf(*records);
            return std::nullopt;
        },
        out);
}

} // namespace qr::reportrt
