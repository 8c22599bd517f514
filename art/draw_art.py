#!/usr/bin/env python3
"""Draws every picture of the application and writes them as XPM files next to this script.

    python3 art/draw_art.py            # writes art/*.xpm
    python3 art/draw_art.py --png DIR  # also writes 1x and 2x PNG previews into DIR

The pictures: the 320 x 200 title picture of the startup form, the 63 x 39 raised
and pressed faces of the picture buttons (OK, Cancel, Help, Exit, About, Return)
and the twelve 20 x 20 tool-bar icons. The output is deterministic: running the
script again gives byte-identical files.
"""

import argparse
import os

from bitmap_font import FONT
from pixelart import (Canvas, arc_points, draw_text, draw_text_centered, mask_within,
                      stroke_distance_field, text_width, thick_polyline)
import stroke_font

HERE = os.path.dirname(os.path.abspath(__file__))

MAKER = "The Merrivan Project"
YEAR = "2026"


# --- helpers ---------------------------------------------------------------------
def paint_strokes(canvas, lines, radius, key, edge=None, dx=0, dy=0):
    """Paints thick strokes; where a pixel is only partly covered it takes the edge colour."""
    field = stroke_distance_field(lines, canvas.width, canvas.height)
    for y, row in enumerate(field):
        for x, d in enumerate(row):
            cover = radius - d + 0.5
            if cover >= 0.7:
                canvas.set(x + dx, y + dy, key)
            elif edge is not None and cover >= 0.3:
                canvas.set(x + dx, y + dy, edge)


def outlined_strokes(canvas, lines, radius, fill, outline, width, fill_edge=None):
    """A stroke drawing with an outline of the given width around it."""
    field = stroke_distance_field(lines, canvas.width, canvas.height)
    canvas.paint_mask(mask_within(field, radius + width), outline)
    for y, row in enumerate(field):
        for x, d in enumerate(row):
            cover = radius - d + 0.5
            if cover >= 0.7:
                canvas.set(x, y, fill)
            elif fill_edge is not None and cover >= 0.3:
                canvas.set(x, y, fill_edge)


# --- the title picture -------------------------------------------------------------
def title_picture():
    c = Canvas(320, 200, "n")
    # A plaque: a light bevel round the edge and a thin cyan rule inside it.
    c.frame(0, 0, 319, 199, "#")
    c.hline(1, 318, 1, "w")
    c.vline(1, 1, 198, "w")
    c.hline(1, 318, 198, "d")
    c.vline(318, 1, 198, "d")
    c.frame(5, 5, 314, 194, "t")

    # "Merrivan": yellow letters, outlined in black, with a drop shadow.
    unit, gap = 26.0, 13.0
    width = stroke_font.text_extent("Merrivan", unit, gap)
    x0 = (320 - width) / 2
    baseline = 68.5
    lines, _ = stroke_font.layout("Merrivan", x0, baseline, unit, gap)
    radius = 3.8
    field = stroke_distance_field(lines, c.width, c.height)
    c.paint_mask(mask_within(field, radius + 2.2), "#", dx=3, dy=3)
    c.paint_mask(mask_within(field, radius + 2.2), "#")
    for y, row in enumerate(field):
        for x, d in enumerate(row):
            cover = radius - d + 0.5
            if cover >= 0.7:
                c.set(x, y, "Y")
            elif cover >= 0.25:
                c.set(x, y, "o")
    # A white glint on the upper left of every stroke.
    for y, row in enumerate(field):
        for x, d in enumerate(row):
            if d <= radius - 1.2 and y + 1 < c.height and x + 1 < c.width:
                if field[y - 1][x - 1] > radius - 0.5 and field[y - 2][x - 2] > radius:
                    c.set(x, y, "w")

    # "Version 1.0" in thin white strokes under the name.
    vunit, vgap = 7.0, 4.5
    vwidth = stroke_font.text_extent("Version 1.0", vunit, vgap)
    vlines, _ = stroke_font.layout("Version 1.0", (320 - vwidth) / 2, 88.5, vunit, vgap)
    paint_strokes(c, vlines, 0.75, "w", edge="s")

    # The maker and the year, near the bottom.
    draw_text_centered(c, FONT, "Copyright \u00a9 " + YEAR, 160, 164, "s")
    draw_text_centered(c, FONT, MAKER, 160, 176, "w", bold=True)
    return c


# --- picture-button faces -----------------------------------------------------------
FACE_W, FACE_H = 63, 39


def face_frame(pressed):
    c = Canvas(FACE_W, FACE_H, "s")
    c.frame(0, 0, FACE_W - 1, FACE_H - 1, "#")
    if pressed:
        c.hline(1, FACE_W - 2, 1, "d")
        c.vline(1, 1, FACE_H - 2, "d")
    else:
        for i in (1, 2):
            c.hline(1, FACE_W - 1 - i, i, "w")
            c.vline(i, 1, FACE_H - 1 - i, "w")
            c.hline(i, FACE_W - 2, FACE_H - 1 - i, "d")
            c.vline(FACE_W - 1 - i, i, FACE_H - 2, "d")
    return c


