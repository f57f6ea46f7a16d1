#!/usr/bin/env python3
"""Writes the eight knife looks of Slingslice, one per shop item: assets/Prefab/KnifeLook/Item<N>.json.

Run from the repository root: python3 <this file>. The output is plain, readable JSON, the same on
every run.

A look holds visual parts only (mesh renderers); the knife manager puts it under the body ("knife")
of the knife template (Prefab/Knife), whose colliders and anchors are the same for every look.

The outlines and colours are those of the shop icons (tools/gen_icons.cpp), in the icons' own units:
the icon spans 0..1 with y down and the blade drawn pointing up before the icon turns it. Here an
icon point (x, y) becomes the knife point (x - 0.5, 0.62 - y): the blade lies flat in x/z and points
along +z, the guard sits at the knife's origin and the icon's size is the knife's (0.9 long). So
the part a player picks in the shop is the part that flies: the same blade, guard and handle."""
import json, math, os, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."
OUT = os.path.join(ROOT, "assets", "Prefab", "KnifeLook")

Z0 = 0.62  # the icon's y that lands on the knife's origin


def r4(v):
    return round(float(v), 4) + 0.0  # + 0.0: no "-0.0"


def kx(x):
    return r4(x - 0.5)


def kz(y):
    return r4(Z0 - y)


def hexc(rgb):
    return "#%06x" % rgb


def mix(a, b, t):
    ca = [(a >> s) & 0xFF for s in (16, 8, 0)]
    cb = [(b >> s) & 0xFF for s in (16, 8, 0)]
    c = [round(x + (y - x) * t) for x, y in zip(ca, cb)]
    return (c[0] << 16) | (c[1] << 8) | c[2]


def part(name, shape, color, pos=(0, 0, 0), rot=None, scale=None, **kw):
    o = {"name": name}
    if any(abs(v) > 1e-9 for v in pos):
        o["position"] = [r4(v) for v in pos]
    if rot is not None:
        o["rotation"] = [r4(v) for v in rot]
    if scale is not None:
        o["scale"] = [r4(v) for v in scale]
    c = {"type": "MeshRenderer", "shape": shape, "color": hexc(color)}
    c.update(kw)
    o["components"] = [c]
    return o


def outline(points):
    flat = []
    for x, y in points:
        flat += [kx(x), kz(y)]
    return flat


def plate(name, points, color, thick, y=0.0, **kw):
    """A flat part cut to an icon polygon (points in icon units)."""
    return part(name, "Prism", color, pos=(0, y, 0), scale=(1, thick, 1), outline=outline(points), **kw)


def rounded_rect(cx, cy, hx, hy, rad, steps=3):
    """The outline of the icons' Box(c, h, rad), corners as short arcs."""
    rad = min(rad, hx, hy)
    pts = []
    for qx, qy, a0 in ((1, -1, 0), (-1, -1, 90), (-1, 1, 180), (1, 1, 270)):
        ccx, ccy = cx + qx * (hx - rad), cy + qy * (hy - rad)
        for i in range(steps + 1):
            a = math.radians(a0 + 90.0 * i / steps)
            pts.append((ccx + rad * math.cos(a), ccy - rad * math.sin(a)))
    return pts


