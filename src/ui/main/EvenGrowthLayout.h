#pragma once

#include <QLayout>

#include <vector>

namespace qr {

// Stacks widgets top to bottom at their built heights and shares any change of height evenly
// among them, so each grows or shrinks by the same amount. It asks for at least the height at which
// that share leaves every widget its minimum height.
class EvenGrowthLayout : public QLayout {
  public:
    explicit EvenGrowthLayout(QWidget* parent = nullptr) : QLayout(parent) {}
    ~EvenGrowthLayout() override;

    void addWidget(QWidget* widget, int builtHeight);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    int builtHeight() const;
    int leastEvenHeight() const;

    struct Entry {
        QLayoutItem* item;
        int builtHeight;
    };
    std::vector<Entry> items_;
};

} // namespace qr