def face(caption, draw_icon, pressed):
    """One face: the frame, the icon and the caption; pressed faces move the content 2 px."""
    c = face_frame(pressed)
    content = Canvas(FACE_W, FACE_H, "s")
    draw_icon(content, pressed)
    draw_text_centered(content, FONT, caption, 31, 26, "#", bold=True)
    shift = 2 if pressed else 0
    inner = (3, 3, FACE_W - 4, FACE_H - 4)
    for y in range(inner[1], inner[3] + 1):
        for x in range(inner[0], inner[2] + 1):
            sx, sy = x - shift, y - shift
            if 0 <= sx < FACE_W and 0 <= sy < FACE_H:
                c.set(x, y, content.get(sx, sy))
    return c


def icon_ok(c, pressed):
    outlined_strokes(c, [[(24.0, 14.5), (28.5, 19.5), (38.5, 7.0)]], 2.0, "g", "#", 1.0)
    paint_strokes(c, [[(24.2, 13.9), (28.4, 18.6), (38.0, 6.6)]], 0.4, "G")


def icon_cancel(c, pressed):
    lines = [[(25.0, 6.5), (37.0, 19.5)], [(37.0, 6.5), (25.0, 19.5)]]
    outlined_strokes(c, lines, 2.0, "R", "#", 1.0)


def icon_help(c, pressed):
    hook = arc_points(31.0, 10.0, 4.5, 4.0, 160, -90)
    hook = [(x, 20.0 - y) for x, y in hook]  # arc_points counts y upwards
    hook.append((31.0, 17.0))
    outlined_strokes(c, [hook, [(31.0, 21.5), (31.0, 21.6)]], 1.7, "B", "#", 1.0)


def icon_exit(c, pressed):
    # Door frame and the dark doorway.
    c.fill_rect(23, 3, 37, 23, "#")
    c.fill_rect(24, 4, 36, 23, "n" if pressed else "o")
    c.hline(20, 41, 23, "#")
    if not pressed:
        # The closed door: panels and a yellow knob.
        c.frame(26, 6, 34, 12, "#")
        c.frame(26, 15, 34, 21, "#")
        c.fill_rect(27, 7, 33, 11, "Y")
        c.fill_rect(27, 16, 33, 20, "Y")
        c.fill_rect(27, 7, 33, 11, "o")
        c.fill_rect(27, 16, 33, 20, "o")
        c.hline(27, 33, 7, "Y")
        c.hline(27, 33, 16, "Y")
        c.set(35, 14, "Y")
        c.set(35, 13, "w")
    else:
        # The open door swung towards the viewer, hinged on the left, light coming through.
        c.fill_rect(25, 5, 36, 22, "w")
        c.polygon([(23.5, 3.5), (19.0, 6.5), (19.0, 25.0), (23.5, 23.5)], "#")
        c.polygon([(23.0, 5.0), (20.0, 7.0), (20.0, 23.5), (23.0, 22.5)], "o")
        c.set(21, 15, "Y")


def icon_about(c, pressed):
    c.fill_rect(22, 4, 40, 22, "#")
    c.fill_rect(23, 5, 39, 7, "n")
    c.fill_rect(23, 9, 39, 21, "w")
    c.hline(23, 39, 8, "#")
    c.fill_rect(24, 5, 25, 6, "s")
    c.fill_rect(37, 5, 38, 6, "s")
    # A big "i" in the window: it tells about the program.
    c.fill_rect(30, 11, 32, 12, "B")
    c.fill_rect(30, 14, 32, 19, "B")
    c.hline(29, 33, 19, "B")
    c.set(29, 14, "B")


def icon_return(c, pressed):
    # A U-turn: the shaft comes up round the right and ends in a head pointing left.
    shaft = [(23.0, 19.5)] + arc_points(30.5, 13.0, 6.5, 6.5, 90, -90) + [(26.0, 6.5)]
    outlined_strokes(c, [shaft], 1.6, "B", "#", 1.0)
    c.polygon([(16.5, 6.5), (26.5, -0.5), (26.5, 13.5)], "#")
    c.polygon([(18.2, 6.5), (25.5, 1.4), (25.5, 11.6)], "B")


FACES = [
    ("ok", "OK", icon_ok),
    ("cancel", "Cancel", icon_cancel),
    ("help", "Help", icon_help),
    ("exit", "Exit", icon_exit),
    ("about", "About", icon_about),
    ("return", "Return", icon_return),
]


# --- tool-bar icons ------------------------------------------------------------------
ICON = 20


def page(c, x0=4, y0=1, x1=15, y1=18, fold=4):
    c.polygon([(x0, y0), (x1 - fold + 1, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)], "w")
    c.hline(x0, x1 - fold, y0, "#")
    c.vline(x0, y0, y1, "#")
    c.hline(x0, x1, y1, "#")
    c.vline(x1, y0 + fold, y1, "#")
    c.line(x1 - fold, y0, x1, y0 + fold, "#")
    c.vline(x1 - fold, y0, y0 + fold, "#")
    c.hline(x1 - fold, x1, y0 + fold, "#")
    for i in range(1, fold):
        c.hline(x1 - fold + 1, x1 - fold + i, y0 + i, "s")


