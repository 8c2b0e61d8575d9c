/*
 * Runs the built program as a user's session would and lets tests steer and watch it. Desktop
 * brings up a private X server and two private message buses with recording services on them,
 * LocalStack drives the telephony and platform servers through a script, and Program starts the
 * binary with an environment that points at both. Tests act through xdotool, bus signals and
 * control requests, and observe through the program's log, a probe socket inside it, screen pixels
 * and audio. Desktop and LocalStack must outlive the Program that refers to them. Failed set-up is
 * kept in failure_ or shown by an empty or missing result.
 */
#include "support/program/program_harness.h"

#include "support/event_loop.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gst/gst.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace tvy::test::program {

namespace {

// Reads the first line a child prints (an address, a display number).
QString firstLine(QProcess& p, std::chrono::milliseconds timeout)
{
    // Output is gathered over several polls, since the line can arrive in pieces. The wait also
    // ends when the child exits, so a child that fails at once does not cost the whole timeout.
    QByteArray out;
    spinUntil([&] {
        out += p.readAllStandardOutput();
        return out.contains('\n') || p.state() == QProcess::NotRunning;
    }, timeout);
    // Without a newline the result is empty even if some text came, so half an address is never
    // handed on: "99\n" gives "99", a bare "99" gives nothing.
    const int nl = out.indexOf('\n');
    return nl < 0 ? QString() : QString::fromUtf8(out.left(nl)).trimmed();
}

void stopProcess(QProcess& p)
{
    // Asks politely first, so that the child can clean up after itself, and kills it only after 3
    // s. The call blocks for about 5 s at the worst and does nothing for a process that has
    // already ended.
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

// The share of the block's energy that lies at `freq`, by the Goertzel algorithm: near 1 for a
// pure tone, near 0 for other sound. The block must not be empty, because its size is a divisor.
double toneShare(const std::vector<std::int16_t>& s, double freq, double rate = 48000.0)
{
    const double n = double(s.size());
    // The frequency is rounded to a whole number of periods in the block. With 4800 samples at 48
    // kHz the steps are 10 Hz wide: 440 Hz gives k = 44, and 443 Hz is measured at 440 too.
    const double k = std::round(n * freq / rate);
    const double w = 2.0 * M_PI * k / n;
    const double coeff = 2.0 * std::cos(w);
    double q1 = 0, q2 = 0, energy = 0;
    for (std::int16_t v : s) {
        const double x = v / 32768.0;
        energy += x * x;
        const double q0 = coeff * q1 - q2 + x;
        q2 = q1;
        q1 = q0;
    }
    // A mean square of 1e-7 is about -70 dB of full scale. Below that the division would compare
    // noise with noise and could report a tone.
    if (energy / n < 1e-7) // silence
        return 0.0;
    // The numerator is the squared magnitude at the frequency. A sine of amplitude A has (A*n/2)^2
    // there and an energy of n*A^2/2, so dividing by n*energy/2 gives exactly 1.
    return (q1 * q1 + q2 * q2 - coeff * q1 * q2) / (n * energy / 2.0);
}

// The index of the first of `items`, from `from` on, that `matches`; waits up
// to `timeout` for one to arrive.
template <class T, class Match>
std::optional<std::size_t> nextMatch(const std::vector<T>& items, std::size_t from, Match matches,
                                     std::chrono::milliseconds timeout)
{
    std::size_t at = 0;
    // The vector grows while the wait runs, as output handlers append to it. Each poll therefore
    // reads size() afresh, and the result is an index, which stays good when the vector moves its
    // storage.
    const bool found = spinUntil([&] {
        for (std::size_t i = from; i < items.size(); ++i)
            if (matches(items[i])) {
                at = i;
                return true;
            }
        return false;
    }, timeout);
    return found ? std::optional<std::size_t>(at) : std::nullopt;
}

// The build passes these paths in as string literals, so the harness finds the sources, the build
// folder and the binary whatever folder the tests are started from.
constexpr const char* kSource = TELVOY_SOURCE_DIR;
constexpr const char* kBuild = TELVOY_BUILD_DIR;
constexpr const char* kBinary = TELVOY_PROGRAM_BINARY;

} // namespace

// An empty string means that everything was found; otherwise only the first thing missing is
// named. Tools are looked up on PATH, the binary at its fixed build path.
std::string missingTools()
{
    for (const char* tool : {"Xvfb", "xdotool", "dbus-daemon", "kamailio", "kamcmd", "turnserver", "stdbuf", "node"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return std::string("missing ") + tool + " (scripts/install-deps.sh)";
    if (!QFile::exists(QString::fromLatin1(kBinary)))
        return "telvoy is not built";
    return {};
}

// Every thread's stack of a running process, by gdb; empty where gdb cannot
// attach.
QString stacksOf(qint64 pid)
{
    // Both channels are merged so that gdb's complaints stand beside the stacks. -batch makes it
    // leave after the commands, and -nx keeps a personal start-up file from changing the output.
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"), {"-p", QString::number(pid), "-batch", "-nx", "-ex", "set print thread-events off",
                                      "-ex", "thread apply all bt 25"});
    if (!gdb.waitForStarted(3000))
        return {};
    // A gdb that takes longer than a minute is stopped, and what it has printed until then is
    // still returned.
    if (!spinUntil([&] { return gdb.state() == QProcess::NotRunning; }, 60s))
        stopProcess(gdb);
    return QString::fromLocal8Bit(gdb.readAll());
}

// ---- PrivateBus ------------------------------------------------------------------

PrivateBus::PrivateBus(const QString& name, const QString& serviceFolder) : name_(name)
{
    // --nofork keeps the daemon as our direct child, so that stopProcess reaches it, and
    // --print-address=1 writes the address to standard output, where firstLine picks it up. With
    // unix:tmpdir the daemon chooses a fresh socket name, so buses running side by side do not
    // collide.
    QStringList args{"--session", "--nofork", "--nopidfile", "--print-address=1",
                     "--address=unix:tmpdir=" + QDir::tempPath()};
    if (!serviceFolder.isEmpty()) {
        // The session configuration with that folder as its only one of services.
        QFile config(config_.filePath("session.conf"));
        // Each early return in this constructor leaves address_ empty.
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><servicedir>" +
                     serviceFolder.toHtmlEscaped().toUtf8() +
                     "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the text to disk; the daemon reads the file as soon as it starts.
        config.close();
        // The file takes the place of --session, which would bring in the machine's own service
        // folders. The address given here overrides the one listed in the file.
        args = {"--config-file=" + config.fileName(), "--nofork", "--nopidfile", "--print-address=1",
                "--address=unix:tmpdir=" + QDir::tempPath()};
    }
    daemon_.start(QStringLiteral("dbus-daemon"), args);
    if (!daemon_.waitForStarted(5000))
        return;
    address_ = firstLine(daemon_, 5s);
}

PrivateBus::~PrivateBus()
{
    // Qt keeps connections by name, and connecting again under a known name returns the old
    // connection. Dropping it here lets a later bus of the same name get a new one, and it happens
    // while the daemon still runs.
    QDBusConnection::disconnectFromBus(name_);
    stopProcess(daemon_);
}

// The first call opens the connection; later calls find it by its name and share it.
QDBusConnection PrivateBus::connection() const { return QDBusConnection::connectToBus(address_, name_); }

// ---- NotificationServer ----------------------------------------------------------

QString NotificationServer::Shown::label(const QString& key) const
{
    // The list alternates key and label. In {"default", "Open", "decline", "Decline"} the key
    // "decline" is met at i = 2 and its label is entry 3. A last key without a label is passed
    // over, and an unknown key gives an empty string.
    for (int i = 0; i + 1 < actions.size(); i += 2)
        if (actions[i] == key)
            return actions[i + 1];
    return {};
}

NotificationServer::NotificationServer(QDBusConnection bus) : bus_(std::move(bus))
{
    // The object goes up before the name is taken, so a client that sees the name appear can call
    // it at once. If the object cannot be registered, the name is not asked for.
    registered_ = bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
                  bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

// Gives up only the name; the object and the recorded notifications stay. That is why offer() has
// nothing to do but take the name again.
bool NotificationServer::withdraw() { return bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications")); }

bool NotificationServer::offer() { return bus_.registerService(QStringLiteral("org.freedesktop.Notifications")); }

NotificationServer::~NotificationServer()
{
    bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

// Searches from the newest back and skips closed ones; an empty text finds the newest open
// notification. The result points into shown_, which Notify appends to, so look it up again after
// events have been handled instead of keeping it.
const NotificationServer::Shown* NotificationServer::find(const QString& text) const
{
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (!it->closed && it->summary.contains(text))
            return &*it;
    return nullptr;
}

void NotificationServer::invokeAction(uint id, const QString& key)
{
    // The action is announced before the closing, so the program can still match the id to a
    // notification it holds. It goes out for any id, whether open, closed or unknown; only the
    // closing below depends on an open entry.
    emit ActionInvoked(id, key);
    for (auto& n : shown_)
        if (n.id == id && !n.closed) {
            n.closed = true;
            emit NotificationClosed(id, 2); // dismissed by the user
        }
}

// Records each notification in shown_ and never removes one, so tests can look back at earlier
// ones too. An update closes the earlier entry and adds a new one.
uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                                const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    if (refuses) {
        // Once an error reply is sent, Qt D-Bus ignores the slot's return value, so the 0 below
        // does not reach the caller.
        sendErrorReply(QDBusError::Failed, QStringLiteral("the notification daemon failed"));
        return 0;
    }
    // An id of 0 in the call means a new notification and takes the next number. Replacing 3 keeps
    // 3: the old entry is marked closed below without a signal, and this one becomes the only open
    // entry with that id.
    Shown n{replacesId ? replacesId : next_++, appName, summary, body, actions, hints, false};
    for (auto& old : shown_)
        if (old.id == n.id)
            old.closed = true; // replaced in place
    shown_.push_back(n);
    return n.id;
}

void NotificationServer::CloseNotification(uint id)
{
    // An unknown or already closed id changes nothing and sends no signal, so closing twice is
    // announced once.
    for (auto& n : shown_)
        if (n.id == id && !n.closed) {
            n.closed = true;
            emit NotificationClosed(id, 3); // closed by the program
        }
}

QStringList NotificationServer::GetCapabilities() { return capabilities; }

// Qt D-Bus sends the return value first and then the reference parameters in order, which makes
// the reply name, vendor, version, specification version. Reordering the parameters would change
// the reply.
QString NotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("telvoy-tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("recording notification server");
}

// ---- SystemServices --------------------------------------------------------------

SystemServices::SystemServices(QDBusConnection bus) : bus_(std::move(bus))
{
    // Only the names are claimed, with no objects behind them. Owning them matters because a
    // client that subscribes to signals from a named service receives only those sent by that
    // name's owner.
    registered_ = bus_.registerService(QStringLiteral("org.freedesktop.login1")) &&
                  bus_.registerService(QStringLiteral("org.freedesktop.LowMemoryMonitor"));
}

void SystemServices::prepareForSleep(bool start) { managerSignal(QStringLiteral("PrepareForSleep"), start); }

void SystemServices::prepareForShutdown(bool start) { managerSignal(QStringLiteral("PrepareForShutdown"), start); }

// Both login1 announcements carry one boolean and differ only in the signal's name. Nothing waits
// for a receiver: a program that has not subscribed yet misses the signal.
void SystemServices::managerSignal(const QString& name, bool start)
{
    auto m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                        QStringLiteral("org.freedesktop.login1.Manager"), name);
    m << start;
    bus_.send(m);
}

void SystemServices::lowMemoryWarning(std::uint8_t level)
{
    auto m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/LowMemoryMonitor"),
                                        QStringLiteral("org.freedesktop.LowMemoryMonitor"),
                                        QStringLiteral("LowMemoryWarning"));
    // The level must travel as a D-Bus byte. Sent as an int, the signal would have another
    // signature and would not reach a handler that expects a byte.
    m << QVariant::fromValue<uchar>(level);
    bus_.send(m);
}

// ---- Desktop ---------------------------------------------------------------------

Desktop::Desktop()
{
    // A free display of its own: the server prints the number it took. It
    // never resets: by default it resets whenever its last client goes (the
    // program at a restart, every xdotool call) and drops a client that
    // connected meanwhile before answering it, which left a restarted
    // program waiting on the display or unable to open it.
    xvfb_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x800x24", "-nolisten", "tcp", "-noreset"});
    // Every failure in this constructor sets failure_ and returns, which leaves the later members
    // null. Check for failure before using the buses or the services.
    if (!xvfb_.waitForStarted(5000)) {
        failure_ = "Xvfb did not start";
        return;
    }
    const QString number = firstLine(xvfb_, 10s);
    if (number.isEmpty()) {
        failure_ = "Xvfb gave no display";
        return;
    }
    // The server prints just the number: "99" becomes the display name ":99".
    display_ = QLatin1Char(':') + number;
    // The two buses need different connection names, since Qt would hand out the first connection
    // again for a repeated one.
    session_ = std::make_unique<PrivateBus>(QStringLiteral("telvoy-test-session"));
    system_ = std::make_unique<PrivateBus>(QStringLiteral("telvoy-test-system"));
    if (!session_->isRunning() || !system_->isRunning()) {
        failure_ = "dbus-daemon did not start";
        return;
    }
    notifications_ = std::make_unique<NotificationServer>(session_->connection());
    services_ = std::make_unique<SystemServices>(system_->connection());
    if (!notifications_->isRegistered() || !services_->isRegistered())
        failure_ = "the stand-ins could not take their bus names";
}

Desktop::~Desktop()
{
    // The reverse of the set-up: the services give up their names while their buses still run,
    // then the buses go, and the X server stops last.
    notifications_.reset();
    services_.reset();
    session_.reset();
    system_.reset();
    stopProcess(xvfb_);
}

// Runs one xdotool command on the private display and returns whether it ended in time with exit
// code 0. The waiting goes through spinUntil, so this process still handles its own events, such
// as bus calls from the program, while the command runs.
bool Desktop::xdotool(const QStringList& args, QString* output, std::chrono::milliseconds timeout)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(3000))
        return false;
    if (!spinUntil([&] { return p.state() == QProcess::NotRunning; }, timeout)) {
        stopProcess(p);
        return false;
    }
    // Filled for a failing command as well, but left untouched when the command did not start or
    // ran out of time.
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Returns the window's id as xdotool prints it, the form that focus() and requestClose() take. The
// title is put into an anchored regular expression, so "Telvoy" does not match a longer title, and
// special characters in it act as pattern signs.
std::optional<QString> Desktop::windowNamed(const QString& title, std::chrono::milliseconds timeout)
{
    QString id;
    const bool found = spinUntil([&] {
        QString out;
        if (xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &out, 3s) && !out.isEmpty()) {
            // Several windows can share a title; the first one listed is taken.
            id = out.split('\n').first();
            return true;
        }
        // A condition that is never true makes a plain pause of 200 ms in which events are still
        // handled. It keeps the search from starting one xdotool after another.
        spinUntil([] { return false; }, 200ms);
        return false;
    }, timeout);
    return found ? std::optional<QString>(id) : std::nullopt;
}

