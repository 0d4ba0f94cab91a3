// Mails one file through a profile and prints the process's peak memory in kB.
// Usage: mail_attachment PROFILE FILE
#include "messaging/MailSession.h"

#include "api/Error.h"

#include <iostream>
#include <sys/resource.h>

// Exits 64 on a wrong argument count and 1 when any step throws qr::Error.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mail_attachment PROFILE FILE\n";
        return 64;
    }
    try {
        auto session = qr::messaging::createMailSession();
        session->logon(argv[1]);
        auto message = session->outbox()->addMessage();
        message->addRecipient("", "SMTP:bench@example.org");
        message->setSubject("Benchmark attachment");
        message->setText("The attached file is the benchmark's payload.");
        message->addAttachment("", argv[2]);
        message->send();
        session->logoff();
    } catch (const qr::Error& error) {
        std::cerr << "error " << error.number() << ": " << error.description() << '\n';
        return 1;
    }
    rusage usage{};
    // The peak is read only after logoff, so it covers the whole send. The number is printed as
    // getrusage reports it.
    getrusage(RUSAGE_SELF, &usage);
    std::cout << usage.ru_maxrss << '\n';
    return 0;
}
