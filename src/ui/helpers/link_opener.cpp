#include "ui/helpers/link_opener.h"

#include "base/app_logs.h"

#include <QDesktopServices>

namespace tvy::ui {

namespace {
std::function<bool(const QUrl&)>& handler()
{
    static std::function<bool(const QUrl&)> h = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return h;
}
} // namespace

bool LinkOpener::isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    static const QStringList schemes = {
        QStringLiteral("http"),  QStringLiteral("https"),    QStringLiteral("mailto"),
        QStringLiteral("tel"),   QStringLiteral("callto"),   QStringLiteral("kvtel"),
        QStringLiteral("kvmsg"), QStringLiteral("kvspy"),    QStringLiteral("kvdialog"),
        QStringLiteral("kelvora-oauth"),
    };
    const QString scheme = url.scheme().toLower();
    if (!schemes.contains(scheme))
        return false;
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.host().isEmpty())
        return false;
    return true;
}

bool LinkOpener::launch(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isAllowed(url)) {
        log.w("LinkOpener", "refused a link of scheme \"" + url.scheme().left(32).toStdString() + "\"");
        return false;
    }
    try {
        return handler()(url);
    } catch (...) {
        return false;
    }
}

bool LinkOpener::openWeb(const QString& text) const
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        log.w("LinkOpener", "refused a web link of scheme \"" + scheme.left(32).toStdString() + "\"");
        return false;
    }
    return launch(text);
}

void LinkOpener::setHandler(std::function<bool(const QUrl&)> h)
{
    handler() = h ? std::move(h) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

} // namespace tvy::ui

#include "moc_link_opener.cpp"
