/*
 * Turns file names and field values into checked pictures, remembering each for the run. file()
 * resolves a name against the report folder, reads at most one byte past MaxPictureBytes, lets
 * checkedPicture() judge the bytes and caches the picture by cleaned absolute path; any failure
 * raises an error. field() keeps, per picture object, the last bytes, their picture and whether it
 * warned, so repeated bytes skip the check.
 */
#include "reportrt/layout/ReportPictures.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/PictureData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qr::reportrt {

std::shared_ptr<const PagePicture> ReportPictures::file(const QString& name) {
    // Cleaning lets "a.png" and "./a.png" share one cache entry; with folder "/r", "../x.png"
    // becomes "/x.png".
    const QString path = QDir::cleanPath(QDir(folder_).absoluteFilePath(name));
    if (const auto found = files_.find(path); found != files_.end())
        return found->second;
    const auto refuse = [&](const QString& why) {
        raise(runtime::errors::PictureUnreadable,
              QStringLiteral("cannot show the picture \"%1\": %2").arg(path, why));
    };
    const QFileInfo info(path);
    if (!info.exists())
        refuse(QStringLiteral("there is no such file"));
    // A pipe or a device might never end, or never start.
    if (!info.isFile())
        refuse(QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString());
    QByteArray bytes = file.read(MaxPictureBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(file.errorString());
    QString problem;
    std::shared_ptr<const PagePicture> picture = checkedPicture(std::move(bytes), problem);
    if (!picture)
        refuse(QStringLiteral("the file %1").arg(problem));
    return files_[path] = picture;
}

std::shared_ptr<const PagePicture> ReportPictures::field(const ObjectDef& object, const QVariant& value) {
    if (value.isNull())
        return nullptr;
    Shown& shown = fields_[&object];
    QByteArray bytes = value.toByteArray();
    // Equal bytes return the earlier result, a null picture included, without checking them again.
    if (bytes == shown.bytes)
        return shown.picture;
    QString problem;
    shown.picture = checkedPicture(bytes, problem);
    shown.bytes = std::move(bytes);
    if (!shown.picture && !shown.warned) {
        shown.warned = true;
        warn_(QStringLiteral("the picture \"%1\" is left empty where %2 holds no picture it can show: a "
                             "value %3")
                  .arg(object.name, object.field.qualifiedName(), problem));
    }
    return shown.picture;
}

} // namespace qr::reportrt
