/*
 * Gives the chat screen its readable values and turns its requests into controller events. Reads
 * go through read() or readClient(), which give an empty value when there is no state; requests go
 * through post(). The attachments face differs in holding state of its own: picked files pass the
 * channel check into waiting_, stay there for the popup, and leave through clear(), reset() or
 * removeFile().
 */
#include "bloc/messenger_dialog/chat_faces.h"

#include "base/helpers/string_extension.h"
#include "bloc/bloc/history_pager.h"
#include "bloc/messenger_dialog/chat_attachments.h"
#include "bloc/messenger_dialog/chat_header.h"
#include "bloc/messenger_dialog/chat_templates.h"
#include "bloc/messenger_dialog/messenger_dialog_chat_bloc.h"

#include <stdexcept>

namespace tvy {

namespace {
using LoadedState = MessengerDialogLoadedState;
} // namespace

// Being defined here, the template can be instantiated only in this source file. Without a
// controller the event is dropped silently.
template <class E>
void ChatFace::post(E event) const
{
    if (chat_)
        chat_->add(std::move(event));
}

// ---- Header -------------------------------------------------------------------

QString ChatHeaderFace::clientName() const
{
    return read<QString>([](const LoadedState& l) { return q(l.dialog.clientName()); });
}

QString ChatHeaderFace::fio() const
{
    return read<QString>([](const LoadedState& l) { return q(l.dialog.fio); });
}

// Known before the chat is loaded: the dialog list's phone.
QString ChatHeaderFace::phone() const { return chat_header::phone(loaded(), listPhone_); }

// Built on phone(), so this and the digits below also fall back to the dialog list's phone before
// the chat is loaded.
QString ChatHeaderFace::displayPhone() const { return chat_header::displayPhone(phone()); }

QString ChatHeaderFace::digitsPhone() const { return chat_header::digitsPhone(phone()); }

bool ChatHeaderFace::needIntroduce() const
{
    return read<bool>([](const LoadedState& l) { return l.dialog.needIntroduce; });
}

// readClient() calls its argument through std::invoke, so a free function taking the slice works
// here just as a pointer to a data member does further down.
QString ChatHeaderFace::visitorWebsite() const { return readClient<QString>(client_, &chat_header::visitorTitle); }

QString ChatHeaderFace::visitorWebsitePath() const
{
    return readClient<QString>(client_, &chat_header::visitorPath);
}

bool ChatHeaderFace::hasHeaderPanelContent() const { return readClient<bool>(client_, &chat_header::hasPanelContent); }

// ---- The client in the CRM ----------------------------------------------------

ChatCrmFace::ChatCrmFace(Loaded loaded, Client client, MessengerDialogChatBloc* chat, const std::optional<User>& agent,
                         MessengerDialog record, const ChatHeaderFace& header, QObject* parent)
    : ChatFace(std::move(loaded), chat, parent), client_(std::move(client)), record_(std::move(record)), header_(header)
{
    // Without a signed-in agent the switches stay false and the id empty. They are copied once
    // because their properties are declared CONSTANT and announce no change.
    if (!agent)
        return;
    crmIntegrationExists_ = agent->crmIntegrationExists;
    crmIntegrationEnabled_ = agent->crmIntegrationEnabled;
    disableRequestContactsDataToCRM_ = agent->disableRequestContactsDataToCRM;
    ketuId_ = q(agent->ketuId);
}

QVariantList ChatCrmFace::crmEntities() const { return readClient<QVariantList>(client_, &chat_header::crmRecords); }

QString ChatCrmFace::miniCrmClientId() const { return readClient<QString>(client_, &chat_header::miniCrmId); }

QString ChatCrmFace::miniCrmClientName() const { return readClient<QString>(client_, &chat_header::miniCrmName); }

bool ChatCrmFace::isSuccessRequestContactDetails() const
{
    return readClient<bool>(client_, &ChatClientState::isSuccessRequestContactDetails);
}

bool ChatCrmFace::isSuccessCreateEntityInCrm() const
{
    return readClient<bool>(client_, &ChatClientState::isSuccessCreateEntityInCrm);
}

void ChatCrmFace::requestContactDetails() { post(MessengerDialogRequestContactDetailsEvent{}); }

void ChatCrmFace::requestPhoneNumber(const QString& language)
{
    // The message is built before post() runs, so a language that getMessage() rejects with
    // invalid_argument posts nothing and leaves only a warning in the log.
    try {
        post(MessengerDialogRequestPhoneNumberEvent{{}, RequestPhoneNumberOptions::getMessage(language.toStdString())});
    } catch (const std::invalid_argument& e) {
        log.w("MessengerDialogChatBloc", e.what());
    }
}

void ChatCrmFace::sendClientDataToCrm()
{
    // The record is the one given at construction, while the phone is read now through the header
    // face. That face is held by reference and must outlive this one.
    post(MessengerDialogCreateEntityInCRMEvent{{}, record_, header_.phone().toStdString()});
}

// ---- Composer -----------------------------------------------------------------

QString ChatComposerFace::draft() const
{
    return read<QString>([](const LoadedState& l) { return q(l.dialog.draftMessage); });
}

bool ChatComposerFace::usingTemplates() const { return read<bool>(&LoadedState::isUsingTemplates); }

bool ChatComposerFace::isLoadingTemplates() const { return read<bool>(&LoadedState::isLoadingTemplates); }

QVariantList ChatComposerFace::templates() const
{
    return read<QVariantList>([](const LoadedState& l) { return ChatTemplates::list(l.templates); });
}

QStringList ChatComposerFace::templateLanguages() const
{
    return read<QStringList>([](const LoadedState& l) { return ChatTemplates::languages(l.templates); });
}

void ChatComposerFace::sendText(const QString& text)
{
    post(MessengerDialogSendTextMessageEvent{{}, text.toStdString()});
}

void ChatComposerFace::changeText(const QString& text)
{
    post(MessengerDialogTextChangedEvent{{}, text.toStdString()});
}

void ChatComposerFace::seedDraft(const QString& text) { post(MessengerDialogSeedDraftEvent{{}, text.toStdString()}); }

void ChatComposerFace::useTemplates(bool use) { post(MessengerDialogUseTemplatesEvent{{}, use}); }

void ChatComposerFace::loadTemplates() { post(MessengerDialogLoadTemplatesEvent{}); }

// ---- Attachments --------------------------------------------------------------

int ChatAttachmentsFace::fileLimit() { return messenger_integrations::kMaxFilesPerSelection; }

// Leaves tooLarge_ as it is, unlike reset(). With nothing waiting and no source it returns early,
// so no change is announced for nothing.
void ChatAttachmentsFace::clear()
{
    if (waiting_.empty() && !source_)
        return;
    waiting_.clear();
    source_.reset();
    Q_EMIT changed();
}

void ChatAttachmentsFace::reset()
{
    // tooLarge_ counts here too: after a pick whose only file was too large nothing waits, yet the
    // flag still has to be cleared and announced.
    if (waiting_.empty() && !source_ && !tooLarge_)
        return;
    tooLarge_ = false;
    waiting_.clear();
    source_.reset();
    Q_EMIT changed();
}

void ChatAttachmentsFace::addFiles(std::vector<PickedFile> files, std::optional<AttachmentsType> source)
{
    log.d("MessengerDialogChatBloc", "_onMessengerDialogChatFilesAddedEvent");
    // A face built without the taking callback accepts no files.
    if (!taking_ || !taking_())
        return;
    // waiting_ is passed as a copy and keeps its old size for the comparison below.
    ChatChannelFiles::Check check = channel_.check(waiting_, files);
    for (const QString& alert : check.alerts)
        if (alert_)
            alert_(alert);
    // Must be worked out before waiting_ is replaced. With 3 files waiting and 2 picked, one of
    // them refused, 4 differs from 3 and the popup is asked for; with both refused, or the
    // selection already full, the size is the same and it is not.
    const bool show = check.files.size() != waiting_.size() && !check.files.empty();
    waiting_ = std::move(check.files);
    // The source and the size flag describe the latest pick, even one whose files were all
    // refused.
    source_ = source;
    tooLarge_ = check.tooLarge;
    // Announced before the popup is requested, so that the popup opens on the new list.
    Q_EMIT changed();
    if (show)
        Q_EMIT mediaPopupRequested();
}

void ChatAttachmentsFace::addFileUrls(const QList<QUrl>& urls, bool fromPicker)
{
    std::vector<PickedFile> files = ChatAttachments::localFiles(urls);
    // When no local file is left, addFiles() is not called, and the source and size flag of the
    // previous pick stay.
    if (!files.empty())
        addFiles(std::move(files), fromPicker ? std::optional(AttachmentsType::files) : std::nullopt);
}

void ChatAttachmentsFace::removeFile(int index)
{
    // An index outside the list is ignored, since erasing there would be undefined behaviour.
    // Removing the last file leaves the source and the size flag in place.
    if (index < 0 || std::size_t(index) >= waiting_.size())
        return;
    waiting_.erase(waiting_.begin() + index);
    Q_EMIT changed();
}

// Dismissing the popup discards the files that were waiting in it.
void ChatAttachmentsFace::closeMediaPopup() { clear(); }

void ChatAttachmentsFace::sendFiles()
{
    // The event gets a copy of the list. The files stay waiting here until clear() or reset() is
    // called.
    if (loaded())
        post(MessengerDialogSendMediaMessageEvent{{}, waiting_});
}

void ChatAttachmentsFace::downloadMedia(const MessengerDialogMedia& media)
{
    post(MessengerDialogDownloadFileEvent{{}, media});
}

void ChatAttachmentsFace::cancelDownload(const MessengerDialogMedia& media)
{
    post(MessengerDialogCancelDownloadEvent{{}, media});
}

QVariantMap ChatAttachmentsFace::tapMedia(int row, int index)
{
    // The row is looked up in the controller's item list, so without a controller there is nothing
    // to tap.
    if (!chat())
        return {};
    // ChatAttachments::tap() decides what the tap means; this method carries it out. Only Open
    // returns a filled map, for the caller to open the file, while the download cases post an
    // event and return an empty one.
    const ChatAttachments::Tap tap = ChatAttachments::tap(chat()->items()->item(row), index);
    switch (tap.kind) {
    case ChatAttachments::Tap::Kind::CancelDownload:
        cancelDownload(tap.media);
        break;
    case ChatAttachments::Tap::Kind::Download:
        downloadMedia(tap.media);
        break;
    case ChatAttachments::Tap::Kind::Open:
        log.d(chat(), "_onTapMedia: open " + tap.name.toStdString());
        return {{QStringLiteral("path"), tap.path}, {QStringLiteral("name"), tap.name}};
    case ChatAttachments::Tap::Kind::Nothing:
        break;
    }
    return {};
}

// ---- History ------------------------------------------------------------------

bool ChatHistoryFace::canLoadEarlier() const
{
    const LoadedState* l = loaded();
    // A closed dialog offers no paging, and neither does an empty history, which has no message to
    // ask from.
    return l && !dialogClosed_ && !l->dialog.isLastMessages && !l->dialog.messages.empty();
}

void ChatHistoryFace::loadEarlier(const QJSValue& done)
{
    const LoadedState* l = loaded();
    // Without a loaded chat the request still goes out, with an empty id. The default argument of
    // done is undefined, hence the callable check before the call.
    loadMore(l ? loadEarlierAnchor(l->dialog.messages) : std::string(), [done]() mutable {
        if (done.isCallable())
            done.call();
    });
}

void ChatHistoryFace::loadMore(std::string messageId, std::function<void()> done)
{
    // Held by shared pointer so that copies of the event refer to one and the same callback.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    post(MessengerDialogLoadMoreEvent{{}, std::move(messageId), once});
}

// Static, so the anchor can be worked out from a message list without a face.
std::string ChatHistoryFace::loadEarlierAnchor(const std::vector<MessengerDialogChatMessage>& messages)
{
    return HistoryPager::anchorOrOldest(messages);
}

} // namespace tvy

#include "moc_chat_faces.cpp"
