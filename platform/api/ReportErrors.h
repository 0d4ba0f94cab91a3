#pragma once

// Error numbers the report runtime raises. docs/report-format.md explains each.
namespace qr::runtime::errors {

inline constexpr long FormulaError = 20515;
inline constexpr long ReportLoadFailed = 20525;
inline constexpr long DatabaseError = 20534;
inline constexpr long LogOnRefused = 20535;
inline constexpr long Cancelled = 20545;
inline constexpr long OutputNotWritable = 20550;
inline constexpr long NotAvailable = 20551;
// A parameter value that does not fit its parameter, names no parameter, or is missing.
inline constexpr long BadParameterValue = 20553;
// No font is available to draw text with.
inline constexpr long NoUsableFont = 20560;
// Printing: no default printer is set, the chosen printer does not exist, or it refused the job.
inline constexpr long NoDefaultPrinter = 20561;
inline constexpr long PrinterNotFound = 20562;
inline constexpr long PrintRefused = 20563;
// A picture file of the report is missing, unreadable or not a picture it can show.
inline constexpr long PictureUnreadable = 20564;
inline constexpr long SourceUnreachable = 20599;
// An unexpected failure inside the program or the runtime.
inline constexpr long Internal = 20600;

} // namespace qr::runtime::errors
