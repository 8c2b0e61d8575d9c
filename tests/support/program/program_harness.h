#pragma once

// The whole program under test, as a user's desktop runs it: the real
// `telvoy` binary in a window on a private X server, a private session bus
// with a notification server that records what it is asked to show and can
// click its buttons, a private system bus with a stand-in for logind, the
// local stack of scripts/local-stack.sh, keyboard and mouse through xdotool,
// and tones on the private PulseAudio of with_pulseaudio.sh. Meant to run in
// a loopback-only network namespace (see run_program_tests.sh).
//
//   Desktop desktop;                        // X server, both buses, fakes
//   LocalStack stack(scenarioFile);         // fake platform, Kamailio, coturn
//   Program telvoy(desktop, stack);         // its own HOME and XDG folders
//   telvoy.start();
//   telvoy.waitForLog("registrationStateChanged");
//   desktop.keys({"Tab"}); desktop.type("demo.agent");

#include <QByteArray>
#include <QColor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;

namespace tvy::test::program {

using namespace std::chrono_literals;

// What is missing for a whole-program run ("" when nothing is).
std::string missingTools();

// A private D-Bus bus (dbus-daemon with the session policy: any name may be
// owned, which the stand-ins need). With `serviceFolder`, the bus starts the
// services of the ".service" files there on demand (D-Bus activation).
class PrivateBus {
public:
    explicit PrivateBus(const QString& name, const QString& serviceFolder = {});
    ~PrivateBus();
    bool isRunning() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // The test's own connection to it.
    QDBusConnection connection() const;

private:
    QString name_;
    QString address_;
    QProcess daemon_;
    QTemporaryDir config_;
};

// The freedesktop notification service: records each notification and can
// invoke its actions as a click on a button would.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString appName, summary, body;
        QStringList actions; // key, label, key, label, ...
        QVariantMap hints;
        bool closed = false;
        // The label of an action key, "" when it has none.
        QString label(const QString& key) const;
    };
    explicit NotificationServer(QDBusConnection bus);
    ~NotificationServer() override;
    bool isRegistered() const { return registered_; }
    // The service's name given up, as when the desktop has no notification
    // daemon or its daemon went away, and taken again, as when one starts.
    bool withdraw();
    bool offer();
    // While set, Notify answers with an error, as a broken daemon or one
    // that went away between the program's look and its call would.
    bool refuses = false;

    const std::vector<Shown>& shown() const { return shown_; }
    // What GetCapabilities answers.
    QStringList capabilities{"actions", "body", "sound"};
    // The latest notification still open whose summary contains `text`.
    const Shown* find(const QString& text) const;
    // A click on a button (or on the body, key "default"): the service tells
    // the program and closes the notification.
    void invokeAction(uint id, const QString& key);

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& actionKey);

private:
    QDBusConnection bus_;
    bool registered_ = false;
    std::vector<Shown> shown_;
    uint next_ = 1;
};

// logind's manager and the low-memory monitor on the system bus: notices the
// program follows.
class SystemServices {
public:
    explicit SystemServices(QDBusConnection bus);
    bool isRegistered() const { return registered_; }
    void prepareForSleep(bool start);
    void prepareForShutdown(bool start);
    void lowMemoryWarning(std::uint8_t level);

private:
    void managerSignal(const QString& name, bool start);
    QDBusConnection bus_;
    bool registered_ = false;
};

// The X server, both buses and the stand-ins on them.
class Desktop {
public:
    Desktop();
    ~Desktop();
    // Empty when everything runs; else what did not start.
    const std::string& failure() const { return failure_; }
    const QString& display() const { return display_; }
    PrivateBus& sessionBus() { return *session_; }
    PrivateBus& systemBus() { return *system_; }
    NotificationServer& notifications() { return *notifications_; }
    SystemServices& system() { return *services_; }

