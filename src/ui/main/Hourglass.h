#pragma once

#include <QApplication>

namespace qr {

// The hourglass pointer for a long operation; back to the arrow when stopped or left.
class Hourglass {
  public:
    Hourglass() { start(); }
    ~Hourglass() { stop(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    void start() {
        if (!on_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        on_ = true;
    }
    void stop() {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

  private:
    bool on_ = false;
};

// Marks a long operation under way for as long as it lives.
class BusyMark {
  public:
    explicit BusyMark(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyMark() { busy_ = false; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

  private:
    bool& busy_;
};

} // namespace qr
