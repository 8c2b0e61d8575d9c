#pragma once

// A value type (a Q_GADGET) filled from the object a QML test writes: Qt 6.4
// cannot turn a JavaScript object into a gadget, so a view test's fixture
// hands its pages their typed subjects through this. A key the type has no
// property for stops the test run: a misspelt field would otherwise leave
// the value empty and the test proving nothing. An undefined field keeps the
// type's default.

#include <QMetaObject>
#include <QMetaProperty>
#include <QVariantMap>
#include <QtGlobal>

namespace tvy::test {

template <class T>
T gadgetFromMap(const QVariantMap& map)
{
    T value;
    const QMetaObject& meta = T::staticMetaObject;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const int index = meta.indexOfProperty(it.key().toUtf8().constData());
        if (index < 0)
            qFatal("%s has no property %s", meta.className(), qPrintable(it.key()));
        if (!it.value().isValid())
            continue;
        if (!meta.property(index).writeOnGadget(&value, it.value()))
            qFatal("%s.%s does not take %s", meta.className(), qPrintable(it.key()),
                   qPrintable(it.value().toString()));
    }
    return value;
}

} // namespace tvy::test
