/*
 * Formats log records and passes them to a console and a buffered file that rotates by size or,
 * while no logger is set up, to Qt's debug output and the error reporter. An atomic state picks
 * the path before any text is built; one mutex then guards the logger, its buffer and the time
 * cache, also against the timers that flush and rotate. A logger is put in place and taken away
 * whole under that mutex, so a writer looks at it again once it holds the lock. deleteLogs()
 * closes the file before it removes the folder and sets up a new output afterwards. What is still
 * buffered at process exit is flushed by an exit handler.
 */
#include "base/app_logs.h"

#include "base/app_debug.h"
#include "base/error_reporter.h"
#include "base/log_options.h"
#include "platform/async/awaitables.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <random>
#include <unordered_map>

namespace tvy {

using namespace std::chrono_literals;

namespace {

// ---- tags and errors ----------------------------------------------------------

std::string demangle(const std::type_info& t)
{
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && s) ? s : t.name();
    // The demangled name is allocated with malloc, so it goes back through free, which also
    // accepts the null of a failed call.
    std::free(s);
    // Namespaces are not part of the written type name.
    if (auto lt = out.find('<'); lt != std::string::npos) {
        // Searching backwards from the first '<' skips any "::" inside the template arguments:
        // tvy::Box<std::string> becomes Box<std::string>.
        auto colon = out.rfind("::", lt);
        if (colon != std::string::npos)
            out.erase(0, colon + 2);
    } else if (auto colon = out.rfind("::"); colon != std::string::npos) {
        out.erase(0, colon + 2);
    }
    return out;
}

// Demangling allocates: each thread keeps the names it has seen.
const std::string& typeName(const std::type_info& t)
{
    // Being per thread, the cache needs no lock. The returned reference stays valid while the map
    // grows, because its elements do not move, but it ends with the thread.
    thread_local std::unordered_map<const std::type_info*, std::string> cache;
    auto it = cache.find(&t);
    if (it == cache.end())
        it = cache.emplace(&t, demangle(t)).first;
    return it->second;
}

// A 30-bit number per object, stable for the run, that does not give away
// the object's address.
std::uint32_t identityHash(const void* object)
{
    // Drawn once, so an address keeps its number within the run. The number belongs to the
    // address: an object made later in the same place gets the same one, and with 30 bits two
    // objects can also collide.
    static const std::uint64_t salt = std::random_device{}() | (std::uint64_t(std::random_device{}()) << 32);
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(object) ^ salt;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return std::uint32_t(x & 0x3fffffff);
}

void appendUnsigned(std::string& out, std::uint64_t v)
{
    // Twenty digits hold the largest 64-bit value, 18446744073709551615. The digits are made from
    // the last to the first, and the do-while lets 0 come out as "0".
    char buf[20];
    char* p = buf + sizeof buf;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    out.append(p, buf + sizeof buf - p);
}

// ---- line format --------------------------------------------------------------

constexpr std::string_view kLabels[] = {
    "[D]",
    "\x1b[38;5;12m[I]\x1b[0m",
    "\x1b[38;5;208m[W]\x1b[0m",
    "\x1b[38;5;196m[E]\x1b[0m",
};

// Local time in ISO-8601 extended form, milliseconds always, microseconds
// when not zero. The date and time of day are made once per second.
class TimeFormatter {
public:
    void append(std::string& out, SystemTime t)
    {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
        std::int64_t sec = us / 1'000'000;
        std::int64_t sub = us % 1'000'000;
        // Division rounds towards zero, so times before 1970 leave a negative rest: -1 microsecond
        // gives sec 0 and sub -1, which becomes sec -1 and sub 999999.
        if (sub < 0) {
            sub += 1'000'000;
            --sec;
        }
        // Only a new second pays for localtime_r and snprintf. second_ starts at the smallest
        // value so that the first call fills prefix_.
        if (sec != second_) {
            const std::time_t tt = static_cast<std::time_t>(sec);
            std::tm lt{};
            localtime_r(&tt, &lt);
            std::snprintf(prefix_, sizeof prefix_, "%04d-%02d-%02dT%02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1,
                          lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
            second_ = sec;
        }
        // 19 is the length of a prefix such as "2026-12-14T14:05:09".
        out.append(prefix_, 19);
        char frac[8];
        const int ms = int(sub / 1000), micro = int(sub % 1000);
        frac[0] = '.';
        frac[1] = char('0' + ms / 100);
        frac[2] = char('0' + ms / 10 % 10);
        frac[3] = char('0' + ms % 10);
        frac[4] = char('0' + micro / 100);
        frac[5] = char('0' + micro / 10 % 10);
        frac[6] = char('0' + micro % 10);
        // 42 ms and 0 us give ".042" (4 characters); 42 ms and 7 us give ".042007" (7 characters).
        out.append(frac, micro ? 7 : 4);
    }

private:
    std::int64_t second_ = std::numeric_limits<std::int64_t>::min();
    char prefix_[64] = {};
};

// Leaves the line end to the outputs: commit() adds it for the file, writeToStdout() for the
// console. If it throws, out can hold half a line, which write() cuts off again.
void appendLine(std::string& out, TimeFormatter& time, LogLevel level, const LogTag& tag, std::string_view message,
                const LogError& error, bool identity)
{
    // Indexed by the enum's value, so the labels must stay in the order of LogLevel.
    out.append(kLabels[int(level)]);
    out.append(" TIME: ");
    time.append(out, clock().systemNow());
    out += ' ';
    tag.appendTo(out, identity);
    out += ':';
    out.append(message);
    if (error.isSet()) {
        out.append("  ERROR: ");
        error.appendTo(out);
    }
}

// "2026-12-14-14-05-09-042": the name of a rotated file, without ".log".
QString rotationStamp()
{
    // Local time with fixed-width fields from year to millisecond, so that names sort as the times
    // do; removeOldRotations() settles ties by that.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz"));
}

// ---- file output --------------------------------------------------------------

constexpr int kBufferRecords = 1000;
// Bounds how long debug and info records wait in memory when fewer than kBufferRecords of them
// gather.
constexpr Millis kFlushInterval = 2s;
constexpr Millis kRotationInterval = 30s;

// The buffered, rotating file. Every member function runs under the logger's
// mutex; the timers fire on the thread that started the output.
class FileOutput {
public:
    // The mutex is held by reference and must outlive this object. The console serves only to
    // report trouble with the file; records reach it through write().
    FileOutput(QString folder, std::int64_t rotationSize, LogOptions::Console console, std::mutex& mutex)
        : folder_(std::move(folder)), current_(folder_ + "/" + AppLogs::kCurrentFileName),
          rotationSize_(rotationSize), console_(std::move(console)), mutex_(mutex)
    {
        buffer_.reserve(64 * 1024);
    }
    // After closeLogger() this is the second close: the buffer is empty and file_ is null, so
    // nothing is written or closed twice.
    ~FileOutput() { closeLocked(); }

