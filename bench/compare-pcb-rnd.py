#!/usr/bin/env python3
"""Times Tavlin against pcb-rnd on the same generated boards, as whole processes run in turn:
load and render a PNG, load and save, Gerber export. Each board is written by tavlin-gen and
converted for pcb-rnd by board-to-pcb-rnd.py (pads as vias, tracks as lines); both programs
then work on files in the same folder. Prints the median wall time of each program and the
median of the ratios of the runs taken one after the other.

usage: compare-pcb-rnd.py BUILD_DIR [--sizes 10000,100000] [--runs N] [--dir DIR]
Installs pcb-rnd with apt-get when it is missing and this runs as root.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT, MARGIN = 1920, 1080, 5


def need_pcb_rnd():
    if shutil.which("pcb-rnd"):
        return
    if os.geteuid() != 0:
        sys.exit("pcb-rnd is missing: apt-get install pcb-rnd")
    subprocess.run(["apt-get", "install", "-y", "pcb-rnd"], check=True)


def extent(tvl):
    """The box of the pads of a board file, in board units."""
    xs, ys = [], []
    in_points = False
    with open(tvl, encoding="cp1250", errors="replace") as f:
        for line in f:
            s = line.strip()
            if s == "<BODY>":
                in_points = True
            elif s == "</BODY>":
                in_points = False
            elif in_points and "(" in s:
                x, y = s[s.index("(") + 1 :].split(",")[:2]
                xs.append(float(x))
                ys.append(float(y))
    return min(xs), min(ys), max(xs), max(ys)


def whole_view(tvl):
    """Zoom and centre of a view of the whole board, as the benchmarks fit it."""
    left, top, right, bottom = extent(tvl)
    fit = min((WIDTH - 2 * MARGIN - 20) * 1e5 / max(right - left, 1),
              (HEIGHT - 2 * MARGIN - 20) * 1e5 / max(bottom - top, 1))
    zoom = int(min(max(fit, 11), 1000))
    return zoom, round((left + right) / 2), round((top + bottom) / 2), (right - left, bottom - top)


def run(command, stdin=None):
    start = time.perf_counter()
    subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - start


def in_turn(a, b, runs, stdin_b=None):
    times_a, times_b, ratios = [], [], []
    for i in range(runs + 1):  # the first pair warms the caches and is not counted
        ta = run(a)
        with open(stdin_b) if stdin_b else open(os.devnull) as s:
            tb = run(b, s)
        if i:
            times_a.append(ta)
            times_b.append(tb)
            ratios.append(tb / ta)
    return statistics.median(times_a), statistics.median(times_b), statistics.median(ratios)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="10000,100000")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--dir")
    args = parser.parse_args()
    need_pcb_rnd()
    gen, tool = os.path.join(args.build, "bin", "tavlin-gen"), os.path.join(args.build, "bin", "tavlin-tool")
    work = args.dir or tempfile.mkdtemp(prefix="tavlin-vs-pcb-rnd-")
    os.makedirs(work, exist_ok=True)
    print(f"{'board':>8} {'what':<14} {'Tavlin':>10} {'pcb-rnd':>10} {'ratio':>8}")
    for n in (int(s) for s in args.sizes.split(",")):
        tvl, pcb = os.path.join(work, f"board-{n}.tvl"), os.path.join(work, f"board-{n}.pcb")
        subprocess.run([gen, tvl, "--points", str(n), "--connections", str(n), "--groups", "100",
                        "--outlines", str(n // 100)], check=True)
        zoom, cx, cy, (w, h) = whole_view(tvl)
        scale = 1.0 if max(w, h) < 2e6 else 0.5  # pcb-rnd's coordinates end at 2.1 m
        subprocess.run([sys.executable, os.path.join(HERE, "board-to-pcb-rnd.py"), tvl, pcb,
                        "--scale", str(scale)], check=True)
        # pcb-rnd draws the board alone: the resolution that fits it into the same picture.
        dpi = int(min(WIDTH / (w * scale / 25400), HEIGHT / (h * scale / 25400)))
        save_actions = os.path.join(work, f"save-{n}.txt")
        with open(save_actions, "w") as f:
            f.write(f"SaveTo(LayoutAs, {os.path.join(work, f'saved-{n}.pcb')})\n")
        gerber_a, gerber_b = os.path.join(work, f"gerber-{n}"), os.path.join(work, f"pcb-rnd-{n}")
        os.makedirs(gerber_b, exist_ok=True)
        cases = [
            ("load+render", [tool, "render", tvl, os.path.join(work, "t.png"), "--size", f"{WIDTH}x{HEIGHT}",
                             "--zoom", str(zoom), "--center", f"{cx},{cy}"],
             ["pcb-rnd", "-x", "png", "--dpi", str(dpi), "--outfile", os.path.join(work, "p.png"), pcb], None),
            ("load+save", [tool, "convert", tvl, os.path.join(work, "saved.tvl"), "--force"],
             ["pcb-rnd", "--gui", "batch", pcb], save_actions),
            ("gerber", [tool, "gerber", tvl, gerber_a],
             ["pcb-rnd", "-x", "gerber", "--gerberfile", os.path.join(gerber_b, "board"), pcb], None),
        ]
        for what, a, b, stdin_b in cases:
            ta, tb, ratio = in_turn(a, b, args.runs, stdin_b)
            print(f"{n:>8} {what:<14} {ta * 1e3:>8.1f}ms {tb * 1e3:>8.1f}ms {ratio:>7.1f}x", flush=True)


if __name__ == "__main__":
    main()
