#include "platform/webrtc/dtls_association.h"

#include <gst/gst.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstdint>

namespace tvy::webrtc {

// A DTLS certificate with its key (PEM), and the fingerprint a description
// states for it ("sha-256 AB:...").
struct DtlsCertificate {
    std::string pem;
    std::string fingerprint;
};

namespace {

// A self-signed DTLS certificate with its key (ECDSA P-256, as browsers
// make theirs); empty when OpenSSL fails.
DtlsCertificate freshCertificate()
{
    DtlsCertificate out;
    EVP_PKEY* key = EVP_EC_gen("prime256v1");
    X509* cert = X509_new();
    BIO* bio = BIO_new(BIO_s_mem());
    unsigned char serial[8];
    if (key && cert && bio && RAND_bytes(serial, sizeof serial) == 1) {
        std::uint64_t n = 0;
        for (unsigned char b : serial)
            n = (n << 8) | b;
        X509_set_version(cert, 2);
        ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), n >> 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -86400);
        X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("telvoy"), -1, -1,
                                   0);
        X509_set_issuer_name(cert, name);
        if (X509_sign(cert, key, EVP_sha256()) > 0 && PEM_write_bio_X509(bio, cert) == 1 &&
            PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
            char* data = nullptr;
            long size = BIO_get_mem_data(bio, &data);
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (data && size > 0 && X509_digest(cert, EVP_sha256(), md, &length) == 1) {
                out.pem.assign(data, static_cast<std::size_t>(size));
                static const char* hex = "0123456789ABCDEF";
                out.fingerprint = "sha-256 ";
                for (unsigned int i = 0; i < length; ++i) {
                    if (i)
                        out.fingerprint += ':';
                    out.fingerprint += hex[md[i] >> 4];
                    out.fingerprint += hex[md[i] & 15];
                }
            }
        }
    }
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// Gives the DTLS decoders in `element` (a bin webrtcbin adds for a new
// transport) the certificate `pem`, before anything reads it.
void giveCertificate(GstElement* element, const std::string& pem)
{
    auto isDecoder = [](GstElement* e) {
        GstElementFactory* f = gst_element_get_factory(e);
        return f && g_strcmp0(GST_OBJECT_NAME(f), "dtlssrtpdec") == 0;
    };
    if (isDecoder(element))
        g_object_set(element, "pem", pem.c_str(), nullptr);
    if (!GST_IS_BIN(element))
        return;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* e = GST_ELEMENT(g_value_get_object(&item));
        if (isDecoder(e))
            g_object_set(e, "pem", pem.c_str(), nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

// webrtcbin adds the bins of a new DTLS transport (on its own thread,
// before they start): ours has its own certificate.
void onDtlsElementAdded(GstBin*, GstElement* element, gpointer ud)
{
    giveCertificate(element, (*static_cast<std::shared_ptr<const DtlsCertificate>*>(ud))->pem);
}

} // namespace

DtlsAssociation::DtlsAssociation() = default;
DtlsAssociation::~DtlsAssociation() = default;

void DtlsAssociation::settle(sdp::Setup setup, bool ours)
{
    if (setup == sdp::Setup::Active)
        client_ = ours;
    else if (setup == sdp::Setup::Passive)
        client_ = !ours;
    else
        client_.reset();
}

std::string DtlsAssociation::stated(std::string text) const
{
    // The running association keeps its roles (RFC 5763 5, RFC 8842).
    if (client_)
        text = sdp::withDtlsSetup(text, *client_ ? sdp::Setup::Active : sdp::Setup::Passive);
    if (certificate_)
        text = sdp::withFingerprint(text, certificate_->fingerprint);
    return text;
}

std::string DtlsAssociation::theirsAgain(std::string text) const
{
    if (client_)
        text = sdp::withDtlsSetup(text, *client_ ? sdp::Setup::Passive : sdp::Setup::Active);
    return text;
}

std::optional<std::string> DtlsAssociation::whyRefused(const std::string& offer, bool sameIce) const
{
    if (!client_ || !sameIce)
        return std::nullopt;
    // Only a new association (which comes with an ICE restart here) may
    // turn the roles round.
    sdp::Setup theirs = sdp::dtlsSetup(offer);
    if ((theirs == sdp::Setup::Active && *client_) || (theirs == sdp::Setup::Passive && !*client_))
        return "the offer turns the DTLS roles of the running association round";
    return std::nullopt;
}

void DtlsAssociation::renew()
{
    client_.reset();
    auto fresh = freshCertificate();
    certificate_ = fresh.pem.empty() ? nullptr : std::make_shared<const DtlsCertificate>(std::move(fresh));
}

void DtlsAssociation::watch(GstElement* webrtc) const
{
    if (!certificate_)
        return;
    using Held = std::shared_ptr<const DtlsCertificate>;
    g_signal_connect_data(webrtc, "element-added", G_CALLBACK(&onDtlsElementAdded), new Held(certificate_),
                          [](gpointer p, GClosure*) { delete static_cast<Held*>(p); }, GConnectFlags(0));
}

} // namespace tvy::webrtc
