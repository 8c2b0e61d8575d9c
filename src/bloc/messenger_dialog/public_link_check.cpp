/*
 * Decides whether a link may be fetched, from its scheme and from the addresses its host stands
 * for. An address literal is judged at once by isPublic(); a name goes to the resolver, and its
 * verdict stays in hosts_ for the life of the object, so later calls are answered from that map.
 * The callback given at construction runs only when a lookup ends in an allowed host.
 */
#include "bloc/messenger_dialog/public_link_check.h"

#include <QHostInfo>

namespace tvy {

namespace {

bool inRange(const QHostAddress& address, const char* subnet)
{
    return address.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(subnet)));
}

void systemLookup(const QString& host, std::function<void(QList<QHostAddress>)> done)
{
    // A failed lookup is passed on as an empty list, which allows() turns into a refusal.
    QHostInfo::lookupHost(host, [done = std::move(done)](const QHostInfo& info) {
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
    });
}

} // namespace

PublicLinkCheck::PublicLinkCheck(std::function<void()> onResolved, Resolver resolver)
    : onResolved_(std::move(onResolved)), resolver_(resolver ? std::move(resolver) : Resolver(systemLookup))
{
}

// Lookup callbacks hold a weak reference to this flag, so an answer arriving after destruction
// returns before it touches hosts_.
PublicLinkCheck::~PublicLinkCheck()
{
    *alive_ = false;
}

bool PublicLinkCheck::isPublic(const QHostAddress& address)
{
    if (address.isNull() || !address.isGlobal())
        return false;
    QHostAddress a = address;
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped)
        a = QHostAddress(v4);
    // Ranges that isGlobal() leaves in: private use, shared address space,
    // benchmarking, "this network", documentation, and the IPv6 translation
    // and unique-local prefixes.
    for (const char* range : {"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16",
                              "172.16.0.0/12", "192.168.0.0/16", "192.0.0.0/24", "192.0.2.0/24", "198.18.0.0/15",
                              "198.51.100.0/24", "203.0.113.0/24", "240.0.0.0/4", "64:ff9b::/96", "2001:db8::/32",
                              "fc00::/7", "fe80::/10"})
        if (inRange(a, range))
            return false;
    return true;
}

bool PublicLinkCheck::allows(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (QHostAddress literal; literal.setAddress(host))
        return isPublic(literal);
    auto it = hosts_.find(host);
    if (it != hosts_.end())
        return it->second == Verdict::allowed;
    // Entered before the resolver runs, so a repeated question finds the pending entry and starts
    // no second lookup.
    hosts_.emplace(host, Verdict::pending);
    resolver_(host, [this, alive = std::weak_ptr<bool>(alive_), host](QList<QHostAddress> addresses) {
        auto a = alive.lock();
        if (!a || !*a)
            return;
        // One non-public address among several refuses the host, and so does an empty list.
        bool ok = !addresses.isEmpty();
        for (const QHostAddress& address : addresses)
            ok = ok && isPublic(address);
        hosts_[host] = ok ? Verdict::allowed : Verdict::refused;
        if (ok && onResolved_)
            onResolved_();
    });
    return hosts_[host] == Verdict::allowed; // a resolver may answer at once
}

} // namespace tvy
