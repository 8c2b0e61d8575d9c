#pragma once

// The controller of one open messenger dialog: loads its history (the cached
// one at once, the service's when it answers), keeps it current from the
// real-time channel, sends the agent's text with this chat's dialog session
// id and skips the echo of it, keeps the agent's unsent text as a draft on
// the service (saved 1500 ms after the last change, at once when the window
// is hidden, and at close), and feeds the chat view through the chat list
// service. Made by the chat screen, closed when it leaves.
//
// Its parts: those the chats share (the draft keeper and the draft store,
// the history pager, the dialog's history on the service), the chat view's
// feed (ChatFeed), the attachments of its channel (ChatAttachments), the
// echoes of what it sent (ChatEchoes), the lookups of its client
// (ChatClientLookup) and the answer templates (ChatTemplates); the header
// reads the client through chat_header. The controller maps each event to
// its state.

#include "ui/chat/chat_items_model.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "base/helpers/string_extension.h"
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/bloc/dialog_history.h"
#include "bloc/bloc/draft_keeper.h"
#include "bloc/bloc/draft_store.h"
#include "bloc/bloc/history_pager.h"
#include "bloc/messenger_dialog/chat_attachments.h"
#include "bloc/messenger_dialog/chat_client_lookup.h"
#include "bloc/messenger_dialog/chat_echoes.h"
#include "bloc/messenger_dialog/chat_feed.h"
#include "bloc/messenger_dialog/chat_header.h"
#include "bloc/messenger_dialog/chat_templates.h"
#include "bloc/messenger_dialog/messenger_dialog_state.h"
#include "bloc/messenger_dialog/visitor_insight.h"
#include "models/account/user.h"
#include "models/messenger/messenger_integrations.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#endif

Q_MOC_INCLUDE("bloc/contact_page_client_action/contact_form_opener.h")

