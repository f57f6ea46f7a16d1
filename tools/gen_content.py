#!/usr/bin/env python3
"""Writes the level, environment, player, effect and scene templates of Slingslice.

Run from the repository root: python3 <this file>. The output is plain, readable JSON."""
import json, math, os, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."
PREFAB = os.path.join(ROOT, "assets", "Prefab")
SCENES = os.path.join(ROOT, "assets", "Scenes")

def r3(v):
    return [round(float(x), 4) for x in v]

def obj(name, pos=None, rot=None, scale=None, tag=None, layer=None, active=None, comps=None, children=None, **extra):
    o = {"name": name}
    if tag: o["tag"] = tag
    if layer: o["layer"] = layer
    if active is not None: o["active"] = active
    if pos is not None and any(abs(x) > 1e-9 for x in pos): o["position"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot): o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else round(scale, 4)
    o.update(extra)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def mesh(shape, color, **kw):
    c = {"type": "MeshRenderer", "shape": shape, "color": r3(color)}
    c.update(kw)
    return c

def box_col(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": r3(size)}
    if center is not None and any(abs(x) > 1e-9 for x in center): c["center"] = r3(center)
    if trigger: c["isTrigger"] = True
    return c

def sphere_col(radius, center=None, trigger=False):
    c = {"type": "SphereCollider", "radius": round(radius, 4)}
    if center is not None: c["center"] = r3(center)
    if trigger: c["isTrigger"] = True
    return c

def body(mass=1.0, gravity=True):
    c = {"type": "Rigidbody", "mass": mass}
    if not gravity: c["useGravity"] = False
    return c

GROUND_Y = -0.2

# ---------------------------------------------------------------------------------------------
# Fruit: each kind has its own silhouette and colour. The root carries the tag, the layer and a
# tall trigger (from the ground to above the knife's highest flight), the children are visuals.
FRUIT_TRIGGER = ([0.8, 1.3, 0.8], [0, 0.45, 0])  # size, centre (local; root stands on the ground)

def fruit_visuals(kind):
    if kind == "Watermelon":
        return [
            obj("rind", pos=[0, 0.28, 0], scale=[0.72, 0.56, 0.56], comps=[mesh("Sphere", [0.13, 0.45, 0.16])]),
            obj("stripe1", pos=[0, 0.28, 0], scale=[0.74, 0.575, 0.12], comps=[mesh("Sphere", [0.55, 0.8, 0.35])]),
            obj("stripe2", pos=[0.2, 0.28, 0], rot=[0, 0, 0], scale=[0.12, 0.575, 0.575], comps=[mesh("Sphere", [0.55, 0.8, 0.35])]),
            obj("stripe3", pos=[-0.2, 0.28, 0], scale=[0.12, 0.575, 0.575], comps=[mesh("Sphere", [0.55, 0.8, 0.35])]),
        ]
    if kind == "Pumpkin":
        lobes = []
        for i, ang in enumerate([0, 60, 120]):
            lobes.append(obj("lobe%d" % (i + 1), pos=[0, 0.22, 0], rot=[0, ang, 0], scale=[0.72, 0.44, 0.5],
                             comps=[mesh("Sphere", [0.93, 0.45, 0.05])]))
        lobes.append(obj("stem", pos=[0, 0.48, 0], rot=[0, 0, 12], scale=[0.08, 0.08, 0.08],
                         comps=[mesh("Cylinder", [0.25, 0.4, 0.1])]))
        return lobes
    if kind == "Banana":
        parts = []
        # an arc of three capsules lying on the ground, bending toward +z
        for i, (x, z, yaw) in enumerate([(-0.28, 0.0, -35), (0.0, 0.09, 0), (0.28, 0.0, 35)]):
            parts.append(obj("seg%d" % (i + 1), pos=[x, 0.1, z], rot=[0, yaw, 90], scale=[0.14, 0.17, 0.14],
                             comps=[mesh("Capsule", [0.98, 0.86, 0.15])]))
        parts.append(obj("tip", pos=[-0.45, 0.1, -0.1], rot=[0, -50, 90], scale=[0.07, 0.05, 0.07],
                         comps=[mesh("Cylinder", [0.35, 0.25, 0.1])]))
        return parts
    if kind == "Orange":
        return [
            obj("peel", pos=[0, 0.2, 0], scale=0.4, comps=[mesh("Sphere", [1.0, 0.58, 0.05])]),
            obj("leaf", pos=[0.06, 0.41, 0], rot=[0, 30, 20], scale=[0.16, 0.02, 0.08], comps=[mesh("Box", [0.2, 0.6, 0.15])]),
        ]
    if kind == "Waxgourd":
        return [
            obj("gourd", pos=[0, 0.2, 0], rot=[0, 0, 90], scale=[0.4, 0.38, 0.4], comps=[mesh("Capsule", [0.66, 0.82, 0.55])]),
            obj("bloom", pos=[0, 0.34, 0], rot=[0, 0, 90], scale=[0.3, 0.3, 0.3], comps=[mesh("Capsule", [0.88, 0.93, 0.8])]),
        ]
    if kind == "Eggplant":
        return [
            obj("body", pos=[0, 0.3, 0], rot=[0, 0, -25], scale=[0.26, 0.3, 0.26], comps=[mesh("Capsule", [0.4, 0.12, 0.5])]),
            obj("bulb", pos=[0.06, 0.16, 0], scale=[0.32, 0.32, 0.32], comps=[mesh("Sphere", [0.4, 0.12, 0.5])]),
            obj("cap", pos=[-0.12, 0.56, 0], rot=[0, 0, -25], scale=[0.13, 0.06, 0.13], comps=[mesh("Cylinder", [0.2, 0.5, 0.15])]),
        ]
    raise ValueError(kind)

KINDS = ["Watermelon", "Pumpkin", "Banana", "Orange", "Waxgourd", "Eggplant"]

def fruit(kind, name, x, z, yaw=0):
    size, centre = FRUIT_TRIGGER
    return obj(name, pos=[x, GROUND_Y, z], rot=[0, yaw, 0], tag=kind, layer="Fruit",
               comps=[box_col(size, centre, trigger=True)], children=fruit_visuals(kind))

def fruit_group(gi, kind, x, z, count=3, dx=0.0, dz=0.9):
    """A row of `count` fruit starting at (x, z), each next one (dx, dz) further."""
    kids = [fruit(kind, "%s_%d" % (kind, i + 1), x + i * dx, z + i * dz, yaw=(i * 37) % 360) for i in range(count)]
    return obj("Group%d_%s" % (gi, kind), children=kids)

# ---------------------------------------------------------------------------------------------
# Brick walls: a holder named "zhangai..." with the BrickWall tag and the trigger the knife meets,
# and its bricks as children: pieces that fly apart (rigid body held by the destruction kit).
BRICK = [0.55, 0.3, 0.3]
BRICK_COLORS = [[0.72, 0.26, 0.18], [0.62, 0.21, 0.15], [0.78, 0.33, 0.22]]

def brick_wall(index, x0, x1, z, rows=4):
    width = x1 - x0
    cols = max(2, int(round(width / BRICK[0])))
    bw = width / cols
    cx = (x0 + x1) / 2
    bricks = []
    for r in range(rows):
        for c in range(cols):
            bx = -width / 2 + bw * (c + 0.5)
            by = BRICK[1] * (r + 0.5)
            bricks.append(obj("brick_%d_%d" % (r, c), pos=[bx, by, 0], layer="Piece",
                              scale=[bw * 0.96, BRICK[1] * 0.94, BRICK[2]],
                              comps=[mesh("Box", BRICK_COLORS[(r + c) % 3]), box_col([1, 1, 1]), body(0.6),
                                     {"type": "PieceHolder"}]))
    height = rows * BRICK[1]
    return obj("zhangai_%d" % index, pos=[cx, GROUND_Y, z], tag="BrickWall", layer="Obstacle",
               comps=[box_col([width, height + 0.2, BRICK[2] + 0.1], [0, height / 2, 0], trigger=True)],
               children=bricks)

# ---------------------------------------------------------------------------------------------
# Sunken zones: a pit in the runway (the runway leaves a hole there) with earth walls going down,
# dark water far below the edge, and the trigger volume from above the flight down below -2.2.
PIT_DEPTH = 2.6

def pit(index, x0, x1, z0, z1):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    earth = [0.36, 0.24, 0.14]
    band = 0.35  # the earth band above the water
    kids = [
        obj("wallBack", pos=[0, -band / 2, d / 2 - 0.05], scale=[w, band, 0.1], comps=[mesh("Box", [0.42, 0.28, 0.16])]),
        obj("wallBackDeep", pos=[0, -band - (PIT_DEPTH - band) / 2, d / 2 - 0.05], scale=[w, PIT_DEPTH - band, 0.1],
            comps=[mesh("Box", [0.2, 0.13, 0.08])]),
        obj("wallFront", pos=[0, -PIT_DEPTH / 2, -d / 2 + 0.05], scale=[w, PIT_DEPTH, 0.1], comps=[mesh("Box", earth)]),
        obj("wallLeft", pos=[-w / 2 + 0.05, -PIT_DEPTH / 2, 0], scale=[0.1, PIT_DEPTH, d], comps=[mesh("Box", earth)]),
        obj("wallRight", pos=[w / 2 - 0.05, -PIT_DEPTH / 2, 0], scale=[0.1, PIT_DEPTH, d], comps=[mesh("Box", earth)]),
        # dark water, darker still towards the middle, where it is deepest
        obj("water", pos=[0, -band, 0], scale=[w - 0.1, 0.02, d - 0.1], comps=[mesh("Box", [0.1, 0.3, 0.58])]),
        obj("waterDeep", pos=[0, -band + 0.012, 0], scale=[(w - 0.1) * 0.7, 0.01, (d - 0.1) * 0.55],
            comps=[mesh("Box", [0.05, 0.17, 0.4], unlit=True, castShadows=False)]),
        obj("waterDeepest", pos=[0, -band + 0.018, 0], scale=[(w - 0.1) * 0.4, 0.01, (d - 0.1) * 0.25],
            comps=[mesh("Box", [0.02, 0.08, 0.25], unlit=True, castShadows=False)]),
        obj("deep", pos=[0, -PIT_DEPTH, 0], scale=[w, 0.1, d], comps=[mesh("Box", [0.02, 0.05, 0.14])]),
        obj("rim", pos=[0, 0.005, d / 2 + 0.06], scale=[w + 0.12, 0.03, 0.12], comps=[mesh("Box", [0.95, 0.8, 0.2])]),
        obj("rimFront", pos=[0, 0.005, -d / 2 - 0.06], scale=[w + 0.12, 0.03, 0.12], comps=[mesh("Box", [0.95, 0.8, 0.2])]),
        obj("SunkenZone", tag="Sunkens", layer="Sunken",
            comps=[box_col([w, 3.6, d], [0, -0.8, 0], trigger=True)]),
    ]
    return obj("Pit%d" % index, pos=[cx, GROUND_Y, cz], children=kids)

# ---------------------------------------------------------------------------------------------
# Runway ground: slabs whose top is at y = -0.2, leaving holes where the pits are. The side walls
# stand at x = +-RUNWAY_HALF, close enough for bank shots: a medium pull (the knife drawn 1.0
# back) at its widest angle (38 degrees) reaches them, and a strong one reaches them halfway.
# Beyond the walls a plain verge runs out to the grass.
RUNWAY_HALF = 2.0
VERGE_HALF = 3.3

def ground_tiles(z_start, z_end, pits):
    cuts = sorted(set([z_start, z_end] + [p[2] for p in pits] + [p[3] for p in pits]))
    tiles = []
    for za, zb in zip(cuts, cuts[1:]):
        if zb - za < 1e-6: continue
        zm = (za + zb) / 2
        holes = sorted((p[0], p[1]) for p in pits if p[2] <= zm <= p[3])
        xs, x = [], -RUNWAY_HALF
        for hx0, hx1 in holes:
            if hx0 > x: xs.append((x, hx0))
            x = max(x, hx1)
        if x < RUNWAY_HALF: xs.append((x, RUNWAY_HALF))
        for xa, xb in xs:
            tiles.append(((xa + xb) / 2, (za + zb) / 2, xb - xa, zb - za))
    out = []
    for i, (cx, cz, w, d) in enumerate(tiles):
        shade = [0.87, 0.78, 0.56] if i % 2 == 0 else [0.84, 0.75, 0.53]
        # Ground only receives shadows: a flat slab under everything would fill the whole shadow
        # map for nothing.
        out.append(obj("ground%d" % (i + 1), pos=[cx, GROUND_Y - 0.25, cz], scale=[w, 0.5, d], layer="Ground",
                       comps=[mesh("Box", shade, castShadows=False), box_col([1, 1, 1])]))
    verge_w = VERGE_HALF - RUNWAY_HALF
    for side, sign in (("L", -1), ("R", 1)):
        out.append(obj("verge" + side, pos=[sign * (RUNWAY_HALF + verge_w / 2), GROUND_Y - 0.25, (z_start + z_end) / 2],
                       scale=[verge_w, 0.5, z_end - z_start], layer="Ground",
                       comps=[mesh("Box", [0.7, 0.66, 0.55], castShadows=False), box_col([1, 1, 1])]))
    return out

def lane_marks(z_end):
    marks = []
    for i, z in enumerate(range(5, int(z_end), 5)):
        marks.append(obj("mark%d" % (i + 1), pos=[-(RUNWAY_HALF - 0.35), GROUND_Y + 0.005, z], scale=[0.4, 0.01, 0.12],
                         comps=[mesh("Box", [1, 1, 1], unlit=True, castShadows=False)]))
        marks.append(obj("markR%d" % (i + 1), pos=[RUNWAY_HALF - 0.35, GROUND_Y + 0.005, z], scale=[0.4, 0.01, 0.12],
                         comps=[mesh("Box", [1, 1, 1], unlit=True, castShadows=False)]))
    return marks

def side_walls(z_start, z_end):
    length = z_end - z_start
    cz = (z_start + z_end) / 2
    stone = [0.56, 0.58, 0.62]
    cap = [0.42, 0.44, 0.48]
    kids = []
    for side, x in (("L", -RUNWAY_HALF - 0.15), ("R", RUNWAY_HALF + 0.15)):
        kids.append(obj("Wall" + side, pos=[x, 0.3, cz], scale=[0.3, 1.0, length], layer="Wall",
                        comps=[mesh("Box", stone), box_col([1, 1, 1])]))
        kids.append(obj("WallCap" + side, pos=[x, 0.83, cz], scale=[0.4, 0.06, length], layer="Scenery",
                        comps=[mesh("Box", cap)]))
    return kids

# ---------------------------------------------------------------------------------------------
# The final wall (grey stone, so it reads apart from the red brick walls) and its pieces.
def final_wall(z):
    w, h, d = 2 * RUNWAY_HALF + 0.6, 2.2, 0.4
    wall = obj("FinalWall", pos=[0, GROUND_Y + h / 2, 0], scale=[w, h, d], tag="FinalWall", layer="Obstacle",
               comps=[mesh("Box", [0.5, 0.52, 0.58]), box_col([1, 1, 1.4], trigger=True)],
               children=[obj("band", pos=[0, 0.05, -0.52], scale=[1.0, 0.08, 0.05],
                             comps=[mesh("Box", [0.98, 0.82, 0.18], unlit=True)])])
    pieces = []
    rows, cols = 4, 7
    pw, ph = w / cols, h / rows
    greys = [[0.5, 0.52, 0.58], [0.44, 0.46, 0.52], [0.56, 0.58, 0.64]]
    # The blocks stand on each other full height (a hair short, so that none starts pressed into
    # the one above): a gap between rows would drop every row onto the next as the wall bursts,
    # and the pile would take longer to settle. Narrow gaps between columns show the seams.
    for r in range(rows):
        for c in range(cols):
            px = -w / 2 + pw * (c + 0.5)
            py = GROUND_Y + ph * (r + 0.5)
            pieces.append(obj("piece_%d_%d" % (r, c), pos=[px, py, 0], layer="Piece", scale=[pw * 0.97, ph * 0.999, d],
                              comps=[mesh("Box", greys[(r * 3 + c) % 3]), box_col([1, 1, 1]), body(1.0)]))
    root = obj("FinalWall_root", active=False, children=pieces)
    return obj("FinalWallHolder", pos=[0, 0, z], children=[wall, root])

# ---------------------------------------------------------------------------------------------
# The final target: rings facing the player (-z) at the multiplier distances, its centre at the
# origin of the object that carries the collider; and its pieces for the bull's-eye burst.
RINGS = [(1.171, [0.97, 0.97, 0.97]), (0.936, [0.15, 0.35, 0.85]), (0.642, [0.88, 0.12, 0.12]),
         (0.355, [1.0, 0.84, 0.1])]
TARGET_Y = 0.47

def final_target(z):
    discs = [obj("rim", pos=[0, 0, 0.02], rot=[90, 0, 0], scale=[2.5, 0.03, 2.5], comps=[mesh("Cylinder", [0.12, 0.12, 0.14])])]
    for i, (r, col) in enumerate(RINGS):
        discs.append(obj("ring%d" % (i + 2), pos=[0, 0, -0.012 * (i + 1)], rot=[90, 0, 0], scale=[2 * r, 0.03, 2 * r],
                         comps=[mesh("Cylinder", col)]))
    discs.append(obj("dot", pos=[0, 0, -0.06], rot=[90, 0, 0], scale=[0.12, 0.02, 0.12], comps=[mesh("Cylinder", [0.1, 0.1, 0.1])]))
    target = obj("FinalTarget", pos=[0, TARGET_Y, 0], tag="FinalTarget", layer="Obstacle",
                 comps=[box_col([2.5, 2.5, 0.3], trigger=True)], children=discs)
    pieces = []
    n = 0
    for ring_i, (r_out, col) in enumerate(RINGS):
        r_in = RINGS[ring_i + 1][0] if ring_i + 1 < len(RINGS) else 0.0
        rm = (r_out + r_in) / 2
        count = 1 if rm < 0.2 else max(4, int(round(2 * math.pi * rm / 0.45)))
        for k in range(count):
            a = 2 * math.pi * (k + 0.5) / count
            px, py = (0, 0) if count == 1 else (rm * math.cos(a), rm * math.sin(a))
            size = min(r_out - r_in, 0.45) if count > 1 else 0.5
            n += 1
            pieces.append(obj("piece%d" % n, pos=[px, TARGET_Y + py, 0], rot=[0, 0, math.degrees(a)], layer="Piece",
                              scale=[size * 0.95, size * 0.95, 0.1],
                              comps=[mesh("Box", col), box_col([1, 1, 1]), body(0.4)]))
    root = obj("FinalTarget_root", active=False, children=pieces)
    stand = [
        obj("postL", pos=[-1.45, 0.35, 0.15], scale=[0.12, 1.1, 0.12], comps=[mesh("Box", [0.45, 0.3, 0.18])]),
        obj("postR", pos=[1.45, 0.35, 0.15], scale=[0.12, 1.1, 0.12], comps=[mesh("Box", [0.45, 0.3, 0.18])]),
        obj("bar", pos=[0, 0.55, 0.18], scale=[3.0, 0.1, 0.08], comps=[mesh("Box", [0.45, 0.3, 0.18])]),
    ]
    return obj("FinalTargetHolder", pos=[0, 0, z], children=[target, root, obj("Stand", children=stand)])

# ---------------------------------------------------------------------------------------------
# A level: the runway from z = -6 (behind the start) past the target, with its parts.
# From the final line, a pull of about 3 (the knife drawn 1.4 back) meets the target's centre on
# the way down: the knife reaches the target's face about 4.1 after its start, at y about 0.57.
TARGET_AHEAD = 2.9
KNIFE_BACK = 0.1     # the knife rests this far behind the player's origin

def level(n, wall_z, fruit_groups, brick_walls, pits):
    final_line_z = wall_z + 1.6
    target_z = final_line_z + TARGET_AHEAD
    run_end = target_z + 40
    z_start = -6.0
    pit_rects = [tuple(p) for p in pits]
    paodao_children = ground_tiles(z_start, run_end, pit_rects) + lane_marks(wall_z) + side_walls(z_start, target_z + 4)
    paodao_children.append(obj("zhongdian", pos=[0, 0, wall_z], children=[
        obj("FinalLine", pos=[0, 0, final_line_z - wall_z], children=[
            obj("line", pos=[0, GROUND_Y + 0.006, 0], scale=[2 * RUNWAY_HALF, 0.01, 0.1],
                comps=[mesh("Box", [1, 1, 1], unlit=True, castShadows=False)])])]))
    start_pad = obj("StartPad", pos=[0, GROUND_Y + 0.004, -0.1], scale=[1.8, 0.01, 1.2],
                    comps=[mesh("Box", [0.95, 0.95, 0.95], unlit=True, castShadows=False)])
    groups = [fruit_group(i + 1, *g) for i, g in enumerate(fruit_groups)]
    walls = [brick_wall(i + 1, *b) for i, b in enumerate(brick_walls)]
    pit_objs = [pit(i + 1, *p) for i, p in enumerate(pits)]
    return obj("Level%d" % n, children=[
        obj("PlayerBirthPos1"),
        obj("paodao", children=paodao_children + [start_pad]),
        obj("Fruits", children=groups),
        obj("BrickWalls", children=walls),
        obj("Sunkens", children=pit_objs),
        final_wall(wall_z),
        final_target(target_z),
    ])

# fruit group: (kind, x, z, count, dx, dz); brick wall: (x0, x1, z); pit: (x0, x1, z0, z1)
# Where a straight throw from a player at z0 ends (the player runs there), by how far the knife is
# drawn back: 1.0 -> z0 + 2.8, 1.2 -> +4.0, 1.4 -> +5.3, 1.6 -> +7.0, 1.8 -> +8.7, 1.9 (full) -> +9.7.
# Level 1 forgives full pulls down the middle. Levels 2 and 3 put sunken zones across the middle
# where full pulls come down, so the pull has to be judged; their brick walls leave narrower gaps.
# Every level has bank gates: a brick wall across a side lane with fruit behind it. No straight
# line from the slingshot reaches that fruit without crossing the wall; a throw angled across the
# runway passes the wall's open end, bounces off the side wall beyond it and comes back through
# the fruit.
LEVEL1 = dict(
    wall_z=40.0,
    fruit_groups=[
        ("Orange", 0.0, 5.0, 3), ("Watermelon", 0.0, 10.5, 3), ("Banana", 1.1, 7.5, 3, 0.15, 0.9),
        ("Pumpkin", 0.0, 16.0, 3), ("Orange", 1.35, 14.3, 3, 0.0, 0.8),
        ("Eggplant", -1.0, 21.5, 4, -0.15, 0.8), ("Watermelon", -1.35, 25.8, 3, 0.0, 0.8),
        ("Waxgourd", 0.0, 27.0, 3), ("Orange", 1.1, 31.0, 3, 0.0, 0.9), ("Watermelon", 0.0, 34.5, 3),
    ],
    brick_walls=[(0.6, 1.97, 13.5), (-1.97, -0.6, 25.0)],
    pits=[(-2.0, -0.75, 18.0, 20.5)],
)
LEVEL2 = dict(
    wall_z=52.0,
    fruit_groups=[
        ("Banana", 0.0, 3.5, 3), ("Orange", -1.4, 7.8, 3, 0.0, 0.9), ("Waxgourd", 1.4, 14.5, 3, 0.0, 0.9),
        ("Pumpkin", 0.0, 12.0, 3), ("Eggplant", -1.4, 24.0, 3, 0.0, 0.9), ("Watermelon", 0.0, 28.5, 3),
        ("Banana", -1.4, 30.2, 5, 0.0, 0.8), ("Orange", 1.4, 36.5, 3, 0.0, 0.9), ("Banana", 0.0, 37.5, 3),
        ("Pumpkin", -1.4, 45.5, 3, 0.0, 0.9), ("Eggplant", 0.0, 47.0, 3),
    ],
    brick_walls=[(-1.97, -0.6, 12.0), (0.6, 1.97, 12.0), (-1.97, -0.75, 28.0), (-1.97, -0.45, 39.0),
                 (0.6, 1.97, 44.0)],
    pits=[(-1.2, 1.2, 8.9, 10.9), (0.5, 2.0, 19.5, 22.5), (-1.0, 1.0, 25.5, 27.5), (0.5, 2.0, 32.8, 35.6)],
)
LEVEL3 = dict(
    wall_z=64.0,
    fruit_groups=[
        ("Eggplant", 0.0, 3.5, 3), ("Watermelon", 1.45, 10.0, 3, 0.0, 0.9), ("Orange", -1.45, 10.0, 3, 0.0, 0.9),
        ("Banana", 0.0, 13.0, 3), ("Waxgourd", -1.45, 23.0, 3, 0.0, 0.9), ("Pumpkin", 1.45, 27.5, 3, 0.0, 0.9),
        ("Orange", 0.0, 34.0, 4), ("Orange", -1.35, 37.9, 3, 0.0, 0.8), ("Eggplant", 1.45, 40.0, 3, 0.0, 0.9),
        ("Watermelon", -1.45, 46.0, 3, 0.0, 0.9), ("Banana", 0.0, 51.0, 3), ("Waxgourd", 1.45, 58.0, 3, 0.0, 0.9),
        ("Pumpkin", 0.0, 60.0, 3),
    ],
    brick_walls=[(-1.97, -0.55, 8.0), (0.55, 1.97, 8.0), (-1.97, -0.5, 19.0), (0.5, 1.97, 19.0),
                 (0.4, 1.97, 30.0), (-1.97, -0.4, 37.0), (-1.97, -0.45, 49.0), (0.45, 1.97, 49.0),
                 (0.6, 1.97, 56.0)],
    pits=[(-1.2, 1.2, 9.0, 11.2), (-1.1, 1.1, 25.5, 27.5), (-2.0, -0.5, 29.0, 32.0), (-1.2, 1.2, 40.8, 42.8),
          (0.5, 2.0, 44.0, 46.5), (-2.0, -0.6, 53.0, 55.5)],
)

# ---------------------------------------------------------------------------------------------
def env():
    grass = [0.36, 0.62, 0.3]
    kids = [
        obj("Sun", rot=[52, -35, 0], comps=[{"type": "DirectionalLight", "color": [1.0, 0.96, 0.88], "intensity": 1.05,
                                               "ambient": [0.55, 0.58, 0.66], "shadows": True, "shadowStrength": 0.5,
                                               "shadowDistance": 45}]),
        obj("GrassL", pos=[-33.3, -0.45, 80], scale=[60, 0.5, 240], layer="Ground",
            comps=[mesh("Box", grass, castShadows=False), box_col([1, 1, 1])]),
        obj("GrassR", pos=[33.3, -0.45, 80], scale=[60, 0.5, 240], layer="Ground",
            comps=[mesh("Box", grass, castShadows=False), box_col([1, 1, 1])]),
        obj("FarField", pos=[0, -0.5, 210], scale=[140, 0.5, 40], comps=[mesh("Box", [0.4, 0.66, 0.34], castShadows=False)]),
        obj("SkyBack", pos=[0, 25, 235], scale=[400, 80, 1], comps=[mesh("Box", [0.55, 0.78, 0.97], unlit=True, castShadows=False)]),
        obj("Horizon", pos=[0, 2.5, 230], scale=[400, 6, 1], comps=[mesh("Box", [0.78, 0.9, 0.98], unlit=True, castShadows=False)]),
    ]
    # distant hills
    for i, (x, s) in enumerate([(-60, 40), (-20, 30), (25, 45), (70, 35)]):
        kids.append(obj("Hill%d" % (i + 1), pos=[x, -2, 215], scale=[s * 1.6, s * 0.45, 20],
                        comps=[mesh("Sphere", [0.3, 0.55, 0.32], castShadows=False)]))
    # trees and rocks beside the runway (layer Scenery: nothing of play touches them)
    scenery = []
    k = 0
    for z in range(-6, 150, 7):
        for side in (-1, 1):
            k += 1
            x = side * (5.0 + ((z * 7 + (3 if side > 0 else 0)) % 5) * 0.9)
            h = 1.4 + ((z * 13 + side) % 4) * 0.35
            crown = [0.18, 0.45 + ((k * 7) % 5) * 0.03, 0.2]
            scenery.append(obj("Tree%d" % k, pos=[x, -0.2, z + (side * 2.5)], layer="Scenery", children=[
                obj("trunk", pos=[0, h / 2, 0], scale=[0.22, h / 2, 0.22], comps=[mesh("Cylinder", [0.45, 0.3, 0.16])]),
                obj("crown", pos=[0, h + 0.55, 0], scale=[1.4, 1.5, 1.4], comps=[mesh("Sphere", crown)]),
            ]))
            if k % 3 == 0:
                scenery.append(obj("Rock%d" % k, pos=[side * 4.1, -0.1, z + 1.3], rot=[10, k * 23 % 360, 5], layer="Scenery",
                                   scale=[0.6, 0.35, 0.5], comps=[mesh("Sphere", [0.55, 0.55, 0.58])]))
    kids.append(obj("Scenery", children=scenery))
    return obj("Env", children=kids)

# ---------------------------------------------------------------------------------------------
# The player: a slingshot. Its posts' band points are at the knife's height (0.2 above the
# player's origin), the knife rests 0.1 behind them, the camera point sits behind and above.
KNIFE_H = 0.2
POST_X = 0.55
# Behind and above the slingshot, looking down the runway: the slingshot sits low on a portrait
# screen and a full throw's landing point in the upper middle, and the whole drag circle behind
# the knife stays on screen (the deepest pull is 1.9 behind the rest point).
CAMERA_POS = [0, 3.3, -4.6]
CAMERA_ROT = [27, 0, 0]

def player():
    wood = [0.55, 0.36, 0.2]
    dark = [0.38, 0.24, 0.12]
    band_curve = {"keys": [
        {"time": 0.0, "value": 0.0, "inTangent": 0.0, "outTangent": 4.5},
        {"time": 0.3, "value": 1.18, "inTangent": 0.0, "outTangent": 0.0},
        {"time": 0.55, "value": 0.93, "inTangent": 0.0, "outTangent": 0.0},
        {"time": 0.78, "value": 1.03, "inTangent": 0.0, "outTangent": 0.0},
        {"time": 1.0, "value": 1.0, "inTangent": 0.0, "outTangent": 0.0},
    ]}
    def post(name, line_name, x):
        return obj(name, pos=[x, 0, 0], children=[
            obj("pole", pos=[0, -0.2 + 0.25, 0], scale=[0.1, 0.25, 0.1], comps=[mesh("Cylinder", wood)]),
            obj("knob", pos=[0, KNIFE_H + 0.03, 0], scale=0.13, comps=[mesh("Sphere", dark)]),
            obj(line_name, pos=[0, KNIFE_H, 0],
                comps=([{"type": "LineRenderer", "positionCount": 4, "width": 0.045, "color": [0.86, 0.16, 0.12],
                         "useWorldSpace": True}] if line_name == "Line1" else [])),
        ])
    qidian = obj("qidian", children=[
        obj("CreateKnifePos", pos=[0, KNIFE_H, -KNIFE_BACK]),
        post("Cylinder1", "Line1", -POST_X),
        post("Cylinder2", "Line2", POST_X),
        obj("fork", pos=[0, -0.12, 0], scale=[2 * POST_X + 0.1, 0.08, 0.12], comps=[mesh("Box", wood)]),
        obj("base", pos=[0, -0.185, 0], scale=[1.5, 0.03, 0.6], comps=[mesh("Box", dark)]),
    ])
    return obj("Player", tag="Player", layer="Player",
               comps=[{"type": "AnimCurveProxy", "AnimCurve": band_curve},
                      # Under the resting knife, so that a press on the blade reaches the knife;
                      # low fruit triggers still meet it as the player runs.
                      box_col([1.3, 0.25, 0.7], [0, -0.075, 0], trigger=True),
                      {"type": "Rigidbody", "isKinematic": True, "useGravity": False}],
               children=[qidian, obj("CameraPoint", pos=CAMERA_POS, rot=CAMERA_ROT)])

# ---------------------------------------------------------------------------------------------
FX = {
    "SmokeFx": dict(count=14, color=[0.85, 0.85, 0.82], speed=1.6, lifetime=0.3, gravity=-2.0, size=0.28),
    "red": dict(count=18, color=[0.92, 0.12, 0.16], speed=3.2, lifetime=0.3, gravity=6.0, size=0.12),
    "orange": dict(count=18, color=[1.0, 0.55, 0.08], speed=3.2, lifetime=0.3, gravity=6.0, size=0.12),
    "yellow": dict(count=18, color=[1.0, 0.9, 0.2], speed=3.2, lifetime=0.3, gravity=6.0, size=0.12),
    "white": dict(count=18, color=[0.97, 0.95, 0.9], speed=3.2, lifetime=0.3, gravity=6.0, size=0.12),
    "Hit": dict(count=12, color=[1.0, 1.0, 0.75], speed=4.0, lifetime=0.25, gravity=3.0, size=0.09),
}

def effect(name):
    c = {"type": "ParticleBurst"}
    c.update(FX[name])
    return obj(name, comps=[c])

# ---------------------------------------------------------------------------------------------
def scene_main():
    return obj("Main", children=[
        obj("Launch", comps=[{"type": "Launch"}]),
        obj("Main Camera", tag="MainCamera", pos=CAMERA_POS, rot=CAMERA_ROT,
            comps=[{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300,
                    "backgroundColor": [0.55, 0.78, 0.97], "clearFlags": "solidColor"},
                   {"type": "CameraCtrl"}]),
        {"template": "ui/UIRootTwoD"},
    ], _about=["The first scene: the launch object (start-up and the fixed-step driver), the main camera",
               "behind and above the slingshot (where the player's CameraPoint puts it), and the 2D UI root",
               "with its four canvases. Levels, the player and the knife are made by the managers."])

def dumps(v, indent=0):
    """JSON with short values (number lists, small components) kept on one line."""
    flat = json.dumps(v, separators=(", ", ": "))
    if len(flat) + indent <= 108 or not isinstance(v, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + dumps(x, indent + 2) for x in v) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(x, indent + 2) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"

def scene_level_view(n):
    """Level n as the player sees it at the start, without the windows: for screenshots."""
    return obj("Level%dView" % n, children=[
        obj("Main Camera", tag="MainCamera", pos=CAMERA_POS, rot=CAMERA_ROT,
            comps=[{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300,
                    "backgroundColor": [0.55, 0.78, 0.97], "clearFlags": "solidColor"}]),
        {"template": "Prefab/Env"},
        {"template": "Prefab/Level%d" % n},
        {"template": "Prefab/Player"},
    ], _about=["Level %d from the player's camera at the start point, without the windows or the start-up:" % n,
               "slingslice --scene Level%dView --frames 5 --screenshot level%d.png" % (n, n)])

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data))
        f.write("\n")

for i, layout in enumerate([LEVEL1, LEVEL2, LEVEL3]):
    write(os.path.join(PREFAB, "Level%d.json" % (i + 1)), level(i + 1, **layout))
write(os.path.join(PREFAB, "Env.json"), env())
write(os.path.join(PREFAB, "Player.json"), player())
for name in FX:
    write(os.path.join(PREFAB, name + ".json"), effect(name))
write(os.path.join(SCENES, "Main.json"), scene_main())
write(os.path.join(SCENES, "Level1View.json"), scene_level_view(1))
