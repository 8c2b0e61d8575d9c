#pragma once

// The browser half of a Google OAuth authorization-code sign-in: the
// authorization address, opening it, and the registry of handlers that the
// program's deep links call with a "kelvora-oauth" return.

#include <QString>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

namespace tvy {

struct GoogleSignInArgs {
    std::string clientId;
    std::string scope;
    std::string responseType;
    std::string prompt;
    std::string nonce;
    std::string redirectUri;
    // Random per attempt; the return is accepted only with the same value.
    std::string state;

    // https://accounts.google.com/o/oauth2/v2/auth with "scope",
    // "response_type", "redirect_uri", "client_id", "state", "nonce", "prompt"
    // in this order, form-encoded.
    QString urlToGoogleSignIn() const;
};

// A key or value as a form query component: unreserved characters kept, a
// blank as "+", everything else percent-encoded UTF-8.
std::string formEncodeComponent(const std::string& text);

class GoogleSignInDataProvider {
public:
    virtual ~GoogleSignInDataProvider() = default;
    // Opens the address in the system browser; false when it cannot be opened.
    virtual bool requestToGoogleSignIn(const GoogleSignInArgs& args);
};

// Handlers of "kelvora-oauth" returns: each gets the code and the state of the
// link and decides itself whether it is its own.
class OauthRedirectHandlers {
public:
    using Handler = std::function<void(const std::string& code, const std::string& state)>;
    using Id = int;

    Id addOauthHandler(Handler handler);
    void removeOauthHandler(Id id);
    bool contains(Id id) const;
    std::size_t size() const { return handlers_.size(); }

    // Calls every handler with the code and the state of a "kelvora-oauth"
    // return (each call guarded on its own).
    void dispatch(const std::string& code, const std::string& state);

private:
    std::vector<std::pair<Id, Handler>> handlers_;
    Id next_ = 1;
};

// The process-wide registry (main thread); the program's deep links feed it.
OauthRedirectHandlers& oauthRedirectHandlers();

} // namespace tvy
