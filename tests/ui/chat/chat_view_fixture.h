#pragma once

// What a ChatView test stands on: a chat items model filled from simple maps,
// a fixed wall clock, the links the system handler was asked to open, a
// picture file, and a loopback server that counts the requests it gets.

#include "platform/async/clock.h"
#include "ui/chat/chat_items_model.h"

#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tvy::test {

class ChatViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::ChatItemsModel* model READ model CONSTANT)
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)
    Q_PROPERTY(int requests READ requests NOTIFY requestsChanged)

public:
    explicit ChatViewFixture(QObject* parent = nullptr);
    ~ChatViewFixture() override;

    ChatItemsModel* model() { return &model_; }
    QStringList opened() const { return opened_; }
    int requests() const { return requests_; }

    // "yyyy-MM-dd HH:mm" in local time.
    Q_INVOKABLE void setNow(const QString& local);
    // Each map: key, own, text, time ("yyyy-MM-dd HH:mm" local), kind
    // ("event", "autoclosed" or nothing), medias [{type: "image" | "file" |
    // "video" | "audio", source, fileName, mime, status, size, running,
    // downloadable, processing, sticker, error, progress}]. Newest first.
    Q_INVOKABLE void setItems(const QVariantList& items);
    // `n` alternating text messages a minute apart, newest first.
    Q_INVOKABLE void fill(int n);
    // A PNG of w x h in a temporary folder.
    Q_INVOKABLE QString picture(int w, int h);
    // Starts the counting server; its port.
    Q_INVOKABLE int serve();
    // Where a screenshot of this name goes (build/<preset>/screenshots).
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void openedChanged();
    void requestsChanged();

private:
    FakeClock clock_;
    ChatItemsModel model_;
    QStringList opened_;
    int requests_ = 0;
    QTcpServer server_;
    QTemporaryDir dir_;
};

} // namespace tvy::test
