#pragma once

#include <QString>

#include <memory>

class QObject;

namespace qr {

// A test facility. When the environment variable QUILLRUN_TEST_WIDGET_REPORT names a file, the
// program keeps there a description of the named widgets of its visible windows, so that a desktop
// test can click them where they are and read what they show. Without the variable nothing runs.

// One line per named widget, and per tab and list entry inside one: window title, name, screen
// rectangle in device pixels (x, y, width, height), visible, enabled, checked (empty when it cannot
// be), value. Fields are separated by tabs; tabs, line ends and backslashes inside them are escaped.
QString describeVisibleWindows();

// Rewrites the file whenever the description changes; null when the variable is not set.
std::unique_ptr<QObject> startWidgetReportFromEnvironment();

} // namespace qr
