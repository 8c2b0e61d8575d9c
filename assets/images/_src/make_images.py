#!/usr/bin/env python3
"""Draws the application's own SVG pictures (flags, devices, systems, browsers,
call statuses, channels, menu icons, mascots). Single-colour icons are drawn in
#323232 so views can re-ink them; flags keep their colours.
Run from the repository root: python3 assets/images/_src/make_images.py"""
import math, os

OUT = "assets/images"
INK = "#323232"

def write(path, body, w=24, h=24):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n')

def star(cx, cy, r, color, points=5, inner=0.38, rot=-90):
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{color}"/>'

# ---------------------------------------------------------------- flags (20 x 14)
W, H = 20, 14
def hs(*colors, weights=None):
    weights = weights or [1] * len(colors)
    total = sum(weights); y = 0; out = ""
    for c, wt in zip(colors, weights):
        h = H * wt / total
        out += f'<rect x="0" y="{y:.2f}" width="{W}" height="{h + 0.05:.2f}" fill="{c}"/>'
        y += h
    return out
def vs(*colors, weights=None):
    weights = weights or [1] * len(colors)
    total = sum(weights); x = 0; out = ""
    for c, wt in zip(colors, weights):
        w = W * wt / total
        out += f'<rect x="{x:.2f}" y="0" width="{w + 0.05:.2f}" height="{H}" fill="{c}"/>'
        x += w
    return out
def rect(x, y, w, h, c): return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{c}"/>'
def circ(cx, cy, r, c): return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{c}"/>'
def nordic(bg, cross, inner=None):
    out = rect(0, 0, W, H, bg) + rect(5, 0, 4, H, cross) + rect(0, 5, W, 4, cross)
    if inner:
        out += rect(6, 0, 2, H, inner) + rect(0, 6, W, 2, inner)
    return out
def union(w=W, h=H):
    return (rect(0, 0, w, h, "#012169")
            + f'<path d="M0 0L{w} {h}M{w} 0L0 {h}" stroke="#FFFFFF" stroke-width="{h/5:.2f}"/>'
            + f'<path d="M0 0L{w} {h}M{w} 0L0 {h}" stroke="#C8102E" stroke-width="{h/15:.2f}"/>'
            + rect(w/2 - h/6, 0, h/3, h, "#FFFFFF") + rect(0, h/2 - h/6, w, h/3, "#FFFFFF")
            + rect(w/2 - h/10, 0, h/5, h, "#C8102E") + rect(0, h/2 - h/10, w, h/5, "#C8102E"))
def canton_union():
    return f'<g transform="scale(0.5)">{union()}</g>'

