#!/usr/bin/python3
"""Draws the application's icon font TVYIcons (one colour, em 1000).

Usage: /usr/bin/python3 tvy_icons.py <out.ttf>   (the system Python with Debian's python3-fontforge)

Every glyph is made of simple shapes (rectangles, circles, rings, polygons
and strokes) inside the box 50..950 x -75..825, at the code points the
screens use.
"""

import math
import sys

import fontforge

TOP, BOTTOM = 825, -75


def poly(pen, points, clockwise=True):
    pts = points if clockwise else list(reversed(points))
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def rect(pen, x0, y0, x1, y1, clockwise=True):
    poly(pen, [(x0, y0), (x0, y1), (x1, y1), (x1, y0)], clockwise)


def circle(pen, cx, cy, r, clockwise=True, steps=48):
    pts = [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
           for i in range(steps)]
    poly(pen, pts, not clockwise)


def ring(pen, cx, cy, r, w):
    circle(pen, cx, cy, r, True)
    circle(pen, cx, cy, r - w, False)


def stroke(pen, x0, y0, x1, y1, w=80):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1
    nx, ny = -dy / length * w / 2, dx / length * w / 2
    poly(pen, [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], False)


def frame(pen, x0, y0, x1, y1, w=70):
    rect(pen, x0, y0, x1, y1, True)
    rect(pen, x0 + w, y0 + w, x1 - w, y1 - w, False)


def attach(p):  # a paperclip
    frame(p, 330, 0, 670, 760, 70)
    rect(p, 460, 150, 540, 600)


def audio(p):  # a note
    circle(p, 330, 120, 150)
    rect(p, 410, 120, 490, 780)
    poly(p, [(490, 780), (760, 660), (760, 560), (490, 680)], False)


def download(p):  # an arrow into a tray
    rect(p, 450, 300, 550, 800)
    poly(p, [(250, 350), (500, 80), (750, 350)], False)
    rect(p, 100, -50, 900, 40)


def bubble(p):  # a chat bubble
    rect(p, 100, 200, 900, 780)
    poly(p, [(200, 200), (200, 0), (420, 200)], False)


def insight(p):  # bars of a chart
    rect(p, 120, 0, 300, 400)
    rect(p, 410, 0, 590, 700)
    rect(p, 700, 0, 880, 550)


def image(p):  # a framed picture with a mountain and the sun
    frame(p, 80, -20, 920, 760, 70)
    poly(p, [(150, 50), (400, 400), (560, 220), (650, 320), (850, 50)], False)
    circle(p, 690, 560, 80)


def send(p):  # a paper plane
    poly(p, [(80, 40), (920, 375), (80, 710), (80, 450), (600, 375), (80, 300)], False)


def video(p):  # a play sign in a frame
    frame(p, 60, 40, 940, 720, 70)
    poly(p, [(380, 200), (380, 560), (680, 380)], False)


def gallery(p):  # four tiles
    for x, y in ((100, 0), (540, 0), (100, 440), (540, 440)):
        rect(p, x, y, x + 360, y + 360)


def phone(p):  # a handset
    stroke(p, 250, 650, 750, 100, 190)
    rect(p, 100, 520, 330, 800)
    rect(p, 670, -50, 900, 230)


def in_progress(p):  # an arrow up
    rect(p, 440, 0, 560, 520)
    poly(p, [(200, 450), (500, 800), (800, 450)], False)


def processing(p):  # a gear
    for i in range(8):
        a = 2 * math.pi * i / 8
        stroke(p, 500, 375, 500 + 420 * math.cos(a), 375 + 420 * math.sin(a), 140)
    circle(p, 500, 375, 300)
    circle(p, 500, 375, 130, False)


def error(p):  # an exclamation mark
    rect(p, 430, 250, 570, 800)
    circle(p, 500, 60, 85)


def folder(p):
    rect(p, 60, 0, 940, 600)
    poly(p, [(60, 600), (60, 760), (400, 760), (480, 600)], False)


def templates(p):  # a page with lines
    frame(p, 150, -50, 850, 800, 70)
    for y in (550, 400, 250):
        rect(p, 280, y, 720, y + 60)


def bolt(p):
    poly(p, [(560, 820), (200, 330), (460, 330), (380, -70), (800, 450), (540, 450)], False)


def file_(p):  # a page with a folded corner
    poly(p, [(150, -50), (150, 800), (600, 800), (850, 550), (850, -50)], False)
    poly(p, [(230, 30), (230, 720), (560, 720), (560, 510), (770, 510), (770, 30)], True)


