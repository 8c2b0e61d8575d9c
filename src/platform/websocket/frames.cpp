/*
 * Writes the client's frames and cuts the server's byte stream back into messages and control
 * frames. Received bytes enter through append(), and next() has to be called until it gives none,
 * since one append may complete several frames. The buffer, the read offset and the message being
 * gathered last between calls, so a frame may arrive split at any byte. A fault goes through
 * fail(), which ends the reader; a valid Close ends it too.
 */
#include "platform/websocket/frames.h"

#include <QStringDecoder>

#include <openssl/rand.h>

#include <stdexcept>

namespace tvy::ws {

namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error, not something kept for a later call.
    // The decoding runs on conversion to QString, so hasError() is asked only after it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

bool isValidCloseCode(quint16 code)
{
    // The gap from 1004 to 1006 takes in NoStatus (1005), which stands for a missing code, so
    // next() refuses a close frame that carries it.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

QByteArray encodeFrame(Opcode opcode, QByteArrayView payload, bool fin, std::array<std::uint8_t, 4> mask)
{
    QByteArray out;
    const auto size = quint64(payload.size());
    // 14 is the longest header: two bytes, eight of extended length and four of mask.
    out.reserve(payload.size() + 14);
    out.append(char((fin ? 0x80 : 0x00) | std::uint8_t(opcode)));
    // Up to 125 the length sits in the second byte beside the mask bit 0x80; 126 and 127 there
    // announce 16 or 64 bits, high byte first. A payload of 300 bytes gives fe 01 2c.
    if (size < 126) {
        out.append(char(0x80 | size));
    } else if (size <= 0xffff) {
        out.append(char(0x80 | 126));
        for (int shift = 8; shift >= 0; shift -= 8)
            out.append(char((size >> shift) & 0xff));
    } else {
        out.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((size >> shift) & 0xff));
    }
    for (std::uint8_t m : mask)
        out.append(char(m));
    const qsizetype start = out.size();
    out.append(payload);
    char* p = out.data() + start;
    // The mask repeats every four bytes, so byte 5 uses mask[1]. The XOR works on the copy in
    // `out` and leaves the caller's payload as it was.
    for (qsizetype i = 0; i < payload.size(); ++i)
        p[i] = char(p[i] ^ mask[std::size_t(i & 3)]);
    return out;
}

QByteArray encodeFrame(Opcode opcode, QByteArrayView payload, bool fin)
{
    std::array<std::uint8_t, 4> mask{};
    // Any result but 1 means the mask was not filled, so nothing is framed with the zeros it
    // started from.
    if (RAND_bytes(mask.data(), int(mask.size())) != 1)
        throw std::runtime_error("no cryptographic random source");
    return encodeFrame(opcode, payload, fin, mask);
}

QByteArray closePayload(quint16 code, const QString& reason)
{
    QByteArray out;
    out.append(char(code >> 8));
    out.append(char(code & 0xff));
    QByteArray text = reason.toUtf8();
    // 125 less the two code bytes leaves 123. If a two-byte character lies at 122 and 123,
    // text[123] is a continuation byte and the cut moves back to 122. A text that fits has cut ==
    // size and skips the loop.
    qsizetype cut = std::min<qsizetype>(text.size(), 123);
    // Not within a character: continuation bytes are 10xxxxxx.
    while (cut < text.size() && cut > 0 && (std::uint8_t(text[cut]) & 0xc0) == 0x80)
        --cut;
    return out + text.first(cut);
}

// Drops the held bytes and the half-gathered message. Views into buffer_ end here, so `why` must
// be a string of its own.
FrameReader::Event FrameReader::fail(quint16 code, QString why)
{
    ended_ = true;
    buffer_.clear();
    offset_ = 0;
    message_.clear();
    return Event{Kind::Failure, {}, std::move(why), code};
}

void FrameReader::append(QByteArrayView bytes)
{
    if (ended_)
        return;
    // Consumed bytes are removed here and not in next(), so the rest is moved once per append, not
    // once per frame.
    if (offset_ > 0) {
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<FrameReader::Event> FrameReader::next()
{
    while (!ended_) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(buffer_.constData()) + offset_;
        const qsizetype available = buffer_.size() - offset_;
        if (available < 2)
            return std::nullopt;
        const bool fin = p[0] & 0x80;
        const auto op = std::uint8_t(p[0] & 0x0f);
        // These three bits belong to extensions, and checkAnswer() refuses an answer that names
        // one.
        if (p[0] & 0x70)
            return fail(CloseCode::ProtocolError, QStringLiteral("reserved bits set"));
        if (p[1] & 0x80)
            return fail(CloseCode::ProtocolError, QStringLiteral("a masked frame from the server"));
        if (op != 0 && op != 1 && op != 2 && op != 8 && op != 9 && op != 10)
            return fail(CloseCode::ProtocolError, QStringLiteral("unknown opcode %1").arg(op));
        const auto opcode = Opcode(op);
        const bool control = op >= 8;

        qsizetype header = 2;
        quint64 length = p[1] & 0x7f;
        if (length == 126 || length == 127) {
            const int bytes = length == 126 ? 2 : 8;
            if (available < 2 + bytes)
                return std::nullopt;
            length = 0;
            for (int i = 0; i < bytes; ++i)
                length = (length << 8) | p[2 + i];
            header += bytes;
            // With the top bit clear the length fits the signed qsizetype it is cast to below.
            if (length >> 63)
                return fail(CloseCode::ProtocolError, QStringLiteral("a frame length with its top bit set"));
        }
        // Control frames may come between the fragments of a message, so they leave messageOpcode_
        // and message_ alone. The 125-byte cap stands in for the limits checked below.
        if (control && (!fin || length > 125))
            return fail(CloseCode::ProtocolError, QStringLiteral("a fragmented or long control frame"));
        if (!control) {
            if (opcode == Opcode::Continuation && !messageOpcode_)
                return fail(CloseCode::ProtocolError, QStringLiteral("a continuation without a message"));
            if (opcode != Opcode::Continuation && messageOpcode_)
                return fail(CloseCode::ProtocolError, QStringLiteral("a new message within a fragmented one"));
            // Checked before the payload is waited for: a frame past the
            // bounds is never held.
            if (length > quint64(limits_.maxFrameBytes))
                return fail(CloseCode::TooBig, QStringLiteral("a frame of %1 bytes").arg(length));
            if (quint64(message_.size()) + length > quint64(limits_.maxMessageBytes))
                return fail(CloseCode::TooBig, QStringLiteral("a message past %1 bytes").arg(limits_.maxMessageBytes));
        }
        // offset_ has not moved yet, so the next call parses this header again from its start.
        if (quint64(available - header) < length)
            return std::nullopt;
        // A view into buffer_, valid only until that changes; the events therefore carry copies.
        const QByteArrayView payload(buffer_.constData() + offset_ + header, qsizetype(length));
        offset_ += header + qsizetype(length);

        switch (opcode) {
        case Opcode::Ping:
            return Event{Kind::Ping, payload.toByteArray(), {}, 0};
        case Opcode::Pong:
            return Event{Kind::Pong, payload.toByteArray(), {}, 0};
        case Opcode::Close: {
            if (payload.size() == 1)
                return fail(CloseCode::ProtocolError, QStringLiteral("a close frame of one byte"));
            // An empty payload is a valid close and reports NoStatus; with two or more bytes the
            // first two are the code, 03 e8 being 1000.
            quint16 code = CloseCode::NoStatus;
            QString reason;
            if (payload.size() >= 2) {
                code = quint16((std::uint8_t(payload[0]) << 8) | std::uint8_t(payload[1]));
                if (!isValidCloseCode(code))
                    return fail(CloseCode::ProtocolError, QStringLiteral("close code %1").arg(code));
                const std::optional<QString> text = strictUtf8(payload.sliced(2));
                if (!text)
                    return fail(CloseCode::BadData, QStringLiteral("a close reason that is not UTF-8"));
                reason = *text;
            }
            ended_ = true;
            return Event{Kind::Close, {}, reason, code};
        }
        default:
            break;
        }

        // Only the first fragment names the type; continuations carry opcode 0 and must not
        // replace it.
        if (!messageOpcode_)
            messageOpcode_ = opcode;
        message_.append(payload);
        if (!fin)
            continue;
        // Both are reset together, so the next data frame starts a new message.
        const Opcode kind = *std::exchange(messageOpcode_, std::nullopt);
        QByteArray whole = std::exchange(message_, QByteArray());
        if (kind == Opcode::Binary)
            return Event{Kind::Binary, std::move(whole), {}, 0};
        // Checked on the whole message, because a character may be split between two fragments.
        std::optional<QString> text = strictUtf8(whole);
        if (!text)
            return fail(CloseCode::BadData, QStringLiteral("a text message that is not UTF-8"));
        return Event{Kind::Text, {}, std::move(*text), 0};
    }
    return std::nullopt;
}

} // namespace tvy::ws