RED, WHITE, BLUE, GREEN, YELLOW = "#D52B1E", "#FFFFFF", "#0039A6", "#009246", "#FFCE00"
flags = {
    "ru": hs(WHITE, "#0039A6", "#D52B1E"),
    "kz": rect(0, 0, W, H, "#00AFCA") + circ(10, 6.5, 3, "#FEC50C"),
    "eg": hs("#CE1126", WHITE, "#000000") + circ(10, 7, 1.2, "#C09300"),
    "za": hs("#E03C31", WHITE, "#001489") + '<path d="M0 0L8 7L0 14Z" fill="#007749"/>' + rect(8, 5.5, 12, 3, "#007749") + '<path d="M0 2.5L5 7L0 11.5Z" fill="#000000"/>',
    "gr": hs(*(["#0D5EAF", WHITE] * 4 + ["#0D5EAF"])) + rect(0, 0, 7.8, 7.8, "#0D5EAF") + rect(3.1, 0, 1.6, 7.8, WHITE) + rect(0, 3.1, 7.8, 1.6, WHITE),
    "nl": hs("#AE1C28", WHITE, "#21468B"),
    "be": vs("#000000", "#FDDA24", "#EF3340"),
    "fr": vs("#0055A4", WHITE, "#EF4135"),
    "es": hs("#AA151B", "#F1BF00", "#AA151B", weights=[1, 2, 1]),
    "hu": hs("#CE2939", WHITE, "#477050"),
    "it": vs(GREEN, WHITE, "#CE2B37"),
    "ro": vs("#002B7F", "#FCD116", "#CE1126"),
    "ch": rect(0, 0, W, H, "#DA291C") + rect(8.75, 3, 2.5, 8, WHITE) + rect(6, 5.75, 8, 2.5, WHITE),
    "at": hs("#ED2939", WHITE, "#ED2939"),
    "gb": union(),
    "dk": nordic("#C8102E", WHITE),
    "se": nordic("#006AA7", "#FECC02"),
    "no": nordic("#BA0C2F", WHITE, "#00205B"),
    "fi": nordic(WHITE, "#002F6C"),
    "pl": hs(WHITE, "#DC143C"),
    "de": hs("#000000", "#DD0000", "#FFCE00"),
    "pe": vs("#D91023", WHITE, "#D91023"),
    "mx": vs("#006847", WHITE, "#CE1126") + circ(10, 7, 1.4, "#8C6A2B"),
    "ar": hs("#74ACDF", WHITE, "#74ACDF") + circ(10, 7, 1.4, "#F6B40E"),
    "br": rect(0, 0, W, H, "#009C3B") + '<path d="M10 1.5L18.5 7L10 12.5L1.5 7Z" fill="#FFDF00"/>' + circ(10, 7, 3, "#002776"),
    "cl": hs(WHITE, "#D52B1E") + rect(0, 0, 7, 7, "#0039A6") + star(3.5, 3.5, 2, WHITE),
    "co": hs("#FCD116", "#003893", "#CE1126", weights=[2, 1, 1]),
    "my": hs(*(["#CC0001", WHITE] * 7)) + rect(0, 0, 10, 8, "#010066") + circ(4, 4, 2.6, "#FFCC00") + circ(4.9, 4, 2.2, "#010066") + star(7.5, 4, 1.6, "#FFCC00", points=7),
    "au": rect(0, 0, W, H, "#012169") + canton_union() + star(5, 10.5, 1.8, WHITE, points=7) + star(15, 3, 0.9, WHITE, points=7) + star(17.5, 6, 0.9, WHITE, points=7) + star(15, 11, 0.9, WHITE, points=7) + star(13, 6.5, 0.9, WHITE, points=7),
    "id": hs("#FF0000", WHITE),
    "ph": hs("#0038A8", "#CE1126") + '<path d="M0 0L11 7L0 14Z" fill="#FFFFFF"/>' + circ(3.6, 7, 1.4, "#FCD116"),
    "nz": rect(0, 0, W, H, "#012169") + canton_union() + star(15, 3, 1.1, "#C8102E") + star(17.5, 6.5, 1.1, "#C8102E") + star(15, 11, 1.1, "#C8102E") + star(13, 7, 1.1, "#C8102E"),
    "sg": hs("#EF3340", WHITE) + circ(4, 3.5, 2.2, WHITE) + circ(5, 3.5, 2, "#EF3340"),
    "th": hs("#A51931", WHITE, "#2D2A4A", WHITE, "#A51931", weights=[1, 1, 2, 1, 1]),
    "jp": rect(0, 0, W, H, WHITE) + circ(10, 7, 4.2, "#BC002D"),
    "kr": rect(0, 0, W, H, WHITE) + '<path d="M6.5 7a3.5 3.5 0 0 1 7 0Z" fill="#CD2E3A"/><path d="M6.5 7a3.5 3.5 0 0 0 7 0Z" fill="#0047A0"/>' + rect(2, 2.5, 3, 0.6, "#000") + rect(2, 3.6, 3, 0.6, "#000") + rect(15, 9.8, 3, 0.6, "#000") + rect(15, 10.9, 3, 0.6, "#000"),
    "vn": rect(0, 0, W, H, "#DA251D") + star(10, 7.3, 4, "#FFFF00"),
    "cn": rect(0, 0, W, H, "#EE1C25") + star(4, 4, 2.4, "#FFFF00") + star(7.5, 1.6, 0.7, "#FFFF00") + star(9, 3.2, 0.7, "#FFFF00") + star(9, 5.4, 0.7, "#FFFF00") + star(7.5, 7, 0.7, "#FFFF00"),
    "tr": rect(0, 0, W, H, "#E30A17") + circ(8, 7, 3.5, WHITE) + circ(8.9, 7, 2.8, "#E30A17") + star(12.4, 7, 1.6, WHITE, rot=0),
    "in": hs("#FF9933", WHITE, "#138808") + f'<circle cx="10" cy="7" r="1.7" fill="none" stroke="#000080" stroke-width="0.5"/>',
    "pk": vs(WHITE, "#01411C", weights=[1, 3]) + circ(12.5, 7, 3.6, WHITE) + circ(13.5, 6.2, 3.2, "#01411C") + star(14.5, 5.6, 1.3, WHITE),
    "ng": vs("#008751", WHITE, "#008751"),
    "pt": vs("#006600", "#FF0000", weights=[2, 3]) + circ(8, 7, 2.6, "#FFCC00") + circ(8, 7, 1.6, "#FF0000"),
    "ie": vs("#169B62", WHITE, "#FF883E"),
    "bg": hs(WHITE, "#00966E", "#D62612"),
    "lt": hs("#FDB913", "#006A44", "#C1272D"),
    "lv": hs("#9E3039", WHITE, "#9E3039", weights=[2, 1, 2]),
    "ee": hs("#0072CE", "#000000", WHITE),
    "md": vs("#0046AE", "#FFD200", "#CC092F") + rect(9, 5, 2, 4, "#B07E3C"),
    "am": hs("#D90012", "#0033A0", "#F2A800"),
    "by": hs("#C8313E", "#4AA657", weights=[2, 1]) + rect(0, 0, 2.2, H, WHITE) + '<path d="M1.1 1l0.9 1.5-0.9 1.5-0.9-1.5zM1.1 5l0.9 1.5-0.9 1.5-0.9-1.5zM1.1 9l0.9 1.5-0.9 1.5-0.9-1.5z" fill="#C8313E"/>',
    "ua": hs("#0057B7", "#FFD700"),
    "rs": hs("#C6363C", "#0C4076", WHITE) + rect(5, 3.5, 3, 5, "#C6363C"),
    "hr": hs("#FF0000", WHITE, "#171796") + rect(8.5, 3.5, 3, 4, "#FF0000") + rect(8.5, 3.5, 1.5, 1, WHITE) + rect(10, 4.5, 1.5, 1, WHITE) + rect(8.5, 5.5, 1.5, 1, WHITE),
    "cz": hs(WHITE, "#D7141A") + '<path d="M0 0L9 7L0 14Z" fill="#11457E"/>',
    "sk": hs(WHITE, "#0B4EA2", "#EE1C25") + '<path d="M4 3.5h5v4.5a2.5 2.5 0 0 1-5 0z" fill="#EE1C25" stroke="#FFFFFF" stroke-width="0.4"/>',
    "sa": rect(0, 0, W, H, "#006C35") + rect(4, 9, 12, 0.9, WHITE) + rect(4.5, 4.5, 11, 1.2, WHITE),
    "ae": hs("#00732F", WHITE, "#000000") + rect(0, 0, 5, H, "#FF0000"),
    "il": rect(0, 0, W, H, WHITE) + rect(0, 1.5, W, 2, "#0038B8") + rect(0, 10.5, W, 2, "#0038B8") + '<path d="M10 4.3l2.3 4H7.7zM10 9.7l-2.3-4h4.6z" fill="none" stroke="#0038B8" stroke-width="0.5"/>',
    "tj": hs("#CC0000", WHITE, "#006600", weights=[2, 3, 2]) + '<path d="M8 8.4h4l-0.6-1.2-1.4 0.8-1.4-0.8z" fill="#F8C300"/>',
    "tm": rect(0, 0, W, H, "#00843D") + rect(3, 0, 4, H, "#D22630") + '<path d="M11.8 3.2a2.6 2.6 0 1 0 0 4.2a2.1 2.1 0 1 1 0-4.2z" fill="#FFFFFF"/>',
    "az": hs("#00B5E2", "#EF3340", "#509E2F") + circ(9.5, 7, 1.8, WHITE) + circ(10, 7, 1.45, "#EF3340") + star(11.6, 7, 0.8, WHITE, points=8),
    "ge": rect(0, 0, W, H, WHITE) + rect(8.6, 0, 2.8, H, "#FF0000") + rect(0, 5.6, W, 2.8, "#FF0000") + rect(3.6, 2, 1, 2.2, "#FF0000") + rect(3, 2.6, 2.2, 1, "#FF0000") + rect(15.4, 2, 1, 2.2, "#FF0000") + rect(14.8, 2.6, 2.2, 1, "#FF0000") + rect(3.6, 9.8, 1, 2.2, "#FF0000") + rect(3, 10.4, 2.2, 1, "#FF0000") + rect(15.4, 9.8, 1, 2.2, "#FF0000") + rect(14.8, 10.4, 2.2, 1, "#FF0000"),
    "kg": rect(0, 0, W, H, "#E8112D") + star(10, 7, 4.2, "#FFEF00", points=20, inner=0.75) + circ(10, 7, 2.4, "#E8112D") + circ(10, 7, 1.9, "#FFEF00"),
    "uz": hs("#0099B5", "#CE1126", WHITE, "#CE1126", "#1EB53A", weights=[6, 0.6, 5, 0.6, 6]) + circ(3.6, 2.4, 1.6, WHITE) + circ(4.3, 2.4, 1.4, "#0099B5"),
    "mm": hs("#FECB00", "#34B233", "#EA2839") + star(10, 7.6, 4.8, WHITE),
    "ir": hs("#239F40", WHITE, "#DA0000") + circ(10, 7, 1.2, "#DA0000") + circ(10, 7, 0.7, WHITE),
    "ma": rect(0, 0, W, H, "#C1272D") + '<path d="M10 3.2l1.1 3.3h3.4l-2.8 2 1.1 3.3-2.8-2-2.8 2 1.1-3.3-2.8-2h3.4z" fill="none" stroke="#006233" stroke-width="0.6"/>',
}
def us_flag():
    out = hs(*(["#B22234", WHITE] * 6 + ["#B22234"]))
    out += rect(0, 0, 8, 7.54, "#3C3B6E")
    for r in range(4):
        for c in range(4):
            out += circ(1 + c * 2 + (r % 2) * 0.5, 1 + r * 1.8, 0.35, WHITE)
    return out
