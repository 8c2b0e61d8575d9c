/*
 * Loads a site visitor's sessions and page views and flattens them into maps of display texts for
 * QML. show() turns a client id into a request event, or into the empty state when the id is
 * empty; requests, live events and the return of the network all run through load(). generation_
 * ties them together: each load and each emptying raises it, and a load that finds it changed
 * drops its result. insight() takes data and settings from the same loaded state, so what is on
 * show belongs to one load.
 */
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"
#include "base/helpers/uri_helper.h"
#include "platform/async/clock.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/settings/settings_repository.h"

#include <QCoreApplication>
#include <QVariantList>

#include <algorithm>
#include <chrono>

namespace tvy {

namespace {

using State = VistrelInfoTVYState;

QString duration(std::int64_t seconds) { return TransformerHelper::prettyDurationTransformer(int(seconds)); }

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
}

// Used for the period's totals in insight() and for every session in sessionMap(), so a key
// changed here changes in both.
QVariantMap columns(std::int64_t visits, const std::string& term, const std::string& referral,
                    const std::string& campaign, const std::string& source, const std::string& medium)
{
    return {{QStringLiteral("visits"), QString::number(visits)}, {QStringLiteral("term"), q(term)},
            {QStringLiteral("referral"), q(referral)},           {QStringLiteral("campaign"), q(campaign)},
            {QStringLiteral("source"), q(source)},               {QStringLiteral("medium"), q(medium)}};
}

QVariantMap entryMap(const SessionData& d)
{
    // A page view keeps its length in time, other entries in duration; for the type "pageview" the
    // duration field is left unread.
    const bool pageView = d.type == "pageview";
    return {{QStringLiteral("type"), q(d.type)},
            {QStringLiteral("date"), TransformerHelper::prettyDateTransformer(d.date, QStringLiteral(" dd MMM yyyy  HH:mm:ss"))},
            {QStringLiteral("duration"), duration(pageView ? d.time : d.duration)},
            {QStringLiteral("status"), q(d.status)},
            {QStringLiteral("caller"), q(d.caller)},
            {QStringLiteral("callee"), q(d.callee)},
            {QStringLiteral("title"), q(d.title)},
            {QStringLiteral("path"), q(d.path)},
            {QStringLiteral("link"), q(d.callCardLink)}};
}

// The visits column counts the session's entries of whatever type: three page views and a call
// give "4". In the period's totals the same column holds sessionsForPeriod instead.
QVariantMap sessionMap(const Session& s)
{
    const SummarySession& m = s.summarySession;
    const UTMSession& u = s.utmSession;
    QVariantList entries;
    for (const SessionData& d : s.sessionData)
        entries.append(entryMap(d));
    return {{QStringLiteral("date"), TransformerHelper::prettyDateTransformer(m.dateOfSession)},
            {QStringLiteral("countryIso"), q(m.countryIso)},
            {QStringLiteral("city"), q(m.city)},
            {QStringLiteral("browser"), q(m.browser)},
            {QStringLiteral("operatingSystem"), q(m.operatingSystem)},
            {QStringLiteral("device"), q(m.device)},
            {QStringLiteral("columns"), columns(std::int64_t(s.sessionData.size()), u.term, u.referral, u.campaign,
                                               u.source, u.medium)},
            {QStringLiteral("entries"), entries}};
}

} // namespace

VistrelInfoTVYBloc::VistrelInfoTVYBloc(VistrelInfoRepository& vistrelInfo, SettingsRepository& settings,
                                       EventsListenerRegistrar& events, QObject* parent)
    : AbstractEventsBloc(events, VistrelInfoTVYLoadingState{}, parent), vistrelInfo_(vistrelInfo),
      settings_(settings)
{
    on<VistrelInfoTVYRequestEvent>(&VistrelInfoTVYBloc::_onRequestEvent);
    on<VistrelInfoTVYAddClientLiveInSiteEvent>(&VistrelInfoTVYBloc::_onAddClientLiveInSiteEvent);
    on<VistrelInfoTVYSetEmptyStateEvent>(&VistrelInfoTVYBloc::_onSetEmptyStateEvent);
    on<VistrelInfoTVYShowErrorMessageEvent>(&VistrelInfoTVYBloc::_onShowErrorMessageEvent);
}

VistrelInfoTVYBloc::~VistrelInfoTVYBloc() = default;

const VistrelInfoTVYLoadedState* VistrelInfoTVYBloc::loaded() const
{
    return std::get_if<VistrelInfoTVYLoadedState>(&state());
}

// ---- Handlers ---------------------------------------------------------------