// Gathers, for a hung display, the programs connected to the X server and the server's own stacks.
// It returns nothing when the server is not running.
QString Desktop::serverStacks()
{
    if (xvfb_.state() != QProcess::Running)
        return {};
    // The processes at the other end of the server's connections: one that
    // holds a server grab keeps every new client waiting.
    QProcess ss;
    ss.start(QStringLiteral("ss"), {"-xpn"});
    ss.waitForFinished(5000);
    const QStringList lines = QString::fromLocal8Bit(ss.readAllStandardOutput()).split('\n');
    // The comma ends the number, so that process 12 is not found in "pid=123,".
    const QString server = QStringLiteral("pid=%1,").arg(xvfb_.processId());
    QSet<QString> peers;
    // A socket line holds its own inode, an asterisk and the inode at the other end. From "811 *
    // 812" the first group is 811 and the second 812.
    static const QRegularExpression inodes(R"((\d+)\s+\*\s+(\d+))");
    // Two passes are needed, as a client's line can stand before the server's. This one collects
    // the far ends of the server's sockets; the next finds the lines that have those inodes as
    // their own, whose last column names the process.
    for (const QString& line : lines)
        if (line.contains(server))
            if (const auto m = inodes.match(line); m.hasMatch())
                peers.insert(m.captured(2));
    QString clients;
    for (const QString& line : lines)
        if (const auto m = inodes.match(line); m.hasMatch() && peers.contains(m.captured(1)))
            clients += line.trimmed().section(' ', -1) + '\n';
    return "clients of the X server:\n" + clients + stacksOf(xvfb_.processId());
}

