#include "bloc/messenger_dialog/media_open_view.h"

namespace tvy {

MediaOpenView::MediaOpenView(QObject* parent) : QObject(parent) {}

bool MediaOpenView::open(const QString& path)
{
    return openReceivedFile(path, *this);
}

bool MediaOpenView::showInApp(const QString& path, ReceivedFileOpener::Viewer viewer)
{
    Q_EMIT viewerRequested(QUrl::fromLocalFile(path), Viewer(int(viewer)));
    return true;
}

} // namespace tvy

#include "moc_media_open_view.cpp"