flags["us"] = us_flag()
for code, body in flags.items():
    # A thin frame keeps white flags visible on light pages.
    write(f"flags/{code}.svg", body + f'<rect x="0.25" y="0.25" width="{W-0.5}" height="{H-0.5}" fill="none" stroke="#000000" stroke-opacity="0.15" stroke-width="0.5"/>', W, H)

# ------------------------------------------------------- single-colour icons (24 x 24)
def S(d, w=2, extra=""):  # a stroked path
    return f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"{extra}/>'
def F(d):  # a filled path
    return f'<path d="{d}" fill="{INK}"/>'
def C(cx, cy, r, fill=True, w=2):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{INK}"/>' if fill else f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{INK}" stroke-width="{w}"/>'
def T(x, y, s, txt, weight=700):
    return f'<text x="{x}" y="{y}" font-family="Roboto, sans-serif" font-size="{s}" font-weight="{weight}" text-anchor="middle" fill="{INK}">{txt}</text>'

HANDSET = "M6.6 10.8a15.1 15.1 0 0 0 6.6 6.6l2.2-2.2c.3-.3.7-.4 1-.2 1.1.4 2.3.6 3.6.6.6 0 1 .4 1 1V20c0 .6-.4 1-1 1C10.6 21 3 13.4 3 4c0-.6.4-1 1-1h3.5c.6 0 1 .4 1 1 0 1.3.2 2.5.6 3.6.1.3 0 .7-.2 1z"
def handset(scale=1.0, dx=0, dy=0):
    return f'<path d="{HANDSET}" fill="{INK}" transform="translate({dx} {dy}) scale({scale})"/>'

