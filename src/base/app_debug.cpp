/*
 * Turns a dotenv text into the debug flags of the run and announces changes of the debug level. At
 * initialization the text comes from the installed source or, without one, from the default
 * places; it is parsed into a temporary map, and the other keys count only when TVY_DEBUG is true.
 * The level can also change later through setDebugMode(), and the signal goes out only when the
 * level really differs. dispose() puts the level, storage encryption, SIP logging and proxy back
 * to their defaults.
 */
#include "base/app_debug.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QFile>

#include <nlohmann/json.hpp>

#include <map>

namespace tvy {

namespace {

// Folds A to Z only, so the result does not depend on the locale and the bytes of UTF-8 sequences
// pass unchanged.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The result is a view into s and must not outlive the text behind it. "\r" is in the set so that
// CRLF files parse like LF ones.
std::string_view trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The common dotenv form: KEY=VALUE lines, "#" comments, an optional
// "export " prefix, values optionally quoted. Lines it cannot read are
// skipped, so their keys count as missing.
std::map<std::string, std::string, std::less<>> parseDotenv(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> out;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // On a last line without a newline nl is npos, and nl + 1 would wrap to 0 and yield the
        // same text again without end.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.starts_with("export "))
            line = trim(line.substr(7));
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (key.empty())
            continue;
        // Quotes come off only as a pair, and the inside is kept as it is: "a #b" in quotes stays
        // a #b, while without quotes it becomes a. The size test keeps a lone quote from matching
        // itself.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        } else if (const auto hash = value.find(" #"); hash != std::string_view::npos) {
            value = trim(value.substr(0, hash));
        }
        out.insert_or_assign(std::string(key), std::string(value));
    }
    return out;
}

std::optional<std::string> readDefaultEnv()
{
    for (const QString& path : {QStringLiteral(":/debug.env"),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/debug.env")}) {
        QFile f(path);
        if (f.exists() && f.open(QIODevice::ReadOnly))
            return f.readAll().toStdString();
    }
    return std::nullopt;
}

} // namespace

DebugLevel debugLevelFromInt(std::optional<int> code)
{
    if (!code)
        return DebugLevel::none;
    // Compared rather than cast, so that a code such as 7 ends as none and not as a value outside
    // the enum.
    for (DebugLevel l : {DebugLevel::none, DebugLevel::admin, DebugLevel::user})
        if (static_cast<int>(l) == *code)
            return l;
    return DebugLevel::none;
}

std::string_view debugLevelText(DebugLevel level)
{
    switch (level) {
    case DebugLevel::admin:
        return "DebugLevel.admin";
    case DebugLevel::user:
        return "DebugLevel.user";
    case DebugLevel::none:
        break;
    }
    return "DebugLevel.none";
}

AppDebug& AppDebug::instance()
{
    static AppDebug* debug = new AppDebug(); // lives for the process
    return *debug;
}

AppDebug::AppDebug() = default;

void AppDebug::setEnvSource(EnvSource source) { source_ = std::move(source); }

void AppDebug::setDebugMode(DebugLevel level)
{
    if (level == level_)
        return;
    log.d(this, "setDebugMode: " + std::string(debugLevelText(level)));
    // Set before the signal, so that listeners which read the level back get the new one.
    level_ = level;
    emit debugLevelChanged(level);
}

Task<bool> AppDebug::initialization()
{
    log.d(this, "initialization");
    std::optional<std::string> content = source_ ? source_() : readDefaultEnv();
    // A missing asset and an empty one both mean "no debug config".
    if (!content || content->find_first_not_of(" \t\r\n") == std::string::npos) {
        log.d(this, "initialization: no debug config");
        co_return true;
    }
    // The values live only in this scope: nothing of the file stays in memory.
    const auto env = parseDotenv(*content);
    const auto valueIs = [&](std::string_view key, std::string_view expected) {
        const auto it = env.find(key);
        return it != env.end() && lower(it->second) == lower(expected);
    };
    if (valueIs("TVY_DEBUG", "true")) {
        setDebugMode(DebugLevel::admin);
        // Encryption goes off only on an explicit "false"; a missing or misspelt value leaves it
        // on.
        if (valueIs("LOCAL_STORAGE_ENCRYPTION", "false"))
            localStorageEncryption_ = false;
        // Here a missing key means false, so a debug file without OBJECT_IDENTITY switches off
        // what is on by default.
        objectIdentity_ = valueIs("OBJECT_IDENTITY", "true");
        sipLogs_ = valueIs("SIP_LOGS", "true");
        const auto proxy = env.find("DEBUG_PROXY");
        debugProxy_ = proxy == env.end() ? std::nullopt : std::optional<std::string>(lower(proxy->second));
    }
    co_return true;
}

nlohmann::ordered_json AppDebug::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["TVY_DEBUG"] = isDebugEnabled();
    j["LOCAL_STORAGE_ENCRYPTION"] = localStorageEncryption_;
    j["SIP_LOGS"] = sipLogs_;
    // Without a proxy the key is still written, with null.
    j["DEBUG_PROXY"] = debugProxy_ ? nlohmann::ordered_json(*debugProxy_) : nlohmann::ordered_json(nullptr);
    return j;
}

void AppDebug::dispose()
{
    log.d(this, "dispose");
    if (level_ != DebugLevel::none) {
        level_ = DebugLevel::none;
        emit debugLevelChanged(level_);
    }
    localStorageEncryption_ = true;
    sipLogs_ = false;
    debugProxy_.reset();
    App::dispose();
}

} // namespace tvy

#include "moc_app_debug.cpp"
