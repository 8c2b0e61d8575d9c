#include "bloc/core/core_state_views.h"

#include "bloc/core/core_state.h"

#include <QVariantMap>

namespace tvy {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }
QString text(const std::optional<std::string>& value) { return QString::fromStdString(value.value_or("")); }

QVariantList statusesModel(const std::optional<std::vector<AppStatus>>& list)
{
    QVariantList out;
    for (const AppStatus& s : list.value_or(std::vector<AppStatus>{}))
        out.push_back(QVariantMap{{"id", qint64(s.id)}, {"name", text(s.name)}, {"color", int(s.color)}});
    return out;
}

} // namespace

CoreTopicView::CoreTopicView(CoreBloc& core) : QObject(&core), core_(core)
{
    connect(&core, &BlocBase::stateChanged, this, &CoreTopicView::changed);
}

CoreBloc::NewVersion CoreUpdateView::severity() const
{
    return CoreBloc::NewVersion(int(state().newVersionSeverity.kind));
}
QString CoreUpdateView::version() const { return text(state().newVersionSeverity.version); }
bool CoreUpdateView::downloading() const { return state().isUpdateDownloading; }
double CoreUpdateView::progress() const { return state().updateDownloadProgress; }
QString CoreUpdateView::filePath() const { return text(state().updateDownloadedFilePath); }
bool CoreUpdateView::failed() const { return state().hasUpdateDownloadError; }
void CoreUpdateView::check() { add(CheckVersionEvent{}); }
void CoreUpdateView::startDownload() { add(CoreStartUpdateDownloadEvent{}); }
void CoreUpdateView::cancelDownload() { add(CoreCancelUpdateDownloadEvent{}); }
void CoreUpdateView::install() { add(CoreRunInstallerAndExitEvent{}); }

bool CoreUpdateView::takeForcedSheet() const
{
    static bool shown = false;
    return !std::exchange(shown, true);
}

CoreBloc::StatusKind CoreStatusView::kind() const { return CoreBloc::kindOf(state().appStatus); }
int CoreStatusView::id() const { return int(state().appStatus.id); }
QString CoreStatusView::name() const { return text(state().appStatus.name); }
int CoreStatusView::equivalentId() const { return state().statusEquivalentId(); }
bool CoreStatusView::customLoaded() const { return state().customStatuses.has_value(); }
QVariantList CoreStatusView::custom() const { return statusesModel(state().customStatuses); }
QVariantList CoreStatusView::filteredCustom() const { return statusesModel(state().filteredCustomStatuses); }

void CoreStatusView::take(AppStatus status)
{
    add(UserSetAppStatusCoreEvent{std::move(status), ChangeStatusInitiator::app, true});
}

void CoreStatusView::choose(int statusId)
{
    if (auto status = Presence::menuChoice(statusId, state().customStatuses))
        take(std::move(*status));
}

void CoreStatusView::chooseCustom(qint64 statusId, int periodStatusId)
{
    if (auto status = Presence::customChoice(statusId, periodStatusId, state().customStatuses))
        take(std::move(*status));
}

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
    const auto& managed = state().user.autoAnswerManagedSettings;
    return managed && managed->enabled;
}

} // namespace tvy

#include "moc_core_state_views.cpp"
