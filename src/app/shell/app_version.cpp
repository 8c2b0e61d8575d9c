/*
 * Fills one BuildInfo record at start-up and renders it as text and JSON. initialization() joins
 * the application's name and version with the branch and commit read from text assets, and the
 * formatting methods work from that record alone. Before it has run there is no record, and
 * fullName(), sipFullName() and asJson() come back empty.
 */
#include "app/shell/app_version.h"

#include "base/app_logs.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tvy {

namespace {
std::string trimmed(std::string s)
{
    // std::isspace is undefined for negative values, so bytes above 127 must arrive as unsigned
    // char.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() gives the position just after the last non-space: in "main\n" that is index 4, so
    // only the newline goes. An all-space string is already empty here.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::optional<std::string> readResource(const std::string& name)
{
    QFile f(QStringLiteral(":/") + QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll().toStdString();
}
} // namespace

AppVersion& AppVersion::instance()
{
    static AppVersion* version = new AppVersion(); // lives for the process
    return *version;
}

void AppVersion::setNameAndVersion(std::string name, std::string version)
{
    nameVersion_ = {std::move(name), std::move(version)};
}

void AppVersion::reset()
{
    // initialization() keeps a record that is already there, so it has to go before new assets or
    // names count; source_ and nameVersion_ stay set.
    info_.reset();
    dispose();
}

Task<bool> AppVersion::initialization()
{
    log.d(this, "initialization");
    auto read = [this](const std::string& name) {
        auto text = source_ ? source_(name) : readResource(name);
        if (!text)
            throw std::runtime_error("missing build asset " + name);
        return trimmed(*text);
    };
    // Both are read even when info_ is filled, so a missing asset throws then too.
    const std::string branch = read("git.branch");
    const std::string commit = read("git.commit");
    if (!info_) {
        std::string name = nameVersion_ ? nameVersion_->first : QCoreApplication::applicationName().toStdString();
        std::string version =
            nameVersion_ ? nameVersion_->second : QCoreApplication::applicationVersion().toStdString();
        info_ = BuildInfo{std::move(name), std::move(version), branch, commit, "windows"};
    }
    co_return true;
}

std::string AppVersion::fullName() const
{
    if (!info_)
        return {};
    return info_->platform + " " + info_->name + " " + info_->version + " " + info_->branch + " " + info_->commit;
}

std::string AppVersion::sipFullName() const
{
    if (!info_)
        return {};
    // The build's platform is what the backend knows the program by; the
    // SIP User-Agent names the system the program runs on ("Linux").
    std::string system = QSysInfo::kernelType().toStdString();
    if (!system.empty())
        system[0] = char(std::toupper(static_cast<unsigned char>(system[0])));
    // substr takes what there is, so a commit shorter than seven characters passes whole.
    return system + " " + info_->name + " " + info_->version + " " + info_->branch + " " + info_->commit.substr(0, 7);
}

std::string AppVersion::sipUserAgent() const { return "JsSIP " + sipFullName(); }

nlohmann::ordered_json AppVersion::asJson() const
{
    if (!info_)
        return nlohmann::ordered_json::object();
    return nlohmann::ordered_json{{"name", info_->name},
                                  {"version", info_->version},
                                  {"branch", info_->branch},
                                  {"commit", info_->commit},
                                  {"platform", info_->platform}};
}

} // namespace tvy