def sign(c, cx, cy, plus, key):
    """A bold plus or minus with a one-pixel black edge, centred on (cx, cy)."""
    c.fill_rect(cx - 4, cy - 2, cx + 4, cy + 2, "#")
    if plus:
        c.fill_rect(cx - 2, cy - 4, cx + 2, cy + 4, "#")
        c.fill_rect(cx - 1, cy - 3, cx + 1, cy + 3, key)
    c.fill_rect(cx - 3, cy - 1, cx + 3, cy + 1, key)


def tri_left(c, apex_x, key="n"):
    for i in range(5):
        c.vline(apex_x + i, 9 - i, 10 + i, key)


def tri_right(c, apex_x, key="n"):
    for i in range(5):
        c.vline(apex_x - i, 9 - i, 10 + i, key)


def magnifier(c):
    c.ellipse(7.5, 7.5, 6.6, 6.6, "#")
    c.ellipse(7.5, 7.5, 5.0, 5.0, "w")
    c.set(4, 9, "C")
    c.set(4, 10, "C")
    c.set(5, 11, "C")
    thick_polyline(c, [(12.6, 12.6), (17.0, 17.0)], 1.9, "#")
    thick_polyline(c, [(13.2, 13.2), (16.5, 16.5)], 0.8, "r")


def icon_add_record(c):
    page(c, 2, 1, 13, 18)
    sign(c, 14, 13, True, "g")


def icon_delete_record(c):
    page(c, 2, 1, 13, 18)
    sign(c, 14, 13, False, "R")


def icon_beginning(c):
    c.fill_rect(6, 5, 7, 14, "n")
    tri_left(c, 9)


def icon_minus10(c):
    tri_left(c, 5)
    tri_left(c, 10)


def icon_minus1(c):
    tri_left(c, 8)


def icon_plus1(c):
    tri_right(c, 11)


def icon_plus10(c):
    tri_right(c, 9)
    tri_right(c, 14)


def icon_end(c):
    tri_right(c, 10)
    c.fill_rect(12, 5, 13, 14, "n")


def icon_search(c):
    magnifier(c)
    # A small navy question mark inside the lens.
    for x, y in [(6, 3), (7, 3), (8, 3), (5, 4), (9, 4), (9, 5), (8, 6), (7, 7), (7, 8), (7, 10)]:
        c.set(x, y, "n")


def icon_search_next(c):
    magnifier(c)
    for x in (4, 7, 10):
        c.fill_rect(x, 8, x + 1, 9, "n")


def icon_report(c):
    page(c, 4, 1, 15, 18)
    for y in (6, 8, 10, 12, 14):
        c.hline(6, 13 if y != 14 else 10, y, "d")
    c.hline(6, 9, 3, "n")


def icon_print(c):
    # The sheet feeding in at the back.
    c.fill_rect(5, 1, 14, 8, "#")
    c.fill_rect(6, 2, 13, 8, "w")
    c.hline(7, 12, 4, "d")
    c.hline(7, 11, 6, "d")
    # The body.
    c.fill_rect(1, 8, 18, 15, "#")
    c.fill_rect(2, 9, 17, 14, "s")
    c.hline(2, 17, 9, "w")
    c.hline(2, 17, 14, "d")
    c.fill_rect(4, 11, 15, 12, "d")
    c.hline(4, 15, 11, "#")
    c.set(16, 10, "G")
    # The printed sheet coming out of the front.
    c.fill_rect(4, 12, 15, 18, "#")
    c.fill_rect(5, 12, 14, 17, "w")
    c.hline(6, 13, 14, "d")
    c.hline(6, 11, 16, "d")


ICONS = [
    ("add_record", icon_add_record),
    ("delete_record", icon_delete_record),
    ("beginning", icon_beginning),
    ("minus10", icon_minus10),
    ("minus1", icon_minus1),
    ("plus1", icon_plus1),
    ("plus10", icon_plus10),
    ("end", icon_end),
    ("search", icon_search),
    ("search_next", icon_search_next),
    ("report", icon_report),
    ("print", icon_print),
]


def all_pictures():
    """(file stem, Canvas) for every picture, in a fixed order."""
    out = [("title", title_picture())]
    for stem, caption, draw in FACES:
        out.append(("face_%s_up" % stem, face(caption, draw, False)))
        out.append(("face_%s_down" % stem, face(caption, draw, True)))
    for stem, draw in ICONS:
        c = Canvas(ICON, ICON, "s")
        draw(c)
        out.append(("icon_%s" % stem, c))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", metavar="DIR", help="also write 1x and 2x PNG previews into DIR")
    args = parser.parse_args()
    for stem, canvas in all_pictures():
        with open(os.path.join(HERE, stem + ".xpm"), "w", newline="\n") as f:
            f.write(canvas.to_xpm(stem))
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            for scale in (1, 2):
                with open(os.path.join(args.png, "%s@%dx.png" % (stem, scale)), "wb") as f:
                    f.write(canvas.to_png(scale))


if __name__ == "__main__":
    main()
