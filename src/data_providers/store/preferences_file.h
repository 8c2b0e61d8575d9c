#pragma once

// The preferences file under the local stores: a flat JSON object of entry
// names to texts, held wholly in memory. Changes apply to the memory copy at
// once; commit() writes the whole object in the background (atomically, on a
// worker thread) and completes when a write holding the change is on disk.
// Writes coalesce: while one is running, later changes wait for the next.

#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy {

// The file exists but is not a JSON object. The start-up storage check
// deletes the file on this error and on no other.
struct StorageFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file could not be read or written.
struct StorageIoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces the file at `path` with `bytes`, or throws. Called on a worker
// thread (and on the calling thread by flushNow), never twice at once.
using FileWriter = std::function<void(const std::string& path, const std::string& bytes)>;

// The default writer: atomic replacement, flushed to disk.
FileWriter atomicFileWriter();

class PreferencesFile {
public:
    explicit PreferencesFile(std::string path, FileWriter writer = {});
    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

    const std::string& path() const;

    // Replaces the memory copy with the file's content; a missing file is an
    // empty one. Throws StorageFormatError or StorageIoError.
    void load();

    // The text of an entry; nullptr when absent or not a text.
    const std::string* find(const std::string& name) const;
    void put(const std::string& name, std::string value);
    bool erase(const std::string& name);
    // Erases every entry whose name starts with `prefix`; gives how many.
    int eraseWithPrefix(const std::string& prefix);
    std::vector<std::string> names() const;

    // Raised by every change of the memory copy and by load().
    std::uint64_t revision() const;

    // Writes the memory copy as it is now. Fails when that write fails.
    Task<void> commit();
    // Completes when every change made so far is on disk (starting a write
    // when an earlier one failed). Fails when the last write failed.
    Task<void> flush();
    // Writes pending changes on the calling thread, waiting for a write in
    // progress first. For shutdown, when no event loop runs any more.
    void flushNow();
    // As the file goes: writes pending changes like flushNow(), then ends
    // every wait for a write with Cancelled, now and later (what waits
    // belongs to objects that are gone or going: it must not carry on, nor
    // hang). Fails like flushNow().
    void close();

private:
    struct State;
    std::shared_ptr<State> s_;
};

} // namespace tvy
