/*
 * Checks a burst file-name pattern, then fills it once per key. keyOfFile_ remembers which key
 * took each file, so within one object no two keys get the same file.
 */
#include "engine/BurstFileNames.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

namespace qr {

std::string BurstFileNames::problem() const {
    if (!pattern_.hasFields())
        return "with -burst the file name needs a field reference, such as out/statement-{Customers.id}.pdf, "
               "so that each document has a file of its own";
    // Each field is filled with its own braced reference to see where the fields fall. A slash
    // after the first field's position means a field lands in the folder part. Example: for
    // out/{A.x}/f.pdf the last slash comes after the field, so the pattern is refused.
    const std::string text = pattern_.fill([](const std::string& field) { return "{" + field + "}"; });
    if (const std::size_t slash = text.rfind('/');
        slash != std::string::npos && pattern_.firstFieldPosition() < slash)
        return "a field reference may stand only in the file's own name, not in its folder: " + text;
    return {};
}

std::string BurstFileNames::fileFor(const std::string& key,
                                    const std::function<std::string(const std::string&)>& value) {
    const std::string file =
        pattern_.fill([&](const std::string& field) { return fileNameSafe(value(field)); });
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        throw Error(runtime::errors::OutputNotWritable, "quillrun",
                    "the document of key \"" + key + "\" would have no file name (" + file + ")");
    // emplace keeps the first key that claimed a file, so the clash message can name both keys.
    const auto [existing, added] = keyOfFile_.emplace(file, key);
    if (!added)
        throw Error(runtime::errors::OutputNotWritable, "quillrun",
                    "keys \"" + existing->second + "\" and \"" + key + "\" both give the file name " + file +
                        "; put a field in the file name that tells them apart");
    return file;
}

} // namespace qr