    const QString& folder() const { return folder_; }

    // Creates the folder, starts the timers, opens the file and checks its size.
    void start()
    {
        if (!QDir().mkpath(folder_))
            report("Failed to create the log folder " + folder_.toStdString());
        // The callbacks take the mutex themselves, so they must never be run by code that already
        // holds it. They capture this, hence the timers are stopped before the object goes.
        flushTimer_.startPeriodic(kFlushInterval, [this] {
            std::lock_guard lock(mutex_);
            flushLocked();
        });
        rotationTimer_.startPeriodic(kRotationInterval, [this] {
            std::lock_guard lock(mutex_);
            rotateIfNeeded();
        });
        open();
        // A file that an earlier run left too large is rotated now and not only after the first
        // interval.
        rotateIfNeeded();
    }

    // Stops the timers, writes the buffer and closes the file.
    void closeLocked()
    {
        flushTimer_.stop();
        rotationTimer_.stop();
        // Must come before fclose: with file_ null, a buffer that still holds records would make
        // flushLocked() open the file again.
        flushLocked();
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }

    // The buffer, to format a record into. commit() ends the record.
    std::string& buffer() { return buffer_; }
    void commit(LogLevel level)
    {
        buffer_ += '\n';
        // A warning or error is written at once, along with all that was buffered before it, so
        // that it is not lost if the process dies right after.
        if (++records_ >= kBufferRecords || level >= LogLevel::Warning)
            flushLocked();
    }