def badge_letter(letter):   # a round badge with a letter: systems and browsers
    return C(12, 12, 10, False, 2) + T(12, 16.3, 11, letter)

icons = {
    # The fallback is grey in both themes: it is never re-inked.
    "na": (C(12, 12, 9, False) + S("M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .8-1 1.5v.7") + C(12, 17, 1.2)).replace(INK, "#979797"),
    "desktop": S("M3 5h18v11H3zM9 20h6M12 16v4"),
    "mobile": S("M8 2.5h8a1.5 1.5 0 0 1 1.5 1.5v16a1.5 1.5 0 0 1-1.5 1.5H8A1.5 1.5 0 0 1 6.5 20V4A1.5 1.5 0 0 1 8 2.5z") + C(12, 18, 1),
    "tablet": S("M5.5 3h13a1.5 1.5 0 0 1 1.5 1.5v15a1.5 1.5 0 0 1-1.5 1.5h-13A1.5 1.5 0 0 1 4 19.5v-15A1.5 1.5 0 0 1 5.5 3z") + C(12, 18, 1),
    "windows": S("M4 5h16v14H4zM4 12h16M12 5v14"),
    "mac": S("M4 5h16v11H4zM2 19h20"),
    "android": S("M6 10a6 6 0 0 1 12 0v7H6zM8 4.5l1.5 2M16 4.5l-1.5 2M9 21v-4M15 21v-4") + C(9.5, 10, 0.9) + C(14.5, 10, 0.9),
    "ios": S("M8 2.5h8a1.5 1.5 0 0 1 1.5 1.5v16a1.5 1.5 0 0 1-1.5 1.5H8A1.5 1.5 0 0 1 6.5 20V4A1.5 1.5 0 0 1 8 2.5z") + T(12, 14.6, 6.5, "iOS"),
    "linux": S("M4 5h16v14H4z") + S("M7.5 9.5l2.5 2.5-2.5 2.5M12 15h4.5"),
    "chrome": C(12, 12, 9.5, False) + C(12, 12, 3.5, False) + S("M12 8.5h8.7M9 13.7l-4.4-7.5M15 13.7l-4.4 7.6"),
    "opera": badge_letter("O"),
    "safari": C(12, 12, 9.5, False) + F("M15.5 8.5l-2 5-5 2 2-5z"),
    "edge": badge_letter("E"),
    "ie": badge_letter("e"),
}
for name, body in icons.items():
    write(f"{name}.svg", body)

