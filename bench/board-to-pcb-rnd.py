#!/usr/bin/env python3
"""Writes a Tavlin board (.TVL) as a pcb-rnd board in the legacy .pcb format, for comparing
the two programs on the same board: every point becomes a via (its outer radius the copper,
its inner radius the hole) and every connection of positive thickness a line on the top
copper layer. Groups, outlines and jumper wires are left out. One board unit is 1 um.
pcb-rnd keeps coordinates in 32-bit nanometres, so a board over 2.1 m across is drawn smaller:
--scale 0.5 halves every position and size (the same shapes, smaller).

usage: board-to-pcb-rnd.py IN.TVL OUT.pcb [--scale S]
"""

import re
import sys

POINT = re.compile(r"^\s*(\d+)\(([-0-9.eE+]+),([-0-9.eE+]+),([-0-9.eE+]+),([-0-9.eE+]+),\d+\);")
CONNECTION = re.compile(r"^\s*(\d+):(\d+)\(\d+,([-0-9.eE+]+)\);")
MARGIN = 5000.0  # um round the board, before scaling


def read(path):
    points, connections = {}, []
    with open(path, encoding="cp1250", errors="replace") as f:
        for line in f:
            m = POINT.match(line)
            if m:
                points[m.group(1)] = tuple(float(v) for v in m.group(2, 3, 4, 5))
                continue
            m = CONNECTION.match(line)
            if m:
                connections.append((m.group(1), m.group(2), float(m.group(3))))
    return points, connections


def main():
    args = sys.argv[1:]
    scale = 1.0
    if len(args) == 4 and args[2] == "--scale":
        scale = float(args[3])
        args = args[:2]
    if len(args) != 2 or not scale > 0:
        sys.exit(__doc__.strip())
    points, connections = read(args[0])
    points = {k: tuple(v * scale for v in p) for k, p in points.items()}
    connections = [(a, b, t * scale) for a, b, t in connections]
    if not points:
        sys.exit(f"{args[0]}: no points found")
    xs = [p[0] - abs(p[3]) for p in points.values()] + [p[0] + abs(p[3]) for p in points.values()]
    ys = [p[1] - abs(p[3]) for p in points.values()] + [p[1] + abs(p[3]) for p in points.values()]
    left, top = min(xs) - MARGIN, min(ys) - MARGIN
    width, height = max(xs) - left + MARGIN, max(ys) - top + MARGIN
    out = [
        "FileVersion[20070407]",
        f'PCB["" {width:.1f}um {height:.1f}um]',
        "Grid[100.0 0.0 0.0 0]",
        'Groups("1,c:2,s")',
    ]
    for x, y, hole_in, hole_out in points.values():
        copper, drill = 2 * abs(hole_out), 2 * abs(hole_in)
        if copper <= drill:
            copper = drill + 100.0
        out.append(
            f'Via[{x - left:.1f}um {y - top:.1f}um {copper:.1f}um 500.0um 0.0um {drill:.1f}um "" ""]'
        )
    # Two copper layers and their silk, as such files have them: lines on the component side.
    out += ['Layer(1 "component")', "("]
    for a, b, thickness in connections:
        if thickness <= 0 or a not in points or b not in points:
            continue
        (x1, y1), (x2, y2) = points[a][:2], points[b][:2]
        out.append(
            f'\tLine[{x1 - left:.1f}um {y1 - top:.1f}um {x2 - left:.1f}um {y2 - top:.1f}um '
            f'{thickness:.1f}um 500.0um "clearline"]'
        )
    out += [")"]
    for number, name in ((2, "solder"), (3, "silk"), (4, "silk")):
        out += [f'Layer({number} "{name}")', "(", ")"]
    with open(args[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
