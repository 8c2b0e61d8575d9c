#pragma once

// Where the media engine keeps media: the media cache in the user's own
// cache folder (never a fixed place in the shared temporary folder, which
// another user of the computer may hold), a folder per dialog inside it, and
// the agent's own downloads.

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace tvy {

class MediaFolders {
public:
    using Cache = std::function<QString()>;
    using Downloads = std::function<std::optional<QString>()>; // none when the platform has none

    // Empty functions take the user's folders.
    MediaFolders(Cache cache = {}, Downloads downloads = {});

    // The cache folder; throws FileSystemError when there is none.
    QString cache() const;
    // The cache folder + "/media".
    QString mediaCache() const;
    // Throws std::invalid_argument for a dialog id of another form.
    QString dialog(const std::string& dialogId) const;
    // Downloads + "/Telvoy"; none without a Downloads folder.
    std::optional<QString> downloads() const;

private:
    Cache cache_;
    Downloads downloads_;
};

} // namespace tvy
