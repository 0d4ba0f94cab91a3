/*
 * Loads the mail component from the program's own folder the first time a session is asked for,
 * then makes each session through the component's exported entry function.
 */
#include "messaging/MailModule.h"

#include "api/Error.h"
#include "api/MailErrors.h"

#include <dlfcn.h>

#include <filesystem>

namespace qr::messaging {

namespace {

using CreateSession = Session* (*)();

CreateSession loadEntry() {
    std::error_code ignored;
    // The running program's path, read from its /proc link; a failure leaves it empty, and the
    // path built from it is then the bare file name.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::string path = (program.parent_path() / MailModuleFile).string();
    // Sessions live as long as the program, so the component is never unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, MailModuleEntry) : nullptr;
    if (!entry) {
        // dlerror describes whichever of dlopen or dlsym failed; without a description the error
        // names the path that was tried.
        const char* reason = dlerror();
        throw Error(errors::NotLoggedOn, "Quillrun mail session",
                    "the mail component cannot be loaded: " + std::string(reason ? reason : path));
    }
    return reinterpret_cast<CreateSession>(entry);
}

} // namespace

std::unique_ptr<Session> createLoadedMailSession() {
    // The static is set on the first call that succeeds; a call that throws leaves it unset, so
    // the next call tries loading again.
    static const CreateSession create = loadEntry();
    return std::unique_ptr<Session>(create());
}

} // namespace qr::messaging
