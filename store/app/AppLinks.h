#pragma once

#include <string>
#include <string_view>

namespace BookStore {

// The maker's addresses that the store hands to the system: none has a built-in value. They come from the
// environment (STORYSHELF_SUPPORT_MAIL, STORYSHELF_TERMS_URL, STORYSHELF_PRIVACY_URL); a missing one leaves its
// button showing the text packed with the app, or, for the mail, doing nothing.
struct AppLinks {
    static constexpr const char* SUPPORT_MAIL_VARIABLE = "STORYSHELF_SUPPORT_MAIL";
    static constexpr const char* TERMS_VARIABLE = "STORYSHELF_TERMS_URL";
    static constexpr const char* PRIVACY_VARIABLE = "STORYSHELF_PRIVACY_URL";

    std::string supportMail;
    std::string termsOfUse;
    std::string privacyPolicy;

    [[nodiscard]] static AppLinks FromEnvironment();
    // Web pages, mail and app-store pages: the only links from books and banners that reach the system, and only
    // once a grown-up has passed the gate.
    [[nodiscard]] static bool IsOpenable(std::string_view url);
};

} // namespace BookStore
