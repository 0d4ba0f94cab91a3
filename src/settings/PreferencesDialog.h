#pragma once

#include <string>

namespace qr {

// What the settings store needs of the preferences dialog: set the properties, show it modally, then
// read PushedButton ("OK", "CANCEL", or empty when closed otherwise) and, after OK, the properties.
class PreferencesDialog {
  public:
    virtual ~PreferencesDialog() = default;

    // Returns when the dialog has closed.
    virtual void showModal() = 0;

    const std::string& PushedButton() const { return pushedButton_; }

    std::string DefaultReportLocation;
    // Input only: the folder the main window shows, taken by "Use Current".
    std::string CurrentReportLocation;
    std::string CrystalReportsLocation;
    std::string DefaultConnectionType;
    std::string DefaultUserID;
    std::string DefaultPassword;
    std::string DefaultDatabasePassword;
    std::string DefaultPrinterSelection;
    std::string DefaultReportRunType;

  protected:
    std::string pushedButton_;
};

} // namespace qr