menu = {
    "add_contact": C(10, 8, 3.5, False) + S("M3.5 19.5c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6M19 8v6M16 11h6"),
    "add_to_contact": S("M5 3.5h11a1.5 1.5 0 0 1 1.5 1.5v14a1.5 1.5 0 0 1-1.5 1.5H5z") + C(10.5, 9.5, 2.2, False, 1.6) + S("M7 16c.6-1.8 2-2.7 3.5-2.7s2.9.9 3.5 2.7", 1.6) + S("M20.5 7v6M17.5 10h6"),
    "send_message": S("M3.5 11.5L20.5 4l-5.5 16.5-3.5-6.5z") + S("M11.5 14L20.5 4"),
    "vistrel_info": C(12, 12, 9, False) + S("M3 12h18M12 3c2.6 2.4 3.8 5.4 3.8 9s-1.2 6.6-3.8 9c-2.6-2.4-3.8-5.4-3.8-9S9.4 5.4 12 3z", 1.6),
    "copy": S("M8 8h11v12H8z") + S("M5 16V4h11"),
    "edit": S("M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 3L8 18.5zM13.5 7l3 3"),
    "call": handset(),
    "transfer_call": handset(0.8, 0, 4) + S("M14 6h7M18 3l3 3-3 3"),
    "transfer_dialog": S("M4 5h11a1 1 0 0 1 1 1v7a1 1 0 0 1-1 1H9l-4 3.5V14H4a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1z") + S("M14 18.5h7M18 15.5l3 3-3 3"),
    "delete": S("M4 6.5h16M9 6.5V4h6v2.5M6 6.5l1 13.5h10l1-13.5M10 10.5v6M14 10.5v6"),
    "contact_information": S("M3.5 5h17v14h-17z") + C(9, 10.5, 2.2, False, 1.6) + S("M5.5 16c.6-1.8 2-2.7 3.5-2.7s2.9.9 3.5 2.7M14.5 9.5h4M14.5 13h4", 1.6),
}
for name, body in menu.items():
    write(f"popup_menu_icons/{name}.svg", body)

