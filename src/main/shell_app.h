#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QQmlComponent;
class QQuickWindow;
class QTranslator;

namespace tvy {

class Bootstrap;
class Clock;
class MemoryRelease;
class CoreScope;
class LocalStorage;
class RootListener;
class SignInScope;
class SupportChat;
namespace ui {
class AppLinks;
class CaretBlinkTimeout;
}

// The view tree of the program: the design system, the translations of the
// settings' language and the root page with its three routes.
class ShellApp : public QObject {
    Q_OBJECT
public:
    explicit ShellApp(QObject* parent = nullptr);
    ~ShellApp() override;

    // Builds the tree over what the start-up made. The root page loads in the
    // background meanwhile (the stored sign-in is checked at the same time)
    // and shows when ready, see `rootLoaded()`; a page that fails to load
    // shows the start-up error window. False when the load failed at once.
    bool run(Bootstrap& bootstrap);
    // The clock of the root page's wait before the login route (the
    // process's unless set before run); tests hold that wait on their own.
    void setRouteClock(Clock& clock) { routeClock_ = &clock; }

    QQmlApplicationEngine* engine() const { return engine_.get(); }
    RootListener* rootListener() const { return root_; }
    SignInScope* signIn() const { return signIn_; }
    // The controllers of "/core" while that route is shown.
    CoreScope* core() const { return core_; }

    // Loads the translation of `lang` ("en", "ru", "uk", "bg", "pl"); false
    // for a language without one, which then reads English. The main
    // window's language follows its controller's.
    bool setLanguage(const QString& lang);

    // The support chat of the drawer's "Contact support".
    SupportChat* makeSupportChat();
    // The stage's links the pages open (support, sign-in pages, update
    // download, messenger integrations), owned by `parent`; empty without a
    // stage.
    static ui::AppLinks* makeLinks(QObject* parent);

    // The minimal window of a failed start: the error's text and nothing else.
    static void showStartupError(const QString& text);

signals:
    // The root page is made (its window is the engine's root object).
    void rootLoaded();
    // The first frame of the root page was drawn.
    void firstFrame();

private slots:
    void onFirstStatus();

private:
    void showRoot();
    void startProbe(QQuickWindow* window);
    QQmlComponent* rootComponent_ = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<LocalStorage> storage_;
    std::unique_ptr<ui::CaretBlinkTimeout> caretBlink_;
    std::unique_ptr<MemoryRelease> memoryRelease_;
    Clock* routeClock_ = nullptr;
    RootListener* root_ = nullptr;
    SignInScope* signIn_ = nullptr;
    CoreScope* core_ = nullptr;
    QString language_;
    void followCoreRoute();
    // Hands the main window's controllers (or none) to the root page.
    void passCoreToViews();
};

} // namespace tvy
