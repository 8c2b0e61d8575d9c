#pragma once

// What a screen asks the contact form for, as the form's page takes it. The
// form's factory makes one per kind from what the screens hold (ids as text,
// a number that may be missing); the factory turns it into the form's
// arguments when the page makes its controller.

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tvy {

enum class ContactFormKind { create, edit, add };

struct ContactFormRequest {
    Q_GADGET
    QML_VALUE_TYPE(contactFormRequest)
    // The form makes a client (its title says so).
    Q_PROPERTY(bool creates READ creates)
public:
    ContactFormKind kind = ContactFormKind::edit;
    bool crmIntegrationExists = false;
    bool isDisabledSaveBtn = false;
    // create: whether a save also closes the sheet below the form.
    bool closesSheetBelow = true;
    // create: the template's name and the visitor's client id ("" for none).
    QString name;
    QString googleClientId;
    // edit and add: the stored client; none when the screen's id is no number.
    std::optional<std::int64_t> clientId;
    // create: the caller's number the template starts with; edit: the number
    // the opener links, if any; add: the phone to add.
    std::optional<QString> number;

    bool creates() const { return kind == ContactFormKind::create; }
    bool operator==(const ContactFormRequest&) const = default;
};

} // namespace tvy
