#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace qr::os {

// Stands in for the desktop's opener: QDesktopServices hands it every address of the schemes it is
// registered for.
class RecordingOpener : public QObject {
    Q_OBJECT
  public:
    explicit RecordingOpener(const QStringList& schemes);
    ~RecordingOpener() override;

    QList<QUrl> opened;

  public slots:
    void open(const QUrl& address) { opened << address; }

  private:
    QStringList schemes_;
};

} // namespace qr::os
