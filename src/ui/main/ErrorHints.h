#pragma once

#include <map>
#include <optional>
#include <string>

namespace qr {

class Error;

// Hint text by runtime error number, shown under the error in a run's or a summary's error box.
using ErrorHints = std::map<long, std::string>;

// The hints of a run (the run button, and a view that fails while the viewer reads its data).
const ErrorHints& runErrorHints();
// The hints of "Get Report Info.".
const ErrorHints& summaryErrorHints();

// The error box text for an error met by a run or a summary: the explained head and the hint for
// a number with a hint, the plain head otherwise; nothing for a cancel, which stays silent.
std::optional<std::string> explainedErrorText(const Error& error, const ErrorHints& hints);

} // namespace qr
