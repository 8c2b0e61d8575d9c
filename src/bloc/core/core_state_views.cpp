/*
 * Turns the state held by the controller's parts into Qt values for QML, and QML calls into
 * controller events. The getters keep no copy: they read the part, or the controller's own state,
 * at each call, and one changed signal per view tells all its bindings to read again. The verbs
 * change no state themselves; they post an event, and its result comes back through that signal.
 */
#include "bloc/core/core_state_views.h"

#include "bloc/core/core_state.h"

#include <QVariantMap>

namespace tvy {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }
QString text(const std::optional<std::string>& value) { return QString::fromStdString(value.value_or("")); }

// A list not loaded yet and a loaded but empty one both give an empty model; customLoaded tells
// them apart.
QVariantList statusesModel(const std::optional<std::vector<AppStatus>>& list)
{
    QVariantList out;
    for (const AppStatus& s : list.value_or(std::vector<AppStatus>{}))
        out.push_back(QVariantMap{{"id", qint64(s.id)}, {"name", text(s.name)}, {"color", int(s.color)}});
    return out;
}

} // namespace

// The controller becomes the QObject parent, so it owns the view and outlives the reference kept
// here. With a part, only that part's signal is followed, so changes elsewhere don't make this
// view's bindings read again.
CoreTopicView::CoreTopicView(CoreBloc& core, const CorePart* part) : QObject(&core), core_(core)
{
    if (part)
        connect(part, &CorePart::changed, this, &CoreTopicView::changed);
    else
        connect(&core, &BlocBase::stateChanged, this, &CoreTopicView::changed);
}

CoreBloc::NewVersion CoreUpdateView::severity() const
{
    // Converted by number, so the enumerators of NewVersion must keep the same values as those of
    // the severity's kind.
    return CoreBloc::NewVersion(int(part_.state().newVersionSeverity.kind));
}
QString CoreUpdateView::version() const { return text(part_.state().newVersionSeverity.version); }
bool CoreUpdateView::downloading() const { return part_.state().isUpdateDownloading; }
double CoreUpdateView::progress() const { return part_.state().updateDownloadProgress; }
QString CoreUpdateView::filePath() const { return text(part_.state().updateDownloadedFilePath); }
bool CoreUpdateView::failed() const { return part_.state().hasUpdateDownloadError; }
void CoreUpdateView::check() { add(CheckVersionEvent{}); }
void CoreUpdateView::startDownload() { add(CoreStartUpdateDownloadEvent{}); }
void CoreUpdateView::cancelDownload() { add(CoreCancelUpdateDownloadEvent{}); }
void CoreUpdateView::install() { add(CoreRunInstallerAndExitEvent{}); }

bool CoreUpdateView::takeForcedSheet() const
{
    // Shared by every view in the process. The first call swaps in true and gets false back, so it
    // answers true; later calls get true back and answer false. Asking uses the answer up, so call
    // it only when the sheet will really be shown.
    static bool shown = false;
    return !std::exchange(shown, true);
}

CoreBloc::StatusKind CoreStatusView::kind() const { return CoreBloc::kindOf(part_.state().appStatus); }
int CoreStatusView::id() const { return int(part_.state().appStatus.id); }
QString CoreStatusView::name() const { return text(part_.state().appStatus.name); }
int CoreStatusView::equivalentId() const { return part_.state().statusEquivalentId(); }
bool CoreStatusView::customLoaded() const { return part_.state().customStatuses.has_value(); }
QVariantList CoreStatusView::custom() const { return statusesModel(part_.state().customStatuses); }
QVariantList CoreStatusView::filteredCustom() const { return statusesModel(part_.state().filteredCustomStatuses); }

void CoreStatusView::take(AppStatus status)
{
    add(UserSetAppStatusCoreEvent{std::move(status), ChangeStatusInitiator::app, true});
}

void CoreStatusView::choose(int statusId)
{
    // An id that yields no status posts nothing, and the status in force stays.
    if (auto status = Presence::menuChoice(statusId, part_.state().customStatuses))
        take(std::move(*status));
}

void CoreStatusView::chooseCustom(qint64 statusId, int periodStatusId)
{
    if (auto status = Presence::customChoice(statusId, periodStatusId, part_.state().customStatuses))
        take(std::move(*status));
}

// Goes to online, whatever status was in force before do-not-disturb.
void CoreStatusView::disableDnd() { take(AppStatus::online()); }
void CoreStatusView::loadCustom() { add(CoreGetStatusesEvent{}); }
void CoreStatusView::filterCustom(const QString& query) { add(CoreFilterCustomStatusesEvent{query.toStdString()}); }

QString CoreUserView::employeeName() const { return text(state().user.employeeFio); }
QString CoreUserView::extensionNumber() const { return text(state().user.extensionNumber); }
QString CoreUserView::sipName() const { return text(state().user.tvySip); }
QString CoreUserView::host() const { return text(state().user.host); }
QString CoreUserView::photoUrl() const { return text(state().user.photoUrl); }

QStringList CoreUserView::departments() const
{
    QStringList out;
    for (const auto& d : state().user.departments)
        out << text(d.name);
    return out;
}

bool CoreUserView::autoAnswerManaged() const
{
    // An account without a managed rule counts as off, the same as a rule that is disabled.
    const auto& managed = state().user.autoAnswerManagedSettings;
    return managed && managed->enabled;
}

} // namespace tvy

#include "moc_core_state_views.cpp"
