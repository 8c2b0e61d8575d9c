#pragma once

// A dialog chat whose client sent one file of each kind, for the screen's
// tests of tapping and opening media: QML opens it, sets each file's
// transfer state and reads what the controller asked of the media ports.
// The files themselves lie in a folder of the fixture (services/media_open's
// fixtures); `RecordingMediaOpener` records where the screen sent them.

#include "bloc/messenger_dialog/chat_subject.h"
#include "bloc/messenger_dialog/media_open_view.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/messenger_dialog/messenger_dialog_chat_bloc.h")

namespace tvy {
class MessengerDialogChatBloc;
} // namespace tvy

class MediaFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::MessengerDialogChatBloc* bloc READ bloc NOTIFY reset)
    Q_PROPERTY(tvy::ChatSubject dialog READ dialog NOTIFY reset)
    // The media ids whose downloads were started and cancelled (polled by
    // the tests: the fake media port does not announce them).
    Q_PROPERTY(QStringList downloads READ downloads NOTIFY transfersAsked)
    Q_PROPERTY(QStringList cancels READ cancels NOTIFY transfersAsked)
public:
    explicit MediaFixture(QObject* parent = nullptr);
    ~MediaFixture() override;

    tvy::MessengerDialogChatBloc* bloc() const;
    tvy::ChatSubject dialog() const;

    // Opens the dialog; every file shows as downloadable.
    Q_INVOKABLE void open();
    // A file's transfer: "downloadable", "running" or "downloaded" (its
    // file lies in the fixture's folder).
    Q_INVOKABLE void setTransfer(const QString& fileName, const QString& transfer);
    // The chat row of a file's tile (-1 when not shown).
    Q_INVOKABLE int rowOf(const QString& fileName) const;
    Q_INVOKABLE void removeFile(const QString& fileName);
    Q_INVOKABLE QString filePath(const QString& fileName) const;
    QStringList downloads() const;
    QStringList cancels() const;
    Q_INVOKABLE void finishCancels();
    // A sound server with null sinks is there (tests/services/audio/with_pulseaudio.sh).
    Q_INVOKABLE bool hasSoundDevice() const;
    Q_INVOKABLE int calls(const QString& method) const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();
    void transfersAsked();

private:
    struct World;
    std::unique_ptr<World> world_;
};

// Opens like the screen's own opener, but records where each file went
// ("viewer", "desktop" or "file manager", then ":" and the file's name) and
// hands nothing to the desktop.
class RecordingMediaOpener : public tvy::MediaOpenView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)
public:
    using MediaOpenView::MediaOpenView;
    QStringList opened() const { return opened_; }
    Q_INVOKABLE void clear();

    bool showInApp(const QString& path, tvy::ReceivedFileOpener::Viewer viewer) override;
    bool openWithDesktop(const QString& path) override;
    bool reveal(const QString& path) override;

Q_SIGNALS:
    void openedChanged();

private:
    bool record(const QString& way, const QString& path);
    QStringList opened_;
};
