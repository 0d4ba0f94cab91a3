#pragma once

#include "reportrt/layout/PageModel.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace qr::reportrt {

// The pictures of one run, shared by the report and its subreports. A file is read and checked once
// however often it is shown; a field's bytes are checked once for as long as they repeat.
class ReportPictures {
  public:
    // File names are taken from `reportFolder` as they stand, like a SQLite file's: `..` climbs
    // out of it and an absolute name is used as written. `warn` gets one line for people.
    ReportPictures(QString reportFolder, std::function<void(const QString&)> warn)
        : folder_(std::move(reportFolder)), warn_(std::move(warn)) {}

    // Throws qr::Error 20564 naming the file when it is missing, unreadable or not a picture.
    std::shared_ptr<const PagePicture> file(const QString& name);

    // The picture a field's value holds; null for a null value and for one that holds no picture,
    // which is left empty with a warning, once for each picture object.
    std::shared_ptr<const PagePicture> field(const ObjectDef& object, const QVariant& value);

  private:
    struct Shown {
        QByteArray bytes;
        std::shared_ptr<const PagePicture> picture;
        bool warned = false;
    };

    QString folder_;
    std::function<void(const QString&)> warn_;
    std::map<QString, std::shared_ptr<const PagePicture>> files_;
    std::map<const ObjectDef*, Shown> fields_;
};

} // namespace qr::reportrt
