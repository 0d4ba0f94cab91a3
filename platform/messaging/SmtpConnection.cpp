/*
 * Sends mail over SMTP through one libcurl easy handle, kept in Handle and set up once by the
 * constructor. verifyLogin and submit change the options for their request and then call perform,
 * which runs the transfer and turns a failure into a qr::Error. The handle is reused, so an option
 * set for one request stays until it is changed again.
 */
#include "messaging/SmtpConnection.h"

#include "api/Error.h"
#include "api/MailErrors.h"
#include "messaging/MailProfile.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace qr::messaging {

namespace {

constexpr const char* Source = "Quillrun SMTP";
constexpr long ConnectTimeoutSeconds = 30;
constexpr long StalledSeconds = 120;

// CURL_READFUNC_ABORT on a read error stops the transfer; a plain 0 at end of file tells curl the
// message is complete.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* file) {
    const std::size_t got = std::fread(buffer, size, count, static_cast<std::FILE*>(file));
    return got == 0 && std::ferror(static_cast<std::FILE*>(file)) ? CURL_READFUNC_ABORT : got;
}

// Reports every byte as taken, so data curl passes on is dropped without failing the transfer.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Keeps the server's first refusal (a 4xx or 5xx reply), whose words say why better than the library's.
int keepServerRefusal(CURL*, curl_infotype type, char* data, std::size_t size, void* refusal) {
    auto& kept = *static_cast<std::string*>(refusal);
    // Only incoming server lines count, and only the first refusal of a transfer is kept, with its
    // trailing CR and LF cut. The callback always returns 0.
    if (type != CURLINFO_HEADER_IN || !kept.empty() || size == 0 || (data[0] != '4' && data[0] != '5'))
        return 0;
    kept.assign(data, size);
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r'))
        kept.pop_back();
    return 0;
}

std::string angleAddress(const std::string& address) {
    return "<" + address + ">";
}

} // namespace

// Holds what curl is given pointers to: the error buffer, the refusal string and the password sit
// here, on the heap, at addresses that do not move.
struct SmtpConnection::Handle {
    CURL* curl = nullptr;
    curl_slist* recipients = nullptr;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> upload{nullptr, std::fclose};
    char error[CURL_ERROR_SIZE] = {};
    std::string refusal;
    std::string password;

    ~Handle() {
        curl_slist_free_all(recipients);
        curl_easy_cleanup(curl);
        // Overwrites the password's characters with zeros before the string is freed.
        std::fill(password.begin(), password.end(), '\0');
    }
};

SmtpConnection::SmtpConnection(const MailProfile& profile, std::string password)
    : handle_(std::make_unique<Handle>()), serverName_(profile.server + ":" + std::to_string(profile.port)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle_->curl = curl_easy_init();
    if (!handle_->curl)
        throw Error(errors::SubmitFailed, Source, "cannot start the SMTP client");
    handle_->password = std::move(password);

    CURL* curl = handle_->curl;
    const bool implicitTls = profile.security == MailProfile::Security::Tls;
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + profile.server + ":" +
                            std::to_string(profile.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     profile.security == MailProfile::Security::Plain ? CURLUSESSL_NONE : CURLUSESSL_ALL);
    // Both the certificate chain and the host name are checked; caFile, when set, is used as the
    // CA file.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!profile.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, profile.caFile.c_str());
    if (!profile.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, profile.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, handle_->password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle_->error);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepServerRefusal);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &handle_->refusal);
    // Verbose mode is on so that keepServerRefusal sees the server's reply lines.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    // A transfer that runs below 1 byte per second for StalledSeconds (120) is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StalledSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
}

SmtpConnection::~SmtpConnection() = default;

void SmtpConnection::verifyLogin() {
    CURL* curl = handle_->curl;
    // With no upload and no recipients, the custom NOOP makes curl connect, log in and send only
    // NOOP.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    perform();
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
}

void SmtpConnection::submit(const std::string& sender, const std::vector<std::string>& recipients,
                            const std::string& messagePath) {
    if (recipients.empty())
        throw Error(errors::InvalidMessage, Source, "the message has no recipient");
    // Frees the list left by an earlier submit and builds it again, with each address wrapped as
    // "<name@host>".
    curl_slist_free_all(handle_->recipients);
    handle_->recipients = nullptr;
    for (const std::string& recipient : recipients)
        handle_->recipients = curl_slist_append(handle_->recipients, angleAddress(recipient).c_str());
    // Opens the file close-on-exec ("e") and keeps it in Handle while curl reads it. fstat
    // supplies the size passed as INFILESIZE_LARGE.
    handle_->upload.reset(std::fopen(messagePath.c_str(), "rbe"));
    struct stat status {};
    if (!handle_->upload || fstat(fileno(handle_->upload.get()), &status) != 0)
        throw Error(errors::SubmitFailed, Source, "cannot read the message " + messagePath);

    CURL* curl = handle_->curl;
    const std::string from = angleAddress(sender);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, handle_->recipients);
    curl_easy_setopt(curl, CURLOPT_READDATA, handle_->upload.get());
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(status.st_size));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    perform();
}

void SmtpConnection::perform() {
    // Both are cleared first, so a failure reports only what this transfer produced.
    handle_->error[0] = '\0';
    handle_->refusal.clear();
    const CURLcode result = curl_easy_perform(handle_->curl);
    if (result == CURLE_OK)
        return;
    const std::string detail = handle_->error[0] ? handle_->error : curl_easy_strerror(result);
    const std::string server = " (" + serverName_ + ")";
    const std::string said = handle_->refusal.empty() ? detail : "\"" + handle_->refusal + "\"";
    switch (result) {
    case CURLE_LOGIN_DENIED:
        throw Error(errors::LogonFailed, Source, "the server refused the login" + server + ": " + said);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        throw Error(errors::SubmitFailed, Source,
                    "the server's certificate is not trusted" + server + ": " + detail);
    case CURLE_USE_SSL_FAILED:
        throw Error(errors::SubmitFailed, Source, "the server offers no STARTTLS" + server);
    default:
        break;
    }
    // curl's error text starting with "RCPT failed" marks a refused recipient, so a "550 No such
    // user" reply becomes RecipientRefused quoting that line.
    if (std::strncmp(handle_->error, "RCPT failed", 11) == 0)
        throw Error(errors::RecipientRefused, Source,
                    "the server refused the recipient" + server + ": " + said);
    if (handle_->refusal.empty())
        throw Error(errors::SubmitFailed, Source, detail + server);
    throw Error(errors::SubmitFailed, Source, "the server answered " + said + server);
}

} // namespace qr::messaging
