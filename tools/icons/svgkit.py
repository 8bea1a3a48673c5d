"""A tiny flat-style SVG builder for 128 x 128 item icons.

Every shape added with `part` gets a dark outline: all parts are first drawn in the outline
colour with a thick stroke, then filled on top, so touching parts merge into one silhouette with
a single clean outer line. `detail` adds lines and marks drawn after the fills, without outline.
"""

OUTLINE = "#17181c"
SIZE = 128


def _fmt(v):
    if isinstance(v, float):
        return ("%.2f" % v).rstrip("0").rstrip(".")
    return str(v)


def el(tag, **attrs):
    """One SVG element; attribute names use '_' for '-'."""
    parts = []
    for k, v in attrs.items():
        if v is None:
            continue
        parts.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), _fmt(v)))
    return "<%s %s/>" % (tag, " ".join(parts))


def rect(x, y, w, h, rx=0):
    return ("rect", dict(x=x, y=y, width=w, height=h, rx=rx or None))


def poly(*pts):
    return ("polygon", dict(points=" ".join("%s,%s" % (_fmt(a), _fmt(b)) for a, b in pts)))


def path(d):
    return ("path", dict(d=d))


def circle(cx, cy, r):
    return ("circle", dict(cx=cx, cy=cy, r=r))


def ellipse(cx, cy, rx, ry):
    return ("ellipse", dict(cx=cx, cy=cy, rx=rx, ry=ry))


def shade(hex_colour, k):
    """Lighter (k > 0) or darker (k < 0) version of a #rrggbb colour."""
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k >= 0:
        r, g, b = (int(c + (255 - c) * k) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + k)) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


class Icon:
    def __init__(self, outline_width=5.0, outline=OUTLINE):
        self.outline_width = outline_width
        self.outline = outline
        self.parts = []  # (shape, fill, extra attrs, clip id)
        self.details = []
        self.defs = []
        self.layers = []  # list of (parts, details) for stacked groups
        self._clip_n = 0

    def part(self, shape, fill, opacity=None, outline=True, transform=None):
        self.parts.append((shape, fill, opacity, outline, transform))
        return shape

    def detail(self, shape, fill="none", stroke=None, width=None, opacity=None, transform=None,
               linecap="round"):
        tag, attrs = shape
        a = dict(attrs)
        a.update(fill=fill, stroke=stroke, stroke_width=width, opacity=opacity,
                 transform=transform)
        if stroke:
            a.update(stroke_linecap=linecap, stroke_linejoin="round")
        self.details.append(el(tag, **a))

    def clip(self, shapes):
        """A clip path made of the union of `shapes`; returns its id."""
        self._clip_n += 1
        cid = "c%d" % self._clip_n
        inner = "".join(el(t, **a) for t, a in shapes)
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return cid

    def clipped(self, cid, shapes_with_fill):
        inner = "".join(el(t, **dict(a, fill=f)) for (t, a), f in shapes_with_fill)
        self.details.append('<g clip-path="url(#%s)">%s</g>' % (cid, inner))

    def raw(self, svg):
        self.details.append(svg)

    def new_layer(self):
        """Parts added after this are outlined over everything drawn before."""
        self.layers.append((self.parts, self.details))
        self.parts, self.details = [], []

    def _layer_svg(self, parts, details):
        out = []
        for (tag, attrs), _fill, _op, outline, tr in parts:
            if not outline:
                continue
            a = dict(attrs)
            a.update(fill=self.outline, stroke=self.outline, stroke_width=self.outline_width * 2,
                     stroke_linejoin="round", stroke_linecap="round", transform=tr)
            out.append(el(tag, **a))
        for (tag, attrs), fill, op, _outline, tr in parts:
            a = dict(attrs)
            a.update(fill=fill, opacity=op, transform=tr)
            out.append(el(tag, **a))
        out.extend(details)
        return out

    def svg(self, width=SIZE, height=SIZE, transform=None):
        body = []
        for parts, details in self.layers + [(self.parts, self.details)]:
            body.extend(self._layer_svg(parts, details))
        g = "".join(body)
        if transform:
            g = '<g transform="%s">%s</g>' % (transform, g)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>' %
                (width, height, SIZE, SIZE, "".join(self.defs), g))