Task<void> VistrelInfoTVYBloc::_onRequestEvent(const VistrelInfoTVYRequestEvent& event, Emitter<State>& emitter)
{
    log.d(this, "_onVistrelInfoTVYRequestEvent clientId:" + event.clientId);
    // Clears the former client at once; the load for a live event or a reconnect skips this and
    // leaves the data on show until the answer is in.
    emitter(VistrelInfoTVYLoadingState{});
    co_await load(event.clientId, false, emitter);
}

Task<void> VistrelInfoTVYBloc::_onAddClientLiveInSiteEvent(const VistrelInfoTVYAddClientLiveInSiteEvent& event,
                                                           Emitter<State>& emitter)
{
    log.d(this, "_onVistrelInfoTVYAddClientLiveInSiteEvent clientId:" + event.clientId);
    co_await load(event.clientId, event.live, emitter);
}

Task<void> VistrelInfoTVYBloc::load(std::string clientId, bool live, Emitter<State>& emitter)
{
    // If this load takes 5 and another starts and takes 6 before the answer is in, this one finds
    // 5 against 6 after its wait and ends without touching the state.
    const std::uint64_t generation = ++generation_;
    try {
        VistrelInfo insight = co_await vistrelInfo_.getTVYVistrelInfo(clientId);
        if (generation != generation_ || emitter.isDone())
            co_return;
        // Read after the wait and stored with the data: a settings change made during the load
        // counts, a later one shows only after the next load.
        const VistrelSettings settings = settings_.getSettings().vistrelSettings;
        // Must come before the emit, which moves clientId and insight away.
        log.d(this, "loaded clientId:" + clientId + " sessions:" + std::to_string(insight.allSessions.size()) +
                        " topPages:" + std::to_string(insight.topPageviews.size()) + (live ? " live" : ""));
        // The time is taken only for a live load, so an ordinary reload puts it back to 0 and
        // drops the live mark.
        emitter(VistrelInfoTVYLoadedState{{}, std::move(clientId), std::move(insight), settings, live,
                                          live ? nowMs() : 0});
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        const auto error = std::current_exception();
        log.e(this, "_onVistrelInfoTVYRequestEvent", error);
        // Checked again because a failure can also come late; an outdated error is logged but
        // leaves the state alone.
        if (generation != generation_ || emitter.isDone())
            co_return;
        const std::string message = ApiException::getUserMessage(error);
        // A failed refresh replaces the loaded data too. The state starts with its message still
        // to be shown, and the event queued next clears that flag.
        present(emitter, VistrelInfoTVYErrorState{{}, message, true}, VistrelInfoTVYAlert{message});
        add(VistrelInfoTVYShowErrorMessageEvent{{}, message});
    }
}

void VistrelInfoTVYBloc::_onSetEmptyStateEvent(const VistrelInfoTVYSetEmptyStateEvent&, Emitter<State>& emitter)
{
    log.d(this, "_onVistrelInfoTVYSetEmptyStateEvent");
    // Makes a load still under way outdated, so its answer cannot bring a client back after the
    // panel was emptied.
    ++generation_;
    emitter(VistrelInfoTVYEmptyState{});
}

void VistrelInfoTVYBloc::_onShowErrorMessageEvent(const VistrelInfoTVYShowErrorMessageEvent& event,
                                                  Emitter<State>& emitter)
{
    log.d(this, "_onVistrelInfoTVYShowErrorMessageEvent");
    // Only the error it announces: a load started meanwhile keeps its state.
    const auto* error = std::get_if<VistrelInfoTVYErrorState>(&state());
    if (error && error->message == event.message)
        emitter(VistrelInfoTVYErrorState{{}, event.message, false});
}

void VistrelInfoTVYBloc::presentToViews(const VistrelInfoTVYAlert& alert)
{
    emit presented(Prompt::Alert, q(alert.message));
}

// ---- Real-time events and reachability ------------------------------------------

void VistrelInfoTVYBloc::onLiveEvent(const Text& clientId)
{
    log.d(this, "onLiveEvent clientId:" + clientId);
    const auto* l = loaded();
    // Only the client on show is reloaded; while the first load is still under way nothing is
    // loaded and the event is dropped.
    if (l && l->clientId == clientId)
        add(VistrelInfoTVYAddClientLiveInSiteEvent{{}, clientId, true});
}

void VistrelInfoTVYBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    const auto* l = loaded();
    // Without loaded data, as with an error on show, the return of the network starts no load
    // here. The reload is not live, so it ends the live mark.
    if (l && !isClosed())
        add(VistrelInfoTVYAddClientLiveInSiteEvent{{}, l->clientId, false});
}

// ---- The panel's face ---------------------------------------------------------

