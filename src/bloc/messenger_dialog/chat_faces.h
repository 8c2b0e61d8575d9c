#pragma once

// What the chat screen reads of one messenger chat and asks of it, by topic:
// its header (`chat.header`: the client, his phone, the page a web visitor
// is on), the client in the CRM (`chat.crm`), the composer (`chat.composer`:
// the draft, sending, the answer templates), the files (`chat.attachments`:
// those waiting to go, the media tiles of the chat view) and the paging of
// its history (`chat.history`). Each face reads the
// controller's loaded state when asked, and the header and the CRM face the
// client part's slice too; before the chat is loaded, or after an error,
// every value is its type's empty one. What a face is asked to do
// becomes the controller's event; only the files waiting in the media popup
// are the attachments face's own. The controller owns the faces and tells
// them when its state changed.

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/messenger_dialog/chat_channel_files.h"
#include "bloc/messenger_dialog/messenger_dialog_state.h"
#include "models/account/user.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>
#endif

namespace tvy {

class MessengerDialogChatBloc;

class ChatFace : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    // The controller's loaded state; none before it is loaded or after an
    // error.
    using Loaded = std::function<const MessengerDialogLoadedState*()>;
    // The client part's slice while the chat is loaded; none else.
    using Client = std::function<const ChatClientState*()>;

    // `chat`: the controller the face's verbs go to; a face without one
    // (read alone) does nothing when asked.
    ChatFace(Loaded loaded, MessengerDialogChatBloc* chat, QObject* parent)
        : QObject(parent), loaded_(std::move(loaded)), chat_(chat)
    {
    }

Q_SIGNALS:
    void changed();

protected:
    // Adds `event` to the controller.
    template <class E>
    void post(E event) const;
    const MessengerDialogLoadedState* loaded() const { return loaded_(); }
    // A value of the loaded state; the empty value without one.
    template <class T, class F>
    T read(F f) const
    {
        const MessengerDialogLoadedState* l = loaded();
        return l ? T(std::invoke(f, *l)) : T();
    }

    // A value of the client's slice; the empty value without one.
    template <class T, class F>
    static T readClient(const Client& client, F f)
    {
        const ChatClientState* c = client();
        return c ? T(std::invoke(f, *c)) : T();
    }

    MessengerDialogChatBloc* chat() const { return chat_; }

private:
    Loaded loaded_;
    MessengerDialogChatBloc* chat_;
};

class ChatHeaderFace : public ChatFace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat controller")
    Q_PROPERTY(QString clientName READ clientName NOTIFY changed)
    // The client's own name ("" when none), his phone (the dialog's when the
    // chat has none) and whether the service wants him to introduce himself.
    Q_PROPERTY(QString fio READ fio NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    // The phone as the header shows it, and as it is copied: digits after
    // the "+" it was written with.
    Q_PROPERTY(QString displayPhone READ displayPhone NOTIFY changed)
    Q_PROPERTY(QString digitsPhone READ digitsPhone NOTIFY changed)
    Q_PROPERTY(bool needIntroduce READ needIntroduce NOTIFY changed)
    // The page the web visitor is on: its title ("" when unknown) and its
    // address without the scheme.
    Q_PROPERTY(QString visitorWebsite READ visitorWebsite NOTIFY changed)
    Q_PROPERTY(QString visitorWebsitePath READ visitorWebsitePath NOTIFY changed)
    // What the info panel under the header has to show.
    Q_PROPERTY(bool hasHeaderPanelContent READ hasHeaderPanelContent NOTIFY changed)

public:
    // `listPhone`: the phone the dialog list knew.
    ChatHeaderFace(Loaded loaded, Client client, std::string listPhone, QObject* parent)
        : ChatFace(std::move(loaded), nullptr, parent), client_(std::move(client)), listPhone_(std::move(listPhone))
    {
    }

    QString clientName() const;
    QString fio() const;
    QString phone() const;
    QString displayPhone() const;
    QString digitsPhone() const;
    bool needIntroduce() const;
    QString visitorWebsite() const;
    QString visitorWebsitePath() const;
    bool hasHeaderPanelContent() const;

private:
    Client client_;
    std::string listPhone_;
};

