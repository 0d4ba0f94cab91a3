#pragma once

#include "api/MailSession.h"
#include "startup/BatchCredentials.h"
#include "startup/ExitStatus.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qr {

namespace runtime {
class Application;
}

// What start-up needs from the process around it.
struct StartupContext {
    std::ostream& out;
    std::ostream& err;
    // Obtains the report runtime's application object; called once per batch job.
    std::function<std::unique_ptr<runtime::Application>()> openReportRuntime;
    // Opens a mail session; called for each mail delivery.
    messaging::SessionFactory openMailSession = {};
    // Shows the switch help window until it is closed; false where there is no display to show it
    // on, and the lines are printed instead.
    std::function<bool()> showSwitchHelpWindow = {};
    // Runs the interactive program until it ends.
    std::function<Ending()> runMainWindow = {};
    // Where passwords not given on the command line come from; none when empty.
    EnvironmentReader environment = {};
    // Clears the argument at this position from the process's memory, so that no other user sees a
    // password in the process list.
    std::function<void(std::size_t tokenIndex)> forgetArgument = {};
    // Called once a batch run holds a password: keeps the process's memory out of core images and
    // out of reach of other processes of the same user.
    std::function<void()> holdingPasswords = {};
};

// Reads the argument words, runs the mode they choose and returns the process exit status.
int Main(const std::vector<std::string>& tokens, StartupContext& context);

} // namespace qr
