/*
 * Sets GStreamer up once for the process and passes device and mute choices on to the registered
 * followers. start() comes before any look at the element registry, so isAvailable(), ready() and
 * createSession() call it themselves. Its worker touches no member: the result is posted back, and
 * the posted closure sets certReady_ and runs the waiters. The members have no lock and rely on
 * being used from one thread.
 */
#include "platform/webrtc/engine.h"

#include "platform/async/awaitables.h"
#include "platform/async/completer.h"
#include "platform/webrtc/gst_media_session.h"
#include "platform/webrtc/main_thread.h"

#include <gst/gst.h>

#include <algorithm>

namespace tvy::webrtc {

Engine& Engine::instance()
{
    static Engine* e = new Engine(); // lives for the run; GStreamer objects may still refer to it at exit
    return *e;
}

bool Engine::hasElement(const char* factory)
{
    GstElementFactory* f = gst_element_factory_find(factory);
    if (!f)
        return false;
    // The find returns a reference of our own, which has to be given back.
    gst_object_unref(f);
    return true;
}

void Engine::start()
{
    if (started_)
        return;
    started_ = true;
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    if (!hasElement("dtlsdec")) {
        // With no certificate to make, ready() must not wait for one.
        certReady_ = true;
        return;
    }
    // dtlsdec makes its certificate on first use and keeps it for the run;
    // making it now, off the main thread, spares the first call the ~0.3 s.
    auto poster = std::make_shared<MainThreadPoster>();
    detail::startOnPool([this, poster] {
        if (GstElement* dec = gst_element_factory_make("dtlsdec", nullptr)) {
            gchar* pem = nullptr;
            g_object_get(dec, "pem", &pem, nullptr);
            g_free(pem);
            // A new element has a floating reference; sinking it first makes it ours, so the unref
            // frees the element.
            gst_object_unref(gst_object_ref_sink(dec));
        }
        poster->post([this, poster] {
            certReady_ = true;
            // certReady_ is set and the list moved out before the calls, so a waiter that calls
            // ready() again returns at once and cannot change the list being walked.
            auto waiters = std::move(certWaiters_);
            for (auto& w : waiters)
                w();
            poster->invalidate();
        });
    });
}

bool Engine::isAvailable()
{
    start();
    return hasElement("webrtcbin") && hasElement("opusenc") && hasElement("opusdec") && hasElement("nicesrc") &&
           hasElement("dtlssrtpenc");
}

Task<void> Engine::ready()
{
    start();
    // The waiters are run just once, so one added after that would never be called; the flag has
    // to be tested first.
    if (certReady_)
        co_return;
    Completer<bool> p;
    certWaiters_.push_back([p]() mutable { p.complete(true); });
    co_await p;
}

std::unique_ptr<MediaSession> Engine::createSession(MediaSessionConfig config)
{
    start();
    if (!isAvailable())
        throw MediaError("The WebRTC media elements of GStreamer are missing");
    return std::make_unique<GstMediaSession>(std::move(config));
}

bool Engine::isFollowing(int id) const
{
    return std::any_of(followers_.begin(), followers_.end(), [id](const Entry& e) { return e.id == id; });
}

void Engine::setInputDevice(const std::string& id)
{
    if (id == input_)
        return;
    input_ = id;
    // A callback may add or remove followers, so the loop walks a copy, and isFollowing() skips
    // one that an earlier callback removed. The new id is stored first, so callbacks already read
    // it from inputDevice().
    auto snapshot = followers_;
    for (auto& e : snapshot)
        if (isFollowing(e.id) && e.f.onInputDevice)
            e.f.onInputDevice(id);
}

void Engine::setOutputDevice(const std::string& id)
{
    if (id == output_)
        return;
    output_ = id;
    auto snapshot = followers_;
    for (auto& e : snapshot)
        if (isFollowing(e.id) && e.f.onOutputDevice)
            e.f.onOutputDevice(id);
}

void Engine::setMicrophoneMuted(bool muted)
{
    // Unlike the device setters, this tells the followers even when the value is unchanged.
    micMuted_ = muted;
    auto snapshot = followers_;
    for (auto& e : snapshot)
        if (isFollowing(e.id) && e.f.onMicMuted)
            e.f.onMicMuted(muted);
}

int Engine::addFollower(Follower f)
{
    // Ids start at 1 and are not reused, so 0 can stand for "not registered" and removing it does
    // nothing.
    int id = nextId_++;
    followers_.push_back({id, std::move(f)});
    return id;
}

void Engine::removeFollower(int id)
{
    std::erase_if(followers_, [id](const Entry& e) { return e.id == id; });
}

} // namespace tvy::webrtc