    void flushLocked()
    {
        if (buffer_.empty())
            return;
        // A file that could not be opened is tried again at each flush. If that fails too, the
        // records are dropped so that the buffer cannot grow without limit.
        if (!file_) {
            open();
            if (!file_) {
                buffer_.clear();
                records_ = 0;
                return;
            }
        }
        // fflush hands the data to the system, so the size read in rotateIfNeeded() includes it.
        // After a failed write the buffer is cleared as well; writing it again could repeat the
        // part that got through.
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0)
            report("Failed to write the log file " + current_.toStdString());
        buffer_.clear();
        records_ = 0;
    }

    void rotateIfNeeded()
    {
        flushLocked();
        const QFileInfo info(current_);
        if (!info.exists()) {
            // The folder was deleted under a running output (files can be
            // deleted while open here): start a new file instead of writing
            // into one that nobody can see.
            if (file_) {
                std::fclose(file_);
                file_ = nullptr;
            }
            QDir().mkpath(folder_);
            open();
            return;
        }
        // A file of exactly rotationSize_ bytes stays. As the size is checked by timer and not per
        // record, the file can pass the limit between two checks.
        if (info.size() <= rotationSize_)
            return;
        // An open stream follows its file through a rename, so without this close new records
        // would go on into the rotated file.
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
        const QString target = folder_ + "/" + rotationStamp() + ".log";
        // When the rename fails, open() below continues the same file, and the next check tries
        // again.
        if (!QFile::rename(current_, target))
            report("Failed to rotate the log file to " + target.toStdString());
        open();
        removeOldRotations();
    }

private:
    // Call it with file_ null; an open stream would be overwritten and never closed. An existing
    // file is continued at its end.
    void open()
    {
        // The log tells about calls and numbers: readable by the user alone,
        // also when an older file was made with wider rights.
        const int fd = ::open(QFile::encodeName(current_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0 && ::fchmod(fd, 0600) == 0)
            file_ = ::fdopen(fd, "a");
        if (!file_) {
            // fdopen takes over the descriptor only on success; until then it has to be closed
            // here.
            if (fd >= 0)
                ::close(fd);
            report("Failed to open the log file " + current_.toStdString());
        }
    }

    // Keeps the most recently modified of the rotated files (ties: the later
    // name, names being times) and deletes the others.
    void removeOldRotations()
    {
        // Each file found here except the current one counts as a rotation, whatever its name, so
        // nothing else should be kept in this folder.
        QFileInfoList old = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        old.erase(std::remove_if(old.begin(), old.end(),
                                 [](const QFileInfo& f) { return f.fileName() == AppLogs::kCurrentFileName; }),
                  old.end());
        if (old.size() <= 1)
            return;
        std::sort(old.begin(), old.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const auto ta = a.lastModified(), tb = b.lastModified();
            return ta != tb ? ta > tb : a.fileName() > b.fileName();
        });
        // Index 0 is the newest and stays, so when the deletions succeed the folder holds the
        // current file and one rotation.
        for (qsizetype i = 1; i < old.size(); ++i) {
            QFile f(old[i].absoluteFilePath());
            if (!f.remove())
                report("Failed to delete file: " + f.errorString().toStdString());
        }
    }

    // Writes directly and not through the log: the logger's mutex is normally held here, and a log
    // call would try to lock it again.
    void report(const std::string& text)
    {
        if (console_)
            console_(text);
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }

