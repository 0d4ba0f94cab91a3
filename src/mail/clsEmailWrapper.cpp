/*
 * Wraps one mail session for two jobs: sending a message built from the stored recipient, subject,
 * body and attachment list, and saving attachments from messages in a store folder. StartSession
 * must run first, since every other session operation goes through session(), which throws a
 * not-logged-on error while none exists. SendEmailMessage turns any failure into a shown box and a
 * false result, and keeps the error for LastSendFailure. GetAttachments walks the matching
 * messages and hands each first attachment to saveAttachment. When SupportMultipleFiles is set,
 * saveAttachment picks a name that does not replace an existing file.
 */
#include "mail/clsEmailWrapper.h"

#include "api/Error.h"
#include "api/MailErrors.h"
#include "mail/MailErrors.h"
#include "util/Text.h"
#include "util/funcFile.h"
#include "util/funcMsgBox.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

namespace qr {

namespace {

// Lines end at CR LF, LF or CR.
std::string joinedNonLeadingEmptyLines(std::istream& in) {
    // Characters arrive one at a time, so a CR LF pair, a lone LF and a lone CR each end exactly
    // one line.
    std::string content;
    std::string line;
    char c = 0;
    // While nothing has been kept yet, an empty line just leaves content empty, which is how
    // leading empty lines vanish; later empty lines are kept. Example: "\r\n\nA\rB" gives
    // "A\r\nB".
    auto takeLine = [&] {
        if (content.empty())
            content = line;
        else
            content += "\r\n" + line;
        line.clear();
    };
    while (in.get(c)) {
        if (c == '\r' || c == '\n') {
            // Taking the LF of a CR LF pair here stops it from ending a second, empty line.
            if (c == '\r' && in.peek() == '\n')
                in.get(c);
            takeLine();
        } else {
            line += c;
        }
    }
    // A last line without a line end is still kept, while a final line end adds no empty line.
    if (!line.empty())
        takeLine();
    return content;
}

std::string numbered(const std::string& baseName, int counter) {
    char suffix[16];
    // At least three digits, and the suffix takes the place of the extension: "out" and 7 give
    // "out.007". From 1000 on it grows to four digits, which still fits the buffer.
    std::snprintf(suffix, sizeof suffix, ".%03d", counter);
    return baseName + suffix;
}

// Names in the folder that are the base name with any extension, hidden and system files included.
std::vector<QString> namesLike(const std::string& folder, const std::string& baseName) {
    // An empty folder part means the current directory.
    QDir dir(QString::fromStdString(folder.empty() ? std::string(".") : folder));
    const QStringList found =
        dir.entryList({QString::fromStdString(baseName) + ".*"}, QDir::Files | QDir::Hidden | QDir::System);
    return {found.begin(), found.end()};
}

bool listed(const std::vector<QString>& names, const std::string& candidate) {
    const QString wanted = QString::fromStdString(candidate);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& name) { return name.compare(wanted, Qt::CaseInsensitive) == 0; });
}

} // namespace

clsEmailWrapper::clsEmailWrapper(messaging::SessionFactory openSession)
    : openSession_(std::move(openSession)) {}

clsEmailWrapper::~clsEmailWrapper() = default;

void clsEmailWrapper::HTMLEmailFile(std::string_view path) {
    const std::string trimmed = trimSpaces(path);
    std::ifstream in(trimmed, std::ios::binary);
    if (!in)
        throw Error(mail::errors::FileNotFound, "clsEmailWrapper", "File not found: " + trimmed);
    htmlEmailFile_ = joinedNonLeadingEmptyLines(in);
}

void clsEmailWrapper::EmailTransport(std::string_view transport) {
    emailTransport_ = transport == "SMTP" ? "SMTP:" : "";
}

bool clsEmailWrapper::SendEmailMessage() {
    // Cleared first so that a successful send leaves no earlier failure behind.
    lastSendFailure_.reset();
    try {
        sendMessage();
        return true;
    } catch (const Error& error) {
        lastSendFailure_ = error;
    } catch (const std::exception& failure) {
        // Exceptions other than qr::Error are kept under the submit-failed number with their
        // message text.
        lastSendFailure_ = Error(messaging::errors::SubmitFailed, "clsEmailWrapper", failure.what());
    }
    MsgBox(ErrorBoxText("clsEmailWrapper.SendEmailMessage", *lastSendFailure_));
    return false;
}

void clsEmailWrapper::sendMessage() {
    std::unique_ptr<messaging::Message> message = session().outbox()->addMessage();
    // A name that is blank after trimming spaces falls back to showing the address itself.
    const std::string& shownName = trimSpaces(MsgSendToName).empty() ? MsgSendToEmailAddress : MsgSendToName;
    // The transport prefix goes only before the address, giving "SMTP:" followed by the address
    // when SMTP was chosen.
    message->addRecipient(shownName, emailTransport_ + MsgSendToEmailAddress);
    message->setSubject(MsgSubject);
    message->setMessageIdLeft(MsgIdLeft);
    // The HTML file's content is used unless it is blank after trimming spaces; only then does
    // MsgBodyText become the body.
    message->setText(trimSpaces(htmlEmailFile_).empty() ? MsgBodyText : htmlEmailFile_);
    for (const cclsFileName::Entry& entry : attachments_.NewEnum())
        message->addAttachment(GetFileNamePart(entry->FileName), entry->FileName);
    message->send();
}

