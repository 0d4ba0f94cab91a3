/*
 * Builds a fixed-size dialog that lists the batch switch help lines as bold plain-text labels, one
 * per grid row in column 0, with a default OK button at the top of column 1, and centres itself
 * each time it is shown. Row spacing comes from a pitch measured in twips.
 */
#include "ui/dialogs/frmBatchSwitches.h"

#include "startup/SwitchHelp.h"
#include "ui/dialogs/CenterForm.h"
#include "ui/dialogs/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace qr {

frmBatchSwitches::frmBatchSwitches(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmBatchSwitches");
    setWindowTitle(tr("Quillrun Batch Mode Command Line Switches"));

    QFont lineFont = font();
    lineFont.setBold(true);
    lineFont.setPointSizeF(9.75);
    const QFontMetrics lineMetrics(lineFont);
    // Lines one every 360 twips, or further apart where the font needs it.
    const int pitch = std::max(twips(360, this), lineMetrics.height() + twips(60, this));

    auto* layout = new QGridLayout(this);
    // The top margin is reduced by half the pitch's spare space so the first line's text sits
    // where a 360-twip margin would put it; at 96 dpi with a font 16 pixels high, the pitch is
    // max(24, 20) = 24 and the top margin is 24 - 4 = 20.
    layout->setContentsMargins(twips(240, this), twips(360, this) - (pitch - lineMetrics.height()) / 2,
                               twips(240, this), twips(360, this));
    layout->setHorizontalSpacing(twips(480, this));
    // With zero spacing, the distance between rows comes only from each label's minimum height,
    // the pitch.
    layout->setVerticalSpacing(0);
    const char* const names[] = {"lblBatch", "Label1",  "Label2",  "Label3", "Label4",  "Label5",
                                 "Label6",   "Label7",  "Label8",  "Label9", "Label10", "Label11",
                                 "Label12",  "Label13", "Label14", "Label15"};
    // The static_assert ties the name table to the help lines, so adding a line without adding a
    // name fails to compile.
    static_assert(std::size(names) == SwitchHelpLines.size(), "one label a line");
    for (std::size_t row = 0; row < SwitchHelpLines.size(); ++row) {
        const std::string_view line = SwitchHelpLines[row];
        auto* label = new QLabel(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        label->setObjectName(names[row]);
        label->setFont(lineFont);
        // Plain text keeps any markup-like characters in a switch line shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumHeight(pitch);
        layout->addWidget(label, static_cast<int>(row), 0);
    }

    auto* cmdOk = new QPushButton(tr("&Ok"));
    cmdOk->setObjectName("cmdOk");
    cmdOk->setMinimumSize(twips(1095, this), twips(375, this));
    cmdOk->setDefault(true);
    // The button spans rows 0 and 1 aligned to the top, so it does not stretch the first label's
    // row.
    layout->addWidget(cmdOk, 0, 1, 2, 1, Qt::AlignTop);
    // SetFixedSize pins the dialog to the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    cmdOk->setFocus();
}

void frmBatchSwitches::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring follows the base showEvent, once the dialog has its final fixed size.
    CenterForm(this);
}

} // namespace qr