namespace tvy {

class ContactFormOpener;
class MessengerAPIRepository;
class UserRepository;
class VistrelInfoRepository;

struct MessengerDialogChatArgs {
    std::string dialogId;
    std::string phone;
    MessengerIntegrations channel = MessengerIntegrations::unknown;
    bool canSendMessages = false;
    std::string googleClientId;
    bool isClosed = false;
    // The service's channel name, the client's messenger user name and the
    // name the dialog list knows him by (for the CRM record).
    std::string channelName;
    std::string userName;
    std::string fio;
};

class MessengerDialogChatBloc
    : public AbstractEventsBloc<MessengerDialogState, MessengerDialogSnackBarEvent> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat screen")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(tvy::ChatItemsModel* items READ items CONSTANT)
    Q_PROPERTY(bool canSendMessages READ canSendMessages CONSTANT)
    // What the contact forms opened from this chat report a saved client to.
    Q_PROPERTY(tvy::ContactFormOpener* opener READ opener CONSTANT)
    // Older messages remain to be loaded.
    Q_PROPERTY(bool canLoadEarlier READ canLoadEarlier NOTIFY stateChanged)
    // The loaded chat's draft ("" when none).
    Q_PROPERTY(QString draft READ draft NOTIFY stateChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY stateChanged)
    Q_PROPERTY(bool usingTemplates READ usingTemplates NOTIFY stateChanged)
    // The loaded chat's client: its own name ("" when none), its phone (the
    // dialog's when the chat has none) and whether the service wants him to
    // introduce himself.
    Q_PROPERTY(QString fio READ fio NOTIFY stateChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY stateChanged)
    // The phone as the header shows it, and as it is copied: digits after
    // the "+" it was written with.
    Q_PROPERTY(QString displayPhone READ displayPhone NOTIFY stateChanged)
    Q_PROPERTY(QString digitsPhone READ digitsPhone NOTIFY stateChanged)
    Q_PROPERTY(bool needIntroduce READ needIntroduce NOTIFY stateChanged)
    // The page the web visitor is on: its title ("" when unknown) and its
    // address without the scheme.
    Q_PROPERTY(QString visitorWebsite READ visitorWebsite NOTIFY stateChanged)
    Q_PROPERTY(QString visitorWebsitePath READ visitorWebsitePath NOTIFY stateChanged)
    // What the info panel under the header has to show.
    Q_PROPERTY(bool hasHeaderPanelContent READ hasHeaderPanelContent NOTIFY stateChanged)
    // The client's CRM records ([{"kind", "link"}], lead, deal, contact) and
    // his mini-CRM contact's id ("" when none).
    Q_PROPERTY(QVariantList crmEntities READ crmEntities NOTIFY stateChanged)
    Q_PROPERTY(QString miniCrmClientId READ miniCrmClientId NOTIFY stateChanged)
    Q_PROPERTY(QString miniCrmClientName READ miniCrmClientName NOTIFY stateChanged)
    Q_PROPERTY(bool isSuccessRequestContactDetails READ isSuccessRequestContactDetails NOTIFY stateChanged)
    Q_PROPERTY(bool isSuccessCreateEntityInCrm READ isSuccessCreateEntityInCrm NOTIFY stateChanged)
    // The project's answer templates ({id, name, texts: [{language, text,
    // isDefault}]}) and their languages, once loaded.
    Q_PROPERTY(bool isLoadingTemplates READ isLoadingTemplates NOTIFY stateChanged)
    Q_PROPERTY(QVariantList templates READ templates NOTIFY stateChanged)
    Q_PROPERTY(QStringList templateLanguages READ templateLanguages NOTIFY stateChanged)
    // The signed-in agent's CRM switches, messenger id and project.
    Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists CONSTANT)
    Q_PROPERTY(bool crmIntegrationEnabled READ crmIntegrationEnabled CONSTANT)
    Q_PROPERTY(bool disableRequestContactsDataToCRM READ disableRequestContactsDataToCRM CONSTANT)
    Q_PROPERTY(QString ketuId READ ketuId CONSTANT)
    // The files waiting in the media popup.
    Q_PROPERTY(int fileCount READ fileCount NOTIFY stateChanged)
    Q_PROPERTY(bool isFileSizeExceeded READ isFileSizeExceeded NOTIFY stateChanged)
    // The waiting files for the popup's preview, in order: {name, size (the
    // readable text), source (the file's address), isRenderImage, icon (the
    // icon font's glyph of its kind)}.
    Q_PROPERTY(QVariantList files READ files NOTIFY stateChanged)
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
    enum class Status { Loading, Loaded, Error };
    Q_ENUM(Status)

    static constexpr int kDraftDelayMs = 1500;

    MessengerDialogChatBloc(MessengerDialogChatArgs args, UserRepository& users, MessengerAPIRepository& messenger,
                            ChatMediaSource& media, ChatMessageSender& sender, EventsListenerRegistrar& events,
                            VisitorInsightLookup& visitorInsight, QObject* parent = nullptr);
    ~MessengerDialogChatBloc() override;

    // The QML face reads the loaded state; before it is loaded, or after
    // an error, each value is its type's empty one.
    Status status() const { return loaded() ? Status::Loaded : error() ? Status::Error : Status::Loading; }
    QString errorMessage() const { return error() ? q(error()->message) : QString(); }
    ChatItemsModel* items() { return feed_.model(); }
    bool canSendMessages() const { return args_.canSendMessages; }
    ContactFormOpener* opener() const { return opener_.get(); }
    bool canLoadEarlier() const
    {
        return read<bool>([this](const auto& l) {
            return !args_.isClosed && !l.dialog.isLastMessages && !l.dialog.messages.empty();
        });
    }
    QString draft() const { return read<QString>([](const auto& l) { return q(l.dialog.draftMessage); }); }
    QString clientName() const { return read<QString>([](const auto& l) { return q(l.dialog.clientName()); }); }
    bool usingTemplates() const { return read<bool>(&LoadedState::isUsingTemplates); }
    QString fio() const { return read<QString>([](const auto& l) { return q(l.dialog.fio); }); }
    QString phone() const { return chat_header::phone(loaded(), args_.phone); }
    QString displayPhone() const { return chat_header::displayPhone(phone()); }
    QString digitsPhone() const { return chat_header::digitsPhone(phone()); }
    bool needIntroduce() const { return read<bool>([](const auto& l) { return l.dialog.needIntroduce; }); }
    QString visitorWebsite() const { return read<QString>(&chat_header::visitorTitle); }
    QString visitorWebsitePath() const { return read<QString>(&chat_header::visitorPath); }
    bool hasHeaderPanelContent() const { return read<bool>(&chat_header::hasPanelContent); }
    QVariantList crmEntities() const { return read<QVariantList>(&chat_header::crmRecords); }
    QString miniCrmClientId() const { return read<QString>(&chat_header::miniCrmId); }
    QString miniCrmClientName() const { return read<QString>(&chat_header::miniCrmName); }
    // Where the client is looked up in the CRM integration; without it only
    // the mini-CRM is asked.
    void useCrm(VistrelInfoRepository& crm) { client_.useCrm(crm); }
    bool isSuccessRequestContactDetails() const { return read<bool>(&LoadedState::isSuccessRequestContactDetails); }
    bool isSuccessCreateEntityInCrm() const { return read<bool>(&LoadedState::isSuccessCreateEntityInCrm); }
    bool isLoadingTemplates() const { return read<bool>(&LoadedState::isLoadingTemplates); }
    QVariantList templates() const
    {
        return read<QVariantList>([](const auto& l) { return ChatTemplates::list(l.templates); });
    }
    QStringList templateLanguages() const
    {
        return read<QStringList>([](const auto& l) { return ChatTemplates::languages(l.templates); });
    }
    bool crmIntegrationExists() const { return user_ && user_->crmIntegrationExists; }
    bool crmIntegrationEnabled() const { return user_ && user_->crmIntegrationEnabled; }
    bool disableRequestContactsDataToCRM() const { return user_ && user_->disableRequestContactsDataToCRM; }
    QString ketuId() const { return manager().id; }
    int fileCount() const { return read<int>([](const auto& l) { return int(l.files.size()); }); }
    bool isFileSizeExceeded() const { return read<bool>(&LoadedState::isFileSizeExceeded); }
    QVariantList files() const
    {
        return read<QVariantList>([](const auto& l) { return ChatChannelFiles::preview(l.files); });
    }
    static int fileLimit() { return messenger_integrations::kMaxFilesPerSelection; }
    bool supportsMedia() const { return attachments_.channel().supportsMedia(); }
    QString pickerTitle() const { return attachments_.channel().pickerTitle(); }
    QStringList fileNameFilters() const { return attachments_.channel().fileNameFilters(); }
    QString channelTitle() const { return attachments_.channel().channelTitle(); }
    QString imageSizeLimit() const { return attachments_.channel().imageSizeLimit(); }
    QString videoSizeLimit() const { return attachments_.channel().videoSizeLimit(); }
    QString otherSizeLimit() const { return attachments_.channel().otherSizeLimit(); }
    const std::string& dialogSessionId() const { return echoes_.sessionId(); }
    const std::string& currentText() const { return drafts_.text(); }
    ChatListService* chatListService() const { return feed_.service(); }

    Q_INVOKABLE void sendText(const QString& text) { add(MessengerDialogSendTextMessageEvent{{}, text.toStdString()}); }
    Q_INVOKABLE void changeText(const QString& text) { add(MessengerDialogTextChangedEvent{{}, text.toStdString()}); }
    Q_INVOKABLE void seedDraft(const QString& text) { add(MessengerDialogSeedDraftEvent{{}, text.toStdString()}); }
    // Loads the page before the oldest shown message; `done` (a function) is
    // called once when it ended, whatever happened.
    Q_INVOKABLE void loadEarlier(const QJSValue& done = QJSValue());
    void loadMore(std::string messageId, std::function<void()> done);
    // The id the page before a history (newest first) is asked from: its
    // oldest message that is no dialog event; its oldest item when all are
    // (the chat screen asks from there rather than not at all).
    static std::string loadEarlierAnchor(const std::vector<MessengerDialogChatMessage>& messages)
    {
        return HistoryPager::anchorOrOldest(messages);
    }
    Q_INVOKABLE void useTemplates(bool use) { add(MessengerDialogUseTemplatesEvent{{}, use}); }
    Q_INVOKABLE void loadTemplates() { add(MessengerDialogLoadTemplatesEvent{}); }
    // Drops the stored draft (the conversation is being ended).
    Q_INVOKABLE void deleteDraft();
    Q_INVOKABLE void reload() { add(MessengerDialogLoadEvent{}); }
    // Asks the client for his phone number in one of the offered languages
    // ("English", "Ukrainian", "Bulgarian", "Russian").
    Q_INVOKABLE void requestPhoneNumber(const QString& language);
    Q_INVOKABLE void requestContactDetails() { add(MessengerDialogRequestContactDetailsEvent{}); }
    // Sends the client's name and phone to the CRM.
    Q_INVOKABLE void sendClientDataToCrm();
    // Adds picked files (checked against this channel) to those waiting.
    void addFiles(std::vector<PickedFile> files, std::optional<AttachmentsType> source)
    {
        add(MessengerDialogFilesAddedEvent{{}, std::move(files), source});
    }
    // Adds the local files behind picked or dropped addresses; a missing
    // file or a remote address adds nothing (nothing is fetched). Files from
    // the picker count as `files`, dropped ones have no source.
    Q_INVOKABLE void addFileUrls(const QList<QUrl>& urls, bool fromPicker);
    Q_INVOKABLE void removeFile(int index) { add(MessengerDialogFileRemovedEvent{{}, index}); }
    Q_INVOKABLE void closeMediaPopup() { add(MessengerDialogMediaPopupClosedEvent{}); }
    // Sends the files waiting in the media popup.
    Q_INVOKABLE void sendFiles();
    void downloadMedia(const MessengerDialogMedia& media) { add(MessengerDialogDownloadFileEvent{{}, media}); }
    void cancelDownload(const MessengerDialogMedia& media) { add(MessengerDialogCancelDownloadEvent{{}, media}); }
    // A tap on a media tile of the chat view: cancels the running download
    // of a downloadable file, starts a downloadable one, or answers what to
    // open: {"path": the local file, "name": its name}; {} when nothing is
    // to be opened.
    Q_INVOKABLE QVariantMap tapMedia(int row, int media);
    // Opening a tapped file failed (it vanished or nothing took it): the
    // alert with its name, then the chat reloads.
    Q_INVOKABLE void openFailed(const QString& fileName);

    Task<void> close() override;

    void onHiddenLifecycle() override;
    void onInactiveLifecycle() override;
    void onPausedLifecycle() override;
    void onInternetOnline() override;
    void onChatMessage(const MessengerWSSDialogChat& message) override;
    void onDialogTransferKetu(const Text& fromManagerName) override;
    void onDialogClosedEvent(const Text& dialogId, bool isAutoClosedByTimeout) override;
    void onReceivedPhoneNumber(const Text& dialogId, const Text& phone) override;
    void onReceivedClientData(const Text& dialogId, const std::optional<Text>& clientPhoneNumber) override;
    void onChatMediaMessageError(const MessengerWSSMediaError& error) override;
    void onChatMessageDeliveryError(const Text& dialogId, std::optional<std::int64_t> errorCode) override;
    void onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded) override;
    void onCrmData(const Text& phone, const Json& data) override;

    // Checks picked files against the channel (see ChatChannelFiles).
    using FileCheck = ChatChannelFiles::Check;
    static FileCheck checkSelectedFiles(MessengerIntegrations channel, std::vector<PickedFile> waiting,
                                        const std::vector<PickedFile>& picked);

