#pragma once

// Opening a file that came from a client. What the file is decides the way,
// and what it is comes from its content, never from the name the client gave
// it: pictures, sound and video open in the program's own viewer and player;
// documents (PDF, office files, text, CSV) go to the desktop's handler; the
// rest (programs, scripts, desktop entries, archives, anything unknown) is
// only shown in the file manager. A received file is never run.

#include <QString>

namespace tvy {

enum class ReceivedFileKind { Missing, Image, Audio, Video, Document, Other };

// The kind of the file at `path`, read from its content. A document also
// needs a document's name: a PDF named "run.sh" counts as Other, since the
// desktop would pick the handler by that name.
ReceivedFileKind receivedFileKind(const QString& path);

// The ways a received file can be opened; tests record them.
class ReceivedFileOpener {
public:
    enum class Viewer { Image, Audio, Video };
    virtual ~ReceivedFileOpener() = default;
    // The program's own image viewer or media player.
    virtual bool showInApp(const QString& path, Viewer viewer) = 0;
    // The desktop's handler for a document.
    virtual bool openWithDesktop(const QString& path) = 0;
    // The file manager, showing the file without opening it.
    virtual bool reveal(const QString& path) = 0;
};

// Opens the file at `path` (a local path or a "file:" address) the way its
// kind allows; false when it is missing or the way chosen failed.
bool openReceivedFile(const QString& path, ReceivedFileOpener& opener);

// Hands documents and the rest to the desktop; the in-app viewer is left to
// the program's view.
class DesktopReceivedFileOpener : public ReceivedFileOpener {
public:
    bool openWithDesktop(const QString& path) override;
    bool reveal(const QString& path) override;
};

} // namespace tvy
