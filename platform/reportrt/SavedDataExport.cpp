/*
 * Rewrites a report file with this run's records saved into each body the callback can find; the
 * main report also keeps the parameter values.
 */
#include "reportrt/SavedDataExport.h"

#include "reportrt/definition/SavedReportWriter.h"

#include <QDateTime>

namespace qr::reportrt {

void writeReportWithRunData(const QByteArray& source, const QString& sourceFolder,
                            const QString& targetFolder,
                            const QList<std::pair<QString, QStringList>>& parameterValues,
                            const std::function<RecordSource*(const QStringList& path)>& body,
                            QIODevice& out) {
    // Taken once, so every body is saved with the same time.
    const QDateTime savedAt = QDateTime::currentDateTime();
    const auto bodyOf = [&](RecordSource& records) {
        const auto cursor = records.open(records.savedFields(), {});
        return SavedBody{records.selectionFormula(), collectSavedData(*cursor, savedAt)};
    };
    writeReportWithSavedData(
        source, sourceFolder, targetFolder,
        [&](const QStringList& path) -> std::optional<SavedBody> {
            RecordSource* records = body(path);
            if (!records)
                return std::nullopt;
            SavedBody saved = bodyOf(*records);
            // Only the main report's body, reached by the empty path, holds the parameter values.
            if (path.isEmpty())
                saved.data.parameterValues = parameterValues;
            return saved;
        },
        out);
}

} // namespace qr::reportrt