    // xdotool against the focused window of this display; false when it
    // failed or took longer than `timeout`.
    bool xdotool(const QStringList& args, QString* output = nullptr, std::chrono::milliseconds timeout = 10s);
    // The id of the first window whose title is exactly `title`.
    std::optional<QString> windowNamed(const QString& title, std::chrono::milliseconds timeout = 20s);
    // The processes connected to the X server and every thread's stack of
    // the server, by gdb (for a client it keeps waiting).
    QString serverStacks();
    // Gives the window the keyboard focus (there is no window manager).
    bool focus(const QString& window);
    bool type(const QString& text);
    bool keys(const QStringList& keys);
    // A picture of the whole screen (PNG), to see what a failed test saw.
    bool screenshot(const QString& path);
    // The pixels of that part of the screen as they show now (null when the
    // display cannot be read).
    QImage grab(const QRect& area);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    bool requestClose(const QString& window);
    // Drags these local files from another program and drops them at `at`
    // (screen coordinates) over the X server's drag-and-drop protocol; what
    // went wrong, empty when the window under the point took them.
    std::string dropFiles(QPoint at, const QStringList& paths, std::chrono::milliseconds timeout = 15s);

private:
    std::string failure_;
    QProcess xvfb_;
    QString display_;
    std::unique_ptr<PrivateBus> session_;
    std::unique_ptr<PrivateBus> system_;
    std::unique_ptr<NotificationServer> notifications_;
    std::unique_ptr<SystemServices> services_;
};

// A text as a person reads it on the screen (Program::reading).
struct ShownText {
    // The words as drawn: a text taken as markup shows without its tags (an
    // image as U+FFFC).
    QString text;
    // Whether the label took the text as markup rather than as written.
    bool markup = false;
    // Whether it is cut short (an ellipsis).
    bool truncated = false;
    // The text's colour, its alpha included, and the opacity it shows with
    // (its own times that of everything around it).
    QColor color;
    double opacity = 1.0;
    // Where its item lies, screen pixels.
    QRect rect;
};

// A text, icon or picture a window draws now (Program::screen).
struct DrawnItem {
    enum class Kind { Text, Icon, Image };
    Kind kind = Kind::Text;
    // Its objectName, else its nearest named ancestor's and its type.
    QString name;
    // The words as drawn; a picture's file name; an icon's glyph.
    QString text;
    // The icon's name (empty where it was given a glyph).
    QString icon;
    QColor color;
    double opacity = 1.0;
    bool enabled = true;
    double pixelSize = 0;
    bool bold = false;
    bool truncated = false;
    // Whether a picture loaded.
    bool ready = true;
    // The part of its box in sight, window pixels; what it draws there
    // (a line may reach past its box).
    QRect rect;
    QRect reach;
    // What draws over its middle (empty when nothing), and whether that is
    // the dim of a modal popup.
    QString coveredBy;
    bool behindPopup = false;
};
// A shown window of the program: where it lies on the screen, its canvas and
// what it draws.
struct DrawnWindow {
    QRect rect;
    QColor color;
    std::vector<DrawnItem> items;
};

// The colour most pixels of a picture have, near shades (a gradient's)
// counted together: what lies behind a text or an icon in its box.
QColor dominantColor(const QImage& picture);
// The WCAG 2 contrast ratio of two colours taken as opaque, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// `over` drawn with alpha `alpha` (0..1) on `under`.
QColor blend(const QColor& over, double alpha, const QColor& under);
// The share of a picture's pixels that differ clearly from its dominant
// colour: what is drawn on the background (an icon's ink).
double inkShare(const QImage& picture);

