#pragma once

// A dialog chat's world for the screen's Qt Quick tests: QML makes a
// DialogChatViewFixture, opens one of the fixture's dialogs and hands `bloc`
// and `dialog` to the screen; the fake platform's messenger records what the
// screen sent.

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "bloc/messenger_dialog/chat_subject.h"
#include "ui/navigation/main_navigation.h"

Q_MOC_INCLUDE("bloc/messenger_dialog/messenger_dialog_chat_bloc.h")
Q_MOC_INCLUDE(<QQuickItem>)

class QMimeData;
class QQuickItem;
class QTemporaryDir;

namespace tvy {
class MessengerDialogChatBloc;
} // namespace tvy

class DialogChatViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::MessengerDialogChatBloc* bloc READ bloc NOTIFY reset)
    // The list's summary of the open dialog, as the screen gets it.
    Q_PROPERTY(tvy::ChatSubject dialog READ dialog NOTIFY reset)
    // The main window's navigation the chat asks.
    Q_PROPERTY(tvy::ui::MainNavigation* navigation READ navigation CONSTANT)
public:
    explicit DialogChatViewFixture(QObject* parent = nullptr);
    ~DialogChatViewFixture() override;

    tvy::MessengerDialogChatBloc* bloc() const;
    tvy::ChatSubject dialog() const { return dialog_; }

    // Opens a dialog of the fixture: {"dialogId" ("d-1", Telegram without a
    // phone; "d-closed", a closed Viber dialog), "canSend" (true), "crm"
    // (the agent's CRM integration, false), "website" (the web visitor's
    // page, none), "draft" (stored before opening), "templates" (the service's
    // answer to "getProjectTemplates", as JSON text)}.
    Q_INVOKABLE void open(const QVariantMap& options);
    // A file of `kind` ("png": a drawn picture of `width` pixels, "sized":
    // `width` bytes, "svg", anything else: a few bytes) in the fixture's
    // folder; its address.
    Q_INVOKABLE QUrl writeFile(const QString& name, const QString& kind, int width = 120);
    // A drag from another program over `item`: "enter" (with a move),
    // "leave" or "drop", offering {"urls": [...], "png": picture width,
    // "text": plain text}.
    Q_INVOKABLE void drag(QQuickItem* item, const QVariantMap& offer, const QString& stage);
    // The RPC calls of a messenger method so far, and the last one's params.
    Q_INVOKABLE int calls(const QString& method) const;
    Q_INVOKABLE QVariantMap lastParams(const QString& method) const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;
    tvy::ui::MainNavigation* navigation() { return &navigation_; }
    // The open chat's dialog session id.
    Q_INVOKABLE QString sessionId() const;
    // What the agent copied last.
    Q_INVOKABLE QString clipboardText() const;

Q_SIGNALS:
    void reset();

private:
    tvy::ui::MainNavigation navigation_;
    struct World;
    std::unique_ptr<World> world_;
    std::unique_ptr<QTemporaryDir> files_;
    std::unique_ptr<QMimeData> dragged_;
    tvy::ChatSubject dialog_;
};
