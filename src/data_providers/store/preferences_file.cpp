#include "data_providers/store/preferences_file.h"

#include "data_providers/store/atomic_file.h"
#include "platform/async/awaitables.h"
#include "platform/async/completer.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace tvy {

FileWriter atomicFileWriter()
{
    // The preferences hold the signed-in agent: readable by the user alone.
    return [](const std::string& path, const std::string& bytes) { writeFileAtomically(path, bytes, 0600); };
}

namespace {
// What the worker threads share with the file: one write at a time, and the
// newest generation that reached the disk (so a late worker never writes
// older content over a newer flushNow()).
struct Disk {
    std::mutex mutex;
    std::uint64_t generation = 0;
};
} // namespace

struct PreferencesFile::State : std::enable_shared_from_this<State> {
    std::string path;
    FileWriter writer;
    nlohmann::json entries = nlohmann::json::object();
    std::uint64_t revision = 0;
    std::uint64_t generation = 0; // content version handed to commit()
    std::uint64_t written = 0;    // newest generation known to be on disk
    std::exception_ptr lastError; // of the last write, cleared by a good one
    bool writing = false;
    std::shared_ptr<Disk> disk = std::make_shared<Disk>();

    // Who waits for a generation to reach the disk.
    struct Waiter {
        std::uint64_t generation;
        Completer<void> written;
    };
    std::vector<Waiter> waiters;
    // Set as the file closes: whoever still waits for a write belongs to
    // objects that are gone or going, so they all end as cancelled.
    bool closed = false;

    // Settles once generation `gen` is on disk (or its write failed).
    Completer<void> waiterFor(std::uint64_t gen)
    {
        Completer<void> done;
        if (closed)
            done.cancel();
        else if (written >= gen)
            done.complete();
        else
            waiters.push_back({gen, done});
        return done;
    }

    void cancelWaiters()
    {
        auto all = std::move(waiters);
        waiters.clear();
        for (auto& w : all)
            w.written.cancel();
    }

    void startWrite()
    {
        if (writing || written >= generation)
            return;
        writing = true;
        const std::uint64_t gen = generation;
        auto bytes = std::make_shared<std::string>(entries.dump());
        std::weak_ptr<State> weak = weak_from_this();
        // The completion goes back to this thread through a context that
        // outlives the file: a worker may finish after the file is gone.
        QObject* ctx = detail::threadContext();
        QThreadPool::globalInstance()->start([disk = disk, writer = writer, path = path, bytes, gen, weak, ctx] {
            std::exception_ptr error;
            {
                std::lock_guard lock(disk->mutex);
                if (gen > disk->generation) {
                    try {
                        writer(path, *bytes);
                        disk->generation = gen;
                    } catch (...) {
                        error = std::current_exception();
                    }
                }
            }
            QMetaObject::invokeMethod(
                ctx,
                [weak, gen, error] {
                    if (auto self = weak.lock())
                        self->onWritten(gen, error);
                },
                Qt::QueuedConnection);
        });
    }

    void onWritten(std::uint64_t gen, std::exception_ptr error)
    {
        writing = false;
        finish(gen, error);
        // Newer changes get their own attempt, also after a failure.
        if (generation > gen)
            startWrite();
    }

