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

// The first line, without its line ending (LF or CR LF); any other carriage return is part of the
// password. An empty password is refused, whether the input is empty or an empty line.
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
    const bool endedByLineFeed = read && !std::cin.eof();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    if (endedByLineFeed && password.ends_with('\r'))
        password.pop_back();
    if (password.empty())
        throw std::runtime_error("no password given on standard input (an empty password is refused)");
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
