/*
 * Holds the process-wide error reporter and turns a caught exception into a typed report for it.
 * reportFailure unpacks the exception, takes its type name from exceptionTypeName and hands both
 * type and text to errorReporter().
 */
#include "base/error_reporter.h"

#include "platform/async/task.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace tvy {

namespace {
// The base class's captureTyped and captureWithHint end in captureException, so overriding this
// one method silences them too.
struct NoopReporter final : ErrorReporter {
    void captureException(std::string_view, std::string_view) override {}
};
NoopReporter g_noop;
ErrorReporter* g_reporter = nullptr;
} // namespace

ErrorReporter& errorReporter() { return g_reporter ? *g_reporter : g_noop; }
void setErrorReporter(ErrorReporter* r) { g_reporter = r; }

std::string exceptionTypeName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Copied before the free below, since __cxa_demangle returns a malloc'ed buffer; if demangling
    // fails, the mangled name stands in.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void reportFailure(std::exception_ptr error, std::string_view stack)
{
    if (!error || isCancellation(error))
        return;
    try {
        // These defaults remain for a thrown value that is not a std::exception.
        std::string type = "Error";
        std::string text = "unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            type = exceptionTypeName(e);
            text = e.what();
        } catch (...) {
        }
        errorReporter().captureTyped(type, text, stack);
    } catch (...) {
        std::fputs("error reporter: a report was lost\n", stderr);
    }
}

} // namespace tvy
