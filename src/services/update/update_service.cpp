/*
 * Fetches a new build and its detached signature into a cache subfolder, verifies the pair and
 * later launches the file. download() clears old files, transfers the build, then the signature,
 * and sets the execute bits only after the check holds. runInstallerAndExit() repeats that check
 * on the path it is given, so the signature must still lie beside the file. The id of the latest
 * transfer is kept in a member, which is how cancelDownload() reaches a download that is still
 * waiting.
 */
#include "services/update/update_service.h"

#include "base/app_logs.h"
#include "base/helpers/crypto_helper.h"
#include "base/helpers/uri_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <regex>

namespace tvy {

namespace {

constexpr const char* kSignatureSuffix = ".sig";
constexpr qint64 kSignatureSize = 64;

std::string text(const QString& s) { return s.toStdString(); }

} // namespace

// Both collaborators are kept by reference and must outlive the service.
UpdateService::UpdateService(UpdateDownloader& downloader, UpdateLauncher& launcher, Options options)
    : downloader_(downloader), launcher_(launcher), options_(std::move(options))
{
}

// The whole text has to match: two to four groups of digits joined by dots. "1", "1.2.3.4.5" and
// "1.2-beta" are refused, and so is anything with a slash, which keeps the version from adding
// path segments to the address.
bool UpdateService::isAcceptedVersion(std::string_view version)
{
    static const std::regex accepted("^[0-9]+(\\.[0-9]+){1,3}$");
    return std::regex_match(version.begin(), version.end(), accepted);
}

std::optional<QUrl> UpdateService::fileUrl(const QString& site, std::string_view version)
{
    if (!isAcceptedVersion(version))
        return std::nullopt;
    QString base = site;
    // Trailing slashes go first, because the appended path brings its own leading one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/linux/Telvoy-") + QString::fromUtf8(version.data(), qsizetype(version.size())) +
                   QStringLiteral("-x86_64.AppImage"));
    // The check is made on the assembled address, the same one that is returned for the transfer.
    if (UriHelper::isSecureOrLoopback(url))
        return url;
    return std::nullopt;
}

// Has a side effect: asking for the folder creates it. An empty cache location or a failed mkpath
// gives no folder, which callers must handle.
std::optional<QString> UpdateService::downloadDir() const
{
    const QString cache = options_.cacheDir ? *options_.cacheDir
                                            : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return std::nullopt;
    const QString dir = QDir(cache).filePath(QLatin1String(kFolderName));
    if (!QDir().mkpath(dir))
        return std::nullopt;
    return QDir(dir).absolutePath();
}

std::optional<QString> UpdateService::downloadedFilePath() const
{
    const auto dir = downloadDir();
    if (!dir)
        return std::nullopt;
    return QDir(*dir).filePath(QLatin1String(kFileName));
}

// A file that is already absent counts as removed; only one that exists and cannot be deleted
// throws.
void UpdateService::removeFile(const QString& path) const
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw std::runtime_error("cannot delete " + text(path));
}

// Expects the signature at the file's own path plus ".sig", as exactly 64 raw bytes. Each failure
// is logged and answered with false, so callers need not tell a missing signature from a wrong
// one.
bool UpdateService::signatureHolds(const QString& path) const
{
    QFile signature(path + QLatin1String(kSignatureSuffix));
    if (!signature.open(QIODevice::ReadOnly) || signature.size() != kSignatureSize) {
        log.e(this, "signature", "missing or not " + std::to_string(kSignatureSize) + " bytes");
        return false;
    }
    const QByteArray sig = signature.readAll();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log.e(this, "signature", "cannot read " + text(path));
        return false;
    }
    // Ed25519 signs the whole message at once: the file is mapped, not read.
    const qint64 size = file.size();
    // An empty file is not mapped: it is passed on as a null pointer with length 0, and a null
    // pointer counts as an error only when the size is above 0.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !data) {
        log.e(this, "signature", "cannot map " + text(path));
        return false;
    }
    const bool ok = crypto_helper::verifyEd25519(
        std::string_view(reinterpret_cast<const char*>(data), std::size_t(size)),
        std::string_view(sig.constData(), std::size_t(sig.size())), options_.signingKey);
    // The verifier reads straight from the mapping, so it may be released only after the result is
    // in.
    if (data)
        file.unmap(const_cast<uchar*>(data));
    if (!ok)
        log.e(this, "signature", "does not hold for " + text(path));
    return ok;
}