def grown(points, d):
    """The polygon (icon units, either winding) moved outward by d: mitred corners, bevelled where a
    sharp point would reach too far."""
    n = len(points)
    area = sum(points[j][0] * points[i][1] - points[i][0] * points[j][1] for i, j in zip(range(n), [n - 1] + list(range(n - 1))))
    sign = 1.0 if area > 0 else -1.0  # icon y points down: the outward side flips with the winding

    def normal(a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        return (sign * dy / length, -sign * dx / length)

    out = []
    for i in range(n):
        p, a, b = points[i], points[i - 1], points[(i + 1) % n]
        n1, n2 = normal(a, p), normal(p, b)
        k = 1.0 + n1[0] * n2[0] + n1[1] * n2[1]
        if k > 0.5:  # the mitre reaches at most twice as far as d
            out.append((p[0] + d * (n1[0] + n2[0]) / k, p[1] + d * (n1[1] + n2[1]) / k))
        else:
            out += [(p[0] + d * n1[0], p[1] + d * n1[1]), (p[0] + d * n2[0], p[1] + d * n2[1])]
    return out


RIM = 0x1B1B2A  # the icons' outline colour
RIM_WIDTH = 0.014


def rimmed(name, points, color, thick, **kw):
    """A flat part with the icons' dark outline: a thinner dark plate a little larger than the part,
    which shows around it from above and below."""
    return [plate(name + "Rim", grown(points, RIM_WIDTH), RIM, thick * 0.6, castShadows=False),
            plate(name, points, color, thick, **kw)]


def slab(name, cx, cy, hx, hy, color, thick, rad=0.0, y=0.0, **kw):
    """The icons' Box(c, h, rad) as a flat part."""
    if rad <= 1e-9:
        return part(name, "Box", color, pos=(kx(cx), y, kz(cy)), scale=(2 * hx, thick, 2 * hy), **kw)
    return plate(name, rounded_rect(cx, cy, hx, hy, rad), color, thick, y=y, **kw)


def grip(name, cx, cy, hx, hy, color, thick):
    """A handle: a capsule along the knife, as wide as the icon's grip and rounded at both ends."""
    return part(name, "Capsule", color, pos=(kx(cx), 0, kz(cy)), rot=(90, 0, 0), scale=(2 * hx, hy, thick))


def knob(name, cx, cy, r, color, flat=0.8, y=0.0):
    """A round part (pommel, jewel): a sphere of the icon circle's radius, a little flattened."""
    return part(name, "Sphere", color, pos=(kx(cx), y, kz(cy)), scale=(2 * r, 2 * r * flat, 2 * r))


def disc(name, cx, cy, r, color, thick, y=0.0, **kw):
    """A coin-flat round part (rivets, a hole's dark face)."""
    return part(name, "Cylinder", color, pos=(kx(cx), y, kz(cy)), scale=(2 * r, thick / 2, 2 * r), **kw)


def shine(name, points, base, alpha, y):
    """The icons' white highlight on a blade, as an unlit strip on both faces."""
    c = mix(base, 0xFFFFFF, alpha)
    return [plate(name, points, c, 0.004, y=y, unlit=True, castShadows=False),
            plate(name + "Under", points, c, 0.004, y=-y, unlit=True, castShadows=False)]


BLADE = 0.03  # blade thickness
# Base colours sit below the icons' light gradients: the sun brightens the flat faces a good deal.
STEEL = 0xA7B2C2
GOLD = 0xE3AC2C
WOOD = 0x7A4C22


# The knives are drawn a quarter larger than the icon's units, so that they read at phone size; the
# star is as large as the cutting capsule is long already.
KNIFE_SIZE = 1.25


def look(item, name, about, parts, size=KNIFE_SIZE):
    o = {"name": "Item%d" % item, "_about": ["Shop item %d: %s." % (item, name)] + about}
    if size != 1:
        o["scale"] = [size, size, size]
    o["children"] = parts
    return o


def classic():
    blade = [(0.5, 0.06), (0.58, 0.2), (0.58, 0.6), (0.42, 0.6), (0.42, 0.2)]
    return look(0, "the classic blade", ["A pointed steel blade, a gold guard, a wooden grip and a gold pommel."], [
        *rimmed("Blade", blade, STEEL, BLADE),
        *shine("Shine", [(0.5, 0.08), (0.52, 0.2), (0.52, 0.58), (0.5, 0.58)], 0xF4F7FB, 0.7, BLADE / 2 + 0.002),
        slab("Guard", 0.5, 0.63, 0.14, 0.03, 0xE0B52E, 0.065, rad=0.02),
        grip("Handle", 0.5, 0.79, 0.055, 0.13, WOOD, 0.075),
        knob("Pommel", 0.5, 0.93, 0.045, 0xE0B52E),
    ])


def kitchen():
    blade = [(0.45, 0.07), (0.6, 0.3), (0.6, 0.6), (0.42, 0.6), (0.42, 0.12)]
    return look(1, "the kitchen knife", ["A broad blade with a straight spine and a black grip with two rivets."], [
        *rimmed("Blade", blade, STEEL, BLADE),
        *shine("Shine", [(0.45, 0.1), (0.47, 0.14), (0.47, 0.58), (0.44, 0.58), (0.44, 0.13)], 0xF4F7FB, 0.6,
               BLADE / 2 + 0.002),
        grip("Handle", 0.5, 0.77, 0.07, 0.17, 0x2A2A33, 0.07),
        disc("Rivet1", 0.5, 0.7, 0.022, 0xD8DCE4, 0.006, y=0.035, unlit=True),
        disc("Rivet2", 0.5, 0.82, 0.022, 0xD8DCE4, 0.006, y=0.035, unlit=True),
    ])


def cleaver():
    return look(2, "the steel cleaver", ["A wide rectangular blade with a hole near its top corner, a wooden grip."], [
        *rimmed("Blade", rounded_rect(0.5, 0.34, 0.2, 0.26, 0.04), STEEL, BLADE),
        disc("Hole", 0.62, 0.16, 0.04, 0x2B303B, BLADE + 0.004),
        *shine("Shine", rounded_rect(0.34, 0.34, 0.03, 0.24, 0.02), 0xF4F7FB, 0.45, BLADE / 2 + 0.002),
        grip("Handle", 0.5, 0.78, 0.06, 0.17, WOOD, 0.075),
    ])


def golden():
    blade = [(0.5, 0.05), (0.59, 0.2), (0.59, 0.6), (0.41, 0.6), (0.41, 0.2)]
    return look(3, "the golden blade", ["The classic shape in gold, a ruby in the guard, a dark red grip."], [
        *rimmed("Blade", blade, GOLD, BLADE),
        *shine("Shine", [(0.5, 0.08), (0.52, 0.2), (0.52, 0.58), (0.5, 0.58)], 0xFFF1A0, 0.6, BLADE / 2 + 0.002),
        slab("Guard", 0.5, 0.63, 0.16, 0.035, 0xB37A10, 0.07, rad=0.03),
        knob("Ruby", 0.5, 0.63, 0.03, 0xE0223A, y=0.03),
        grip("Handle", 0.5, 0.8, 0.055, 0.13, 0x5A2210, 0.075),
        knob("Pommel", 0.5, 0.94, 0.045, 0xE8B52A),
    ])


def hunting():
    blade = [(0.56, 0.06), (0.6, 0.2), (0.59, 0.6), (0.42, 0.6), (0.41, 0.35), (0.45, 0.2)]
    return look(4, "the hunting knife", ["A blade whose edge sweeps up to the tip, a brass guard, a green grip."], [
        *rimmed("Blade", blade, STEEL, BLADE),
        *shine("Shine", [(0.55, 0.1), (0.57, 0.2), (0.56, 0.58), (0.53, 0.58), (0.54, 0.2)], 0xF4F7FB, 0.55,
               BLADE / 2 + 0.002),
        slab("Guard", 0.5, 0.63, 0.15, 0.03, 0xB8862B, 0.065, rad=0.03),
        grip("Handle", 0.5, 0.79, 0.06, 0.14, 0x3F6630, 0.075),
        slab("Band", 0.5, 0.79, 0.065, 0.012, 0x1E2E14, 0.08),
    ])


def dragon():
    blade = [(0.5, 0.04), (0.6, 0.18), (0.66, 0.22), (0.6, 0.28), (0.66, 0.34), (0.6, 0.4), (0.66, 0.46),
             (0.6, 0.52), (0.59, 0.6), (0.41, 0.6), (0.41, 0.18)]
    return look(5, "the dragon blade", ["A red blade with a jagged back edge, a dark swept guard and grip."], [
        *rimmed("Blade", blade, 0xD03A26, BLADE),
        *shine("Shine", [(0.49, 0.1), (0.51, 0.18), (0.5, 0.56), (0.47, 0.56), (0.47, 0.18)], 0xFFE08A, 0.7,
               BLADE / 2 + 0.002),
        plate("Guard", [(0.3, 0.66), (0.5, 0.6), (0.7, 0.66), (0.5, 0.68)], 0x2B2B33, 0.065),
        grip("Handle", 0.5, 0.8, 0.055, 0.13, 0x3A2030, 0.075),
        knob("Pommel", 0.5, 0.94, 0.04, 0xFFB23A),
    ])


def ninja_star():
    # The icon's star (four points around a hole), about the icon's middle: on the knife, 0.12 ahead
    # of the guard, near the middle of the cutting capsule.
    cy = 0.5
    pts = []
    for i in range(8):
        a = i * math.pi / 4.0 - math.pi / 2.0
        r = 0.42 if i % 2 == 0 else 0.12
        pts.append((0.5 + r * math.cos(a), cy + r * math.sin(a)))
    return look(6, "the ninja star", ["Four steel points around a hole with a dark ring."], size=1.0, parts=[
        *rimmed("Star", pts, 0xA3ACBB, BLADE),
        disc("Ring", 0.5, cy, 0.097, 0x2E3440, BLADE + 0.004),
        disc("Hole", 0.5, cy, 0.06, 0x8E97A8, BLADE + 0.008),
        *shine("Shine", [(0.5, cy - 0.38), (0.515, cy - 0.14), (0.5, cy - 0.12), (0.485, cy - 0.14)], 0xD7DDE8,
               0.7, BLADE / 2 + 0.002),
    ])


def crystal():
    blade = [(0.5, 0.03), (0.57, 0.14), (0.57, 0.64), (0.43, 0.64), (0.43, 0.14)]
    facet = [(0.5, 0.05), (0.57, 0.14), (0.57, 0.62), (0.5, 0.62)]
    return look(7, "the crystal sword", ["A long pale-blue blade in two facets, a silver cross guard, a blue jewel."], [
        *rimmed("Blade", blade, 0x72C6EE, BLADE),
        plate("Facet", facet, 0x4FA8DA, 0.004, y=BLADE / 2 + 0.002, castShadows=False),
        plate("FacetUnder", facet, 0x4FA8DA, 0.004, y=-BLADE / 2 - 0.002, castShadows=False),
        slab("Guard", 0.5, 0.67, 0.17, 0.03, 0xC8D0DC, 0.065, rad=0.03),
        grip("Handle", 0.5, 0.81, 0.045, 0.12, 0x3A3F56, 0.07),
        knob("Pommel", 0.5, 0.95, 0.04, 0x9AE8FF),
    ])


def dumps(v, indent=0):
    """JSON with short values (number lists, small components) kept on one line."""
    flat = json.dumps(v, separators=(", ", ": "))
    if len(flat) + indent <= 108 or not isinstance(v, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        if all(isinstance(x, (int, float)) for x in v):  # long number lists: a few pairs a line
            rows = [", ".join(json.dumps(x) for x in v[i:i + 8]) for i in range(0, len(v), 8)]
            return "[\n" + ",\n".join(pad + r for r in rows) + "\n" + " " * indent + "]"
        return "[\n" + ",\n".join(pad + dumps(x, indent + 2) for x in v) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(x, indent + 2) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


os.makedirs(OUT, exist_ok=True)
for make in (classic, kitchen, cleaver, golden, hunting, dragon, ninja_star, crystal):
    data = make()
    with open(os.path.join(OUT, data["name"] + ".json"), "w") as f:
        f.write(dumps(data))
        f.write("\n")
