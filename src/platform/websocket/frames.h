#pragma once

// WebSocket framing (RFC 6455 section 5): the client's masked frames, and the
// reader of the server's frames that reassembles fragmented messages, keeps
// every frame and message within its bounds and tells protocol faults apart
// by the close code they call for.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tvy::ws {

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes this client sends or reads.
namespace CloseCode {
inline constexpr quint16 Normal = 1000;
inline constexpr quint16 ProtocolError = 1002;
inline constexpr quint16 NoStatus = 1005; // a close frame without a code (never sent)
inline constexpr quint16 BadData = 1007;
inline constexpr quint16 TooBig = 1009;
} // namespace CloseCode

// Whether a close frame may carry `code`.
bool isValidCloseCode(quint16 code);

// One client frame, masked with `mask`.
QByteArray encodeFrame(Opcode opcode, QByteArrayView payload, bool fin, std::array<std::uint8_t, 4> mask);
// The same with a mask of the cryptographic source.
QByteArray encodeFrame(Opcode opcode, QByteArrayView payload, bool fin = true);
// A close frame's payload: the code and as much of `reason` as fits whole
// characters within a control frame's 125 bytes.
QByteArray closePayload(quint16 code, const QString& reason);

class FrameReader {
public:
    struct Limits {
        qint64 maxFrameBytes;
        qint64 maxMessageBytes;
    };
    enum class Kind { Text, Binary, Ping, Pong, Close, Failure };
    struct Event {
        Kind kind;
        QByteArray data; // Binary, Ping, Pong: the payload
        QString text;    // Text: the message; Close: the reason; Failure: what went wrong
        quint16 code = 0; // Close: the code received (NoStatus when none); Failure: the code to close with
    };

    explicit FrameReader(Limits limits) : limits_(limits) {}

    void append(QByteArrayView bytes);
    // The next whole message or control frame, or none until more bytes
    // come. After a Close or a Failure it gives nothing more.
    std::optional<Event> next();
    // Bytes held: at most one frame's worth besides the last bytes appended.
    qsizetype buffered() const { return buffer_.size() - offset_; }

private:
    Event fail(quint16 code, QString why);

    Limits limits_;
    QByteArray buffer_;
    qsizetype offset_ = 0;
    std::optional<Opcode> messageOpcode_; // of the message being gathered
    QByteArray message_;
    bool ended_ = false;
};

} // namespace tvy::ws
