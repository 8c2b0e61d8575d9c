#pragma once

#include "base/error_reporter.h"

#include <string>
#include <vector>

namespace tvy::test {

// Collects what reaches the error reporter: every log line at level e with an
// error passes through it.
class RecordingReporter : public ErrorReporter {
public:
    RecordingReporter() { setErrorReporter(this); }
    ~RecordingReporter() override { setErrorReporter(nullptr); }
    void captureException(std::string_view error, std::string_view) override { errors.emplace_back(error); }
    std::vector<std::string> errors;
};

} // namespace tvy::test
