/*
 * Filters an agent's picked files against one messenger channel's rules and words the texts the
 * file picker, the limits hint and the popup preview show. Only the channel is kept; the waiting
 * files come in by value and go back in the result, so the caller has to store them. Types, size
 * limits and titles come from the messenger_integrations helpers, which are asked with the channel
 * on each call.
 */
#include "bloc/messenger_dialog/chat_channel_files.h"

#include "base/helpers/date_time_helper.h"
#include "base/helpers/string_extension.h"
#include "models/messenger/messenger_texts.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace tvy {

// Each picked file passes three tests in order: type, readable content, size. The first one failed
// adds its alert and skips the file, so a file gets at most one alert here. Files already waiting
// are not tested again, and a file picked twice is kept twice.
ChatChannelFiles::Check ChatChannelFiles::check(std::vector<PickedFile> waiting,
                                                const std::vector<PickedFile>& picked) const
{
    using messenger_texts::translate;
    using messenger_texts::withArgs;
    Check check{std::move(waiting), false, {}};
    // Each channel refuses what its messenger cannot carry (WhatsApp takes no
    // svg or rar), so a file is checked against this channel's own set.
    const AllowedExtensions& allowed = messenger_integrations::allowedExtensions(channel_);
    for (const PickedFile& file : picked) {
        const std::string ext = platform_file::extension(file).toStdString();
        // The kind found here selects the size limit below, so the type test has to come first. It
        // stays empty when no set holds the extension.
        std::optional<MediaKind> kind;
        for (const auto& [k, exts] : allowed)
            if (std::find(exts.begin(), exts.end(), ext) != exts.end()) {
                kind = k;
                break;
            }
        if (!kind) {
            check.alerts.push_back(translate("MessengerDialogChatBloc", "Unsupported file format"));
            continue;
        }
        // Nothing to read: sending it would upload an empty file.
        if (!file.path && !file.bytes) {
            check.alerts.push_back(withArgs(translate("MessengerDialogChatBloc", "File {name} could not be read"),
                                            {{"name", file.name}}));
            continue;
        }
        // The limit itself is still accepted; only a larger file is refused.
        if (file.size > messenger_integrations::getSizeLimit(channel_, *kind)) {
            check.alerts.push_back(
                withArgs(translate("MessengerDialogChatBloc", "File {name} is too large: the limit is {size}"),
                         {{"name", file.name}, {"size", messenger_integrations::getReadableSizeLimit(channel_, *kind)}}));
            // One oversized file is enough to set this for the whole pick; later good files do not
            // clear it.
            check.tooLarge = true;
            continue;
        }
        check.files.push_back(file);
    }
    const auto limit = std::size_t(messenger_integrations::kMaxFilesPerSelection);
    // The limit covers the waiting and the new files together, and cutting from the end keeps the
    // earlier ones. Were the limit 10, 8 waiting files and 5 accepted ones would make 13: the last
    // 3 go, with a single alert for all of them.
    if (check.files.size() > limit) {
        check.alerts.push_back(withArgs(translate("MessengerDialogChatBloc", "Files count limit exceeded: at most {limit}"),
                                        {{"limit", QString::number(limit)}}));
        check.files.resize(limit);
    }
    return check;
}

bool ChatChannelFiles::supportsMedia() const
{
    // A channel not listed here, including one added to the enum later, counts as carrying no
    // files.
    switch (channel_) {
    case MessengerIntegrations::telegram:
    case MessengerIntegrations::viber:
    case MessengerIntegrations::messenger:
    case MessengerIntegrations::whatsapp:
    case MessengerIntegrations::chat: return true;
    default: return false;
    }
}

QString ChatChannelFiles::pickerTitle() const
{
    return messenger_integrations::pickerTitle(channel_);
}

QStringList ChatChannelFiles::fileNameFilters() const
{
    QStringList patterns;
    for (const std::string& ext : messenger_integrations::allAllowedExtensions(channel_)) {
        // Both spellings: the picker matches names case-sensitively, the
        // check does not ("PHOTO.JPG" is a JPEG).
        patterns.push_back(QStringLiteral("*.") + q(ext));
        patterns.push_back(QStringLiteral("*.") + q(ext).toUpper());
    }
    // The list holds a single filter: for jpg and png it reads "Files (*.jpg *.JPG *.png *.PNG)",
    // with the word translated. Qt file dialogs take the patterns from between the parentheses,
    // separated by spaces.
    return {QCoreApplication::translate("MessengerDialogChatBloc", "Files") + QStringLiteral(" (") +
            patterns.join(u' ') + u')'};
}

QString ChatChannelFiles::channelTitle() const
{
    return q(std::string(messenger_integrations::title(channel_)));
}

QString ChatChannelFiles::imageSizeLimit() const
{
    return messenger_integrations::getReadableSizeLimit(channel_, MediaKind::image);
}

QString ChatChannelFiles::videoSizeLimit() const
{
    // Telegram, the web chat and Messenger send videos under the file limit.
    switch (channel_) {
    case MessengerIntegrations::telegram:
    case MessengerIntegrations::chat:
    case MessengerIntegrations::messenger: return {};
    // A channel that is not named above gets a video limit of its own in the hint.
    default: return messenger_integrations::getReadableSizeLimit(channel_, MediaKind::video);
    }
}

QString ChatChannelFiles::otherSizeLimit() const
{
    return messenger_integrations::getReadableSizeLimit(channel_, MediaKind::file);
}

QVariantList ChatChannelFiles::preview(const std::vector<PickedFile>& files)
{
    QVariantList out;
    // A file held only as bytes still gets its name, size and icon, but an empty source and no
    // image rendering.
    for (const PickedFile& file : files)
        out.push_back(QVariantMap{
            {"name", file.name},
            {"size", SizeHelper::readableSize(file.size)},
            {"source", file.path ? QUrl::fromLocalFile(*file.path).toString() : QString()},
            // A file without a path has no address to draw it from.
            {"isRenderImage", file.path && platform_file::isRenderImage(file)},
            {"icon", int(platform_file::iconGlyph(file))}});
    return out;
}

} // namespace tvy
