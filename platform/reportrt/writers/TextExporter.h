#pragma once

#include "reportrt/writers/PageExporter.h"

#include <QIODevice>

namespace qr::reportrt {

// Pages as fixed-pitch UTF-8 text: one character per 6 points across, one line per distinct text
// position down, each text cut to its field's width; a form feed between pages.
class TextExporter : public PageExporter {
  public:
    explicit TextExporter(QIODevice& out) : out_(out) {}

    void addPage(const Page& page) override;
    void finish() override {}

  private:
    QIODevice& out_;
    bool firstPage_ = true;
};

} // namespace qr::reportrt