// --sync makes xdotool wait until the window has the focus, so keys sent afterwards go to it.
bool Desktop::focus(const QString& window) { return xdotool({"windowfocus", "--sync", window}); }

// The double dash ends the options, so a text that starts with a dash is typed and not read as
// one. The delay, in milliseconds, spaces the keystrokes out.
bool Desktop::type(const QString& text) { return xdotool({"type", "--delay", "30", "--", text}); }

bool Desktop::keys(const QStringList& keys)
{
    // Takes key names such as "Return", one per entry, and presses them in turn, slower than
    // type() does.
    return xdotool(QStringList{"key", "--delay", "80", "--"} + keys);
}

bool Desktop::screenshot(const QString& path)
{
    // Calling this again after the first time does nothing, so each user of GStreamer here can
    // call it without asking.
    gst_init(nullptr, nullptr);
    // One buffer is enough for a picture, and it ends the stream: the end-of-stream message
    // arrives only after filesink has taken the whole image.
    const std::string launch = "ximagesrc display-name=" + display_.toStdString() +
                               " num-buffers=1 use-damage=false ! videoconvert ! pngenc ! filesink location=" +
                               path.toStdString();
    GstElement* pipeline = gst_parse_launch(launch.c_str(), nullptr);
    if (!pipeline)
        return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits at most 5 s for the end or an error. No message at all means that the time ran out,
    // which counts as a failure like an error does.
    GstMessage* msg = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    // An element has to be back in the NULL state before its last reference goes, so that it can
    // release its threads and files.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

QImage Desktop::grab(const QRect& area)
{
    xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that object too has to be released
    // with xcb_disconnect.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return {};
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The server refuses a request that reaches beyond the screen, so the area is cut to it. On
    // 1024x800 an area of 100x200 at (1000, 700) gives a picture of 24x100, smaller than asked; an
    // area wholly outside gives a null picture.
    const QRect part = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    QImage picture;
    if (!part.isEmpty()) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(part.x()), std::int16_t(part.y()),
                          std::uint16_t(part.width()), std::uint16_t(part.height()), ~0u),
            nullptr);
        // The private X server's 24-bit screen keeps 32 bits a pixel, as a
        // QImage of RGB32 does.
        const int bytes = part.width() * part.height() * 4;
        // A refused request gives no reply. The depth and length are checked because the QImage
        // reads the bytes where they lie, and the copy is needed because that memory belongs to
        // the reply, freed just below.
        if (reply && reply->depth == 24 && xcb_get_image_data_length(reply) == bytes)
            picture = QImage(xcb_get_image_data(reply), part.width(), part.height(), part.width() * 4,
                             QImage::Format_RGB32)
                          .copy();
        std::free(reply);
    }
    xcb_disconnect(c);
    return picture;
}

// For example, 50 pixels of #FAFAFA and 40 of #FBFBFB share a group of 90 and beat 60 black ones;
// the answer is #FAFAFA, although black is the commonest single colour.
QColor dominantColor(const QImage& picture)
{
    // Near colours are counted together first, so that a gradient behind a
    // text (each column of it a shade of its own) outweighs the text's one
    // ink; the colour most pixels of the winning group have is the answer,
    // which on a plain background is that background exactly.
    const auto group = [](QRgb c) { return (qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4); };
    // The group keeps the top 4 bits of each channel, so 0xFA and 0xFB both become 0xF. The map is
    // ordered, which makes a tie come out the same on each run: the lowest group wins.
    std::map<int, int> groups;
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha is forced to opaque, so that pixels which differ only there are counted as
            // one colour.
            const QRgb c = picture.pixel(x, y) | 0xFF000000u;
            ++counts[c];
            ++groups[group(c)];
        }
    const auto most = std::max_element(groups.begin(), groups.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // Reached only for a picture without pixels; the invalid colour tells the caller so.
    if (most == groups.end())
        return QColor();
    QRgb best = 0;
    int bestCount = 0;
    for (const auto& [c, n] : counts)
        if (group(c) == most->first && n > bestCount) {
            best = c;
            bestCount = n;
        }
    return QColor::fromRgb(best);
}

// The contrast ratio of the WCAG: from 1 for equal colours to 21 for black on white, (1 + 0.05) /
// (0 + 0.05). The order of the two colours does not matter, and their alpha is ignored, so a
// translucent one has to go through blend() first.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The opaque colour seen when `over` is painted on `under` with the given opacity, from 0 to 1.
// White at 0.6 over black gives 0.6 in each channel. The colours' own alpha is not used.
QColor blend(const QColor& over, double alpha, const QColor& under)
{
    const auto mix = [alpha](double o, double u) { return o * alpha + u * (1.0 - alpha); };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                            float(mix(over.blueF(), under.blueF())));
}

