#pragma once

// Whole-file replacement that a crash cannot tear: the bytes go to a fresh
// temporary file beside the target, which is flushed to disk and then renamed
// over the target. A reader sees the old file or the new one, never a mix.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tvy {

struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces `path` with `bytes`. `mode` is applied to the new file before it
// becomes visible: by default readable by the user alone, as everything the
// program stores is the agent's. Throws FileWriteError; on failure the old
// file is left as it was and the temporary file is removed.
void writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);

// Removes temporary files that an earlier, killed writer left beside `path`.
void removeStaleTemporaries(const std::string& path);

} // namespace tvy
