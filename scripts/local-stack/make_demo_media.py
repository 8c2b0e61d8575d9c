#!/usr/bin/env python3
"""Makes the files of the demo dialogs' media for the local stack.

    make_demo_media.py <folder>

PNG, GIF and PDF are written here; JPEG, WebP, the audio note (Ogg/Opus) and
the short video (WebM/VP8) by GStreamer's gst-launch-1.0 (gstreamer1.0-tools,
-plugins-base, -good, -bad). A file that cannot be made is left out (the fake
storage then answers 404 for it) with a note on standard error. The names are
those of the media items in scripts/local-stack/demo_scenario.json.
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib


def png(path, width=96, height=64):
    rows = b"".join(
        b"\x00" + bytes(v for x in range(width) for v in ((x * 255) // width, (y * 255) // height, 160))
        for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def gif(path, size=16):
    # Four colours, 2-bit LZW codes written 3 bits wide: a clear code after
    # every two pixels keeps the code table from growing.
    palette = bytes([255, 255, 255, 220, 60, 60, 60, 120, 220, 40, 40, 40])
    pixels = [((x // 4) + (y // 4)) % 4 for y in range(size) for x in range(size)]
    clear, end = 4, 5
    codes = []
    for i in range(0, len(pixels), 2):
        codes += [clear] + pixels[i:i + 2]
    codes.append(end)
    bits = 0
    nbits = 0
    data = bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF1, 0, 0) + palette +
                b"\x2c" + struct.pack("<HHHHB", 0, 0, size, size, 0) + b"\x02" + blocks + b"\x00\x3b")


def pdf(path):
    text = b"BT /F1 18 Tf 72 720 Td (Claim form - parcel 4471) Tj ET"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


GST = {
    "damaged parcel.jpg": "videotestsrc num-buffers=1 pattern=smpte ! video/x-raw,width=320,height=240 ! jpegenc",
    "label photo.webp": "videotestsrc num-buffers=1 pattern=ball ! video/x-raw,width=240,height=160 ! webpenc",
    "voice-message.ogg": "audiotestsrc wave=sine freq=440 num-buffers=80 ! audioconvert ! audioresample ! "
                         "opusenc ! oggmux",
    "unboxing.webm": "videotestsrc num-buffers=45 pattern=ball ! video/x-raw,width=320,height=240,framerate=15/1 ! "
                     "vp8enc deadline=1 ! webmmux",
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, "delivery receipt.png"))
    gif(os.path.join(folder, "thanks.gif"))
    pdf(os.path.join(folder, "claim-form.pdf"))
    launcher = shutil.which("gst-launch-1.0")
    for name, pipeline in GST.items():
        target = os.path.join(folder, name)
        if not launcher:
            print(f"make_demo_media: no gst-launch-1.0, {name} left out", file=sys.stderr)
            continue
        command = [launcher, "-q"] + pipeline.split() + ["!", "filesink", f"location={target}"]
        if subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0 \
                or not os.path.getsize(target):
            print(f"make_demo_media: {name} could not be made", file=sys.stderr)


if __name__ == "__main__":
    main()
