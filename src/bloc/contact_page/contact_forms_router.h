#pragma once

// The type of the router that opens the contact pages, the contact form and
// the "Select contact" picker on the main window's stack. Its body is QML:
// ContactForms.qml, the program's one router, a singleton every screen of
// this module and above opens through. A screen of a module the singleton's
// other users build on (the call screen) takes the router as a required
// property of this type, given by its opener. The type is made in C++: a
// QML file of this module names the module's singleton among its
// dependencies, so a singleton made of a QML type of its own module would
// wait for itself.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvy {

class ContactFormsRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
};

} // namespace tvy
