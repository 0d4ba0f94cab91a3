#pragma once

#include "reportrt/layout/Band.h"

namespace qr::reportrt {

// Cuts a band `at` a height from its top and returns the part below, moved up to start at 0.
// Lines and boxes across the cut are drawn in both parts, each up to the cut.
Band splitBand(Band& band, double at);

} // namespace qr::reportrt
