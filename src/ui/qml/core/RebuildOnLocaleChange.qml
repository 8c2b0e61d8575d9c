import QtQuick

// Builds its content again, whole, when the interface language changes, so texts
// looked up once at build time follow the new language. The first language seen
// is only remembered.
Loader {
    id: root
    property string lastLanguage: ""
    property bool seen: false

    function languageChanged(language) {
        if (seen && language !== lastLanguage) {
            var keep = root.sourceComponent;
            root.sourceComponent = null;
            root.sourceComponent = keep;
        }
        seen = true;
        lastLanguage = language;
    }
    Connections {
        target: Qt
        function onUiLanguageChanged() { root.languageChanged(Qt.uiLanguage) }
    }
    Component.onCompleted: languageChanged(Qt.uiLanguage)
}