// The part of the pixels, from 0 to 1, that stand out from the picture's dominant colour. An empty
// picture gives 0, which also keeps the division below from having a zero divisor.
double inkShare(const QImage& picture)
{
    if (picture.isNull() || picture.width() * picture.height() == 0)
        return 0.0;
    const QColor background = dominantColor(picture);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = QColor::fromRgb(picture.pixel(x, y));
            // Clearly apart from the background, not a shade of anti-aliasing
            // or of a gradient.
            const int apart = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                              std::abs(c.blue() - background.blue());
            // The three channel differences are added up: a grey 20 steps away in each makes 60
            // and is still background, 21 steps make 63 and count as ink.
            inked += apart > 60;
        }
    return double(inked) / (picture.width() * picture.height());
}

// Sends the message a window manager sends when the user presses the close button, so the program
// can ask or refuse. True means that the server took the request, not that the window closed.
bool Desktop::requestClose(const QString& window)
{
    bool ok = false;
    // The id is read as decimal, as windowNamed returns it. Any other text fails here before a
    // connection is opened.
    const xcb_window_t id = window.toUInt(&ok);
    if (!ok)
        return false;
    xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    // Atoms are numbers that the server gives to names, so they have to be asked for on this
    // connection. A failed request gives XCB_ATOM_NONE.
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // The data is five 32-bit values, of which two are set here; the braces above left the rest at
    // zero.
    event.format = 32;
    event.window = id;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the program itself.
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // A round trip before hanging up: the server may see the hang-up together
    // with the last request and close the connection without handling it (a
    // loaded machine lost two close requests in three that way).
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    // The reply can only come after the server has worked through the requests before it, so
    // having one proves that the event was handled.
    const bool sent = focus != nullptr;
    std::free(focus);
    xcb_disconnect(c);
    return sent;
}

// ---- LocalStack ------------------------------------------------------------------

LocalStack::LocalStack(const QString& scenario)
{
    // The environment is complete before the first run() and is reused by each later one, so that
    // stopping finds the same stack folder as starting did.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("TELVOY_STACK_DIR", dir_.filePath("stack"));
    env_.insert("TELVOY_SCENARIO", scenario);
    env_.insert("TELVOY_BUILD_DIR", QString::fromLatin1(kBuild));
    QString out;
    if (!run({"start"}, &out)) {
        failure_ = "the local stack did not start: " + out.toStdString();
        return;
    }
    // The script prints the path of the configuration as its last line. run() has trimmed the
    // output already, so the last piece of the split is that line and not an empty one.
    config_ = out.split('\n').last().trimmed();
    QFile config(config_);
    // A stack can start without its SIP server; the configuration then lacks this entry, and that
    // is how it is noticed here.
    if (!config.open(QIODevice::ReadOnly) || !config.readAll().contains("sipCaCertificates"))
        failure_ = "the local stack has no Kamailio (see " + dir_.filePath("stack").toStdString() + ")";
}

// This also runs after a failed start, since the constructor reports failure through failure_ and
// does not throw.
LocalStack::~LocalStack() { run({"stop"}); }

// Runs the stack's script with the given words and waits up to 60 s. Errors and normal output are
// merged, so that `out` explains a failure.
bool LocalStack::run(const QStringList& args, QString* out)
{
    QProcess p;
    p.setProcessEnvironment(env_);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{QString::fromLatin1(kSource) + "/scripts/local-stack.sh"} + args);
    if (!p.waitForStarted(3000))
        return false;
    const bool done = spinUntil([&] { return p.state() == QProcess::NotRunning; }, 60s);
    // Read before a hanging script is stopped, so the caller sees how far it got.
    if (out)
        *out = QString::fromUtf8(p.readAll()).trimmed();
    if (!done)
        stopProcess(p);
    return done && p.exitCode() == 0;
}

bool LocalStack::stopPlatform() { return run({"platform", "stop"}); }
bool LocalStack::startPlatform() { return run({"platform", "start"}); }

