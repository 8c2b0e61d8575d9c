import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "LazyComponent"
    when: windowShown

    Component {
        id: lazyC
        LazyComponent {}
    }

    function test_madeAtFirstUseWithItsProperties() {
        const lazy = createTemporaryObject(lazyC, tc, { address: "qrc:/qt/qml/Telvoy/Ui/qml/lists/ListSeparator.qml" });
        compare(lazy.component, null, "nothing is loaded before the first use");
        const first = lazy.createObject(tc, { width: 120 });
        verify(first !== null);
        compare(first.parent, tc);
        compare(first.width, 120);
        const loaded = lazy.component;
        verify(loaded !== null);
        const second = lazy.createObject(tc, {});
        verify(second !== null && second !== first);
        compare(lazy.component, loaded, "the document is loaded once");
        first.destroy();
        second.destroy();
    }

    function test_aDocumentThatFailsSaysWhy() {
        const lazy = createTemporaryObject(lazyC, tc, { address: "qrc:/qt/qml/Telvoy/Ui/NoSuchSheet.qml" });
        ignoreWarning(/Cannot load qrc:\/qt\/qml\/Telvoy\/Ui\/NoSuchSheet\.qml: .*No such file/);
        compare(lazy.createObject(tc, {}), null);
        compare(lazy.component, null);
    }
}
