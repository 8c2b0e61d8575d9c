#include "base/error_reporter.h"

namespace tvy {

namespace {
struct NoopReporter final : ErrorReporter {
    void captureException(std::string_view, std::string_view) override {}
};
NoopReporter g_noop;
ErrorReporter* g_reporter = nullptr;
} // namespace

ErrorReporter& errorReporter() { return g_reporter ? *g_reporter : g_noop; }
void setErrorReporter(ErrorReporter* r) { g_reporter = r; }

} // namespace tvy