// Asks Kamailio over its control socket for the user's entry in the location table and returns the
// printed text as it is. An empty string means that the command failed or did not answer within 5
// s.
QString LocalStack::registration(const QString& user)
{
    QProcess p;
    p.start(QStringLiteral("kamcmd"), {"-s", "unix:" + dir_.filePath("stack/kamailio/run/kamailio_ctl"), "ul.lookup",
                                      "location", "s:" + user}); // s: a text, not a number
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Posts a JSON body to the platform's control interface and returns the answer's body. The other
// control methods build on it, so for each of them a stopped platform, a refused request and a
// timeout look the same: no value.
std::optional<QByteArray> LocalStack::control(const QString& path, const QByteArray& body)
{
    QFile log(dir_.filePath("stack/fake-platform.log"));
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString base;
    // The platform writes its address to its log. The log is read on each call and the last such
    // line wins, since a platform started again adds a new one. The word "listening " takes 10
    // characters, so the address begins at 10.
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("listening "))
            base = QString::fromUtf8(line.mid(10)).trimmed();
    if (base.isEmpty())
        return std::nullopt;
    QProcess p;
    // The body goes through standard input, which spares it any quoting. --fail turns an HTTP
    // error status into a failing exit code, and curl's own limit of 5 s ends before the 10 s
    // waited for it here.
    p.start(QStringLiteral("curl"), {"-sS", "--fail", "--max-time", "5", "-H", "Content-Type: application/json",
                                     "--data-binary", "@-", base + path});
    if (!p.waitForStarted(3000))
        return std::nullopt;
    p.write(body);
    // Marks the end of the body. curl reads its input to the end first and would send nothing
    // while the channel stays open.
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// Returns the number the platform reports under "sockets", which can be 0. A missing answer, or
// one without that number, gives -1, so the two cases can be told apart. A frame that is not a
// JSON object goes out as an empty one.
int LocalStack::pushEvent(const QString& channel, const QByteArray& frameJson)
{
    QJsonObject body{{"channel", channel}, {"frame", QJsonDocument::fromJson(frameJson).object()}};
    const auto answer = control("/control/event", QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!answer)
        return -1;
    return QJsonDocument::fromJson(*answer).object().value("sockets").toInt(-1);
}

// Reads one array of strings from an answer. An empty list stands for an empty array and for no
// answer alike.
QStringList LocalStack::texts(const QString& path, const QString& key)
{
    const auto answer = control(path, "{}");
    QStringList out;
    if (answer)
        for (const auto& text : QJsonDocument::fromJson(*answer).object().value(key).toArray())
            out << text.toString();
    return out;
}

QStringList LocalStack::rpcMethods() { return texts("/control/rpc-methods", "methods"); }

QStringList LocalStack::requests() { return texts("/control/requests", "requests"); }

// Like the other methods here that change the platform's data, it returns whether the request was
// accepted; the answer's content is not looked at.
bool LocalStack::addClient(qint64 projectId, qint64 id, const QString& fullName, const QString& phone)
{
    const QJsonObject body{{"projectId", projectId}, {"id", id}, {"fullName", fullName}, {"phone", phone}};
    return control("/control/mini-crm/add-client", QJsonDocument(body).toJson(QJsonDocument::Compact)).has_value();
}

bool LocalStack::removeClient(qint64 projectId, qint64 id)
{
    const QJsonObject body{{"projectId", projectId}, {"id", id}};
    return control("/control/mini-crm/remove-client", QJsonDocument(body).toJson(QJsonDocument::Compact)).has_value();
}

bool LocalStack::failNextMiniCrmAnswer(const QString& message)
{
    const QJsonObject body{{"message", message}};
    return control("/control/mini-crm/fail-next", QJsonDocument(body).toJson(QJsonDocument::Compact)).has_value();
}

// Returns the reports as the platform holds them, one object each; without an answer the list is
// empty.
std::vector<QJsonObject> LocalStack::errorReports()
{
    std::vector<QJsonObject> out;
    if (const auto answer = control("/control/error-reports", "{}"))
        for (const auto& event : QJsonDocument::fromJson(*answer).object().value("events").toArray())
            out.push_back(event.toObject());
    return out;
}

// The row is passed through unchanged, so the caller chooses its fields; removeOwnCall names a row
// by its "uniqueid".
bool LocalStack::addOwnCall(qint64 projectId, const QJsonObject& row)
{
    const QJsonObject body{{"projectId", projectId}, {"call", row}};
    return control("/control/history/add-call", QJsonDocument(body).toJson(QJsonDocument::Compact)).has_value();
}

bool LocalStack::removeOwnCall(qint64 projectId, const QString& uniqueId)
{
    const QJsonObject body{{"projectId", projectId}, {"uniqueid", uniqueId}};
    return control("/control/history/remove-call", QJsonDocument(body).toJson(QJsonDocument::Compact)).has_value();
}

// ---- Program ---------------------------------------------------------------------

Program::Program(Desktop& desktop, LocalStack& stack)
    : desktop_(desktop), stack_(stack), dir_(QString::fromLatin1(kBuild) + "/program-run-XXXXXX")
{
    // The built binary itself (a second name of the same file), beside a
    // "debug.env" that switches its log on from the first line.
    const QString app = dir_.filePath("app");
    QDir().mkpath(app);
    binary_ = app + "/telvoy";
    // A hard link works only within one file system, hence the copy when it fails. A symbolic link
    // would not serve: Linux resolves a running program's path to the link's target, which would
    // lead back to the build folder and not to this one.
    if (::link(kBinary, QFile::encodeName(binary_).constData()) != 0)
        QFile::copy(QString::fromLatin1(kBinary), binary_);
    // Its sounds where an installed program finds them (the ringtone, the
    // call's beeps), so what a user hears plays here too.
    QFile::link(QString::fromLatin1(kSource) + "/assets", app + "/assets");
    QFile debug(app + "/debug.env");
    debug.open(QIODevice::WriteOnly);
    debug.write("TVY_DEBUG=true\n");
    // The file has to be complete before the program starts.
    debug.close();

    home_ = dir_.filePath("home");
    const QString runtime = dir_.filePath("run");
    const QString bin = dir_.filePath("bin");
    for (const QString& d : {home_, runtime, bin})
        QDir().mkpath(d);
    // The XDG rules want the runtime folder to be open to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // "The browser": records the address instead of opening it.
    QFile opener(bin + "/xdg-open");
    opener.open(QIODevice::WriteOnly);
    // Appends one address per line, which is the form that openedUrls() reads back.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(dir_.filePath("opened-urls")) + "\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    env_ = QProcessEnvironment::systemEnvironment();
    // Home and the XDG folders all lie in this run's own folder, so the program starts without
    // earlier settings and leaves the user's real ones alone.
    env_.insert("HOME", home_);
    env_.insert("XDG_CONFIG_HOME", home_ + "/.config");
    env_.insert("XDG_DATA_HOME", home_ + "/.local/share");
    env_.insert("XDG_CACHE_HOME", home_ + "/.cache");
    env_.insert("XDG_RUNTIME_DIR", runtime);
    // The folder goes in front, so that the recording xdg-open is found before the system's.
    env_.insert("PATH", bin + ":" + env_.value("PATH"));
    env_.insert("DISPLAY", desktop.display());
    env_.insert("QT_QPA_PLATFORM", "xcb");
    // Both bus addresses point to the private daemons, which is how the program's notifications
    // and the signals from SystemServices meet.
    env_.insert("DBUS_SESSION_BUS_ADDRESS", desktop.sessionBus().address());
    env_.insert("DBUS_SYSTEM_BUS_ADDRESS", desktop.systemBus().address());
    env_.insert("TELVOY_CONFIG", stack.configFile());
    // A value inherited from the shell that runs the tests must not reach the program.
    env_.remove("TELVOY_INSTANCE");
    // The probe that tells the tests where an item lies.
    env_.insert("QT_PLUGIN_PATH", QStringLiteral(TELVOY_TEST_PLUGINS));
    // Qt loads this plugin at start and passes it the text after the colon, here the path of the
    // socket that askProbe() connects to.
    env_.insert("QT_QPA_GENERIC_PLUGINS", "telvoyprobe:" + probeSocket());
    process_.setProcessEnvironment(env_);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The channels are merged, so this one signal covers the program's normal and error output.
    QObject::connect(&process_, &QProcess::readyRead, [this] { readOutput(); });
}

Program::~Program() { stop(); }

bool Program::start(const QStringList& args)
{
    // seen_ is an index into lines_, so both are reset together; otherwise waitForLog would skip
    // the first lines of a second start.
    lines_.clear();
    seen_ = 0;
    // Line-buffered, so that each log line arrives as it is written.
    process_.start(QStringLiteral("stdbuf"), QStringList{"-oL", "-eL", binary_} + args);
    // True says only that stdbuf was launched. stdbuf then replaces itself with the program, so
    // the process id and the exit code seen here are the program's own.
    return process_.waitForStarted(5000);
}

// Ends the program as a session would, with stronger means at each step. True means that it ended
// without being killed, or was not running at all.
bool Program::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return true;
    // As at the end of a session: logind announces the shutdown. A signed-in
    // program asks first; Return answers "Yes", where the keyboard starts.
    const int asked = countLog("_closeAppHandler");
    // A program that has just started may not listen to logind yet: the
    // announcement is repeated until it reacts.
    bool reacted = false;
    // Three tries of up to 5 s each. A reaction is either the end of the process or one more log
    // line of the close handler than were counted before, so a line from an earlier question does
    // not count.
    for (int i = 0; i < 3 && !reacted; ++i) {
        desktop_.system().prepareForShutdown(true);
        reacted = spinUntil([&] {
            return process_.state() == QProcess::NotRunning || countLog("_closeAppHandler") > asked;
        }, 5s);
    }
    bool ended = reacted && process_.state() == QProcess::NotRunning;
    // Still running although the handler was logged: the program is waiting for an answer to its
    // question.
    if (!ended && countLog("_closeAppHandler") > asked) {
        // "Yes" of the question, by pointer, else by keyboard.
        if (click(QStringLiteral("closeAppYes"), 5s))
            ended = spinUntil([&] { return process_.state() == QProcess::NotRunning; }, 5s);
        // The search for the window is left out when the click has already ended the program.
        const auto window = ended ? std::nullopt : desktop_.windowNamed(QStringLiteral("Telvoy"), 5s);
        if (window && desktop_.focus(*window))
            for (int i = 0; i < 10 && !ended; ++i) {
                // Return is repeated up to ten times, a second apart, since a single press may
                // come before the question can take it.
                desktop_.keys({"Return"});
                ended = spinUntil([&] { return process_.state() == QProcess::NotRunning; }, 1s);
            }
    }
    // The answer can be accepted while the shutdown itself still takes time, so the end gets
    // another 10 s before force is used.
    ended = ended || spinUntil([&] { return process_.state() == QProcess::NotRunning; }, 10s);
    if (!ended)
        stopProcess(process_);
    // Picks up the last output, which may not have been announced by a signal yet, so that the log
    // is complete for checks made after the stop.
    readOutput();
    return ended;
}