class ChatCrmFace : public ChatFace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat controller")
    // The client's CRM records ([{"kind", "link"}], lead, deal, contact) and
    // his mini-CRM contact's id and name ("" when none).
    Q_PROPERTY(QVariantList crmEntities READ crmEntities NOTIFY changed)
    Q_PROPERTY(QString miniCrmClientId READ miniCrmClientId NOTIFY changed)
    Q_PROPERTY(QString miniCrmClientName READ miniCrmClientName NOTIFY changed)
    Q_PROPERTY(bool isSuccessRequestContactDetails READ isSuccessRequestContactDetails NOTIFY changed)
    Q_PROPERTY(bool isSuccessCreateEntityInCrm READ isSuccessCreateEntityInCrm NOTIFY changed)
    // The signed-in agent's CRM switches and messenger id (whom a transfer
    // hands the dialog from).
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists CONSTANT)
    Q_PROPERTY(bool crmIntegrationEnabled READ crmIntegrationEnabled CONSTANT)
    Q_PROPERTY(bool disableRequestContactsDataToCRM READ disableRequestContactsDataToCRM CONSTANT)
    Q_PROPERTY(QString ketuId READ ketuId CONSTANT)

public:
    // `record`: the dialog as the CRM files it (its id, channel, the
    // client's user name and the name the dialog list knows him by).
    ChatCrmFace(Loaded loaded, Client client, MessengerDialogChatBloc* chat, const std::optional<User>& agent,
                MessengerDialog record, const ChatHeaderFace& header, QObject* parent);

    QVariantList crmEntities() const;
    QString miniCrmClientId() const;
    QString miniCrmClientName() const;
    bool isSuccessRequestContactDetails() const;
    bool isSuccessCreateEntityInCrm() const;
    bool crmIntegrationExists() const { return crmIntegrationExists_; }
    bool crmIntegrationEnabled() const { return crmIntegrationEnabled_; }
    bool disableRequestContactsDataToCRM() const { return disableRequestContactsDataToCRM_; }
    QString ketuId() const { return ketuId_; }

    Q_INVOKABLE void requestContactDetails();
    // Asks the client for his phone number in one of the offered languages
    // ("English", "Ukrainian", "Bulgarian", "Russian").
    Q_INVOKABLE void requestPhoneNumber(const QString& language);
    // Sends the client's name and phone to the CRM.
    Q_INVOKABLE void sendClientDataToCrm();

private:
    Client client_;
    MessengerDialog record_;
    const ChatHeaderFace& header_;
    bool crmIntegrationExists_ = false;
    bool crmIntegrationEnabled_ = false;
    bool disableRequestContactsDataToCRM_ = false;
    QString ketuId_;
};

class ChatComposerFace : public ChatFace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat controller")
    // The loaded chat's draft ("" when none).
    Q_PROPERTY(QString draft READ draft NOTIFY changed)
    Q_PROPERTY(bool usingTemplates READ usingTemplates NOTIFY changed)
    // The project's answer templates ({id, name, texts: [{language, text,
    // isDefault}]}) and their languages, once loaded.
    Q_PROPERTY(bool isLoadingTemplates READ isLoadingTemplates NOTIFY changed)
    Q_PROPERTY(QVariantList templates READ templates NOTIFY changed)
    Q_PROPERTY(QStringList templateLanguages READ templateLanguages NOTIFY changed)

public:
    using ChatFace::ChatFace;

    QString draft() const;
    bool usingTemplates() const;
    bool isLoadingTemplates() const;
    QVariantList templates() const;
    QStringList templateLanguages() const;

    Q_INVOKABLE void sendText(const QString& text);
    Q_INVOKABLE void changeText(const QString& text);
    Q_INVOKABLE void seedDraft(const QString& text);
    Q_INVOKABLE void useTemplates(bool use);
    Q_INVOKABLE void loadTemplates();
};

class ChatAttachmentsFace : public ChatFace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat controller")
    // The files waiting in the media popup, and whether the last pick held a
    // file over the channel's size limit.
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed)
    Q_PROPERTY(bool isFileSizeExceeded READ isFileSizeExceeded NOTIFY changed)
    // The waiting files for the popup's preview, in order: {name, size (the
    // readable text), source (the file's address), isRenderImage, icon (the
    // icon font's glyph of its kind)}.
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)
    // The most files one selection may hold.
    Q_PROPERTY(int fileLimit READ fileLimit CONSTANT)
    // Whether the dialog's channel carries files at all.
    Q_PROPERTY(bool supportsMedia READ supportsMedia CONSTANT)
    // The file picker's title and name filters ("Files (*.jpg *.png ...)")
    // for this channel.
    Q_PROPERTY(QString pickerTitle READ pickerTitle CONSTANT)
    Q_PROPERTY(QStringList fileNameFilters READ fileNameFilters CONSTANT)
    // The channel's title and readable upload limits, for the limits hint;
    // `videoSizeLimit` is "" where the hint names no video limit.
    Q_PROPERTY(QString channelTitle READ channelTitle CONSTANT)
    Q_PROPERTY(QString imageSizeLimit READ imageSizeLimit CONSTANT)
    Q_PROPERTY(QString videoSizeLimit READ videoSizeLimit CONSTANT)
    Q_PROPERTY(QString otherSizeLimit READ otherSizeLimit CONSTANT)

