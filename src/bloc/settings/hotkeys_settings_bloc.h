#pragma once

// The two system-wide hotkeys: each is switched on or off and takes one
// last key (A-Z, 0-9) after the fixed Ctrl+Shift. The page re-registers the
// hotkeys with the main window when a key changes; a flag is read by the
// main window at each press, so a toggle needs no registration.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "models/settings/settings_parts.h"
#endif

#include <optional>
#include <string>

namespace tvy {

class SettingsRepository;

enum class HotkeysSettingsAction { answerCall, declineEndCall };

constexpr int kDefaultAcceptCallKeyCode = 0x70004;     // A
constexpr int kDefaultDeclineEndCallKeyCode = 0x70007; // D

struct HotkeysSettingsState {
    bool loaded = false; // false: loading
    bool isAcceptCallEnabled = false;
    bool isDeclineEndCallEnabled = false;
    int acceptCallKeyCode = kDefaultAcceptCallKeyCode;
    int declineEndCallKeyCode = kDefaultDeclineEndCallKeyCode;
    std::optional<std::string> acceptCallError;
    std::optional<std::string> declineEndCallError;
    bool operator==(const HotkeysSettingsState&) const = default;
};

struct SettingsHotkeysLoad {};
struct SettingsHotkeysToggle {
    HotkeysSettingsAction action;
    bool value;
};
struct SettingsHotkeysAssignKey {
    HotkeysSettingsAction action;
    int keyCode;
};
// Restores one action's default key, or both (no action).
struct SettingsHotkeysRestoreDefault {
    std::optional<HotkeysSettingsAction> action;
};
struct SettingsHotkeysSetError {
    HotkeysSettingsAction action;
    std::optional<std::string> error;
};

class HotkeysSettingsBloc : public Bloc<HotkeysSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the hotkeys page")
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool isAcceptCallEnabled READ isAcceptCallEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool isDeclineEndCallEnabled READ isDeclineEndCallEnabled NOTIFY stateChanged)
    Q_PROPERTY(int acceptCallKeyCode READ acceptCallKeyCode NOTIFY stateChanged)
    Q_PROPERTY(int declineEndCallKeyCode READ declineEndCallKeyCode NOTIFY stateChanged)
    Q_PROPERTY(QString acceptCallError READ acceptCallError NOTIFY stateChanged)
    Q_PROPERTY(QString declineEndCallError READ declineEndCallError NOTIFY stateChanged)

public:
    // What a key pressed in the capture control means.
    enum class Capture { Ignored, Invalid, Duplicate, Accepted };
    Q_ENUM(Capture)

    explicit HotkeysSettingsBloc(SettingsRepository& settings, QObject* parent = nullptr);

    bool loaded() const { return state().loaded; }
    bool isAcceptCallEnabled() const { return state().isAcceptCallEnabled; }
    bool isDeclineEndCallEnabled() const { return state().isDeclineEndCallEnabled; }
    int acceptCallKeyCode() const { return state().acceptCallKeyCode; }
    int declineEndCallKeyCode() const { return state().declineEndCallKeyCode; }
    QString acceptCallError() const { return QString::fromStdString(state().acceptCallError.value_or("")); }
    QString declineEndCallError() const { return QString::fromStdString(state().declineEndCallError.value_or("")); }

    // The last key a hotkey may take: the letters and the digits.
    static bool isValidLastKey(std::uint32_t usage) { return usage >= 0x70004 && usage <= 0x70027; }
    // A pressed key against the other action's key: modifiers are passed on
    // (listening goes on), a key outside A-Z and 0-9 or the other action's
    // key is refused; the own current key is accepted again.
    static Capture judge(std::uint32_t usage, bool modifier, int otherKeyCode);
    Q_INVOKABLE static int keyUsage(quint32 nativeScanCode, int qtKey);
    Q_INVOKABLE static bool isModifier(int qtKey);
    Q_INVOKABLE static tvy::HotkeysSettingsBloc::Capture judgeKey(int usage, bool modifier, int otherKeyCode)
    {
        return judge(std::uint32_t(usage), modifier, otherKeyCode);
    }
    Q_INVOKABLE static QString keyLabel(int keyCode);

    // `answer` true: the answer hotkey, else the decline/end one.
    Q_INVOKABLE void toggle(bool answer, bool value) { add(SettingsHotkeysToggle{action(answer), value}); }
    // A captured key: its error goes first, then the key is stored.
    Q_INVOKABLE void keyChanged(bool answer, int keyCode);
    Q_INVOKABLE void setError(bool answer, const QString& error);
    Q_INVOKABLE void clearErrors();
    Q_INVOKABLE void restoreDefault(bool answer);
    Q_INVOKABLE void restoreDefaults() { add(SettingsHotkeysRestoreDefault{}); }

private:
    static HotkeysSettingsAction action(bool answer)
    {
        return answer ? HotkeysSettingsAction::answerCall : HotkeysSettingsAction::declineEndCall;
    }
    Task<void> _onLoad(const SettingsHotkeysLoad&, Emitter<HotkeysSettingsState>&);
    Task<void> _onToggle(const SettingsHotkeysToggle&, Emitter<HotkeysSettingsState>&);
    Task<void> _onAssign(const SettingsHotkeysAssignKey&, Emitter<HotkeysSettingsState>&);
    Task<void> _onRestore(const SettingsHotkeysRestoreDefault&, Emitter<HotkeysSettingsState>&);
    void _onSetError(const SettingsHotkeysSetError&, Emitter<HotkeysSettingsState>&);

    SettingsRepository& settings_;
};

} // namespace tvy
