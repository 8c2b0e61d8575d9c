import QtQml

// The main window as the settings pages see it: whether the account's
// administrator manages auto-answer, and the work a change asks of it (the
// settings saved to the cloud, the application settings applied, a version
// check when "About" closes, the hotkeys registered again). The main page
// makes one over its controller, whose module lies above this one; a test
// makes its own and follows the requests.
QtObject {
    property bool autoAnswerManaged: false
    signal saveToCloudRequested(bool showResult)
    signal applyAppSettingsRequested()
    signal versionCheckRequested()
    signal hotkeysReRegistrationRequested()

    function saveSettingsToCloud(showResult) { saveToCloudRequested(showResult); }
    function applyAppSettings() { applyAppSettingsRequested(); }
    function checkVersion() { versionCheckRequested(); }
    function reRegisterHotkeys() { hotkeysReRegistrationRequested(); }
}
