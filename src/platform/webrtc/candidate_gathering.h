#pragma once

// The candidates a transport gathered, and the wait of an offer or answer
// for those it needs: a host candidate (unless relay-only) and, with TURN
// servers, a relayed one; a server that does not answer is not waited for
// once those are in.
//
// Main thread only.

#include "platform/async/completer.h"
#include "platform/async/task.h"
#include "platform/webrtc/media_session.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tvy::webrtc {

class IceServers;
class OpenWaits;

class CandidateGathering {
public:
    using Candidates = std::vector<std::pair<unsigned, std::string>>;

    CandidateGathering(const MediaSessionConfig& config, const IceServers& servers, OpenWaits& waits);

    // webrtcbin's news: a candidate of m-line `mline`, the gathering state.
    void add(unsigned mline, std::string candidate);
    void setComplete(bool complete);

    const Candidates& candidates() const { return candidates_; }
    bool complete() const { return complete_; }
    // A transport made anew gathers from nothing.
    void clear();

    // Resumes once the candidates an offer or answer needs are in.
    Task<void> wait();

private:
    bool enough() const;
    void release();
    Task<bool> news(std::chrono::milliseconds limit);

    const MediaSessionConfig& config_;
    const IceServers& servers_;
    OpenWaits& waits_;
    bool complete_ = false;
    Candidates candidates_;
    std::vector<Completer<bool>> waiters_;
};

} // namespace tvy::webrtc
