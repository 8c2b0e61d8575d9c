#pragma once

// The DTLS association of a media session's transport: the role we have in
// the running association, which a negotiation settles and a later one must
// not turn round, and the certificate of a transport made anew (an ICE
// restart), so that its new association has a fingerprint of its own; the
// first transport uses the engine's certificate.
//
// Main thread only, but for the certificate handed to the DTLS decoders
// webrtcbin adds on its own threads.

#include "platform/webrtc/sdp_text.h"

#include <memory>
#include <optional>
#include <string>

typedef struct _GstElement GstElement;

namespace tvy::webrtc {

struct DtlsCertificate;

class DtlsAssociation {
public:
    DtlsAssociation();
    ~DtlsAssociation();

    // A negotiation settled the roles: `setup` as stated in our description
    // (`ours`) or in the far side's.
    void settle(sdp::Setup setup, bool ours);
    // Our offer or answer with the role we have and our certificate's
    // fingerprint (webrtcbin answers every "actpass" with "active", offers
    // the role it answered last, and states the digest of the certificate
    // and its key as one).
    std::string stated(std::string text) const;
    // The far side's last description given again as the answer to our
    // open offer: it states the far side's role.
    std::string theirsAgain(std::string text) const;
    // Why the far side's `offer` for the running association (`sameIce`:
    // its ICE credentials unchanged) does not fit: it turns the roles round.
    std::optional<std::string> whyRefused(const std::string& offer, bool sameIce) const;
    // A new transport brings a new association, with a certificate of its
    // own; the roles are unknown until a negotiation settles them.
    void renew();
    // Hands our certificate (if any) to the DTLS decoders of `webrtc`.
    void watch(GstElement* webrtc) const;

private:
    // Whether we are the DTLS client of the running association.
    std::optional<bool> client_;
    // The certificate of a transport made anew; null for the first.
    std::shared_ptr<const DtlsCertificate> certificate_;
};

} // namespace tvy::webrtc