    QString folder_;
    QString current_;
    std::int64_t rotationSize_;
    LogOptions::Console console_;
    std::mutex& mutex_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    int records_ = 0;
    Timer flushTimer_;
    Timer rotationTimer_;
};

struct Logger {
    bool passAll = false;
    LogOptions::Console console;
    std::unique_ptr<FileOutput> file;
};

// NoLogger sends records to writeWithoutLogger(), Silent drops them, and PassAll sends them to the
// logger's console and file.
enum State : int { NoLogger, Silent, PassAll };

} // namespace

// ---- LogError, LogTag ----------------------------------------------------------

void LogError::appendTo(std::string& out) const
{
    switch (kind_) {
    case Kind::None:
        break;
    case Kind::Exception:
        out.append(exception_->what());
        break;
    case Kind::Pointer:
        // An exception_ptr gives no direct access to its exception; throwing it again is the way
        // to reach the text.
        try {
            std::rethrow_exception(pointer_);
        } catch (const std::exception& ex) {
            out.append(ex.what());
        } catch (const Cancelled& c) {
            out.append(c.what());
        } catch (...) {
            out.append("unknown error");
        }
        break;
    case Kind::View:
        out.append(view_);
        break;
    }
}

std::string LogError::text() const
{
    std::string out;
    appendTo(out);
    return out;
}

void LogTag::appendTo(std::string& out, bool withIdentity) const
{
    // A text tag has no typeOf_ and never gets an identity. For an object, the call below reads
    // its dynamic type, so the object must still exist.
    if (!typeOf_) {
        out.append(text_);
        return;
    }
    out.append(typeName(typeOf_(object_)));
    if (withIdentity) {
        out += '@';
        appendUnsigned(out, identityHash(object_));
    }
}

std::string LogTag::text(bool withIdentity) const
{
    std::string out;
    appendTo(out, withIdentity);
    return out;
}

void LogOptions::writeToStdout(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// ---- AppLogs -------------------------------------------------------------------

struct AppLogs::Impl {
    // Read without the mutex as a quick test. Relaxed order is enough, because write() looks at
    // the logger again under the lock before it uses it.
    std::atomic<int> state{NoLogger};
    mutable std::mutex mutex; // guards logger and the formatting state
    std::unique_ptr<Logger> logger;
    TimeFormatter time;
    std::string scratch; // the line when there is no file output
    LogOptions options;
    // Set only along with a file output and returned by the getter of the same name. logFolder is
    // the one deleteLogs() and shareLogs() work on, and deleteLogsIfExists() sets it too.
    std::optional<QString> logFolderPath;
    std::optional<QString> logFolder;
};

AppLogs& AppLogs::instance()
{
    // Never deleted, so that static destructors can still log. As its destructor does not run
    // either, the exit handler writes out the buffer.
    static AppLogs* logs = [] {
        auto* l = new AppLogs(); // lives for the process, used until exit
        std::atexit([] { AppLogs::instance().flush(); });
        return l;
    }();
    return *logs;
}

AppLogs::AppLogs() : impl_(std::make_unique<Impl>()) {}
AppLogs::~AppLogs() = default;

void AppLogs::d(const LogTag& t, std::string_view m, const LogError& e, std::string_view s)
{
    write(LogLevel::Debug, t, m, e, s);
}
void AppLogs::i(const LogTag& t, std::string_view m) { write(LogLevel::Info, t, m, {}, {}); }
void AppLogs::w(const LogTag& t, std::string_view m, const LogError& e, std::string_view s)
{
    write(LogLevel::Warning, t, m, e, s);
}
void AppLogs::e(const LogTag& t, std::string_view m, const LogError& e, std::string_view s)
{
    write(LogLevel::Error, t, m, e, s);
}

void AppLogs::unhandled(const LogTag& t, std::string_view m, std::exception_ptr e, std::string_view s)
{
    // The reporter is told first, even when the logger is silent. The false below keeps
    // writeWithoutLogger() from reporting the same failure a second time.
    reportFailure(e, s);
    if (impl_->state.load(std::memory_order_relaxed) == NoLogger)
        writeWithoutLogger(LogLevel::Error, t, m, e, s, false);
    else
        write(LogLevel::Error, t, m, e, s);
}

void AppLogs::write(LogLevel level, const LogTag& tag, std::string_view message, const LogError& error,
                    std::string_view stack)
{
    const int state = impl_->state.load(std::memory_order_relaxed);
    if (state == Silent)
        return;
    if (state == NoLogger) {
        writeWithoutLogger(level, tag, message, error, stack);
        return;
    }
    try {
        const bool identity = appDebug().objectIdentity();
        std::lock_guard lock(impl_->mutex);
        Logger* logger = impl_->logger.get();
        if (!logger || !logger->passAll)
            return; // replaced meanwhile
        // With a file, the record is formatted straight into its buffer behind the earlier ones;
        // start marks where it begins, so that the console gets this record alone.
        FileOutput* file = logger->file.get();
        std::string& out = file ? file->buffer() : impl_->scratch;
        if (!file)
            out.clear();
        const std::size_t start = out.size();
        try {
            appendLine(out, impl_->time, level, tag, message, error, identity);
        } catch (...) {
            out.resize(start); // no half record in the buffer
            throw;
        }
        // The console runs with the mutex held and must not log through this logger, as the mutex
        // is not recursive. Its exceptions end here, so the file still gets the record.
        if (logger->console) {
            try {
                logger->console(std::string_view(out).substr(start));
            } catch (...) {
                std::fputs("log: the console output failed\n", stderr);
            }
        }
        if (file)
            file->commit(level);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "log: a record was lost: %s\n", ex.what());
    } catch (...) {
        std::fputs("log: a record was lost\n", stderr);
    }
}

