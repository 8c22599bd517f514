"""A small 16-colour canvas: pixels, shapes, strokes, bitmap text, XPM and PNG output.

Standard library only. Every picture of the application is drawn on a Canvas whose
pixels are keys of PALETTE, the 16 colours of the VGA palette as Windows uses it
(the greys 128 and 192 are the greys of the forms' pages and frames).
"""

import math
import struct
import zlib

# key -> (name, RGB). The keys are the characters the XPM files use.
PALETTE = {
    "#": ("black", (0, 0, 0)),
    "r": ("maroon", (128, 0, 0)),
    "g": ("green", (0, 128, 0)),
    "o": ("olive", (128, 128, 0)),
    "n": ("navy", (0, 0, 128)),
    "p": ("purple", (128, 0, 128)),
    "t": ("teal", (0, 128, 128)),
    "s": ("silver", (192, 192, 192)),
    "d": ("grey", (128, 128, 128)),
    "R": ("red", (255, 0, 0)),
    "G": ("lime", (0, 255, 0)),
    "Y": ("yellow", (255, 255, 0)),
    "B": ("blue", (0, 0, 255)),
    "M": ("magenta", (255, 0, 255)),
    "C": ("cyan", (0, 255, 255)),
    "w": ("white", (255, 255, 255)),
}


def rgb(key):
    return PALETTE[key][1]


class Canvas:
    def __init__(self, width, height, background="s"):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    # --- pixels and rectangles -------------------------------------------------
    def set(self, x, y, key):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = key

    def get(self, x, y):
        return self.pixels[y][x]

    def fill_rect(self, x0, y0, x1, y1, key):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, key)

    def hline(self, x0, x1, y, key):
        self.fill_rect(min(x0, x1), y, max(x0, x1), y, key)

    def vline(self, x, y0, y1, key):
        self.fill_rect(x, min(y0, y1), x, max(y0, y1), key)

    def frame(self, x0, y0, x1, y1, key):
        self.hline(x0, x1, y0, key)
        self.hline(x0, x1, y1, key)
        self.vline(x0, y0, y1, key)
        self.vline(x1, y0, y1, key)

    def line(self, x0, y0, x1, y1, key):
        """A one-pixel Bresenham line, both ends included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, key)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, key):
        """Fills a polygon: every pixel whose centre lies inside (even-odd rule)."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.height, int(math.ceil(max(ys))) + 1)):
            cy = y + 0.5
            xs = []
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.set(x, y, key)

    def ellipse(self, cx, cy, rx, ry, key):
        """Fills every pixel whose centre lies inside the ellipse."""
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                u, v = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if u * u + v * v <= 1.0:
                    self.set(x, y, key)

    def blit(self, other, x0, y0, transparent=None):
        for y in range(other.height):
            for x in range(other.width):
                k = other.pixels[y][x]
                if k != transparent:
                    self.set(x0 + x, y0 + y, k)

    def shifted(self, dx, dy, fill):
        out = Canvas(self.width, self.height, fill)
        out.blit(self, dx, dy)
        return out

    def replace(self, old, new):
        for row in self.pixels:
            for i, k in enumerate(row):
                if k == old:
                    row[i] = new

    def paint_mask(self, mask, key, dx=0, dy=0):
        """Sets every pixel where mask (a set of (x, y)) holds, moved by (dx, dy)."""
        for x, y in mask:
            self.set(x + dx, y + dy, key)

    # --- output ------------------------------------------------------------------
    def to_xpm(self, name):
        used = sorted({k for row in self.pixels for k in row}, key=list(PALETTE).index)
        lines = ["/* XPM */", "static const char *%s[] = {" % name,
                 '"%d %d %d 1",' % (self.width, self.height, len(used))]
        for k in used:
            r, g, b = rgb(k)
            lines.append('"%s c #%02X%02X%02X",' % (k, r, g, b))
        for i, row in enumerate(self.pixels):
            lines.append('"%s"%s' % ("".join(row), "," if i + 1 < self.height else ""))
        lines.append("};")
        return "\n".join(lines) + "\n"

    def to_png(self, scale=1):
        raw = bytearray()
        for row in self.pixels:
            line = bytearray()
            for k in row:
                line += bytes(rgb(k)) * scale
            for _ in range(scale):
                raw += b"\x00" + line
        return png_bytes(self.width * scale, self.height * scale, bytes(raw))


