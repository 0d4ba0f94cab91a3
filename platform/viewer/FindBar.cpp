/*
 * A find bar for the viewer: a text box, previous and next buttons, a status label and a close
 * button in one row. The bar only reports what the user asks for, through findNext, findPrevious
 * and closed. The owner reads text() and shows results with setStatus. An event filter on the text
 * box turns Enter, Shift+Enter and Escape into these signals.
 */
#include "viewer/FindBar.h"

#include "viewer/ToolIcons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qr::viewer {

namespace {

// The same label serves as the button's text and its tooltip. An auto-raised button is drawn flat
// until the pointer is over it.
QToolButton* button(QWidget* parent, const char* name, const QString& text, ToolIcon icon) {
    auto* made = new QToolButton(parent);
    made->setObjectName(name);
    made->setText(text);
    made->setToolTip(text);
    made->setIcon(toolIcon(icon));
    made->setAutoRaise(true);
    return made;
}

} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent), text_(new QLineEdit(this)), status_(new QLabel(this)) {
    text_->setObjectName("findText");
    text_->setPlaceholderText(tr("Find in report"));
    text_->setClearButtonEnabled(true);
    status_->setObjectName("findStatus");
    auto* previous = button(this, "findPrevious", tr("Previous match"), ToolIcon::PreviousMatch);
    auto* next = button(this, "findNext", tr("Next match"), ToolIcon::NextMatch);
    auto* close = button(this, "findClose", tr("Close find bar"), ToolIcon::Close);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(tr("Find:"), this));
    // The text box and the status label both take stretch 1, so they share any extra width
    // equally.
    row->addWidget(text_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(status_, 1);
    row->addWidget(close);

    // Key presses reach this filter before the line edit handles them, so Enter and Escape can be
    // taken over.
    text_->installEventFilter(this);
    // Any edit clears the status, so a result for the old text does not stay next to the new one.
    connect(text_, &QLineEdit::textChanged, status_, &QLabel::clear);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    // The close button does what Escape does: it hides the bar and emits closed.
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

QString FindBar::text() const {
    return text_->text();
}

void FindBar::open() {
    show();
    // Selecting all the text after the focus moves lets the user's typing replace the previous
    // search.
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

void FindBar::setStatus(const QString& status) {
    status_->setText(status);
}

// Only key presses in the text box are handled here. Everything else goes to the base class.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Both the main Return key and the keypad Enter key count.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter) {
        if (key->modifiers() & Qt::ShiftModifier)
            emit findPrevious();
        else
            emit findNext();
        // Returning true consumes the key, so the line edit never sees it.
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return true;
    }
    // Other keys return false and go on to the line edit as usual.
    return false;
}

} // namespace qr::viewer