ARROW_IN = "M20 4L11 13M11 7v6h6"
ARROW_OUT = "M11 13l9-9M14 4h6v6"
status = {
    "answered": handset() + S("M14 6.5l2 2 4-4.5"),
    "busy": handset() + C(17.5, 6.5, 3.5, False, 1.8) + S("M15 9l5-5", 1.8),
    "calling": handset() + S("M15 3a6 6 0 0 1 6 6M15 6.5a2.5 2.5 0 0 1 2.5 2.5", 1.8),
    "client_no_answer": handset() + S("M15 4l5 5M20 4l-5 5", 1.8),
    "failed": C(12, 12, 9, False) + S("M8.5 8.5l7 7M15.5 8.5l-7 7"),
    "failed_forbidden_destination": C(12, 12, 9, False) + S("M5.6 18.4L18.4 5.6"),
    "in_progress": handset() + S("M14.5 7h.01M17.5 7h.01M20.5 7h.01", 2.4),
    "incoming": handset(0.85, 0, 3.5) + S(ARROW_IN, 1.8),
    # The AI voice agent's calls: incoming, with the outcome of its analysis.
    "incoming_success": handset(0.85, 0, 3.5) + S("M12.5 6.5l2.5 2.5 5-5.5", 1.8),
    "incoming_failed": handset(0.85, 0, 3.5) + S("M13.5 3.5l6 6M19.5 3.5l-6 6", 1.8),
    # A call the platform placed back to a client who asked for it.
    "callback": handset(0.85, 0, 3.5) + S("M20.5 8.5a4.5 4.5 0 1 1-1.3-3.2M20.5 2.5v3h-3", 1.8),
    "internal": S("M4 8h13M13 4l4 4-4 4M20 16H7M11 12l-4 4 4 4"),
    "no_answer": handset(0.85, 0, 3.5) + S("M14 3l3 3 4-4M14 3v3", 1.8),
    "no_extension": S("M5 4h14v16H5z") + S("M9 9l6 6M15 9l-6 6"),
    "no_forward": S("M4 12h11M11 8l4 4-4 4") + S("M19 5v14"),
    "outgoing": handset(0.85, 0, 3.5) + S(ARROW_OUT, 1.8),
    "proper": C(12, 12, 9, False) + S("M7.5 12.5l3 3 6-6.5"),
    "repeated": S("M4 12a8 8 0 0 1 14-5.3M20 12a8 8 0 0 1-14 5.3M18 3v4h-4M6 21v-4h4"),
    "voicemail": C(7, 12, 3.5, False) + C(17, 12, 3.5, False) + S("M7 15.5h10"),
    "wrong_extension": C(12, 12, 9, False) + S("M12 7v6") + C(12, 16.5, 1.2),
}
for name, body in status.items():
    write(f"call_statuses_and_types/{name}.svg", body)

BUBBLE = "M12 3c5 0 9 3.6 9 8s-4 8-9 8c-1 0-2-.1-2.9-.4L4 20.5l1.4-4A7.6 7.6 0 0 1 3 11c0-4.4 4-8 9-8z"
chat = {
    "chat": S(BUBBLE) + S("M8 11h.01M12 11h.01M16 11h.01", 2.4),
    "sms": S(BUBBLE) + T(12, 13.6, 6.5, "SMS"),
    "facebook_messenger": S(BUBBLE) + S("M7 13.5l3.5-3.5 3 2.5 3.5-3.5", 1.8),
    "viber": S(BUBBLE) + handset(0.45, 6.6, 5.8),
    "telegram": S("M3 11.5L21 4l-3 16-6-5-3 4v-5.5l9-8"),
    "whatsapp": C(12, 12, 9, False) + S("M5 20l1.2-3.6") + handset(0.42, 7, 7),
}
for name, body in chat.items():
    write(f"chat/{name}.svg", body)

write("user/user_2.svg", C(12, 8, 4.5) + F("M3 21c0-4.4 4-7.5 9-7.5s9 3.1 9 7.5z"))
# Visitors on the site, told apart by the last digit of their number: the
# same figure in white on a disc of its own colour (user_2 stays the
# single-colour stand-in picture that views re-ink).
VISITOR_DISCS = ["#59B75C", "#2F80ED", None, "#9B51E0", "#F2994A", "#EB5757", "#27AE60", "#56CCF2", "#BB6BD9", "#828282"]
for n, disc in enumerate(VISITOR_DISCS):
    if disc:
        write(f"user/user_{n}.svg", f'<circle cx="12" cy="12" r="12" fill="{disc}"/>'
              + '<circle cx="12" cy="9.5" r="3.6" fill="#FFFFFF"/>'
              + '<path d="M5.5 19.5c0-3.5 2.9-6 6.5-6s6.5 2.5 6.5 6z" fill="#FFFFFF"/>')
# The page a visitor is on: two chain links.
write("link.svg", S("M10 14a4.5 4.5 0 0 0 6.4 0l3-3a4.5 4.5 0 0 0-6.4-6.4l-1 1")
      + S("M14 10a4.5 4.5 0 0 0-6.4 0l-3 3a4.5 4.5 0 0 0 6.4 6.4l1-1"))
