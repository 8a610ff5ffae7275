#!/usr/bin/env python3
"""How often the visitor reaches the ship in a landing, at each pixel scale.

For each seed, one headless saver run on the virtual clock (faster than real
time); the first landing of the run counts. The trace says when a landing
starts ("scene.landing"), when the visitor reaches the ship
("landing.meeting") and how far it still was when the ship left
("landing.end", gap in scene pixels; 0 or less: they met).

  bench/landing_meetings.py [--size=1920x1080] [--pixel-sizes=0,1]
                            [--seeds=30] [--build=build] [--all]

Pixel size 0 is the automatic scale. With --all every landing of each run
counts, not only the first. "reach" is how far a visitor walks in a whole
landing (median, scene pixels, over the landings where it never got there):
it does not depend on the screen, while the way it has to go grows with the
scene's width.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

RUN_MS = 400000  # long enough for a first landing whatever the seed


def landings(build, size, pixel_size, seed, workdir):
    """[(visitor kind, companion, met, gap, ship x)] for each landing of one run."""
    trace = os.path.join(workdir, f"trace-{size}-{pixel_size}-{seed}.jsonl")
    # No settings file (the defaults), and a runtime folder of its own so the
    # single-instance guard lets the parallel runs be.
    home = os.path.join(workdir, f"run-{size}-{pixel_size}-{seed}")
    os.makedirs(home)
    env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_RUNTIME_DIR=home)
    subprocess.run([os.path.join(build, "zendrikss"), "--headless", f"--screen={size}", f"--pixel-size={pixel_size}",
                    f"--seed={seed}", f"--run-ms={RUN_MS}", f"--trace={trace}", "/s"],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out, current = [], None
    with open(trace) as f:
        for line in f:
            e = json.loads(line)
            if e["ev"] == "scene.landing":
                current = {"visitor": e["visitor"], "companion": e["companion"], "met": False, "x": e["x"]}
            elif e["ev"] == "landing.meeting" and current:
                current["met"] = True
            elif e["ev"] == "landing.end" and current:
                out.append((current["visitor"], current["companion"], current["met"], e["gap"], current["x"]))
                current = None
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--pixel-sizes", default="0,1")
    ap.add_argument("--seeds", type=int, default=30)
    ap.add_argument("--build", default="build")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args()
    sizes = [int(p) for p in args.pixel_sizes.split(",")]
    seeds = range(1, args.seeds + 1)
    with tempfile.TemporaryDirectory() as workdir, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {(p, s): pool.submit(landings, args.build, args.size, p, s, workdir) for p in sizes for s in seeds}
        results = {key: job.result() for key, job in jobs.items()}

    print(f"screen {args.size}, seeds 1..{args.seeds}, {'every landing' if args.all else 'first landing'} of each run")
    print(f"{'pixel size':>12} {'landings':>9} {'meetings':>9} {'rate':>6} {'median gap':>11} "
          f"{'reach robot':>12} {'reach walker':>13}  met/landed by visitor kind 0 1 2 3")
    width, height = (int(v) for v in args.size.split("x"))
    for p in sizes:
        scale = p or max(1, height // 540)
        logical = width // scale
        rows = []
        for s in seeds:
            run = results[(p, s)]
            if not run:
                print(f"seed {s}: no landing ended in {RUN_MS} ms", file=sys.stderr)
                continue
            rows.extend(run if args.all else run[:1])
        met = sum(1 for r in rows if r[2])
        gaps = sorted(max(0, r[3]) for r in rows)
        median = gaps[len(gaps) // 2] if gaps else 0
        by_kind = " ".join(f"{sum(1 for r in rows if r[0] == k and r[2])}/{sum(1 for r in rows if r[0] == k)}"
                           for k in range(4))
        # How far a visitor walks in a whole landing (scene pixels): known from
        # the landings where it did not get to the ship and was not shot.
        def reach(kinds):
            walked = sorted(logical - r[4] - 167 - r[3] for r in rows if r[0] in kinds and not r[2] and not r[1])
            return walked[len(walked) // 2] if walked else "-"
        label = "auto" if p == 0 else str(p)
        rate = met / len(rows) if rows else 0.0
        print(f"{label:>12} {len(rows):>9} {met:>9} {rate:>6.0%} {median:>11} {reach((0, 1)):>12} {reach((2, 3)):>13}  {by_kind}")


if __name__ == "__main__":
    main()
