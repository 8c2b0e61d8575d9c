#pragma once

// What one messenger channel takes as attachments: whether it carries files
// at all, which picked files it accepts (its own types within its own size
// limits, at most a selection's worth), how the file picker offers them, the
// limits the hint names, and how waiting files preview in the media popup.
// The chat controller keeps the waiting files in its state.

#include "models/messenger/media/platform_media_file.h"
#include "models/messenger/messenger_integrations.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace tvy {

class ChatChannelFiles {
public:
    explicit ChatChannelFiles(MessengerIntegrations channel) : channel_(channel) {}

    // Accepted files are appended to `waiting` (at most the selection limit
    // in all); every refusal is one alert text. `tooLarge` tells whether a
    // picked file was over its limit.
    struct Check {
        std::vector<PickedFile> files;
        bool tooLarge = false;
        std::vector<QString> alerts;
    };
    Check check(std::vector<PickedFile> waiting, const std::vector<PickedFile>& picked) const;

    bool supportsMedia() const;
    // The picker's title and its name filters ("Files (*.jpg *.JPG ...)").
    QString pickerTitle() const;
    QStringList fileNameFilters() const;
    // The channel's title and readable upload limits; the video limit is ""
    // where the hint names none (videos go under the file limit).
    QString channelTitle() const;
    QString imageSizeLimit() const;
    QString videoSizeLimit() const;
    QString otherSizeLimit() const;

    // The waiting files for the popup's preview, in order: {name, size (the
    // readable text), source (the file's address), isRenderImage, icon (the
    // icon font's glyph of its kind)}.
    static QVariantList preview(const std::vector<PickedFile>& files);

private:
    MessengerIntegrations channel_;
};

} // namespace tvy