QString Program::stacks() { return process_.state() == QProcess::Running ? stacksOf(process_.processId()) : QString(); }

bool Program::isRunning() const { return process_.state() != QProcess::NotRunning; }

// Gives -1 while the program runs and after a crash, when the process has no exit code of its own
// to report.
int Program::exitCode() const
{
    if (isRunning() || process_.exitStatus() != QProcess::NormalExit)
        return -1;
    return process_.exitCode();
}

QString Program::dataFolder() const { return home_ + "/.local/share/Telvoy/Telvoy"; }

// Starts the binary a second time with the same home and buses while the first runs, and returns
// its exit code. A second process that does not start, or still runs after 15 s, gives -1.
int Program::secondStart(const QStringList& args)
{
    QProcess second;
    // Without the probe: it would take the running program's socket.
    QProcessEnvironment env = env_;
    env.remove("QT_QPA_GENERIC_PLUGINS");
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(binary_, args);
    if (!second.waitForStarted(5000))
        return -1;
    if (!spinUntil([&] { return second.state() == QProcess::NotRunning; }, 15s)) {
        stopProcess(second);
        return -1;
    }
    return second.exitCode();
}

QString Program::probeSocket() const { return dir_.filePath("probe.sock"); }

// One connection per question: a line goes out and a line comes back. Each step waits at most 2 s,
// so a program that hangs gives no value instead of blocking the test.
std::optional<QByteArray> Program::askProbe(const QByteArray& request)
{
    QLocalSocket socket;
    socket.connectToServer(probeSocket());
    if (!socket.waitForConnected(2000))
        return std::nullopt;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(2000))
        return std::nullopt;
    // An answer can arrive in several pieces; reading starts only when the whole line is there.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(2000))
            return std::nullopt;
    // Takes off the newline that ended the answer.
    return socket.readLine().chopped(1);
}

// The probe repeats the question's first word before the value. An answer without it gives no
// value, which keeps an item that cannot be read apart from one whose text is empty.
std::optional<QString> Program::textOf(const QString& objectName)
{
    const auto answer = askProbe("text " + objectName.toUtf8());
    if (!answer || !answer->startsWith("text "))
        return std::nullopt;
    return QString::fromUtf8(answer->mid(5));
}

QStringList Program::textsOf(const QString& objectName)
{
    const auto answer = askProbe("texts " + objectName.toUtf8());
    QStringList texts;
    if (!answer || !answer->startsWith("texts "))
        return texts;
    // The texts come as a JSON array, so that a text with a line break in it still fits the
    // one-line answer.
    for (const QJsonValue& text : QJsonDocument::fromJson(answer->mid(6)).array())
        texts << text.toString();
    return texts;
}

std::optional<ShownText> Program::reading(const QString& objectName)
{
    const auto answer = askProbe("reading " + objectName.toUtf8());
    if (!answer || !answer->startsWith("reading "))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(answer->mid(8)).object();
    ShownText shown;
    shown.text = o.value("text").toString();
    shown.markup = o.value("markup").toBool();
    shown.truncated = o.value("truncated").toBool();
    shown.color = QColor(o.value("color").toString());
    // A missing opacity counts as fully opaque.
    shown.opacity = o.value("opacity").toDouble(1.0);
    shown.rect = QRect(o.value("x").toInt(), o.value("y").toInt(), o.value("w").toInt(), o.value("h").toInt());
    return shown;
}

// Turns the probe's one JSON line into windows, each with the items drawn in it. Without a usable
// answer the list is empty.
std::vector<DrawnWindow> Program::screen()
{
    const auto answer = askProbe("screen");
    std::vector<DrawnWindow> windows;
    if (!answer || !answer->startsWith("screen "))
        return windows;
    for (const QJsonValue w : QJsonDocument::fromJson(answer->mid(7)).array()) {
        const QJsonObject o = w.toObject();
        DrawnWindow window;
        window.rect = QRect(o.value("x").toInt(), o.value("y").toInt(), o.value("w").toInt(), o.value("h").toInt());
        window.color = QColor(o.value("color").toString());
        for (const QJsonValue i : o.value("items").toArray()) {
            const QJsonObject e = i.toObject();
            DrawnItem item;
            const QString kind = e.value("kind").toString();
            // Any kind other than "icon" and "image" is taken for text.
            item.kind = kind == "icon" ? DrawnItem::Kind::Icon : kind == "image" ? DrawnItem::Kind::Image
                                                                                 : DrawnItem::Kind::Text;
            item.name = e.value("name").toString();
            item.text = e.value("text").toString();
            item.icon = e.value("icon").toString();
            item.color = QColor(e.value("color").toString());
            // The defaults of these fields describe a normal item, so the probe may leave them
            // out: opaque, enabled and ready.
            item.opacity = e.value("opacity").toDouble(1.0);
            item.enabled = e.value("enabled").toBool(true);
            item.pixelSize = e.value("pixelSize").toDouble();
            item.bold = e.value("bold").toBool();
            item.truncated = e.value("truncated").toBool();
            item.ready = e.value("ready").toBool(true);
            item.rect = QRect(e.value("x").toInt(), e.value("y").toInt(), e.value("w").toInt(), e.value("h").toInt());
            const QJsonArray reach = e.value("reach").toArray();
            // Unlike rect, this is given as two corners, and both belong to the area: [10, 20, 19,
            // 29] is 10 pixels wide and 10 high.
            item.reach = QRect(QPoint(reach.at(0).toInt(), reach.at(1).toInt()),
                               QPoint(reach.at(2).toInt(), reach.at(3).toInt()));
            // An item behind a popup counts as covered as well: when "coveredBy" is absent, the
            // popup's name stands in its place, and the flag below keeps the two cases apart.
            item.coveredBy = e.value("coveredBy").toString(e.value("behindPopup").toString());
            item.behindPopup = e.contains("behindPopup");
            window.items.push_back(std::move(item));
        }
        windows.push_back(std::move(window));
    }
    return windows;
}

