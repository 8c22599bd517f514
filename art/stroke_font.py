"""Stroke letters for the title picture: "Merrivan" and "Version 1.0".

A glyph is a list of centre lines (polylines) in units where the x-height is 1,
the baseline is y = 0 and y points up, plus its advance width. The letters are
drawn as round-capped strokes of one width, a geometric sans-serif.
"""

from pixelart import arc_points

CAP = 1.42  # cap height, in x-heights


def _glyphs():
    g = {}
    g["M"] = ([[(0, 0), (0, CAP), (0.6, 0.25), (1.2, CAP), (1.2, 0)]], 1.2)
    g["V"] = ([[(0, CAP), (0.62, 0), (1.24, CAP)]], 1.24)
    g["e"] = ([[(0.02, 0.5), (1.0, 0.5)] + arc_points(0.5, 0.5, 0.5, 0.5, 0, 318)[1:]], 1.0)
    g["r"] = ([[(0, 0), (0, 1.0)], arc_points(0.52, 0.48, 0.52, 0.52, 180, 75)], 0.66)
    g["i"] = ([[(0, 0), (0, 1.0)], [(0, 1.36), (0, 1.37)]], 0.0)
    g["v"] = ([[(0, 1.0), (0.5, 0), (1.0, 1.0)]], 1.0)
    g["a"] = ([arc_points(0.5, 0.5, 0.5, 0.5, 0, 360), [(1.0, 1.0), (1.0, 0)]], 1.0)
    g["n"] = ([[(0, 0), (0, 1.0)], [(0, 0.5)] + arc_points(0.5, 0.5, 0.5, 0.5, 180, 0)[1:] + [(1.0, 0)]],
              1.0)
    g["o"] = ([arc_points(0.5, 0.5, 0.5, 0.5, 0, 360)], 1.0)
    g["s"] = ([arc_points(0.42, 0.75, 0.36, 0.25, 25, 270) + arc_points(0.42, 0.25, 0.36, 0.25, 90, -155)[1:]],
              0.84)
    g["1"] = ([[(0.0, 1.12), (0.38, CAP), (0.38, 0)]], 0.38)
    g["0"] = ([arc_points(0.42, CAP / 2, 0.42, CAP / 2, 0, 360)], 0.84)
    g["."] = ([[(0, 0), (0, 0.01)]], 0.0)
    g[" "] = ([], 0.3)
    return g


GLYPHS = _glyphs()


def layout(text, x, baseline, unit, gap):
    """Centre lines of text in canvas pixels (y down), and the pen position after it.

    unit is the x-height in pixels; gap the space between two glyphs' centre
    lines, in pixels (it must cover the stroke width and the air between them).
    """
    lines = []
    for ch in text:
        strokes, advance = GLYPHS[ch]
        for stroke in strokes:
            lines.append([(x + px * unit, baseline - py * unit) for px, py in stroke])
        x += advance * unit + gap
    return lines, x - gap


def text_extent(text, unit, gap):
    _, end = layout(text, 0, 0, unit, gap)
    return end