Q_SIGNALS:
    void presented(const QString& text, tvy::ui::SnackBarType type);
    // New files wait: the screen opens the media popup unless it is open.
    void mediaPopupRequested();

protected:
    void presentToViews(const MessengerDialogSnackBarEvent& e) override { Q_EMIT presented(e.text, e.type); }

private:
    using State = MessengerDialogState;
    using LoadedState = MessengerDialogLoadedState;

    Task<void> onStart(const MessengerDialogStartEvent&, Emitter<State>& emitter);
    Task<void> onLoad(const MessengerDialogLoadEvent& event, Emitter<State>& emitter);
    Task<void> onUpdate(const MessengerDialogUpdate&, Emitter<State>& emitter);
    Task<void> onLoadMore(const MessengerDialogLoadMoreEvent& event, Emitter<State>& emitter);
    Task<void> onSendText(const MessengerDialogSendTextMessageEvent& event, Emitter<State>& emitter);
    Task<void> onSaveDraft(const MessengerDialogSaveDraftEvent& event, Emitter<State>& emitter);
    void onUseTemplates(const MessengerDialogUseTemplatesEvent& event, Emitter<State>& emitter);
    void onDeferredDone(const MessengerDialogOnDeferredDoneEvent& event, Emitter<State>& emitter);
    Task<void> onChatService(const MessengerDialogChatServiceEvent&, Emitter<State>& emitter);
    Task<void> onNewMessage(const MessengerDialogNewMessageEvent& event, Emitter<State>& emitter);
    Task<void> onLoadVisitorWebsite(const MessengerDialogLoadVisitorWebsiteEvent&, Emitter<State>& emitter);
    Task<void> onRequestPhoneNumber(const MessengerDialogRequestPhoneNumberEvent& event, Emitter<State>& emitter);
    Task<void> onRequestContactDetails(const MessengerDialogRequestContactDetailsEvent&, Emitter<State>& emitter);
    Task<void> onLoadTemplates(const MessengerDialogLoadTemplatesEvent&, Emitter<State>& emitter);
    Task<void> onCreateEntityInCrm(const MessengerDialogCreateEntityInCRMEvent& event, Emitter<State>& emitter);
    void onFilesAdded(const MessengerDialogFilesAddedEvent& event, Emitter<State>& emitter);
    void onFileRemoved(const MessengerDialogFileRemovedEvent& event, Emitter<State>& emitter);
    void onMediaPopupClosed(const MessengerDialogMediaPopupClosedEvent&, Emitter<State>& emitter);
    Task<void> onSendMedia(const MessengerDialogSendMediaMessageEvent& event, Emitter<State>& emitter);
    void onMediaUploaded(const MessengerDialogMediaUploadedEvent& event, Emitter<State>& emitter);
    void onCrmDataEvent(const MessengerDialogCrmDataEvent& event, Emitter<State>& emitter);
    Task<void> onUpdateCrmData(const MessengerDialogUpdateCrmDataEvent& event, Emitter<State>& emitter);

    void failed(const char* handler, std::exception_ptr error, Emitter<State>& emitter, bool alert);
    void handleMessageError();
    const LoadedState* loaded() const { return std::get_if<LoadedState>(&state()); }
    const MessengerDialogErrorState* error() const { return std::get_if<MessengerDialogErrorState>(&state()); }
    // A value of the loaded state; the empty value without one.
    template <class T, class F>
    T read(F f) const
    {
        const LoadedState* l = loaded();
        return l ? T(std::invoke(f, *l)) : T();
    }
    ChatUser manager() const { return ChatUser{user_ && user_->ketuId ? q(*user_->ketuId) : QString(), QString()}; }
    ChatUser clientOf(const MessengerDialogChat& chat) const { return {q(args_.dialogId), q(chat.clientName())}; }
    LoadedState freshState(const MessengerDialogChat& chat) const
    {
        LoadedState state;
        state.dialog = chat;
        state.manager = manager();
        return state;
    }
    // The chat into the loaded state, or a fresh loaded state of it.
    void showChat(Emitter<State>& emitter, const MessengerDialogChat& chat)
    {
        if (!emitChanged<LoadedState>(emitter, [&](LoadedState& l) { l.dialog = chat; }))
            emitter(freshState(chat));
    }

    MessengerDialogChatArgs args_;
    MessengerAPIRepository& messenger_;
    ChatMediaSource& media_;
    ChatMessageSender& sender_;
    VisitorInsightLookup& visitorInsight_;
    std::optional<User> user_;
    DraftKeeper drafts_;
    DraftStore draftStore_;
    HistoryPager pager_;
    DialogHistory history_;
    ChatAttachments attachments_;
    ChatEchoes echoes_;
    ChatClientLookup client_;
    ChatTemplates templates_;
    ChatFeed feed_;
    std::unique_ptr<ContactFormOpener> opener_;
};

} // namespace tvy