    void finish(std::uint64_t gen, std::exception_ptr error)
    {
        lastError = error;
        if (!error && gen > written)
            written = gen;
        if (closed) {
            cancelWaiters();
            return;
        }
        std::vector<Waiter> due;
        for (auto it = waiters.begin(); it != waiters.end();) {
            if (it->generation <= gen) {
                due.push_back(*it);
                it = waiters.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& w : due) {
            if (error)
                w.written.fail(error);
            else
                w.written.complete();
        }
    }
};

namespace {
Task<void> waitWritten(Completer<void> written) { co_await written; }
} // namespace

PreferencesFile::PreferencesFile(std::string path, FileWriter writer) : s_(std::make_shared<State>())
{
    s_->path = std::move(path);
    s_->writer = writer ? std::move(writer) : atomicFileWriter();
}

PreferencesFile::~PreferencesFile()
{
    try {
        close();
    } catch (...) {
        // The owner closes and logs before it goes; nothing is left to tell here.
    }
}

void PreferencesFile::close()
{
    s_->closed = true;
    std::exception_ptr error;
    try {
        flushNow();
    } catch (...) {
        error = std::current_exception();
    }
    s_->cancelWaiters(); // none is left waiting: each ends as cancelled
    if (error)
        std::rethrow_exception(error);
}

const std::string& PreferencesFile::path() const { return s_->path; }

void PreferencesFile::load()
{
    removeStaleTemporaries(s_->path);
    nlohmann::json parsed = nlohmann::json::object();
    std::error_code ec;
    if (std::filesystem::exists(s_->path, ec)) { // a missing file is an empty store
        if (!std::filesystem::is_regular_file(s_->path, ec))
            throw StorageIoError(s_->path + " is not a file");
        std::ifstream in(s_->path, std::ios::binary);
        if (!in)
            throw StorageIoError("cannot open " + s_->path + ": " + std::strerror(errno));
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (in.bad())
            throw StorageIoError("cannot read " + s_->path);
        try {
            parsed = nlohmann::json::parse(buffer.str());
        } catch (const nlohmann::json::parse_error& e) {
            throw StorageFormatError(std::string("the preferences file is not JSON: ") + e.what());
        }
        if (!parsed.is_object())
            throw StorageFormatError("the preferences file does not hold a JSON object");
    } else if (ec) {
        throw StorageIoError("cannot look up " + s_->path + ": " + ec.message());
    }
    s_->entries = std::move(parsed);
    ++s_->revision;
}

const std::string* PreferencesFile::find(const std::string& name) const
{
    auto it = s_->entries.find(name);
    if (it == s_->entries.end() || !it->is_string())
        return nullptr;
    return it->get_ptr<const std::string*>();
}

void PreferencesFile::put(const std::string& name, std::string value)
{
    s_->entries[name] = std::move(value);
    ++s_->revision;
}

bool PreferencesFile::erase(const std::string& name)
{
    bool erased = s_->entries.erase(name) > 0;
    ++s_->revision;
    return erased;
}

int PreferencesFile::eraseWithPrefix(const std::string& prefix)
{
    int n = 0;
    for (auto it = s_->entries.begin(); it != s_->entries.end();) {
        if (it.key().compare(0, prefix.size(), prefix) == 0) {
            it = s_->entries.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    ++s_->revision;
    return n;
}

std::vector<std::string> PreferencesFile::names() const
{
    std::vector<std::string> out;
    for (auto it = s_->entries.begin(); it != s_->entries.end(); ++it)
        out.push_back(it.key());
    return out;
}

std::uint64_t PreferencesFile::revision() const { return s_->revision; }

Task<void> PreferencesFile::commit()
{
    const std::uint64_t gen = ++s_->generation;
    s_->startWrite();
    return waitWritten(s_->waiterFor(gen));
}

Task<void> PreferencesFile::flush()
{
    if (s_->written >= s_->generation) {
        if (s_->lastError)
            std::rethrow_exception(s_->lastError); // the changes are still not on disk
        co_return;
    }
    s_->startWrite();
    co_await waitWritten(s_->waiterFor(s_->generation));
}

void PreferencesFile::flushNow()
{
    const std::uint64_t gen = s_->generation;
    if (s_->written >= gen)
        return;
    std::exception_ptr error;
    try {
        std::string bytes = s_->entries.dump();
        std::lock_guard lock(s_->disk->mutex);
        if (gen > s_->disk->generation) {
            s_->writer(s_->path, bytes);
            s_->disk->generation = gen;
        }
    } catch (...) {
        error = std::current_exception();
    }
    s_->finish(gen, error);
    if (error)
        std::rethrow_exception(error);
}

} // namespace tvy
