/*
 * Ties a Workgroup to its file path and to the exact bytes last read from or written to it. Before
 * writing, save() reads the file again and refuses when those bytes differ, so a change made by
 * someone else in between is not overwritten. open() and create() set the starting bytes: those
 * read, or none for a file that must not exist yet.
 */
#include "workgroup/WorkgroupFile.h"

#include "reportrt/common/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace qr::workgroup {

namespace {

// The file's bytes, or none when it does not exist.
std::optional<QByteArray> readIfPresent(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw FileProblem(
            QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

// A new file is readable and writable by its owner only. An existing file keeps its permissions,
// gains owner read and write, and loses group and other write; a group-writable file keeps group
// read.
QFileDevice::Permissions savedPermissions(const QString& path, bool exists) {
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!exists)
        return ownerOnly;
    return (QFileInfo(path).permissions() | ownerOnly) & ~(QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

} // namespace

WorkgroupFile::WorkgroupFile(QString path, Workgroup workgroup, std::optional<QByteArray> onDisk)
    : path_(std::move(path)), workgroup_(std::move(workgroup)), onDisk_(std::move(onDisk)) {}

WorkgroupFile WorkgroupFile::open(const QString& path) {
    std::optional<QByteArray> text = readIfPresent(path);
    if (!text)
        throw FileProblem(QStringLiteral("\"%1\" does not exist").arg(path).toStdString());
    return {path, Workgroup::fromText(*text), std::move(text)};
}

WorkgroupFile WorkgroupFile::create(const QString& path) {
    return {path, Workgroup(), std::nullopt};
}

void WorkgroupFile::save(const Workgroup& changed) {
    // Comparing the optionals covers both cases: after create(), nullopt still matches only while
    // the file is absent; after open(), a changed or deleted file no longer matches.
    if (readIfPresent(path_) != onDisk_)
        throw FileProblem(
            (onDisk_ ? QStringLiteral("\"%1\" was changed by someone else since it was opened; open it again")
                     : QStringLiteral("\"%1\" already exists; open it instead"))
                .arg(path_)
                .toStdString());
    const QByteArray text = changed.toText();
    const QFileDevice::Permissions permissions = savedPermissions(path_, onDisk_.has_value());
    reportrt::writeFileAtomically(
        path_, [&](QIODevice& device) { reportrt::writeAll(device, text); }, permissions);
    // Updated only after the write returns, so if the write throws, the next save still compares
    // against the last bytes known to be on disk.
    workgroup_ = changed;
    onDisk_ = text;
}

} // namespace qr::workgroup
