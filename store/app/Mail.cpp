/*
 * Builds the support message from the sender's details and translated labels, and hands it to the
 * platform as one mailto link.
 */
#include "store/app/Mail.h"

#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"

#include <fmt/format.h>

namespace BookStore {
namespace {

// Three lines of label and value; the last one adds the system details in brackets after the app
// version.
constexpr const char* BODY = "{0}: {1}\n{2}: {3}\n{4}: {5} ({6})\n";

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string MailMessage::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // A plain char may be signed; the unsigned byte keeps the hex at two digits. A space
        // becomes %20, a line break %0A, and a two-byte UTF-8 letter such as C3 A9 becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            escaped += c;
        } else {
            escaped += fmt::format("%{:02X}", byte);
        }
    }
    return escaped;
}

void MailMessage::SetSubject(std::string_view subject) {
    _subject = Escape(subject);
}

void MailMessage::SetBody(std::string_view body) {
    _body = Escape(body);
}

std::string MailMessage::GetMailRequest() const {
    // The subject and body were escaped when set, so they must not be escaped again here; the
    // address goes in as given.
    return Engine::Localization::Fill(PATTERN, {_email, _subject, _body});
}

MailMessage Mail::ContactUsMessage(const Sender& sender) {
    const Engine::Localization& terms = Engine::Localization::Current();
    const std::string appName = terms.GetTranslation("translate_of_name");
    MailMessage message;
    message.SetEmail(sender.supportAddress);
    message.SetSubject(appName);
    message.SetBody(Engine::Localization::Fill(
        BODY, {terms.GetTranslation("user_id"), sender.userId, terms.GetTranslation("name_of_app"), appName,
               terms.GetTranslation("version_of_app"), sender.appVersion, sender.systemInfo}));
    return message;
}

bool Mail::OpenContactUs(const Sender& sender) {
    if (sender.supportAddress.empty()) return false;
    return Engine::Runtime::Current().GetPlatform().OpenUrl(ContactUsMessage(sender).GetMailRequest());
}

} // namespace BookStore
