#!/usr/bin/env python3
"""Draws a board's milling as LinuxCNC's interpreter reads it, for the README.

milling-picture.py BUILD BOARD.TVL OUT.png [tavlin-tool gcode options...]

Writes the board's Gerber copper and G-code with BUILD/bin/tavlin-tool, reads the G-code back
with rs274 (unpacked into BUILD/linuxcnc by scripts/deps.sh) and draws, in millimetres of the
mill: the copper (from the Gerber file), the swept isolation cuts, the outline cut (its last
depth step darker, so the tabs show) and the drill hits. rsvg-convert makes the PNG.
"""
import os
import re
import subprocess
import sys
import tempfile


def gerber_shapes(path):
    """Flashes and draws of our own Gerber copper file: (x0, y0, x1, y1, diameter) in mm."""
    apertures, shapes, current, at = {}, [], None, (0.0, 0.0)
    for line in open(path):
        m = re.match(r"%ADD(\d+)C,([\d.]+)\*%", line)
        if m:
            apertures[int(m[1])] = float(m[2])
            continue
        m = re.match(r"D(\d+)\*$", line.strip())
        if m and int(m[1]) >= 10:
            current = apertures[int(m[1])]
            continue
        m = re.match(r"X(-?\d+)Y(-?\d+)D0([123])\*", line)
        if m:
            p = (int(m[1]) / 1e6, int(m[2]) / 1e6)
            if m[3] == "1":
                shapes.append((*at, *p, current))
            elif m[3] == "3":
                shapes.append((*p, *p, current))
            at = p
    return shapes


def profile_corner(path):
    xs, ys = [], []
    for m in re.finditer(r"X(-?\d+)Y(-?\d+)D0", open(path).read()):
        xs.append(int(m[1]) / 1e6)
        ys.append(int(m[2]) / 1e6)
    return min(xs), min(ys), max(xs), max(ys)


def moves(build, nc, folder):
    """The moves of rs274's canonical list: (rapid, x0, y0, z0, x, y, z) in mm."""
    lcnc = os.path.join(build, "linuxcnc")
    table = os.path.join(folder, "tool.tbl")
    with open(table, "w") as t:
        t.writelines(f"T{i} P{i} D1 ;\n" for i in range(1, 10))
    canon = nc + ".canon"
    env = dict(os.environ, HOME=folder, LD_LIBRARY_PATH=os.path.join(lcnc, "usr/lib"))
    subprocess.run([os.path.join(lcnc, "usr/bin/rs274"), "-g", "-t", table, nc, canon],
                   env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    out, at = [], (0.0, 0.0, 0.0)
    for line in open(canon):
        m = re.search(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(([-\d.]+), ([-\d.]+), ([-\d.]+)", line)
        if m:
            p = (float(m[2]), float(m[3]), float(m[4]))
            out.append((m[1] == "STRAIGHT_TRAVERSE", *at, *p))
            at = p
    return out


def option(args, name, default):
    return float(args[args.index(name) + 1]) if name in args else default


def main():
    build, board, png, extra = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    tool = os.path.join(build, "bin", "tavlin-tool")
    with tempfile.TemporaryDirectory() as folder:
        fab, mill = os.path.join(folder, "fab"), os.path.join(folder, "mill")
        groups = [a for i, a in enumerate(extra) if i and extra[i - 1] == "--profile-group"]
        gerber_args = ["--profile-group", groups[0]] if groups else []
        subprocess.run([tool, "gerber", board, fab, "--name", "b", *gerber_args], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([tool, "gcode", board, mill, "--name", "b", *extra], check=True,
                       stdout=subprocess.DEVNULL)
        left, bottom, right, top = profile_corner(os.path.join(fab, "b-profile.gbr"))
        copper = gerber_shapes(os.path.join(fab, "b-copper.gbr"))
        isolation = moves(build, os.path.join(mill, "b-isolation.nc"), folder)
        outline = moves(build, os.path.join(mill, "b-outline.nc"), folder)
        drill = moves(build, os.path.join(mill, "b-drill.nc"), folder)
    radius, outline_tool = option(extra, "--tool", 0.2), option(extra, "--outline-tool", 2.0)
    depth = option(extra, "--outline-depth", 1.8)
    margin = outline_tool + 1
    width, height = right - left + 2 * margin, top - bottom + 2 * margin
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}mm" height="{height}mm" '
           f'viewBox="{-margin} {-margin} {width} {height}">',
           f'<rect x="{-margin}" y="{-margin}" width="{width}" height="{height}" fill="#f4efe6"/>',
           f'<g transform="translate(0 {top - bottom}) scale(1 -1)">']

    def line(x0, y0, x1, y1, w, colour, extra=""):
        svg.append(f'<line x1="{x0:.4f}" y1="{y0:.4f}" x2="{x1:.4f}" y2="{y1:.4f}" '
                   f'stroke="{colour}" stroke-width="{w}" stroke-linecap="round" {extra}/>')

    for x0, y0, x1, y1, d in copper:
        line(x0 - left, y0 - bottom, x1 - left, y1 - bottom, d, "#c87533")
    for rapid, x0, y0, z0, x, y, z in outline:
        if not rapid and z < 0 and z0 < 0:
            last = z <= -depth + 1e-6 and z0 <= -depth + 1e-6
            line(x0, y0, x, y, outline_tool, "#555" if last else "#aaa")
    for rapid, x0, y0, z0, x, y, z in isolation:
        if not rapid and z < 0 and z0 < 0:
            line(x0, y0, x, y, radius, "#1f4e9c", 'stroke-opacity="0.75"')
    for rapid, x0, y0, z0, x, y, z in drill:
        if not rapid and z < z0 and (x, y) == (x0, y0):
            svg.append(f'<circle cx="{x}" cy="{y}" r="0.3" fill="#d01010"/>')
    svg.append("</g></svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write("\n".join(svg))
    subprocess.run(["rsvg-convert", "-d", "400", "-p", "400", "-o", png, f.name], check=True)
    os.unlink(f.name)


if __name__ == "__main__":
    main()
