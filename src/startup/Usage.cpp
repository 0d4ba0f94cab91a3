/*
 * Writes the program's two help texts to the stream it is given. The short switch list serves -h
 * where no help window can be shown, and the full usage text serves --help. Neither function reads
 * the command line or any state, so either may be called at any time and as often as needed, and
 * the caller chooses the stream.
 */
#include "startup/Usage.h"

#include "startup/SwitchHelp.h"

namespace qr {

// Prints the lines of SwitchHelpLines, the same list the help window shows, then one line naming
// where the rest is documented.
void printSwitchHelp(std::ostream& out) {
    // The lines hold no line end of their own, so each gets one here; their uneven spacing is
    // printed exactly as it is stored.
    for (std::string_view line : SwitchHelpLines)
        out << line << '\n';
    // The short list has no -cc1 to -cc3 and no long forms, so this line points to where they are
    // described.
    out << "All switches, with -cc1 -cc2 -cc3 and the long forms: quillrun --help, man quillrun\n";
}

// One raw literal holds the whole text, so its quotes and brackets need no escaping and its layout
// is printed exactly as written, ending with a line break before the closing delimiter. A switch,
// value or exit number added elsewhere appears in --help only once it is written into this text by
// hand.
void printUsage(std::ostream& out) {
    out << R"(Usage: quillrun -b -rn REPORT -d EXPORT|PRINTER|EMAIL [SWITCH VALUE]...
       quillrun --describe REPORT
       quillrun -h | --help | --version
Runs a report unattended with -b: prints it, exports it to a file, or exports and mails it.
Without -b it opens the Quillrun window.

A switch is a whole word, in any letter case, written with "-" or "/".
  -b,   -batchmode                    run unattended
  -rn,  -reportname REPORT            the report file
  -d,   -destination DESTINATION      EXPORT, PRINTER or EMAIL
  -ft,  -filetype TYPE                PDF XLS XLSDATAONLY WORD CSV TEXT RTF HTML XML REC
                                      CRYSTAL TAB
  -fn,  -filename FILE                export file, also the mail attachment
  -dc,  -databaseconnectiontype TYPE  ACCESSDATABASEPASSWORD ACCESSWORKGROUPSECURITY
                                      ACCESSBOTHDATABASEWORKGROUP ODBC NTTRUSTED
                                      (anything else: the logon the report stores)
  -u,   -userid USER                  database or workgroup user
  -pw,  -password PASSWORD            the user's password
  -dbp, -dpw, -databasepassword PASSWORD
                                      database password of a file database
  -to1, -to2, -to3 ADDRESS            mail recipients, one message each
  -cc1, -cc2, -cc3 ADDRESS            copy recipients, one message each
  -s,   -subject SUBJECT              mail subject
  -e,   -emailsystem SYSTEM           MAPI, EXCHANGE or SMTP
  -ep,  -emailprofile PROFILE         mail profile (built in: local)
  -p,   -parameter NAME=VALUE         a value of the report's parameter NAME; once per
                                      value; a range FROM..TO; dates yyyy-mm-dd or
                                      relative (today, yesterday, today-7,
                                      startOfLastMonth, endOfThisYear, ...)
  -burst {TABLE.FIELD}                one document per value of the field, read in one
                                      query; -fn, -to1..-cc3 and -s may then hold
                                      field references: -fn 'out/st-{Customers.id}.pdf'
  -journal FILE                       with -burst: skip the keys the journal says were
                                      delivered, record each delivery there
  -share K/N                          with -burst: only share K of N of the keys (0/4..3/4)
  -h,   /?, -help                     the switch help window (its list without a display)
  --help                              this text
  --version                           the version
  --describe REPORT                   the report's tables, the logon each needs, its
                                      parameters, selection formula and subreports;
                                      runs nothing

Quote values for the shell: brackets are shell patterns and spaces split words.
  -fn '/srv/out/sales report.csv'   or   -fn '[/srv/out/sales report.csv]'
-fn /dev/stdout writes CSV, TAB, TEXT, REC, XML or HTML to standard output.

Passwords not given with -pw and -dpw come from QUILLRUN_PASSWORD and
QUILLRUN_DATABASE_PASSWORD, else from ~/.config/quillrun/credentials, which keeps
them out of the process list.

Exit status: 0 delivered, 64 usage or a parameter value missing or wrong, 66 report not readable, 69 source or service
  unavailable, 70 other runtime error, 73 output or mail store not writable,
  75 mail not sent, 77 logon refused, 78 mail profile missing or wrong, or the
  credentials file readable by others.

Manual: man quillrun
)";
}

} // namespace qr
