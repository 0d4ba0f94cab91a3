#pragma once

#include <QLineEdit>

#include <utility>

namespace qr {

// A new control carrying its name as its object name.
template <typename Widget, typename... Arguments> Widget* named(const char* name, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)...);
    widget->setObjectName(name);
    return widget;
}

// A text field that shows "*" for each character.
inline QLineEdit* passwordField(const char* name) {
    auto* field = named<QLineEdit>(name);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet("lineedit-password-character: 42");
    return field;
}

} // namespace qr