// scripts/local-stack.sh in a state folder of its own.
class LocalStack {
public:
    // `scenario`: the fake platform's scenario file.
    explicit LocalStack(const QString& scenario);
    ~LocalStack();
    const std::string& failure() const { return failure_; }
    // The TELVOY_CONFIG file the stack wrote.
    const QString& configFile() const { return config_; }
    QString stateDir() const { return dir_.path(); }
    // The fake platform alone: the internet taken away and given back.
    bool stopPlatform();
    bool startPlatform();
    // What Kamailio's location table holds for `user` ("" when nothing).
    QString registration(const QString& user);
    // A frame on an event channel of the fake platform (e.g.
    // "wssMessageNotify"); the number of sockets it went to, -1 on failure.
    int pushEvent(const QString& channel, const QByteArray& frameJson);
    // The JSON-RPC methods the fake platform was called with, in order.
    QStringList rpcMethods();
    // Every request the fake platform answered but its control routes, in
    // order, each as "<verb> <path> <body as JSON>" (the path with its
    // "?query" when it has one, the body "null" when none):
    // "POST /rest/miniCRM/contacts {...}".
    QStringList requests();
    // The events the error-reporting service of the fake platform took, in
    // order (each as the envelope's event item: "exception", "contexts", ...).
    std::vector<QJsonObject> errorReports();
    // A call at the head of the agent's own calls in project `projectId`, as
    // the platform lists a call that just ended (a row of its list, with
    // "minutesAgo" for its time and a "uniqueid"); and off again.
    bool addOwnCall(qint64 projectId, const QJsonObject& row);
    bool removeOwnCall(qint64 projectId, const QString& uniqueId);
    // A mini-CRM contact with one work phone, made as another program of the
    // platform makes one; and out again.
    bool addClient(qint64 projectId, qint64 id, const QString& fullName, const QString& phone);
    bool removeClient(qint64 projectId, qint64 id);
    // The next answer of the mini-CRM is {"message": text} (a failure).
    bool failNextMiniCrmAnswer(const QString& message);
    // A command of scripts/local-stack.sh on this stack (e.g. "client-says",
    // dialog id, text); its output in `out`.
    bool command(const QStringList& args, QString* out = nullptr) { return run(args, out); }

private:
    bool run(const QStringList& args, QString* out = nullptr);
    // Posts `body` to a control route of the fake platform; its answer.
    std::optional<QByteArray> control(const QString& path, const QByteArray& body);
    // The texts of the array `key` in the answer of a control route.
    QStringList texts(const QString& path, const QString& key);
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QString config_;
    std::string failure_;
};

// The real telvoy binary with a HOME, XDG folders and runtime folder of its
// own, the desktop's display and buses, and the stack's configuration. It
// runs with its debug log on (a "debug.env" beside it), whose console lines
// are kept; links the program opens in "the browser" are recorded instead.
class Program {
public:
    Program(Desktop& desktop, LocalStack& stack);
    ~Program();
    bool start(const QStringList& args = {});
    // Ends the program as the end of a session does (logind announces the
    // shutdown), waiting for it.
    bool stop();
    bool isRunning() const;
    // How the program ended: its exit code, or -1 while it runs or after a
    // crash.
    int exitCode() const;
    const QString& home() const { return home_; }
    // The folder of the program's preferences and key file.
    QString dataFolder() const;

    // A second start with `args` (a link): it hands them over and ends.
    // Its exit code, or -1 when it did not end in time.
    int secondStart(const QStringList& args);

