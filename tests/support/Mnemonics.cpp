/*
 * Collects a window's mnemonic letters so a test can compare them. Each control's text is scanned
 * for the letter after a single ampersand. The letters of buttons, buddied labels, group boxes,
 * tab bars and menu bar entries go into one sorted string under "window". Each menu's entries get
 * their own sorted string under its object name.
 */
#include "support/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <algorithm>

namespace qr::testing {

namespace {

// The letter after a single "&", or nothing ("&&" is a plain ampersand).
QString letterOf(const QString& text) {
    // Stops one short of the end, so a trailing "&" gives nothing. A "&&" pair is skipped as a
    // whole, so "A&&&B" passes the pair at 1 and 2 and returns "B" from the third ampersand.
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&')
            continue;
        if (text[at + 1] != '&')
            return text[at + 1].toUpper();
        ++at;
    }
    return {};
}

QString sorted(QString letters) {
    std::sort(letters.begin(), letters.end());
    return letters;
}

QString lettersOf(const QList<QAction*>& actions) {
    QString letters;
    for (const QAction* action : actions)
        letters += letterOf(action->text());
    return sorted(letters);
}

} // namespace

std::map<std::string, std::string> mnemonics(const QWidget& window) {
    QString letters;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        letters += letterOf(button->text());
    // A label's letter moves the focus to its buddy; without one the "&" is shown as it is.
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy())
            letters += letterOf(label->text());
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        letters += letterOf(box->title());
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            letters += letterOf(tabs->tabText(tab));
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        letters += lettersOf(bar->actions());
    // Menus are keyed by object name, so menus sharing a name, or all unnamed ones, leave only the
    // last one's letters.
    std::map<std::string, std::string> scopes{{"window", sorted(letters).toStdString()}};
    for (const QMenu* menu : window.findChildren<QMenu*>())
        scopes[menu->objectName().toStdString()] = lettersOf(menu->actions()).toStdString();
    return scopes;
}

} // namespace qr::testing
