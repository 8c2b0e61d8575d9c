/*
 * Decides how support is opened, which navigations the chat view keeps, and what script starts the
 * messenger. `resolve` runs as a detached task and answers by signal, while the other methods
 * answer at once. `leavesForBrowser` does not consult `staysInChat`, so it is meaningful only for
 * an address that one has turned down.
 */
#include "bloc/core/support_chat.h"

#include "base/app_logs.h"

#include <QFile>
#include <QUrl>

namespace tvy {

SupportChat::SupportChat(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

// A running `resolve` shares this flag and reads it after its await, before it touches the object
// again.
SupportChat::~SupportChat() { *alive_ = false; }

void SupportChat::resolve()
{
    // The lambda captures nothing: a coroutine keeps copies of its parameters in its frame, while
    // captures would go with the lambda object when `resolve` returns.
    auto task = [](SupportChat* self, std::shared_ptr<bool> alive) -> Task<void> {
        const IntercomSupportAction action = co_await IntercomService::resolveSupportAction(
            self->options_.supportUrl.toStdString(), self->options_.webViewAvailable);
        if (!*alive)
            co_return;
        QVariantMap out;
        if (action.kind == IntercomSupportAction::Kind::webView) {
            out = {{"kind", "webView"},
                   {"userId", QString::fromStdString(action.userId)},
                   {"userHash", QString::fromStdString(action.userHash)}};
        } else {
            out = {{"kind", "externalUrl"}, {"url", QString::fromStdString(action.url)}};
        }
        emit self->resolved(out);
    };
    detach(task(this, alive_), [](std::exception_ptr failure) {
        if (failure)
            log.e("SupportChat", "resolve", failure);
    });
}

namespace {
bool isSupportChatWebPage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

bool SupportChat::staysInChat(const QString& url, bool mainFrame) const
{
    const QUrl target(url);
    // Such pages have no host to compare, so the scheme alone decides, in the main frame too.
    if (target.scheme() == QLatin1String("about") || target.scheme() == QLatin1String("data"))
        return true;
    if (!mainFrame && isSupportChatWebPage(target))
        return true;
    for (const QString& allowed : {options_.robotsUrl, QString::fromStdString(options_.config.widgetUrl)}) {
        const QUrl base(allowed);
        // The path plays no part. A port left out reads as -1, so two addresses without one agree
        // on it.
        if (base.isValid() && target.scheme() == base.scheme() && target.host() == base.host() &&
            target.port() == base.port())
            return true;
    }
    return false;
}

bool SupportChat::leavesForBrowser(const QString& url, bool byTheAgent) const
{
    const QUrl target(url);
    if (byTheAgent && isSupportChatWebPage(target))
        return true;
    // Only the scheme, cut to 32 characters, is logged; the rest of the address stays out of the
    // log.
    log.w("SupportChat", std::string("refused a navigation out of the chat: ") +
                             (byTheAgent ? "not a web page" : "not asked for by the agent") + " (scheme \"" +
                             target.scheme().left(32).toStdString() + "\")");
    return false;
}

QString SupportChat::bootstrapScript(const QString& userId, const QString& userHash) const
{
    // The web channel's client script comes with its library, loaded with
    // the chat screen's module.
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    const std::string bridge = library.open(QIODevice::ReadOnly) ? library.readAll().toStdString() : std::string();
    // A missing script is no failure: the chat's script is still built, with an empty bridge.
    if (bridge.empty())
        log.w("SupportChat", "bootstrapScript: no web channel script; the chat cannot report itself visible");
    return QString::fromStdString(
        IntercomService::bootstrapScript(options_.config, userId.toStdString(), userHash.toStdString(), bridge));
}

bool SupportChat::webEngineInstalled(const QStringList& importPaths)
{
    // The module's qmldir file stands for the whole module, and the first import path holding it
    // settles the answer.
    for (const QString& path : importPaths)
        if (QFile::exists(path + QStringLiteral("/QtWebEngine/qmldir")))
            return true;
    return false;
}

} // namespace tvy

#include "moc_support_chat.cpp"