void VistrelInfoTVYBloc::show(const QString& clientId)
{
    // asked_ tells the very first call from a repeated one: show() with an empty id must still
    // lead from the initial loading state to the empty one, although shown_ is already empty. A
    // repeated id is not asked for again, even after an error.
    if (asked_ && shown_ == clientId)
        return;
    asked_ = true;
    shown_ = clientId;
    if (clientId.isEmpty())
        add(VistrelInfoTVYSetEmptyStateEvent{});
    else
        add(VistrelInfoTVYRequestEvent{{}, clientId.toStdString()});
}

bool VistrelInfoTVYBloc::openPage(const QString& path) const
{
    // path has to begin with the host and carry no scheme, as the scheme is put in front of it.
    return UriHelper::launchWeb(QStringLiteral("https://") + path);
}

bool VistrelInfoTVYBloc::openLink(const QString& url) const { return UriHelper::launchWeb(url); }

void VistrelInfoTVYBloc::dispose() { (void)close(); }

VistrelInfoTVYBloc::Status VistrelInfoTVYBloc::status() const
{
    if (std::holds_alternative<VistrelInfoTVYLoadingState>(state()))
        return Status::Loading;
    if (std::holds_alternative<VistrelInfoTVYEmptyState>(state()))
        return Status::Empty;
    if (loaded())
        return Status::Loaded;
    // Error is what remains after the other three, so a further state type would report as an
    // error until it is tested for above.
    return Status::Error;
}

QString VistrelInfoTVYBloc::loadedClientId() const
{
    const auto* l = loaded();
    return l ? q(l->clientId) : QString();
}

bool VistrelInfoTVYBloc::live() const
{
    const auto* l = loaded();
    return l && l->isLive;
}

QString VistrelInfoTVYBloc::errorMessage() const
{
    const auto* e = std::get_if<VistrelInfoTVYErrorState>(&state());
    return e ? q(e->message) : QString();
}

// Built afresh on every read, and an empty map unless data is loaded. The show flags only travel
// along: the sections they name are filled in either way, and hiding them is up to the reader.
QVariantMap VistrelInfoTVYBloc::insight() const
{
    const auto* l = loaded();
    if (!l)
        return {};
    const VistrelInfo& v = l->vistrelInfo;
    const VistrelSettings& s = l->settings;
    QVariantMap out{{QStringLiteral("empty"), v.isEmptyData()},
                    {QStringLiteral("showGeneral"), s.enabledGeneralInfo},
                    {QStringLiteral("showTopPages"), s.enabledTopPagesForPeriod},
                    {QStringLiteral("showAllSessions"), s.enabledAllSessionsForPeriod},
                    {QStringLiteral("periodInDays"), q(s.periodInDays)},
                    {QStringLiteral("forPeriodCalls"), QString::number(v.forPeriodCalls)},
                    {QStringLiteral("countryIso"), q(v.countryIso)},
                    {QStringLiteral("city"), q(v.city)},
                    {QStringLiteral("browser"), q(v.browser)},
                    {QStringLiteral("operatingSystem"), q(v.operatingSystem)},
                    {QStringLiteral("device"), q(v.device)},
                    {QStringLiteral("columns"),
                     columns(v.sessionsForPeriod, v.term, v.referral, v.campaign, v.source, v.medium)}};
    QVariantMap current{{QStringLiteral("available"), false}};
    // The first session supplies the current page if it has an entry to offer; otherwise available
    // stays false and the other keys are absent. The emptiness test comes first since front() on
    // an empty vector is undefined.
    if (!v.allSessions.empty()) {
        if (const auto page = v.allSessions.front().getSessionDataByType()) {
            current = {{QStringLiteral("available"), true},
                       {QStringLiteral("title"), q(page->title)},
                       {QStringLiteral("path"), q(page->path)},
                       {QStringLiteral("age"), page->whenSessionStarted()},
                       {QStringLiteral("duration"), duration(page->time)}};
        }
    }
    out.insert(QStringLiteral("currentPage"), current);
    QVariantList top;
    // A list shorter than the limit is taken whole, so the loop stays within it; the sessions
    // further down have no such limit.
    const std::size_t shownPages = std::min<std::size_t>(v.topPageviews.size(), kTopPages);
    for (std::size_t i = 0; i < shownPages; ++i) {
        const PageView& p = v.topPageviews[i];
        top.append(QVariantMap{{QStringLiteral("title"), q(p.title)},
                               {QStringLiteral("path"), q(p.path)},
                               {QStringLiteral("date"), TransformerHelper::prettyDateTransformer(p.lastIner)},
                               {QStringLiteral("count"), QString::number(p.count)},
                               {QStringLiteral("duration"), duration(p.time)}});
    }
    out.insert(QStringLiteral("topPages"), top);
    QVariantList sessions;
    for (const Session& session : v.allSessions)
        sessions.append(sessionMap(session));
    out.insert(QStringLiteral("sessions"), sessions);
    return out;
}

} // namespace tvy

#include "moc_vistrel_info_tvy_bloc.cpp"
