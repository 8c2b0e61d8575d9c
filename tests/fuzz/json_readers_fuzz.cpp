// Fuzz entry for the readers of JSON from outside: any bytes, taken as a
// backend answer by every record reader and as an event frame by the
// dispatcher, must be read or refused without a crash or undefined behaviour.

#include "json_readers.h"

#include <QtGlobal>

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The readers log every refusal; millions of inputs need no log.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    tvy::fuzz::readAsEverything(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
