/*
 * Builds the list of licence cards from a fixed table, reading each text from the program's
 * resources. licenceEntries() walks licenceTable() in order, forms the title with licenceTitle()
 * and packs the rest into a map for QML. The texts aren't cached, so every call reads the files
 * again.
 */
#include "bloc/settings/licences.h"

#include <QFile>
#include <QVariantMap>

namespace tvy {

const std::vector<Licence>& licenceTable()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<Licence> table{
        {"qt", "Cross-platform application and user interface framework", "6.4.2", ":/assets/licenses/qt.txt"},
        {"gstreamer", "Multimedia framework: the calls' audio, RTP and WebRTC", "1.22.0",
         ":/assets/licenses/gstreamer.txt"},
        {"libnice", "ICE connectivity checks for the calls' media", "0.1.21", ":/assets/licenses/libnice.txt"},
        {"libsrtp", "Secure RTP for the calls' media", "2.5.0", ":/assets/licenses/libsrtp.txt"},
        {"webrtc-audio-processing", "Echo cancellation, noise suppression and gain control", "0.3",
         ":/assets/licenses/webrtc-audio-processing.txt"},
        {"opus", "Audio codec", "1.3.1", ":/assets/licenses/opus.txt"},
        {"openssl", "TLS and cryptography", "3.0.19", ":/assets/licenses/openssl.txt"},
        {"sqlite", "Embedded database of the media files", "3.40.1", ":/assets/licenses/sqlite.txt"},
        {"nlohmann-json", "JSON for modern C++", "3.11.2", ":/assets/licenses/nlohmann-json.txt"},
        {"libphonenumber", "Parsing and formatting of phone numbers", "8.12.57",
         ":/assets/licenses/libphonenumber.txt"},
        {"libpulse", "PulseAudio client: the sound server's devices and their changes", "16.1",
         ":/assets/licenses/libpulse.txt"},
    };
    return table;
}

QString licenceTitle(const QString& name)
{
    if (name.isEmpty())
        return name;
    // "qt" becomes "Qt" and "nlohmann-json" becomes "Nlohmann-json"; the rest of the name is left
    // alone.
    return name.left(1).toUpper() + name.mid(1);
}

QVariantList licenceEntries()
{
    QVariantList out;
    for (const Licence& l : licenceTable()) {
        QFile file(l.textFile);
        // A file that can't be opened leaves the text empty; the package is still listed.
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        out << QVariantMap{{"title", licenceTitle(l.name)},
                           {"description", l.description},
                           {"version", l.version},
                           {"text", text}};
    }
    return out;
}

} // namespace tvy
