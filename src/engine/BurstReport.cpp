// The burst run of the report job: one document, and one delivery, per value of the burst field.
#include "api/BurstExport.h"
#include "api/ReportRuntime.h"
#include "engine/BurstFileNames.h"
#include "engine/DeliveryJournal.h"
#include "engine/clsCrystalReports.h"
#include "mail/clsEmailWrapper.h"
#include "util/Text.h"

#include <cstdio>
#include <optional>

namespace qr {

namespace {

using Outcome = BatchOutcome::Kind;

// "{Table.column}" as a whole value; empty when it is not one reference.
std::string burstFieldName(const std::string& value) {
    const FieldPattern pattern(value);
    if (pattern.fields().size() != 1 || pattern.fill([](const std::string&) { return ""; }) != "")
        return {};
    return pattern.fields().front();
}

struct ShareOfKeys {
    int index = 0;
    int count = 1;
};

// "K/N": share K of N, counted from 0.
std::optional<ShareOfKeys> parseShare(const std::string& text) {
    ShareOfKeys share;
    char slash = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &share.index, &slash, &share.count, &rest) != 3 ||
        slash != '/' || share.count < 1 || share.count > 1000000 || share.index < 0 ||
        share.index >= share.count || text.find_first_not_of("0123456789/") != std::string::npos)
        return {};
    return share;
}

std::string oneLine(std::string value) {
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return value;
}

} // namespace

std::string clsCrystalReports::BurstProblem() const {
    const std::string destination = toUpperAscii(Destination);
    const bool mailing = destination == "EMAIL";
    std::vector<const std::string*> patterned{&FileName};
    if (mailing)
        patterned.insert(patterned.end(), {&To1, &To2, &To3, &CC1, &CC2, &CC3, &Subject});
    if (BurstField.empty()) {
        for (const std::string* value : patterned)
            if (FieldPattern(*value).hasFields())
                return "the field reference in \"" + *value + "\" is filled only in a burst run (-burst)";
        if (!Journal.empty() || !Share.empty())
            return "-journal and -share work only in a burst run (-burst)";
        return {};
    }
    if (!Share.empty() && !parseShare(Share))
        return "-share takes K/N, share K of N counted from 0 (0/4 to 3/4), not \"" + Share + "\"";
    if (burstFieldName(BurstField).empty())
        return "-burst takes one field written {Table.column}, not \"" + BurstField + "\"";
    if (destination != "EXPORT" && !mailing)
        return "-burst needs the destination EXPORT or EMAIL";
    return BurstFileNames(FileName).problem();
}

BatchOutcome clsCrystalReports::BurstReport() {
    auto* burstable = dynamic_cast<runtime::BurstableReport*>(report_.get());
    if (!burstable)
        return {Outcome::BurstRefused, "this report runtime cannot split a report"};
    const std::string keyField = burstFieldName(BurstField);
    if (const std::string problem = burstable->burstFieldProblem(keyField); !problem.empty())
        return {Outcome::BurstRefused, "the burst field " + BurstField + " is not in the report: " + problem};
    if (BatchOutcome prepared = SetExportOptions(); !prepared.delivered())
        return prepared;

    const bool mailing = toUpperAscii(Destination) == "EMAIL";
    BurstFileNames files(FileName);
    const FieldPattern subject(Subject);
    const std::vector<std::string> recipients = mailing ? Recipients() : std::vector<std::string>{};
    const ShareOfKeys share = Share.empty() ? ShareOfKeys{} : *parseShare(Share);
    runtime::BurstRequest request{keyField, files.pattern().fields(), share.index, share.count};
    for (const std::string* value : {&Subject, &To1, &To2, &To3, &CC1, &CC2, &CC3}) {
        const FieldPattern pattern(*value);
        request.shownFields.insert(request.shownFields.end(), pattern.fields().begin(),
                                   pattern.fields().end());
    }
    for (const std::string& field : request.shownFields)
        if (const std::string problem = burstable->burstFieldProblem(field); !problem.empty())
            return {Outcome::BurstRefused, "the field {" + field + "} is not in the report: " + problem};

    std::optional<DeliveryJournal> journal;
    if (!Journal.empty()) {
        std::string destination = FileName;
        for (const std::string& recipient : recipients)
            destination += '\n' + recipient;
        try {
            journal.emplace(Journal, burstJobName(ReportName, keyField, destination));
        } catch (const Error& error) {
            return {Outcome::BurstRefused, error.description()};
        }
    }

    clsEmailWrapper mail(openMailSession_);
    if (mailing)
        if (BatchOutcome started = StartMail(mail); !started.delivered())
            return started;
    std::string refused;
    burstable->burst(request, [&](runtime::BurstDocument& document) {
        const auto value = [&](const std::string& field) { return document.fieldText(field); };
        std::vector<std::string> addresses;
        std::string problem;
        for (const std::string& recipient : recipients) {
            const FieldPattern pattern(recipient);
            addresses.push_back(pattern.fill(value));
            if (pattern.hasFields() && problem.empty())
                if (const std::string why = singleAddressProblem(addresses.back()); !why.empty())
                    problem = "the address \"" + addresses.back() + "\" " + why;
        }
        const std::string& key = document.key();
        const auto fail = [&](const std::string& why) {
            refused += (refused.empty() ? "" : "; ") + ("key " + key + ": " + why);
            if (journal)
                journal->recordFailed(key, why);
        };
        // Named before the journal is asked, so that a clash with a key delivered earlier still shows.
        const std::string file = files.fileFor(key, value);
        if (journal && journal->delivered(key))
            return;
        if (!problem.empty())
            return fail(problem);
        document.exportTo(file);
        if (mailing) {
            mail.ClearAttachments();
            mail.AddAttachment(file);
            mail.MsgSubject = subject.fill([&](const std::string& field) { return oneLine(value(field)); });
            const MailResult sent =
                SendToRecipients(mail, addresses, journal ? journal->messageIdLeft(key) : "");
            if (sent.storeFailure)
                throw *sent.storeFailure;
            if (!sent.refused.empty())
                return fail(sent.refused);
        }
        if (journal)
            journal->recordDelivered(key, file);
    });
    if (mailing)
        mail.EndSession();
    if (!refused.empty())
        return {Outcome::MailFailed, refused};
    return {};
}

} // namespace qr