Task<QString> UpdateService::download(std::string version, std::function<void(double)> onProgress)
{
    co_await bindTo(lifetime_);
    // A version that fails the check is not written to the log as received.
    log.d(this, "download: version:" + (isAcceptedVersion(version) ? version : std::string("(not accepted)")));
    const auto url = fileUrl(options_.site, version);
    if (!url)
        throw UpdateFailed("download: no acceptable address for this version and site");
    const auto dir = downloadDir();
    if (!dir)
        throw UpdateFailed("download: no download folder");
    const QString path = QDir(*dir).filePath(QLatin1String(kFileName));
    const QString sigName = QLatin1String(kFileName) + QLatin1String(kSignatureSuffix);
    try {
        // No stale file remains, nor one that a failed check left.
        co_await deleteDownloadedFile();
    } catch (const Cancelled&) {
        // A cancellation passes through as it is, so that callers can tell it from a failed
        // update; other exceptions become UpdateFailed.
        throw;
    } catch (const std::exception& e) {
        throw UpdateFailed(std::string("download: ") + e.what());
    }
    const std::string fileTask = downloader_.newTaskId();
    // Stored before the wait begins, so that cancelDownload() can find the transfer while this
    // coroutine is suspended.
    taskId_ = fileTask;
    const auto outcome = co_await downloader_.download(fileTask, {*url, *dir, QLatin1String(kFileName), kRetries},
                                                       std::move(onProgress));
    if (outcome != UpdateDownloader::Outcome::complete)
        throw UpdateFailed("download: the file did not arrive (" + std::to_string(int(outcome)) + ")");
    QUrl sigUrl = *url;
    // Only the path changes; scheme and host stay those of the accepted address. A path ending in
    // ".AppImage" becomes one ending in ".AppImage.sig".
    sigUrl.setPath(url->path() + QLatin1String(kSignatureSuffix));
    const std::string sigTask = downloader_.newTaskId();
    taskId_ = sigTask;
    // The empty callback means that progress covers the build only, not its signature.
    const auto sigOutcome = co_await downloader_.download(sigTask, {sigUrl, *dir, sigName, kRetries}, {});
    // The file counts only with a signature that holds: otherwise it goes.
    if (sigOutcome != UpdateDownloader::Outcome::complete || !signatureHolds(path)) {
        try {
            co_await deleteDownloadedFile();
        } catch (const std::exception& e) {
            // A failed clean-up is only logged, so the caller still gets the signature failure
            // thrown below.
            log.e(this, "download", e);
        }
        throw UpdateFailed("download: the file's signature is missing or does not hold");
    }
    // Corresponds to mode 0755, and is set only once the signature has held.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    co_return path;
}

Task<void> UpdateService::cancelDownload()
{
    co_await bindTo(lifetime_);
    log.d(this, "cancel");
    // The id is not cleared when a transfer ends, so it may name a finished one; the downloader's
    // contract is to act only on a task that runs.
    if (taskId_)
        co_await downloader_.cancel(*taskId_);
    // The path is worked out here instead of through downloadDir(), which would create the folder
    // just to have it removed.
    const QString cache = options_.cacheDir ? *options_.cacheDir
                                            : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) {
        QDir dir(QDir(cache).filePath(QLatin1String(kFolderName)));
        if (dir.exists() && !dir.removeRecursively())
            log.e(this, "cancel", "cannot remove " + text(dir.path()));
    }
}

Task<void> UpdateService::runInstallerAndExit(QString path)
{
    co_await bindTo(lifetime_);
    if (!QFileInfo::exists(path)) {
        log.e(this, "runInstallerAndExit", "file does not exist");
        co_return;
    }
    // Checked again: the file may have changed since it was downloaded.
    if (!signatureHolds(path)) {
        log.e(this, "runInstallerAndExit", "the file's signature does not hold");
        co_return;
    }
    log.d(this, "runInstallerAndExit: " + text(path));
    // The program exits only after the new build has started; if the start fails, it keeps
    // running.
    if (!launcher_.startDetached(path)) {
        log.e(this, "runInstallerAndExit", "the file could not be started");
        co_return;
    }
    launcher_.exitApplication(0);
}

Task<void> UpdateService::deleteDownloadedFile()
{
    co_await bindTo(lifetime_);
    log.d(this, "deleteDownloadedFile");
    const auto path = downloadedFilePath();
    if (!path) {
        log.d(this, "deleteDownloadedFile: no directory");
        co_return;
    }
    const QString sig = *path + QLatin1String(kSignatureSuffix);
    if (QFileInfo::exists(*path)) {
        removeFile(*path);
        log.d(this, "deleteDownloadedFile: deleted file: " + text(*path));
    } else {
        log.d(this, "deleteDownloadedFile: nothing to delete at " + text(*path));
    }
    // Done even when the build itself was absent, so a leftover signature goes too. If removing
    // the build throws, this step is not reached.
    removeFile(sig);
}

} // namespace tvy
