#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace qr::workgroup {

// A workgroup file that cannot be read as one; `line` counts from 1.
class CorruptWorkgroup : public std::runtime_error {
  public:
    CorruptWorkgroup(int line, const QString& problem);
    int line() const { return line_; }

  private:
    int line_;
};

// A user name or password the workgroup cannot keep.
class RefusedChange : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The users of a workgroup file: one "name:hash" line each, the hash as the runtime checks it at
// logon. Comments and blank lines are kept where they were, so a hand-edited file survives a change.
class Workgroup {
  public:
    // Throws CorruptWorkgroup for a line the runtime would not read as a user, a user listed twice,
    // or a hash that is not one the runtime can check (a password written in the clear, say).
    static Workgroup fromText(const QByteArray& text);
    QByteArray toText() const;

    QStringList users() const;
    // Each throws RefusedChange for a bad name, a user that exists (add) or is missing (the others).
    void addUser(const QString& user, const QString& password);
    void setPassword(const QString& user, const QString& password);
    void removeUser(const QString& user);

  private:
    struct Line {
        QString user; // empty for a comment or blank line
        QString text; // the hash, or the whole comment or blank line
    };
    std::vector<Line>::iterator existing(const QString& user);

    std::vector<Line> lines_;
};

} // namespace qr::workgroup