void AppLogs::writeWithoutLogger(LogLevel level, const LogTag& tag, std::string_view message, const LogError& error,
                                 std::string_view stack, bool report)
{
    try {
        std::string text = tag.text(appDebug().objectIdentity());
        text += ':';
        text.append(message);
        if (error.isSet()) {
            text.append("  ERROR: ");
            error.appendTo(text);
        }
        if (!stack.empty()) {
            text += '\n';
            text.append(stack);
        }
        qDebug().noquote() << QString::fromUtf8(text.data(), qsizetype(text.size()));
        // Errors are reported unless the caller forbids it; a warning needs both an attached error
        // and debugging switched on. A plain w(tag, "text") is therefore printed but not reported.
        report = report && (level == LogLevel::Error ||
                            (level == LogLevel::Warning && error.isSet() && appDebug().isDebugEnabled()));
        if (report)
            errorReporter().captureException(error.isSet() ? error.text() : text, stack);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "log: a record was lost: %s\n", ex.what());
    }
}

QString AppLogs::folderPath() const
{
    // Worked out anew on each call, so a changed folderRoot counts from the next set-up.
    QString root = impl_->options.folderRoot;
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return root + "/" + kFolderName;
}

void AppLogs::setUpLogger(bool passAll, bool withFile)
{
    auto logger = std::make_unique<Logger>();
    logger->passAll = passAll;
    logger->console = impl_->options.console;
    if (withFile) {
        logger->file = std::make_unique<FileOutput>(folderPath(), impl_->options.rotationSize,
                                                    impl_->options.console, impl_->mutex);
        {
            // start() expects the mutex to be held. This inner block releases it before the lock
            // further down takes it again.
            std::lock_guard lock(impl_->mutex);
            logger->file->start();
        }
        impl_->logFolderPath = logger->file->folder();
        impl_->logFolder = logger->file->folder();
    }
    std::lock_guard lock(impl_->mutex);
    // The logger, the state and silent_ change together under the lock. silent_ is the copy that
    // isSilent() can test without an instance, so it must always agree with the state.
    impl_->logger = std::move(logger);
    impl_->state.store(passAll ? PassAll : Silent, std::memory_order_relaxed);
    silent_.store(!passAll, std::memory_order_relaxed);
}

