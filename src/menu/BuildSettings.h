#pragma once

#include <string>
#include <string_view>

// The host that serves the privacy-policy page is chosen when the game is built:
// -DQUARNIX_PRIVACY_HOST="\"privacy.example.org\"". The default is a placeholder that resolves
// nowhere, so a build that forgot the setting opens no stranger's page.
#ifndef QUARNIX_PRIVACY_HOST
#define QUARNIX_PRIVACY_HOST "quarnix.example"
#endif

namespace quarnix {

inline constexpr std::string_view privacyPolicyHost = QUARNIX_PRIVACY_HOST;
inline constexpr std::string_view privacyPolicyPath = "/mill_privacy_policy.html";

// A bare host name: letters, digits, dots and dashes. Anything else (a scheme, a path, a user part,
// a port, spaces) would let the setting point the page somewhere its path does not say.
constexpr bool isBareHostName(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' || host.back() == '.')
        return false;
    for (char c : host) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '-') return false;
    }
    return true;
}
static_assert(isBareHostName(privacyPolicyHost), "QUARNIX_PRIVACY_HOST must be a bare host name");

// Always over TLS: the page is opened in the system browser on the user's behalf.
inline std::string privacyPolicyUrl() {
    return "https://" + std::string(privacyPolicyHost) + std::string(privacyPolicyPath);
}

} // namespace quarnix
