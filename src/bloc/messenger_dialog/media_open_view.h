#pragma once

// The chat screen's face of opening a received file: pictures, sound and
// video come back to the screen as `viewerRequested` (it shows them in the
// program's viewer or player), documents go to the desktop's handler and the
// rest to the file manager (see services/media_open).

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "services/media_open/received_file_opener.h"
#endif

namespace tvy {

class MediaOpenView : public QObject, public DesktopReceivedFileOpener {
    Q_OBJECT
    QML_ELEMENT
public:
    enum class Viewer { Image, Audio, Video };
    Q_ENUM(Viewer)

    explicit MediaOpenView(QObject* parent = nullptr);

    // Opens a local path or "file:" address; false when the file is missing
    // or could not be opened.
    Q_INVOKABLE bool open(const QString& path);

    bool showInApp(const QString& path, ReceivedFileOpener::Viewer viewer) override;

Q_SIGNALS:
    void viewerRequested(const QUrl& file, tvy::MediaOpenView::Viewer viewer);
};

} // namespace tvy
