/*
 * Supplies the built-in probe URLs and turns a URL into the host, port and name a probe uses,
 * throwing on one it cannot use.
 */
#include "isolates/reachability/internet_checker_messages.h"

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace tvy {

InternetCheckerConfig InternetCheckerConfig::production(const std::string& pingHost)
{
    InternetCheckerConfig c;
    c.primaryUrls = {"https://one.one.one.one", "https://dns.google"};
    c.fallbackUrl = "https://" + pingHost + "/";
    return c;
}

ProbeDestination ProbeDestination::fromUrl(const std::string& url)
{
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        throw std::invalid_argument("not a probe URL: " + url);
    ProbeDestination d;
    d.host = u.host().toStdString();
    const QString scheme = u.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    const int port = u.port(defaultPort);
    if (port <= 0)
        throw std::invalid_argument("no port for probe URL: " + url);
    d.port = port;
    d.authority = u.port() >= 0 ? d.host + ":" + std::to_string(port) : d.host;
    return d;
}

} // namespace tvy
