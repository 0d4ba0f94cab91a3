/*
 * Builds outgoing mail and reads stored mail with GMime. writeMimeMessage puts headers and a
 * plain-text body together, wraps them in multipart/mixed with one base64 part per attachment when
 * there are any, and streams the result to the caller's descriptor. parseMimeMessage works from
 * bytes in memory and messageRecipients from a file on disk, and both pass through parsedMessage
 * before pulling out subject, recipients or attached contents. Each public function calls
 * initialiseOnce first, so GMime is set up before any of its objects is made.
 */
#include "messaging/MimeMessage.h"

#include "api/Error.h"
#include "api/MailErrors.h"

#include <QMimeDatabase>

#include <gmime/gmime.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <system_error>

namespace qr::messaging {

namespace {

// Drops one GObject reference, so an Owned value gives back the reference a GMime constructor
// returned on every exit, throws included.
struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using Owned = std::unique_ptr<T, GObjectRelease>;

// std::call_once makes g_mime_init run a single time even when several threads reach an entry
// point together.
void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Picks the type from the file name's extension alone, so the file is never read; an unknown
// extension gives application/octet-stream.
std::string mimeTypeFor(const std::string& fileName) {
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName), QMimeDatabase::MatchExtension);
    return type.isValid() ? type.name().toStdString() : "application/octet-stream";
}

void setEncoding(GMimeParamList* parameters, const char* name, GMimeParamEncodingMethod method) {
    if (GMimeParam* parameter = g_mime_param_list_get_parameter(parameters, name))
        g_mime_param_set_encoding_method(parameter, method);
}

Owned<GMimePart> attachmentPart(const AttachmentFile& file) {
    const std::string type = mimeTypeFor(file.name);
    const auto slash = type.find('/');
    Owned<GMimePart> part(
        g_mime_part_new_with_type(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str()));
    // The stream reads the caller's descriptor without owning it, so releasing the part leaves
    // file.fd open for the caller to close.
    Owned<GMimeStream> stream(g_mime_stream_fs_new(file.fd));
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream.get()), FALSE);
    Owned<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), content.get());
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    g_mime_part_set_filename(part.get(), file.name.c_str());
    GMimeObject* object = GMIME_OBJECT(part.get());
    // The Content-Type name= parameter gets the older RFC 2047 form and the Content-Disposition
    // filename= gets RFC 2231, so readers that know only one of the two still find the name.
    setEncoding(g_mime_content_type_get_parameters(g_mime_object_get_content_type(object)), "name",
                GMIME_PARAM_ENCODING_METHOD_RFC2047);
    setEncoding(g_mime_content_disposition_get_parameters(g_mime_object_get_content_disposition(object)),
                "filename", GMIME_PARAM_ENCODING_METHOD_RFC2231);
    return part;
}

std::string messageIdDomain(const std::string& address) {
    const auto at = address.rfind('@');
    return at == std::string::npos || at + 1 == address.size() ? "localhost" : address.substr(at + 1);
}

// Writing a data wrapper out undoes its transfer encoding, so a base64 part comes back as its
// decoded bytes. The string is built before the memory stream, which owns the array, is released.
std::string contentBytes(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    Owned<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return {reinterpret_cast<const char*>(bytes->data), bytes->len};
}

// Called by g_mime_message_foreach. Multiparts are skipped, and so are text parts not marked as
// attachments, which keeps the body out. Every other leaf part is kept, with an empty name when it
// has no file name.
void collectAttachment(GMimeObject*, GMimeObject* part, gpointer data) {
    if (!GMIME_IS_PART(part) || (GMIME_IS_TEXT_PART(part) && !g_mime_part_is_attachment(GMIME_PART(part))))
        return;
    const char* name = g_mime_part_get_filename(GMIME_PART(part));
    static_cast<std::vector<FileContent>*>(data)->push_back(
        {name ? name : "", contentBytes(GMIME_PART(part))});
}

// Only mailbox entries are kept, so a group address and its members are left out. The list that
// g_mime_message_get_all_recipients returns is unreffed here.
std::vector<std::string> recipientsOf(GMimeMessage* message) {
    std::vector<std::string> recipients;
    if (InternetAddressList* all = g_mime_message_get_all_recipients(message)) {
        for (int i = 0, count = internet_address_list_length(all); i < count; ++i) {
            InternetAddress* address = internet_address_list_get_address(all, i);
            if (INTERNET_ADDRESS_IS_MAILBOX(address))
                recipients.emplace_back(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
        }
        g_object_unref(all);
    }
    return recipients;
}

Owned<GMimeMessage> parsedMessage(const Owned<GMimeStream>& in) {
    Owned<GMimeParser> parser(g_mime_parser_new_with_stream(in.get()));
    Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        throw Error(errors::StoreFailed, "Quillrun message store", "a stored file is not a mail message");
    return message;
}

} // namespace

void writeMimeMessage(const MessageContent& content, int fd) {
    initialiseOnce();
    Owned<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, content.from.name.c_str(),
                               content.from.address.c_str());
    for (const MailAddress& to : content.to)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, to.name.c_str(), to.address.c_str());
    g_mime_message_set_subject(message.get(), content.subject.c_str(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    const std::string domain = messageIdDomain(content.from.address);
    // With no left part given, GMime makes a whole id for the sender's domain. Otherwise the id is
    // the given left part, then "@", then that domain.
    if (content.messageIdLeft.empty()) {
        gchar* id = g_mime_utils_generate_message_id(domain.c_str());
        g_mime_message_set_message_id(message.get(), id);
        g_free(id);
    } else {
        g_mime_message_set_message_id(message.get(), (content.messageIdLeft + '@' + domain).c_str());
    }

    Owned<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(body.get(), content.text.c_str());
    // Without attachments the message is the text part alone. With attachments the text comes
    // first inside multipart/mixed, followed by the files in the order given.
    if (content.attachments.empty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));
    } else {
        Owned<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
        for (const AttachmentFile& file : content.attachments)
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(attachmentPart(file).get()));
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    // Cloning from null copies GMime's default options. DOS newlines give CRLF line ends, and the
    // copy is freed before any throw.
    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    Owned<GMimeStream> out(g_mime_stream_fs_new(fd));
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(out.get()), FALSE);
    const ssize_t written = g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, out.get());
    g_mime_format_options_free(options);
    // A failed write and a failed flush both end in std::system_error carrying the current errno.
    if (written < 0 || g_mime_stream_flush(out.get()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot write the message");
}

StoredContent parseMimeMessage(const std::string& bytes) {
    initialiseOnce();
    const Owned<GMimeMessage> message =
        parsedMessage(Owned<GMimeStream>(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size())));

    StoredContent stored;
    const char* subject = g_mime_message_get_subject(message.get());
    stored.subject = subject ? subject : "";
    stored.recipients = recipientsOf(message.get());
    g_mime_message_foreach(message.get(), collectAttachment, &stored.attachments);
    return stored;
}

std::vector<std::string> messageRecipients(const std::string& path) {
    initialiseOnce();
    // O_CLOEXEC keeps the descriptor from reaching programs started later. The fs stream made
    // below owns fd, so the descriptor is closed when that stream is released, also when parsing
    // throws.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(errors::StoreFailed, "Quillrun message store",
                    "cannot read " + path + ": " + std::strerror(errno));
    // A seekable stream lets the parser keep its parts on disk.
    return recipientsOf(parsedMessage(Owned<GMimeStream>(g_mime_stream_fs_new(fd))).get());
}

} // namespace qr::messaging
