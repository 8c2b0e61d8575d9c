#pragma once

// Who opened the contact form, as far as the form cares: the kind of screen
// and what that screen does once a client was saved (the call history
// reloads with the contact book, the visitors list loads, a chat reloads its
// history and CRM data). Each screen that opens the form hands one of these
// over; the form never needs the screen's own controller type.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tvy {

class ContactFormOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope of the screen that opens the form")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
public:
    enum class Kind { ContactBook, Engine, CallHistory, VisitorsOnSite, MessengerChat, SmsChat };
    Q_ENUM(Kind)

    explicit ContactFormOpener(Kind kind, std::function<void()> onClientSaved = {}, QObject* parent = nullptr)
        : QObject(parent), kind_(kind), onClientSaved_(std::move(onClientSaved))
    {
    }

    Kind kind() const { return kind_; }
    bool isChat() const { return kind_ == Kind::MessengerChat || kind_ == Kind::SmsChat; }
    // The opener's own refresh after a save.
    void clientSaved() const
    {
        if (onClientSaved_)
            onClientSaved_();
    }

private:
    Kind kind_;
    std::function<void()> onClientSaved_;
};

} // namespace tvy