def png_bytes(width, height, filtered_rgb_rows):
    """A PNG file (8-bit RGB) from rows that already carry their filter byte."""

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(filtered_rgb_rows, 9)) + chunk(b"IEND", b""))


def read_xpm(text):
    """Parses an XPM written by Canvas.to_xpm (one character per pixel) into a Canvas."""
    strings = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith('"'):
            strings.append(line[1:line.rindex('"')])
    width, height, ncolours, cpp = (int(v) for v in strings[0].split())
    if cpp != 1:
        raise ValueError("only one character per pixel is supported")
    by_hex = {"#%02X%02X%02X" % v[1]: k for k, v in PALETTE.items()}
    table = {}
    for entry in strings[1:1 + ncolours]:
        char, _, value = entry[0], entry[2], entry.split()[-1].upper()
        if value not in by_hex:
            raise ValueError("colour %s is not one of the 16 palette colours" % value)
        table[char] = by_hex[value]
    canvas = Canvas(width, height)
    for y, row in enumerate(strings[1 + ncolours:1 + ncolours + height]):
        for x, ch in enumerate(row):
            canvas.pixels[y][x] = table[ch]
    return canvas


# --- strokes -------------------------------------------------------------------
def arc_points(cx, cy, rx, ry, a0, a1, steps=48):
    """Points along an elliptical arc from angle a0 to a1 (degrees, y pointing up)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def _segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    vv = vx * vx + vy * vy
    t = 0.0 if vv == 0 else max(0.0, min(1.0, (wx * vx + wy * vy) / vv))
    dx, dy = wx - t * vx, wy - t * vy
    return math.sqrt(dx * dx + dy * dy)


def stroke_distance_field(polylines, width, height):
    """For every pixel centre, the distance to the nearest polyline (in pixels).

    polylines are lists of (x, y) in canvas pixels. Pixels far from every
    polyline get a large value; only the bounding box of each line is scanned.
    """
    far = 1e9
    field = [[far] * width for _ in range(height)]
    margin = 12
    for line in polylines:
        segs = list(zip(line, line[1:])) or [(line[0], line[0])]
        xs = [p[0] for p in line]
        ys = [p[1] for p in line]
        for y in range(max(0, int(min(ys)) - margin), min(height, int(max(ys)) + margin + 1)):
            for x in range(max(0, int(min(xs)) - margin), min(width, int(max(xs)) + margin + 1)):
                px, py = x + 0.5, y + 0.5
                d = min(_segment_distance(px, py, a[0], a[1], b[0], b[1]) for a, b in segs)
                if d < field[y][x]:
                    field[y][x] = d
    return field


def mask_within(field, radius):
    return {(x, y) for y, row in enumerate(field) for x, d in enumerate(row) if d <= radius}


def thick_polyline(canvas, points, radius, key):
    """Draws a polyline of round-capped thick strokes, without anti-aliasing."""
    field = stroke_distance_field([points], canvas.width, canvas.height)
    canvas.paint_mask(mask_within(field, radius), key)


# --- bitmap text ----------------------------------------------------------------
def glyph_rows(glyph):
    """A glyph as 9 rows: 7 down to the baseline, then 2 for descenders."""
    rows = list(glyph)
    width = len(rows[0])
    while len(rows) < 9:
        rows.append("." * width)
    return rows


def text_width(font, text, bold=False, spacing=1):
    total = 0
    for ch in text:
        total += len(font[ch][0]) + (1 if bold else 0) + spacing
    return total - spacing if text else 0


def draw_text(canvas, font, text, x, y, key, bold=False, spacing=1):
    """Draws text with its cap top at row y. Bold smears every glyph one pixel right."""
    for ch in text:
        rows = glyph_rows(font[ch])
        for gy, row in enumerate(rows):
            for gx, c in enumerate(row):
                if c == "#":
                    canvas.set(x + gx, y + gy, key)
                    if bold:
                        canvas.set(x + gx + 1, y + gy, key)
        x += len(rows[0]) + (1 if bold else 0) + spacing
    return x


def draw_text_centered(canvas, font, text, cx, y, key, bold=False, spacing=1):
    w = text_width(font, text, bold, spacing)
    return draw_text(canvas, font, text, cx - w // 2, y, key, bold, spacing)