void AppLogs::closeLogger()
{
    // Declared outside the locked block: the file is closed under the mutex, while the logger
    // itself is destroyed after its release. Until the next set-up, records take the path without
    // a logger.
    std::unique_ptr<Logger> old;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->state.store(NoLogger, std::memory_order_relaxed);
        silent_.store(false, std::memory_order_relaxed);
        old = std::move(impl_->logger);
        if (old && old->file)
            old->file->closeLocked();
    }
}

void AppLogs::flush()
{
    std::lock_guard lock(impl_->mutex);
    if (impl_->logger && impl_->logger->file)
        impl_->logger->file->flushLocked();
}

Task<bool> AppLogs::initialization()
{
    d(this, "initialization");
    const bool debug = appDebug().isDebugEnabled();
    closeLogger(); // one set up by enableDebugLogging() before start-up
    // With debugging off, the logger is silent and no file is made. The flag is read once, so a
    // level changed later has no effect on this logger.
    setUpLogger(debug, debug);
    co_return true;
}

void AppLogs::enableDebugLogging()
{
    closeLogger();
    setUpLogger(true, true);
}

Task<void> AppLogs::deleteLogs()
{
    d(this, "deleteLogs");
    if (!impl_->logFolder)
        throw LogFileNotFound();
    // Copied before the wait, during which dispose() could reset logFolder.
    const QString folder = *impl_->logFolder;
    // Closes the stream and stops the timers, so that nothing writes into the folder while it is
    // being removed.
    closeLogger();
    try {
        co_await delay(100ms);
    } catch (...) {
        // Cancelled while waiting: the logger must not stay closed.
        enableDebugLogging();
        throw;
    }
    const bool removed = QDir(folder).removeRecursively();
    // Runs whether or not the removal succeeded, and the new logger passes everything even if the
    // old one was silent. The warning comes after it and so lands in the new file.
    enableDebugLogging();
    if (!removed)
        w(this, "deleteLogs: the log folder could not be deleted completely");
}

void AppLogs::deleteLogsIfExists()
{
    const QString folder = folderPath();
    // Set even if the folder does not exist, so a later deleteLogs() does not fail with
    // LogFileNotFound.
    impl_->logFolder = folder;
    QDir dir(folder);
    if (!dir.exists())
        return;
    if (dir.removeRecursively())
        d(this, "_deleteLogsIfExists: logs deleted successfully");
    else
        e(this, "_deleteLogsIfExists: error deleting logs", "the folder could not be deleted completely");
}

Task<void> AppLogs::shareLogs()
{
    d(this, "shareLogs");
    // A folder that is gone has nothing to share either.
    if (!impl_->logFolder || !QDir(*impl_->logFolder).exists())
        throw LogFileNotFound();
    // Brings the buffered records into the file before it is handed over.
    flush();
    const QString folder = *impl_->logFolder;
    QStringList files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files << f.absoluteFilePath();
    try {
        if (impl_->options.share) {
            impl_->options.share(folder, files);
        } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
            throw std::runtime_error("the file manager could not be opened");
        }
    } catch (...) {
        // Logged here and thrown on, so that the caller also learns of the failure.
        e(this, "shareLogs share error", std::current_exception());
        throw;
    }
    co_return;
}

void AppLogs::dispose()
{
    d(this, "dispose");
    // Leaves the state at NoLogger and not Silent, so records written after this still reach Qt's
    // debug output.
    closeLogger();
    impl_->logFolderPath.reset();
    // Without a file output there is no log folder to delete or share either.
    impl_->logFolder.reset();
    App::dispose();
}

std::optional<QString> AppLogs::logFolderPath() const { return impl_->logFolderPath; }

// A running logger keeps its own copies of the console, folder and rotation size, so changes to
// these count from the next set-up; share is looked up at each shareLogs().
void AppLogs::setOptions(LogOptions options) { impl_->options = std::move(options); }
const LogOptions& AppLogs::options() const { return impl_->options; }

} // namespace tvy
