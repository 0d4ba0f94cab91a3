#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace qr::viewer {

// The bar under the toolbar that searches the report's text: Enter finds the next match,
// Shift+Enter the previous one, Escape closes the bar.
class FindBar : public QWidget {
    Q_OBJECT

  public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    // Opens the bar with the text selected, ready to type over.
    void open();
    void setStatus(const QString& status);

  signals:
    void findNext();
    void findPrevious();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* text_;
    QLabel* status_;
};

} // namespace qr::viewer