void clsEmailWrapper::GetAttachments(const std::string& sInfoStore, const std::string& sFolder,
                                     const std::string& sSubject, const std::string& sMoveToFolder,
                                     std::int16_t iMoveToFolderLocation) {
    // Only direct children are searched, and the name must match exactly, case included.
    auto findFolder = [](messaging::Folder& parent,
                         const std::string& name) -> std::unique_ptr<messaging::Folder> {
        for (auto& folder : parent.folders())
            if (folder->name() == name)
                return std::move(folder);
        return nullptr;
    };

    const std::unique_ptr<messaging::Folder> root = session().infoStoreRoot(sInfoStore);
    const std::unique_ptr<messaging::Folder> source = findFolder(*root, sFolder);
    if (!source)
        throw Error(messaging::errors::NotFound, "clsEmailWrapper",
                    "no folder \"" + sFolder + "\" in the message store \"" + sInfoStore + "\"");

    std::string targetId;
    // Any other location value, or a target name not found, leaves the target id empty; handled
    // messages are still passed to moveTo with it.
    if (iMoveToFolderLocation == 1 || iMoveToFolderLocation == 2) {
        if (auto target = findFolder(iMoveToFolderLocation == 1 ? *root : *source, sMoveToFolder))
            targetId = target->id();
    }

    // A move that leaves a message where it was would find it again: each message is handled once.
    std::set<std::string> handled;
    // Shared by all messages of this call, so numbered names keep rising from one saved attachment
    // to the next.
    int counter = 0;
    for (;;) {
        std::unique_ptr<messaging::Message> match;
        // The folder is listed anew each round, since moving a message changes what it holds.
        for (auto& message : source->messages()) {
            if (message->subject() == sSubject && !handled.contains(message->id())) {
                match = std::move(message);
                break;
            }
        }
        if (!match)
            return;
        // Only the first attachment is saved. A message without any is still marked handled and
        // moved.
        if (auto attachments = match->attachments(); !attachments.empty())
            saveAttachment(*attachments.front(), counter);
        handled.insert(match->id());
        match->moveTo(targetId);
    }
}

void clsEmailWrapper::saveAttachment(messaging::Attachment& attachment, int& counter) {
    if (!SupportMultipleFiles) {
        // Without multiple-file support, every attachment goes to the same path and replaces what
        // is there.
        attachment.writeTo(WriteToFile, true);
        return;
    }
    const std::string folder = GetFolderPart(WriteToFile);
    const std::string baseName = SplitPath(WriteToFile).name;
    // The first candidate is the plain file name, and each later one is the base name with a
    // numbered suffix.
    std::string candidate = GetFileNamePart(WriteToFile);
    bool plainNameTaken = false;
    for (;;) {
        const std::vector<QString> names = namesLike(folder, baseName);
        std::string target;
        // The plain path is taken only while no file of the base name with any extension is listed
        // and no write to it has failed. Example: with "out.dat" already present, "out.dat" is
        // listed, nothing is written, and "out.001" is tried next.
        if (names.empty() && !plainNameTaken)
            target = WriteToFile;
        else if (!listed(names, candidate))
            target = JoinPath(folder, candidate);
        // The listing can miss a file (a name without extension, or one made meanwhile): the write
        // itself never replaces one.
        if (!target.empty()) {
            if (attachment.writeTo(target, false))
                return;
            // Remembering a failed plain write keeps the first branch from choosing that path
            // again.
            plainNameTaken = plainNameTaken || target == WriteToFile;
        }
        candidate = numbered(baseName, ++counter);
    }
}

void clsEmailWrapper::StartSession() {
    // An empty factory, or one that returns no session, leaves no session and raises
    // not-logged-on. A session already started is replaced.
    session_ = openSession_ ? openSession_() : nullptr;
    if (!session_)
        throw Error(messaging::errors::NotLoggedOn, "clsEmailWrapper", "no mail session is available");
    session_->logon(ProfileName);
}

void clsEmailWrapper::DoSendReceive() {
    session().deliverNow();
}

void clsEmailWrapper::EndSession() {
    session().logoff();
}

void clsEmailWrapper::AddAttachment(const std::string& sFileName) {
    // A name already listed, in any letter case, is shown as error 457 and not added again.
    attachments_.Add(sFileName);
}

messaging::Session& clsEmailWrapper::session() {
    if (!session_)
        throw Error(messaging::errors::NotLoggedOn, "clsEmailWrapper", "no mail session has been started");
    return *session_;
}

} // namespace qr
