/*
 * Finds the item that should show a message and calls showInfo or showAlert on it by name, passing
 * back the bar it returns. Hosts are known by a property, not by a C++ type. The registered ones
 * in hosts_ serve only when the walk up the item tree finds none.
 */
#include "ui/notifications/message_bars.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tvy::ui {

namespace {
bool isHost(const QObject* o)
{
    // An object without the property yields an invalid QVariant, which reads as false.
    return o && o->property("isMessageBarHost").toBool();
}
} // namespace

void MessageBars::registerHost(QQuickItem* host)
{
    // A host registered again keeps its first place in the order that hostFor searches.
    if (host && !hosts_.contains(host))
        hosts_.append(host);
}

void MessageBars::unregisterHost(QQuickItem* host)
{
    hosts_.removeAll(host);
}

QQuickItem* MessageBars::hostFor(QQuickItem* context) const
{
    // At each level the item itself comes first, then its messageBarHost property, then its direct
    // children, so the nearest level wins.
    for (QQuickItem* p = context; p; p = p->parentItem()) {
        if (isHost(p))
            return p;
        const QVariant pageHost = p->property("messageBarHost");
        if (auto* h = qobject_cast<QQuickItem*>(pageHost.value<QObject*>()); h && isHost(h))
            return h;
        for (QQuickItem* child : p->childItems()) {
            if (isHost(child))
                return child;
        }
    }
    QQuickWindow* window = context ? context->window() : nullptr;
    QQuickItem* fallback = nullptr;
    for (auto it = hosts_.crbegin(); it != hosts_.crend(); ++it) {
        QQuickItem* h = it->data();
        // A destroyed host leaves a null pointer in the list until it is skipped here.
        if (!h)
            continue;
        if (window && h->window() == window)
            return h;
        if (!fallback)
            fallback = h;
    }
    return fallback;
}

QObject* MessageBars::info(QQuickItem* context, const QString& message)
{
    QQuickItem* host = hostFor(context);
    if (!host)
        return nullptr;
    QVariant bar;
    // Arguments and result are QVariant, as QML functions with untyped parameters expect; if the
    // call fails, bar stays invalid and null is returned.
    QMetaObject::invokeMethod(host, "showInfo", Q_RETURN_ARG(QVariant, bar), Q_ARG(QVariant, message));
    return bar.value<QObject*>();
}

QObject* MessageBars::alert(QQuickItem* context, const QString& message, const QVariantMap& options)
{
    QQuickItem* host = hostFor(context);
    if (!host)
        return nullptr;
    QVariantMap props;
    props.insert(QStringLiteral("message"), message);
    props.insert(QStringLiteral("action"), options.value(QStringLiteral("action")));
    // A bar hides by itself unless the options say otherwise.
    props.insert(QStringLiteral("autoHide"), options.value(QStringLiteral("autoHide"), true).toBool());
    props.insert(QStringLiteral("link"), options.value(QStringLiteral("link")).toString());
    props.insert(QStringLiteral("linkText"), options.value(QStringLiteral("linkText")).toString());
    props.insert(QStringLiteral("showCloseIcon"), options.value(QStringLiteral("showCloseIcon")).toBool());
    QVariant bar;
    QMetaObject::invokeMethod(host, "showAlert", Q_RETURN_ARG(QVariant, bar), Q_ARG(QVariant, props));
    return bar.value<QObject*>();
}

QObject* MessageBars::show(QQuickItem* context, int type, const QString& message)
{
    // Every type other than Info becomes an alert with default options.
    return type == SnackBarType::Info ? info(context, message) : alert(context, message);
}

} // namespace tvy::ui

#include "moc_message_bars.cpp"
