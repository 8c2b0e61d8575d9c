#include "data_providers/auth/google_sign_in.h"

#include "base/app_logs.h"
#include "base/helpers/uri_helper.h"


#include <algorithm>

namespace tvy {

std::string formEncodeComponent(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

QString GoogleSignInArgs::urlToGoogleSignIn() const
{
    const std::pair<const char*, const std::string*> pairs[] = {
        {"scope", &scope},         {"response_type", &responseType}, {"redirect_uri", &redirectUri},
        {"client_id", &clientId},  {"state", &state},                {"nonce", &nonce},
        {"prompt", &prompt},
    };
    std::string query;
    for (const auto& [key, value] : pairs) {
        if (!query.empty())
            query.push_back('&');
        query += formEncodeComponent(key) + "=" + formEncodeComponent(*value);
    }
    return QString::fromStdString("https://accounts.google.com/o/oauth2/v2/auth?" + query);
}

bool GoogleSignInDataProvider::requestToGoogleSignIn(const GoogleSignInArgs& args)
{
    log.d("GoogleSignInDataProvider", "requestToGoogleSignIn");
    const QUrl url(args.urlToGoogleSignIn(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return UriHelper::launch(url.toString(QUrl::FullyEncoded));
}

OauthRedirectHandlers::Id OauthRedirectHandlers::addOauthHandler(Handler handler)
{
    log.d("AppDeepLinking", "addOauthHandler");
    const Id id = next_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void OauthRedirectHandlers::removeOauthHandler(Id id)
{
    log.d("AppDeepLinking", "removeOauthHandler");
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
    if (it != handlers_.end())
        handlers_.erase(it);
}

bool OauthRedirectHandlers::contains(Id id) const
{
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
}

void OauthRedirectHandlers::dispatch(const std::string& code, const std::string& state)
{
    // A handler may remove itself (or others) while running: walk a copy.
    const auto snapshot = handlers_;
    for (const auto& [id, handler] : snapshot) {
        if (!contains(id))
            continue;
        try {
            handler(code, state);
        } catch (const std::exception& e) {
            log.e("AppDeepLinking", "_oauthHandlerRunProcess", e);
        } catch (...) {
            log.e("AppDeepLinking", "_oauthHandlerRunProcess", std::string("unknown error"));
        }
    }
}

OauthRedirectHandlers& oauthRedirectHandlers()
{
    static OauthRedirectHandlers registry;
    return registry;
}

} // namespace tvy
