#pragma once

// Whether a client's link may be fetched without the agent asking: only a
// secure web address whose host resolves to public addresses only (no
// loopback, private, link-local, shared or otherwise reserved range), so a
// client cannot make the workstation reach into the agent's own network.
// Host names are resolved once in the background; until the answer is in,
// the link counts as not allowed, and `onResolved` says when to ask again.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace tvy {

class PublicLinkCheck {
public:
    using Resolver = std::function<void(const QString& host, std::function<void(QList<QHostAddress>)> done)>;

    // `resolver` defaults to the system's name lookup.
    explicit PublicLinkCheck(std::function<void()> onResolved, Resolver resolver = {});
    ~PublicLinkCheck();
    PublicLinkCheck(const PublicLinkCheck&) = delete;
    PublicLinkCheck& operator=(const PublicLinkCheck&) = delete;

    // True only for https with a host known to be public; starts the lookup
    // of a host not seen before.
    bool allows(const QString& url);

    static bool isPublic(const QHostAddress& address);

private:
    enum class Verdict { pending, allowed, refused };
    std::function<void()> onResolved_;
    Resolver resolver_;
    std::map<QString, Verdict> hosts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
