// quillrun-password: prints the hash of a password for a file database's quillrun_security table
// or a workgroup file (docs/security.md). Reads one line from standard input, without echo on a
// terminal, so the password never appears in the process list or the shell history.
#include "api/Error.h"
#include "reportrt/data/PasswordHash.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

std::string readPassword() {
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::cerr << "Password: " << std::flush;
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string password;
    const bool read = static_cast<bool>(std::getline(std::cin, password));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    if (!read)
        throw std::runtime_error("no password given on standard input");
    return password;
}

} // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::cerr << "usage: quillrun-password < password-file\n";
        return 64;
    }
    try {
        std::cout << qr::reportrt::hashPassword(QString::fromStdString(readPassword())).toStdString() << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quillrun-password: " << error.what() << '\n';
        return 1;
    }
}
