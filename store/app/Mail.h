#pragma once

#include <string>
#include <string_view>

namespace BookStore {

// A mail link: an address, a subject and a body, the last two kept escaped as URI data.
class MailMessage {
public:
    static constexpr const char* PATTERN = "mailto:{0}?subject={1}&body={2}";

    void SetEmail(std::string email) { _email = std::move(email); }
    void SetSubject(std::string_view subject);
    void SetBody(std::string_view body);
    [[nodiscard]] std::string GetMailRequest() const;
    [[nodiscard]] std::string ToString() const { return GetMailRequest(); }

    // Every byte but the unreserved letters, digits and "-._~" written as "%XX".
    [[nodiscard]] static std::string Escape(std::string_view text);

private:
    std::string _email;
    std::string _subject;
    std::string _body;
};

// The support mail: opens the system's mail composer with a message that says who is writing and from which app.
class Mail {
public:
    // What the message tells support; the caller reads them from its settings and the user's preferences.
    struct Sender {
        std::string supportAddress;
        std::string userId;
        std::string appVersion;
        std::string systemInfo;
    };

    Mail() = delete;

    // False when no support address is set or the system could not take the link.
    static bool OpenContactUs(const Sender& sender);
    [[nodiscard]] static MailMessage ContactUsMessage(const Sender& sender);
};

} // namespace BookStore
