#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace qr {

// Plays the user of a modal window: runs `act` on the next modal window that opens on top of the
// current one, from inside its event loop.
void whenModalOpens(std::function<void(QWidget*)> act);

// Chooses `path` in the open file or folder dialog and confirms it.
void choosePath(QWidget* fileDialog, const QString& path);

} // namespace qr
