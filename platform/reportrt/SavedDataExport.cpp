#include "reportrt/SavedDataExport.h"

#include "reportrt/definition/SavedReportWriter.h"

#include <QDateTime>

namespace qr::reportrt {

void writeReportWithRunData(const QByteArray& source, const QString& sourceFolder,
                            const QString& targetFolder, RecordSource& main,
                            const std::function<RecordSource*(const QString&)>& subreport, QIODevice& out) {
    const QDateTime savedAt = QDateTime::currentDateTime();
    const auto bodyOf = [&](RecordSource& records) {
        const auto cursor = records.open(records.savedFields(), {});
        return SavedBody{records.selectionFormula(), collectSavedData(*cursor, savedAt)};
    };
    writeReportWithSavedData(
        source, sourceFolder, targetFolder,
        [&](const QString& name) -> std::optional<SavedBody> {
            if (name.isEmpty())
                return bodyOf(main);
            if (RecordSource* records = subreport(name))
                return bodyOf(*records);
            return std::nullopt;
        },
        out);
}

} // namespace qr::reportrt
