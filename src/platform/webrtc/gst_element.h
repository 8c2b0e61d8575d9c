#pragma once

// What the parts of a media session share when they build their elements.

typedef struct _GstElement GstElement;

namespace tvy::webrtc {

// The payload type we give Opus in our offers.
constexpr int kOpusPt = 111;

// Raw audio as the send and receive paths carry it between their codecs.
constexpr const char* kRawAudioCaps = "audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1";

// A new element of `factory`; throws MediaError when GStreamer lacks it.
GstElement* makeElement(const char* factory, const char* name = nullptr);

} // namespace tvy::webrtc