def sliders(p):
    for x, knob in ((200, 550), (500, 250), (800, 450)):
        rect(p, x - 35, -50, x + 35, 800)
        rect(p, x - 110, knob - 60, x + 110, knob + 60)


def bell(p):
    poly(p, [(150, 150), (250, 250), (250, 520), (500, 760), (750, 520), (750, 250), (850, 150)], False)
    circle(p, 500, 40, 90)


def about(p):  # an "i" in a ring
    ring(p, 500, 375, 440, 80)
    rect(p, 450, 80, 550, 450)
    circle(p, 500, 580, 65)


def history(p):  # a clock
    ring(p, 500, 375, 440, 80)
    rect(p, 460, 360, 540, 680)
    stroke(p, 500, 400, 700, 250, 80)


def voip(p):  # a handset in a ring
    ring(p, 500, 375, 440, 70)
    stroke(p, 380, 500, 620, 250, 110)
    rect(p, 280, 430, 400, 580)
    rect(p, 600, 170, 720, 320)


def support(p):  # a question mark
    ring(p, 500, 560, 230, 100)
    rect(p, 450, 200, 550, 380)
    circle(p, 500, 40, 75)


def crm(p):  # a person card
    frame(p, 60, 0, 940, 750, 70)
    circle(p, 330, 470, 110)
    poly(p, [(170, 120), (170, 230), (330, 330), (490, 230), (490, 120)], False)
    rect(p, 570, 450, 830, 520)
    rect(p, 570, 250, 830, 320)


def line_marker(p):  # the project's line: a hash
    rect(p, 280, -50, 380, 800)
    rect(p, 620, -50, 720, 800)
    rect(p, 100, 170, 900, 270)
    rect(p, 100, 480, 900, 580)


def auto_answer(p):  # a handset with a spark
    stroke(p, 200, 600, 600, 150, 160)
    rect(p, 60, 480, 260, 720)
    rect(p, 540, -30, 740, 210)
    poly(p, [(800, 820), (700, 600), (800, 600), (740, 420), (900, 660), (800, 660)], False)


def audio_warning(p):  # a speaker with "!"
    poly(p, [(60, 250), (60, 500), (250, 500), (480, 750), (480, 0), (250, 250)], False)
    rect(p, 680, 250, 800, 750)
    circle(p, 740, 80, 70)


def network_warning(p):  # rising signal bars with "!"
    rect(p, 60, 0, 200, 250)
    rect(p, 260, 0, 400, 450)
    rect(p, 460, 0, 600, 650)
    rect(p, 730, 250, 870, 800)
    circle(p, 800, 80, 80)


GLYPHS = {
    0xE800: ("attach", attach), 0xE801: ("audio", audio), 0xE802: ("download", download),
    0xE803: ("bubble", bubble), 0xE804: ("insight", insight), 0xE805: ("image", image),
    0xE806: ("send", send), 0xE807: ("video", video), 0xE808: ("gallery", gallery),
    0xE809: ("phone", phone), 0xE80A: ("inprogress", in_progress), 0xE80B: ("processing", processing),
    0xE80C: ("error", error), 0xE80D: ("media", folder), 0xE80E: ("templates", templates),
    0xE80F: ("powerdialer", bolt), 0xE810: ("files", folder), 0xE811: ("file", file_),
    0xE812: ("appsettings", sliders), 0xE813: ("notifications", bell), 0xE814: ("about", about),
    0xE815: ("callhistory", history), 0xE816: ("voip", voip), 0xE817: ("support", support),
    0xE818: ("crm", crm), 0xE81B: ("projectline", line_marker), 0xE81D: ("autoanswer", auto_answer),
    0xE81E: ("audiowarning", audio_warning), 0xE81F: ("networkwarning", network_warning),
}


def main(out):
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.fontname = "TVYIcons"
    font.familyname = "TVYIcons"
    font.fullname = "TVYIcons"
    font.em = 1000
    font.ascent = 875
    font.descent = 125
    font.copyright = "Telvoy; drawn for the application"
    for code, (name, draw) in sorted(GLYPHS.items()):
        glyph = font.createChar(code, "tvy_" + name)
        pen = glyph.glyphPen()
        draw(pen)
        pen = None
        glyph.width = 1000
        glyph.removeOverlap()
        glyph.correctDirection()
    font.generate(out)


if __name__ == "__main__":
    main(sys.argv[1])
