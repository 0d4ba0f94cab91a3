#pragma once

#include "api/Registry.h"

#include <string>

namespace qr {

// The user's preferences as the settings key holds them, passwords in plain text.
struct UserSettingsRecord {
    std::string ReportWriter;
    std::string DefaultReportLocation;
    std::string DefaultConnectionType;
    std::string DefaultUserID;
    std::string DefaultPassword;
    std::string DefaultDatabasePassword;
    std::string DefaultPrinterSelection;
    std::string DefaultReportRunType;
    // The root the last load used.
    registry::RootKey SettingsRoot = 0;
    bool ShowPreferencesRequested = false;
};

} // namespace qr