std::optional<QColor> Program::windowColorOf(const QString& objectName)
{
    const auto answer = askProbe("windowcolor " + objectName.toUtf8());
    if (!answer || !answer->startsWith("windowcolor "))
        return std::nullopt;
    const QColor colour(QString::fromUtf8(answer->mid(12).trimmed()));
    // A colour that cannot be parsed is treated like no answer, so the caller never gets an
    // invalid one.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<double> Program::valueOf(const QString& objectName)
{
    const auto answer = askProbe("value " + objectName.toUtf8());
    bool isNumber = false;
    // The flag stays false when there is no answer and when the text is not a number, so both end
    // as no value and a real 0 stays a value.
    const double value = answer && answer->startsWith("value ") ? answer->mid(6).toDouble(&isNumber) : 0.0;
    if (!isNumber)
        return std::nullopt;
    return value;
}

// An empty string means that all is at rest. Otherwise the text after "settled false ", which is
// 14 characters long, is returned; a silent probe gives a message of its own, so it is not taken
// for rest.
QString Program::stillMoving()
{
    const auto answer = askProbe("settled");
    if (!answer || !answer->startsWith("settled "))
        return "no answer from the probe";
    return *answer == "settled true" ? QString() : QString::fromUtf8(answer->mid(14));
}

bool Program::plant(const QString& objectName)
{
    const auto answer = askProbe(objectName.isEmpty() ? QByteArray("plant") : "plant " + objectName.toUtf8());
    // Only the exact confirmation counts; no answer is a failure. words() follows the same rule.
    return answer && *answer == "plant true";
}

bool Program::words(const QString& language)
{
    const auto answer = askProbe(language.isEmpty() ? QByteArray("words") : "words " + language.toUtf8());
    return answer && *answer == "words true";
}

std::optional<bool> Program::isEnabled(const QString& objectName)
{
    const auto answer = askProbe("enabled " + objectName.toUtf8());
    if (!answer || !answer->startsWith("enabled "))
        return std::nullopt;
    return answer->mid(8) == "true";
}

// This answer is four bare numbers, x, y, width and height, without the leading word of the
// others. Anything that does not split into four parts gives no value.
std::optional<QRect> Program::locate(const QString& objectName)
{
    const auto answer = askProbe("where " + objectName.toUtf8());
    if (!answer)
        return std::nullopt;
    const QList<QByteArray> parts = answer->trimmed().split(' ');
    if (parts.size() != 4)
        return std::nullopt;
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

std::optional<bool> Program::hasFocus(const QString& objectName)
{
    const auto answer = askProbe("focus " + objectName.toUtf8());
    if (!answer || !answer->startsWith("focus "))
        return std::nullopt;
    return answer->mid(6) == "true";
}

bool Program::waitForFocus(const QString& objectName, std::chrono::milliseconds timeout)
{
    // An optional without a value is not equal to true, so a probe that does not answer yet just
    // keeps the wait going.
    return spinUntil([&] { return hasFocus(objectName) == true; }, timeout);
}

// Waits until the item can be used and has stopped moving, and returns its rectangle. With `tap`
// given, it must also be uncovered, and the point to press is stored there.
std::optional<QRect> Program::waitReady(const QString& objectName, std::chrono::milliseconds timeout, QPoint* tap)
{
    // Ready twice alike a moment apart: nothing slides it any more.
    std::optional<QByteArray> last;
    std::optional<QRect> at;
    std::optional<QByteArray> answer;
    spinUntil([&] {
        answer = askProbe("ready " + objectName.toUtf8());
        const bool ready = answer && answer->startsWith("ready ");
        const bool still = ready && last == answer;
        // An answer that is not "ready" clears the memory, so the two equal answers have to follow
        // each other directly.
        last = ready ? answer : std::nullopt;
        if (still) {
            const QList<QByteArray> parts = answer->mid(6).split(' ');
            // A tap waits while something else covers the item.
            if (parts.size() >= 4 && !(tap && parts.value(5) == "covered"))
                at = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
            // The answer may name a point to press in its sixth and seventh fields. Without them
            // the middle of the rectangle is used.
            if (at && tap)
                *tap = parts.size() >= 7 ? QPoint(parts[5].toInt(), parts[6].toInt()) : at->center();
            if (at)
                return true;
        }
        // The pause sets the distance between two answers. Without it, two questions could fall
        // into the same moment of an animation and look alike.
        spinUntil([] { return false; }, 100ms);
        return false;
    }, timeout);
    // The probe's last answer is printed, since the missing result alone would not say why the
    // item was not ready.
    if (!at)
        std::fprintf(stderr, "--- %s is not ready: %s\n", qPrintable(objectName),
                     answer ? answer->constData() : "no answer from the probe");
    return at;
}

// True means that the button was pressed at the item's place, not that the program has acted on
// it.
bool Program::click(const QString& objectName, std::chrono::milliseconds timeout)
{
    // The item can still move once the pointer is on its way (a banner shown
    // above a list pushes the rows down): the pointer is aimed again at
    // where it is now; the button goes down unless the item is seen
    // elsewhere.
    for (int aim = 0; aim < 3; ++aim) {
        QPoint middle;
        if (!waitReady(objectName, timeout, &middle))
            return false;
        // Through a point beside it, so that the window sees a move even
        // where the pointer already was.
        if (!desktop_.xdotool({"mousemove", QString::number(middle.x() + 1), QString::number(middle.y()), "mousemove",
                               QString::number(middle.x()), QString::number(middle.y())}))
            return false;
        // The window has seen the pointer arrive before the button goes
        // down: else the press may reach it first, at the pointer's old place.
        const QByteArray arrived = "pointer " + QByteArray::number(middle.x()) + ' ' + QByteArray::number(middle.y());
        // Compares the last pointer position that the program itself reports with the target; no
        // answer counts as not yet arrived.
        if (!spinUntil([&] { return askProbe("pointer") == arrived; }, 5s))
            return false;
        const std::optional<QByteArray> now = askProbe("ready " + objectName.toUtf8());
        const QList<QByteArray> parts = now && now->startsWith("ready ") ? now->mid(6).split(' ') : QList<QByteArray>();
        // Moved: its middle is no longer where the pointer went (a tall item
        // pushed down by less than half its height still holds the point, at
        // its edge, where a button's own area may end).
        // The point is the one the probe names to tap, as when aimed.
        const QPoint nowMiddle =
            parts.size() >= 7   ? QPoint(parts[5].toInt(), parts[6].toInt())
            : parts.size() >= 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()).center()
                                : middle;
        // A shift of up to 2 pixels in all is allowed: (1, 1) adds up to 2 and is clicked, (2, 1)
        // makes 3 and is aimed at again.
        const bool moved = (nowMiddle - middle).manhattanLength() > 2;
        if (!moved)
            return desktop_.xdotool({"click", "1"});
        std::fprintf(stderr, "--- %s moved under the pointer: aimed again\n", qPrintable(objectName));
    }
    // The item moved away after each of the three aims, so no button was pressed.
    return false;
}

// Splits the output into whole lines and keeps the rest for the next time: after "ab\ncd" the log
// gains "ab", and "cd" waits in partial_ for its newline.
void Program::readOutput()
{
    partial_ += process_.readAll();
    int nl;
    while ((nl = partial_.indexOf('\n')) >= 0) {
        lines_.push_back(partial_.left(nl).toStdString());
        partial_.remove(0, nl + 1);
        if (std::getenv("PROGRAM_TRACE"))
            std::fprintf(stderr, "[telvoy] %s\n", lines_.back().c_str());
    }
}

// Returns the next line that holds all the parts, in whatever order they stand in it. Lines that
// came after the last match but before this call are searched too, so a fast program is not
// missed.
std::optional<std::string> Program::waitForLog(const std::vector<std::string>& parts,
                                               std::chrono::milliseconds timeout)
{
    const auto at = nextMatch(lines_, seen_, [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return line.find(p) != std::string::npos; });
    }, timeout);
    if (!at)
        return std::nullopt;
    seen_ = *at + 1;
    return lines_[*at];
}