write("smsIcon.svg", S(BUBBLE, 1.6) + T(12, 13.5, 6, "SMS"))
# A handset with a fast-forward mark: calls that follow one another.
write("powerDialer.svg", handset(0.78, 0, 4.5) + F("M13 3.5l4.5 4-4.5 4z") + F("M18 3.5l4.5 4-4.5 4z"))
write("settings/settings_gears.svg",
      '<g fill="none" stroke="#59B75C" stroke-width="5" stroke-linecap="round">'
      + "".join(f'<path d="M{48 + 30 * math.cos(math.radians(a)):.1f} {52 + 30 * math.sin(math.radians(a)):.1f}L{48 + 38 * math.cos(math.radians(a)):.1f} {52 + 38 * math.sin(math.radians(a)):.1f}"/>' for a in range(0, 360, 45))
      + '<circle cx="48" cy="52" r="28"/><circle cx="48" cy="52" r="10"/>'
      + "".join(f'<path d="M{88 + 15 * math.cos(math.radians(a)):.1f} {88 + 15 * math.sin(math.radians(a)):.1f}L{88 + 21 * math.cos(math.radians(a)):.1f} {88 + 21 * math.sin(math.radians(a)):.1f}"/>' for a in range(22, 382, 60))
      + '<circle cx="88" cy="88" r="14"/><circle cx="88" cy="88" r="5"/></g>', 120, 120)

# ------------------------------------------------------------------- pictures
def mascot(extra, mouth):
    # A friendly round phone-bot in the brand green.
    return ('<ellipse cx="100" cy="188" rx="52" ry="7" fill="#000000" fill-opacity="0.08"/>'
            '<rect x="52" y="58" width="96" height="112" rx="40" fill="#59B75C"/>'
            '<rect x="64" y="74" width="72" height="52" rx="24" fill="#FFFFFF"/>'
            '<circle cx="86" cy="98" r="7" fill="#263238"/><circle cx="114" cy="98" r="7" fill="#263238"/>'
            '<circle cx="88.5" cy="95.5" r="2.2" fill="#FFFFFF"/><circle cx="116.5" cy="95.5" r="2.2" fill="#FFFFFF"/>'
            + mouth +
            '<path d="M100 58V40" stroke="#59B75C" stroke-width="6" stroke-linecap="round"/><circle cx="100" cy="36" r="8" fill="#C1E4C2"/>'
            '<rect x="36" y="100" width="16" height="34" rx="8" fill="#4FA352"/><rect x="148" y="100" width="16" height="34" rx="8" fill="#4FA352"/>'
            '<rect x="72" y="138" width="56" height="18" rx="9" fill="#C1E4C2"/>' + extra)
write("mascot/Mascot9.svg", mascot('<path d="M168 52l4 10 10 4-10 4-4 10-4-10-10-4 10-4z" fill="#F2BD4A"/>',
                                   '<path d="M88 112q12 10 24 0" fill="none" stroke="#263238" stroke-width="4" stroke-linecap="round"/>'), 200, 200)
write("mascot/mascot_qa.svg", mascot('<path d="M160 40l22 38h-44z" fill="#F2994A"/><path d="M160 53v13" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/><circle cx="160" cy="72" r="2.4" fill="#FFFFFF"/>',
                                     '<path d="M88 116q12-8 24 0" fill="none" stroke="#263238" stroke-width="4" stroke-linecap="round"/>'), 200, 200)
write("mascot/mascot_doesnt_know.svg", mascot('<text x="170" y="66" font-family="Roboto, sans-serif" font-size="40" font-weight="700" text-anchor="middle" fill="#979797">?</text>',
                                              '<path d="M90 114h20" stroke="#263238" stroke-width="4" stroke-linecap="round"/>'), 200, 200)
write("rocket.svg",
      '<path d="M50 6c16 10 24 28 24 48v20H26V54C26 34 34 16 50 6z" fill="#59B75C"/>'
      '<circle cx="50" cy="42" r="10" fill="#FFFFFF"/><circle cx="50" cy="42" r="6" fill="#2F80ED"/>'
      '<path d="M26 58L12 76v12l14-8zM74 58l14 18v12l-14-8z" fill="#4FA352"/>'
      '<path d="M38 74h24l-4 10H42z" fill="#263238"/><path d="M44 84h12l-6 14z" fill="#F2994A"/>', 100, 100)
print("written")