public:
    // Whether the chat takes files now (it is loaded and the agent may write
    // in it), and how a refused file is told to the agent.
    using Taking = std::function<bool()>;
    using Alert = std::function<void(const QString& text)>;

    ChatAttachmentsFace(Loaded loaded, MessengerDialogChatBloc* chat, MessengerIntegrations channel, Taking taking,
                        Alert alert, QObject* parent)
        : ChatFace(std::move(loaded), chat, parent), channel_(channel), taking_(std::move(taking)),
          alert_(std::move(alert))
    {
    }

    int fileCount() const { return int(waiting_.size()); }
    bool isFileSizeExceeded() const { return tooLarge_; }
    QVariantList files() const { return ChatChannelFiles::preview(waiting_); }
    static int fileLimit();
    bool supportsMedia() const { return channel_.supportsMedia(); }
    QString pickerTitle() const { return channel_.pickerTitle(); }
    QStringList fileNameFilters() const { return channel_.fileNameFilters(); }
    QString channelTitle() const { return channel_.channelTitle(); }
    QString imageSizeLimit() const { return channel_.imageSizeLimit(); }
    QString videoSizeLimit() const { return channel_.videoSizeLimit(); }
    QString otherSizeLimit() const { return channel_.otherSizeLimit(); }

    // The files waiting in the media popup, in order, and where they came
    // from. They are the popup's own: sent, dismissed, or dropped when the
    // chat leaves its loaded state.
    const std::vector<PickedFile>& waiting() const { return waiting_; }
    const std::optional<AttachmentsType>& source() const { return source_; }
    // The files were sent or the popup dismissed.
    void clear();
    // The chat left its loaded state: nothing waits, nothing was too large.
    void reset();

    // Adds picked files (checked against this channel) to those waiting;
    // each refusal is one alert, and new files waiting ask for the popup.
    void addFiles(std::vector<PickedFile> files, std::optional<AttachmentsType> source);
    // Adds the local files behind picked or dropped addresses; a missing
    // file or a remote address adds nothing (nothing is fetched). Files from
    // the picker count as `files`, dropped ones have no source.
    Q_INVOKABLE void addFileUrls(const QList<QUrl>& urls, bool fromPicker);
    Q_INVOKABLE void removeFile(int index);
    Q_INVOKABLE void closeMediaPopup();
    // Sends the files waiting in the media popup.
    Q_INVOKABLE void sendFiles();
    void downloadMedia(const MessengerDialogMedia& media);
    void cancelDownload(const MessengerDialogMedia& media);
    // A tap on a media tile of the chat view: cancels the running download
    // of a downloadable file, starts a downloadable one, or answers what to
    // open: {"path": the local file, "name": its name}; {} when nothing is
    // to be opened.
    Q_INVOKABLE QVariantMap tapMedia(int row, int media);

Q_SIGNALS:
    // New files wait: the screen opens the media popup unless it is open.
    void mediaPopupRequested();

private:
    ChatChannelFiles channel_;
    Taking taking_;
    Alert alert_;
    std::vector<PickedFile> waiting_;
    std::optional<AttachmentsType> source_;
    // The last pick held a file over the channel's size limit.
    bool tooLarge_ = false;
};

class ChatHistoryFace : public ChatFace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat controller")
    // Older messages remain to be loaded.
    Q_PROPERTY(bool canLoadEarlier READ canLoadEarlier NOTIFY changed)

public:
    // `dialogClosed`: the dialog is closed (its history is whole).
    ChatHistoryFace(Loaded loaded, MessengerDialogChatBloc* chat, bool dialogClosed, QObject* parent)
        : ChatFace(std::move(loaded), chat, parent), dialogClosed_(dialogClosed)
    {
    }

    bool canLoadEarlier() const;
    // Loads the page before the oldest shown message; `done` (a function) is
    // called once when it ended, whatever happened.
    Q_INVOKABLE void loadEarlier(const QJSValue& done = QJSValue());
    void loadMore(std::string messageId, std::function<void()> done);
    // The id the page before a history (newest first) is asked from: its
    // oldest message that is no dialog event; its oldest item when all are
    // (the chat screen asks from there rather than not at all).
    static std::string loadEarlierAnchor(const std::vector<MessengerDialogChatMessage>& messages);

private:
    bool dialogClosed_;
};

} // namespace tvy
