import QtQuick

// Builds its content again, whole, when the interface language changes, so texts
// looked up once at build time follow the new language. The first language seen
// is only remembered.
Loader {
    id: root
    property string lastLanguage: ""
    property bool seen: false
    readonly property string language: Qt.uiLanguage

    function follow(language) {
        if (seen && language !== lastLanguage) {
            var keep = root.sourceComponent;
            root.sourceComponent = null;
            root.sourceComponent = keep;
        }
        seen = true;
        lastLanguage = language;
    }
    onLanguageChanged: follow(language)
    Component.onCompleted: follow(language)
}