    // Waits for a log line that contains every one of `parts`, after the
    // last line a wait took; gives the line.
    std::optional<std::string> waitForLog(const std::vector<std::string>& parts,
                                          std::chrono::milliseconds timeout = 20s);
    // Later waits look only at lines still to come.
    void skipLog();
    // How many lines so far contain `text`.
    int countLog(const std::string& text) const;
    const std::vector<std::string>& log() const { return lines_; }
    // Every thread's stack of the running program, by gdb, for a failure
    // the log cannot explain (a start that prints nothing); empty where gdb
    // cannot attach.
    QString stacks();
    // The addresses the program asked the desktop to open, in order.
    QStringList openedUrls() const;
    // Where the first visible item with this objectName lies on the screen
    // (asked of the probe loaded into the program); nothing while there is
    // none. A path "callRow_index-0/rowName" names an item within another.
    std::optional<QRect> locate(const QString& objectName);
    // What the first shown item with this objectName reads (its "text").
    std::optional<QString> textOf(const QString& objectName);
    // How the text of the first shown item with this objectName (or of the
    // label inside it: a control's, a drop-down's) reads on the screen.
    std::optional<ShownText> reading(const QString& objectName);
    // What every item with this objectName shown on its page reads, in sight
    // or scrolled out of it (a chat's messages), in the order they are
    // declared; for a path, those within the first shown item of the names
    // before the last. Empty when none shows.
    QStringList textsOf(const QString& objectName);
    // Every text, icon and picture the program's shown windows draw now,
    // in sight (rows scrolled out of a list left out).
    std::vector<DrawnWindow> screen();
    // What still moves in the program's shown windows: a page sliding or
    // fading in, a popup opening or closing, a list moving, a transition or
    // an animation that ends; "" once nothing does and a frame of that has
    // been drawn (a window still at the first ask is drawn once more, so
    // the next ask answers). Ask again until it is "".
    QString stillMoving();
    // Lays an opaque rectangle, "probePlant", over the shown item of that
    // name; an empty name takes it away. Whether it did: a change the probe
    // makes for a test to show that screen() finds an item under another.
    bool plant(const QString& objectName);
    // The program's texts in `language` (its own translation file laid over
    // the one in use, the screen's texts bound again) in any page; an empty
    // `language` goes back to the language chosen. False when it could not.
    bool words(const QString& language);
    // The colour the window that shows this item is painted with (the
    // theme's canvas); nothing while the item does not show.
    std::optional<QColor> windowColorOf(const QString& objectName);
    // The number the first shown item with this objectName holds (its
    // "value": a progress ring's share done).
    std::optional<double> valueOf(const QString& objectName);
    // Whether the first shown item with this objectName takes input (a
    // greyed-out button does not).
    std::optional<bool> isEnabled(const QString& objectName);
    // Where that item lies while it is settled for a tap (shown, enabled,
    // inside an exposed window, no page, popup or list moving on the way,
    // and where it was a moment before); waits for that. With `tap`, also
    // for a point of it that nothing else covers (its middle where that is
    // free), given there.
    std::optional<QRect> waitReady(const QString& objectName, std::chrono::milliseconds timeout = 10s,
                                   QPoint* tap = nullptr);
    // Whether the first shown item with this objectName has the keyboard.
    std::optional<bool> hasFocus(const QString& objectName);
    // Waits until that item has the keyboard.
    bool waitForFocus(const QString& objectName, std::chrono::milliseconds timeout = 10s);
    // Waits until that item is ready, moves the desktop's pointer to its
    // middle, waits until the program saw it arrive there, and clicks once,
    // as a person does.
    bool click(const QString& objectName, std::chrono::milliseconds timeout = 10s);

private:
    void readOutput();
    QString probeSocket() const;
    std::optional<QByteArray> askProbe(const QByteArray& request);
    Desktop& desktop_;
    LocalStack& stack_;
    QTemporaryDir dir_;
    QString binary_;
    QString home_;
    QProcessEnvironment env_;
    QProcess process_;
    QByteArray partial_;
    std::vector<std::string> lines_;
    std::size_t seen_ = 0;
};

// A JsSIP page in Chromium (tests/peers/jssip/driver.mjs) registered as a
// second SIP account through Kamailio's plain WebSocket.
class JsSipPage {
public:
    // `toneHz`: the page's microphone plays that sine. With `addressedAs`
    // the page registers under that address (e.g. a number with its "+", as
    // the program dials it), signing in as `user`.
    JsSipPage(const QString& user, int toneHz, const QString& addressedAs = {});
    ~JsSipPage();
    void send(const QString& command);
    // The next event named `ev` after the last one a wait took.
    std::optional<QVariantMap> waitFor(const QString& ev, std::chrono::milliseconds timeout = 20s);
    // Whether the far side's audio has its strongest component near `hz`.
    bool hears(double hz, std::chrono::milliseconds timeout = 10s);

private:
    QProcess process_;
    std::vector<QVariantMap> events_;
    std::size_t seen_ = 0;
};

// A sine played into a PulseAudio sink (whose monitor is a microphone).
class ToneSource {
public:
    ToneSource(const QString& sink, int hz);
    ~ToneSource();
    bool isPlaying() const { return pipeline_ != nullptr; }

private:
    GstElement* pipeline_ = nullptr;
};

// What plays on a PulseAudio sink, heard through its monitor.
class SinkListener {
public:
    explicit SinkListener(const QString& sink);
    ~SinkListener();
    bool isListening() const { return sink_ != nullptr; }
    // Whether a tone near `hz` dominates a block of what played within
    // `timeout`. The far side is a browser page whose sound starts seconds
    // late on a loaded machine, hence more time than the page's own ear.
    bool hears(double hz, std::chrono::milliseconds timeout = 20s);
    // The sound server's playing streams (their sink, state, volume), to say
    // why nothing was heard.
    static QString streams();

private:
    std::vector<std::int16_t> latestBlock();
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    std::vector<std::int16_t> pending_;
};

} // namespace tvy::test::program