// Makes the next waitForLog look only at lines that arrive from now on.
void Program::skipLog() { seen_ = lines_.size(); }

// Counts over the whole log since the last start, whatever seen_ says, so callers compare two
// counts to notice a new line.
int Program::countLog(const std::string& text) const
{
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

QStringList Program::openedUrls() const
{
    QFile f(dir_.filePath("opened-urls"));
    // The file exists only once an address has been opened; until then the list is empty.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// ---- JsSipPage -------------------------------------------------------------------

JsSipPage::JsSipPage(const QString& user, int toneHz, const QString& addressedAs)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("JSSIP_TONE", QString::number(toneHz));
    if (!addressedAs.isEmpty())
        env.insert("JSSIP_URI_USER", addressedAs);
    process_.setProcessEnvironment(env);
    // The page's error output is shown only when a trace is wanted.
    if (!std::getenv("PROGRAM_TRACE"))
        process_.setStandardErrorFile(QProcess::nullDevice());
    else
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        // One signal can stand for several lines, so all the complete ones are taken.
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            const auto doc = QJsonDocument::fromJson(line);
            // Only lines that are JSON objects become events; other output of the driver is left
            // out of events_.
            if (doc.isObject())
                events_.push_back(doc.object().toVariantMap());
            if (std::getenv("PROGRAM_TRACE"))
                std::fprintf(stderr, "[jssip] %s\n", line.constData());
        }
    });
    // The start is not waited for. If node or the driver cannot run, no event ever comes, and the
    // first waitFor() runs into its timeout.
    process_.start(QStringLiteral("node"), {QString::fromLocal8Bit(qgetenv("JSSIP_DRIVER")), "ws://127.0.0.1:5072",
                                           user, "secret" + user});
}

JsSipPage::~JsSipPage()
{
    // Asks the driver to leave by itself first; the process is stopped only when that takes more
    // than 3 s.
    send(QStringLiteral("quit"));
    if (!process_.waitForFinished(3000))
        stopProcess(process_);
}

void JsSipPage::send(const QString& command) { process_.write((command + '\n').toUtf8()); }

// Works like Program::waitForLog: events before the match are skipped for good, so wait for them
// in the order in which they come.
std::optional<QVariantMap> JsSipPage::waitFor(const QString& ev, std::chrono::milliseconds timeout)
{
    const auto at = nextMatch(events_, seen_, [&](const QVariantMap& e) { return e.value("ev").toString() == ev; },
                              timeout);
    if (!at)
        return std::nullopt;
    seen_ = *at + 1;
    return events_[*at];
}

// Asks the page again and again what it hears. Each answer taken moves seen_ past it, so other
// events that arrived before it can no longer be waited for.
bool JsSipPage::hears(double hz, std::chrono::milliseconds timeout)
{
    return spinUntil([&] {
        send(QStringLiteral("heard"));
        const auto h = waitFor(QStringLiteral("heard"), 2s);
        // The tone has to be less than 15 Hz off and louder than -70 dB. For 440 Hz a reading of
        // 430 passes and one of 455 does not.
        if (h && std::abs(h->value("hz").toDouble() - hz) < 15 && h->value("db").toDouble() > -70)
            return true;
        spinUntil([] { return false; }, 200ms);
        return false;
    }, timeout);
}

// ---- Tones -----------------------------------------------------------------------

ToneSource::ToneSource(const QString& sink, int hz)
{
    gst_init(nullptr, nullptr);
    // A live source makes sound at the pace of real time, as a microphone would.
    const std::string launch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=" + std::to_string(hz) +
                               " ! audioconvert ! audioresample ! pulsesink device=" + sink.toStdString();
    pipeline_ = gst_parse_launch(launch.c_str(), nullptr);
    if (pipeline_)
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

ToneSource::~ToneSource()
{
    if (!pipeline_)
        return;
    // Stops the sound before the reference is given up, as GStreamer demands.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
}

SinkListener::SinkListener(const QString& sink)
{
    gst_init(nullptr, nullptr);
    // A PulseAudio sink's monitor source carries whatever is being played to it. The format asked
    // for is what the rest relies on: latestBlock reads 16-bit mono samples, and toneShare assumes
    // 48 kHz. With drop=true a slow reader loses the oldest sound, not the newest.
    const std::string launch = "pulsesrc device=" + sink.toStdString() +
                               ".monitor ! audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,"
                               "rate=48000 ! appsink name=out sync=false max-buffers=100 drop=true";
    pipeline_ = gst_parse_launch(launch.c_str(), nullptr);
    if (!pipeline_)
        return;
    // This returns a reference of our own, which the destructor gives back apart from the
    // pipeline's.
    sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

SinkListener::~SinkListener()
{
    if (sink_)
        gst_object_unref(sink_);
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
}

// Empties the queue and returns the latest 100 ms, or nothing when less has been gathered. It must
// not be called without a sink_, which hears() checks.
std::vector<std::int16_t> SinkListener::latestBlock()
{
    for (;;) {
        GstSample* sample = nullptr;
        // A timeout of 0 makes this return at once; no sample means that the queue is empty for
        // now.
        g_signal_emit_by_name(sink_, "try-pull-sample", GstClockTime(0), &sample);
        if (!sample)
            break;
        GstBuffer* buf = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buf && gst_buffer_map(buf, &map, GST_MAP_READ)) {
            const auto* p = reinterpret_cast<const std::int16_t*>(map.data);
            // The size is in bytes, and a sample takes two of them.
            pending_.insert(pending_.end(), p, p + map.size / 2);
            gst_buffer_unmap(buf, &map);
        }
        gst_sample_unref(sample);
    }
    constexpr std::size_t kBlock = 4800; // 100 ms
    // Too little sound stays in pending_ for the next call. With 3000 samples nothing is returned;
    // after 3000 more there are 6000, the last 4800 form the block and the first 1200 are dropped.
    if (pending_.size() < kBlock)
        return {};
    std::vector<std::int16_t> block(pending_.end() - kBlock, pending_.end());
    pending_.clear();
    return block;
}

// Lists what is playing at the moment, as text for a failure message. The result is never empty,
// so such a message can tell silence from a pactl that did not answer.
QString SinkListener::streams()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000))
        return QStringLiteral("(pactl did not answer)");
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    return out.isEmpty() ? QStringLiteral("(no stream plays)") : out;
}

bool SinkListener::hears(double hz, std::chrono::milliseconds timeout)
{
    if (!sink_)
        return false;
    latestBlock(); // what played before now does not count
    return spinUntil([&] {
        const auto block = latestBlock();
        // More than half of the energy has to lie at the tone, so some other sound beside it is
        // allowed. The check for an empty block comes first, since toneShare divides by the
        // block's size.
        return !block.empty() && toneShare(block, hz) > 0.5;
    }, timeout);
}

} // namespace tvy::test::program

#include "moc_program_harness.cpp"
