/*
 * Maps each asked-for field to its column in the saved data once, so that value() reads saved rows
 * through that index.
 */
#include "reportrt/definition/SavedRecordCursor.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

namespace qr::reportrt {

SavedRecordCursor::SavedRecordCursor(const SavedData& saved, QList<FieldRef> fields)
    : saved_(saved), fields_(std::move(fields)) {
    for (const FieldRef& field : fields_) {
        const qsizetype source = saved_.columns.indexOf(field);
        if (source < 0)
            throw Error(
                runtime::errors::DatabaseError, RuntimeSource,
                QStringLiteral("the saved data holds no field %1").arg(field.qualifiedName()).toStdString());
        // sources_[i] is the saved column of fields_[i], the index value(i) reads.
        sources_.append(source);
    }
}

} // namespace qr::reportrt
