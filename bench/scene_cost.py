#!/usr/bin/env python3
"""What each scene of the saver costs as a user runs it, beside the hacks a
user could pick instead.

For each background forced through the settings file ("Type"), one run: the
saver draws on the root window of an Xvfb of its own (as a hack, --root),
and at the same time, each on an X server of its own, XScreenSaver's
`galaxy` (several copies) and `rocks` and our full-frame floor
(zendrik_full_frame: it fills and presents the whole window on every tick
through the same presenting path). Every 0.25 s the CPU time of each
program and of its X server is read, in nanoseconds per thread; each
stretch is put down to the scene the saver's trace shows then (the flight,
the desktop scenes, the console room), leaving out the half second around
each change of scene. Costs are cores: program plus X server CPU seconds
per second of wall time ("server": the X server's share). Ratios hold on
a busy machine; absolute figures do not.

galaxy picks how many galaxies it draws at random when it starts, and its
cost follows: one copy may cost twice another. The flights are therefore
set against the mean of every galaxy copy of every run (--galaxies copies
beside each run), and the floor against its own copy in the same run.

  bench/scene_cost.py [--size=1920x1080] [--seconds=60] [--backgrounds=0,1,2,3]
                      [--build=build] [--compare=BUILD] [--music] [--pixel-size=N]
                      [--galaxies=3]

--compare runs a second build's saver beside the first, on an X server of
its own, with the same seed and settings at the same time: the steadiest
way to tell a change's effect from the machine's swings. Both are set
against the same references, the floor of --build included.

The saver runs as a user would, with the automatic pixel scale unless
--pixel-size says otherwise (1: every scene at the screen's own resolution).

Without --music the saver plays no music (no hack plays any; synthesising
MIDI costs the same in every scene). Effects go to SDL's dummy driver.
When the trace reports timer rates ("timer.rate" events), the ticks each
scene's frame timer delivered per second are shown too.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

BACKGROUNDS = ["Vortex", "Starfield", "Space", "Solid Vortex"]
HACKS = ["galaxy", "rocks"]


def galaxy_name(i):
    return "galaxy" if i == 0 else f"galaxy{i + 1}"
HACK_DIR = "/usr/libexec/xscreensaver"
GUARD_S = 0.5


class CpuClock:
    """CPU seconds a process has run so far, every thread counted in
    nanoseconds from the scheduler's own figures (/proc/PID/task/*/schedstat).
    The user and system times of /proc/PID/stat come in 10 ms ticks, too
    coarse for scenes that cost a hundredth of a core. A thread that ends
    keeps what it had run at the last reading."""

    def __init__(self, pid):
        self.pid = pid
        self.threads = {}

    def read(self):
        """Seconds so far, or None once the process is gone."""
        try:
            tids = os.listdir(f"/proc/{self.pid}/task")
        except OSError:
            return None
        for tid in tids:
            try:
                with open(f"/proc/{self.pid}/task/{tid}/schedstat") as f:
                    self.threads[tid] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # ended between the listing and the read
        return sum(self.threads.values()) / 1e9


def start_xvfb(size):
    """An Xvfb on a free display; returns (process, display)."""
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("cannot start Xvfb")
    return server, ":" + number


def scene_timeline(trace_path):
    """[(start ms, end ms, label)] from the saver's trace: "flight", "desktop"
    (departure and landings on Form2) or "console room"."""
    events = []
    with open(trace_path) as f:
        for line in f:
            try:
                events.append(json.loads(line))
            except ValueError:
                pass  # a line cut short when the run was ended
    visible, enabled, spans = [], set(), []
    label_at, since = None, 0

    def label():
        if not visible:
            return None
        top = visible[-1]
        if top == "Form2":
            return "desktop"
        if top == "Form1":
            if ("Form1", "Timer2") in enabled:
                return "console room"
            if ("Form1", "Timer1") in enabled:
                return "flight"
        return None

    for e in events:
        ev, form = e.get("ev"), e.get("form")
        if ev == "form.show":
            if form in visible:
                visible.remove(form)
            visible.append(form)
        elif ev == "form.hide" and form in visible:
            visible.remove(form)
        elif ev == "timer.enable":
            enabled.add((form, e.get("timer")))
        elif ev == "timer.disable":
            enabled.discard((form, e.get("timer")))
        else:
            continue
        now = label()
        if now != label_at:
            if label_at is not None:
                spans.append((since, e["t"], label_at))
            label_at, since = now, e["t"]
    if label_at is not None:
        spans.append((since, float("inf"), label_at))  # still showing when the run was ended
    return spans, events


def label_of(spans, t0, t1):
    """The scene that covers [t0, t1] (ms) with the guard on both sides."""
    guard = GUARD_S * 1000
    for start, end, name in spans:
        if start + guard <= t0 and t1 <= end - guard:
            return name
    return None


def tick_rates(events, spans):
    """Ticks per second of each scene's frame timer, from "timer.rate" events."""
    rates = {}
    for e in events:
        if e.get("ev") != "timer.rate":
            continue
        name = label_of(spans, e["t"] - 1000, e["t"])
        if name:
            rates.setdefault(name, []).append((e.get("fired", 0), e.get("due", 0)))
    return {k: (sum(f for f, _ in v) / len(v), sum(d for _, d in v) / len(v), min(f for f, _ in v))
            for k, v in rates.items()}


def run_once(args, background, work):
    """One run with the background forced; returns, for each saver build,
    ({scene: (cores, wall, server cores)}, tick rates), and {reference: cores}."""
    config = os.path.join(work, f"config{background}")
    runtime = os.path.join(work, f"runtime{background}")
    os.makedirs(config, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    with open(os.path.join(config, "ZendrikSS.ini"), "w") as f:
        f.write("[Tilvane Screen Saver]\n")
        f.write(f"Type={background}\n")
        if not args.music:
            f.write("Music=0\n")
        if args.pixel_size is not None:
            f.write(f"PixelSize={args.pixel_size}\n")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="dummy")
    env.pop("XSCREENSAVER_WINDOW", None)
    desktop = os.path.join(work, "desktop.png")
    traces = {name: os.path.join(work, f"trace{background}-{name}.jsonl") for name, _ in args.savers}

    servers, programs = {}, {}
    try:
        commands = {name: [exe, "--root", "--seed=1", f"--desktop={desktop}", f"--trace={traces[name]}"]
                    for name, exe in args.savers}
        commands["floor"] = [args.floor, "--root"]
        # The floor reads no settings file: it is told the saver's pixel size,
        # so that both go through the same presenting path.
        if args.pixel_size is not None:
            commands["floor"].append(f"--pixel-size={args.pixel_size}")
        # galaxy draws a random number of galaxies each run, so one copy's
        # cost is one draw from a wide spread: several copies run, and the
        # reference is their mean over every run.
        for i in range(args.galaxies):
            commands[galaxy_name(i)] = [os.path.join(HACK_DIR, "galaxy"), "--root"]
        commands["rocks"] = [os.path.join(HACK_DIR, "rocks"), "--root"]
        for name in commands:
            servers[name], display = start_xvfb(args.size)
            commands[name] = (commands[name], dict(env, DISPLAY=display))
        launched, clocks = {}, {}
        for name, (command, penv) in commands.items():
            programs[name] = subprocess.Popen(command, env=penv, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)
            launched[name] = time.monotonic()
            clocks[name] = CpuClock(programs[name].pid)
            clocks[name + ".server"] = CpuClock(servers[name].pid)
        samples = []
        end = time.monotonic() + args.seconds
        while time.monotonic() < end:
            now = time.monotonic()
            row = {"wall": now}
            for name, clock in clocks.items():
                row[name] = clock.read()
            samples.append(row)
            time.sleep(0.25)
        for name, p in programs.items():
            if p.poll() is not None:
                raise RuntimeError(f"{name} ended early (status {p.returncode})")
    finally:
        for p in list(programs.values()) + list(servers.values()):
            p.terminate()
        for p in list(programs.values()) + list(servers.values()):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()

    refs = {}
    warm = [s for s in samples if s["wall"] - launched["floor"] > 1.0]
    for name in commands:
        if name in traces:
            continue
        a, b = warm[0], warm[-1]
        refs[name] = ((b[name] - a[name]) + (b[name + ".server"] - a[name + ".server"])) / (b["wall"] - a["wall"])
    results = {}
    for saver in traces:
        spans, events = scene_timeline(traces[saver])
        scenes = {}
        for a, b in zip(samples, samples[1:]):
            if None in (a[saver], b[saver]):
                continue
            t0 = (a["wall"] - launched[saver]) * 1000
            t1 = (b["wall"] - launched[saver]) * 1000
            name = label_of(spans, t0, t1)
            if not name:
                continue
            server = b[saver + ".server"] - a[saver + ".server"]
            c, w, x = scenes.get(name, (0.0, 0.0, 0.0))
            scenes[name] = (c + (b[saver] - a[saver]) + server, w + b["wall"] - a["wall"], x + server)
        results[saver] = (scenes, tick_rates(events, spans))
    return results, refs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--backgrounds", default="0,1,2,3")
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--compare", metavar="BUILD", help="another build's saver, run beside at the same time")
    parser.add_argument("--music", action="store_true")
    parser.add_argument("--pixel-size", type=int, choices=range(0, 5), default=None)
    parser.add_argument("--galaxies", type=int, default=3, help="copies of galaxy beside each run")
    args = parser.parse_args()
    args.savers = [("ours", os.path.realpath(os.path.join(args.build, "zendrikss")))]
    if args.compare:
        args.savers.append(("compared", os.path.realpath(os.path.join(args.compare, "zendrikss"))))
    args.floor = os.path.realpath(os.path.join(args.build, "bench", "zendrik_full_frame"))
    for path in [exe for _, exe in args.savers] + [args.floor] + [os.path.join(HACK_DIR, h) for h in HACKS]:
        if not os.access(path, os.X_OK):
            sys.exit(f"scene_cost: {path} is missing (build first; the hacks come with "
                     "xscreensaver-data and xscreensaver-data-extra)")
    for tool in ["Xvfb", "convert"]:
        if not shutil.which(tool):
            sys.exit(f"scene_cost: {tool} is missing (scripts/setup-deps.sh)")

    work = tempfile.mkdtemp(prefix="scene_cost.")
    rows = {name: [] for name, _ in args.savers}
    desktop = {name: [0.0, 0.0, 0.0] for name, _ in args.savers}
    rates_all = {name: {} for name, _ in args.savers}
    refs_all = {}
    try:
        width, height = args.size.split("x")
        subprocess.run(["convert", "-size", f"{width}x{height}", "gradient:#2f6f8f-#d9a441", "-depth", "8",
                        os.path.join(work, "desktop.png")], check=True)
        for b in [int(x) for x in args.backgrounds.split(",")]:
            results, refs = run_once(args, b, work)
            for k, v in refs.items():
                refs_all.setdefault("galaxy" if k.startswith("galaxy") else k, []).append(v)
            for saver, (scenes, rates) in results.items():
                c, w, x = scenes.get("flight", (0.0, 0.0, 0.0))
                rows[saver].append((BACKGROUNDS[b] + " flight", c / w if w else None, x / w if w else None, w, refs))
                for name in ["desktop", "console room"]:
                    if name in scenes:
                        desktop[saver] = [d + v for d, v in zip(desktop[saver], scenes[name])]
                if "flight" in rates:
                    rates_all[saver][BACKGROUNDS[b] + " flight"] = rates["flight"]
                for name in ["desktop", "console room"]:
                    if name in rates:
                        rates_all[saver].setdefault(name, rates[name])
    finally:
        shutil.rmtree(work, ignore_errors=True)

    # The flights are set against galaxy's and rocks' mean over every run;
    # the floor, which draws the same each time, against its own run's copy.
    mean = {k: sum(v) / len(v) for k, v in refs_all.items()}
    print(f"Cost per second of wall time at {args.size}, {args.seconds:.0f} s per background "
          f"(cores: program + X server; music {'on' if args.music else 'off'}; "
          f"pixel size {args.pixel_size if args.pixel_size else 'automatic'})")
    for saver, exe in args.savers:
        if args.compare:
            print(f"  {exe}:")
        print_costs(rows[saver], desktop[saver], mean)
    print("  references, each copy on its own X server beside the runs (mean; each copy):")
    for name in ["galaxy", "rocks", "floor"]:
        print(f"    {name:<20}{mean[name]:>8.4f}   ({', '.join(f'{v:.4f}' for v in refs_all[name])})")
    for saver, exe in args.savers:
        if not rates_all[saver]:
            print("  (the trace reports no timer rates)")
            continue
        print(f"  frame timer ticks per second (mean fired / due, lowest second)"
              f"{' of ' + exe if args.compare else ''}:")
        for name, (fired, due, lowest) in rates_all[saver].items():
            print(f"    {name:<20}{fired:>6.1f} / {due:.1f}   lowest {lowest}")


def print_costs(rows, desktop, mean):
    print(f"  {'scene':<22}{'cores':>8}{'server':>8}{'seen s':>8}   {'/galaxy':>8}{'/rocks':>8}{'/floor':>8}   goal")
    for name, cores, server, seen, refs in rows:
        if cores is None:
            print(f"  {name:<22}{'-':>8}{'-':>8}{0:>8.0f}   (no flight shown long enough)")
            continue
        if name.startswith("Solid"):
            ratio = cores / refs["floor"]
            goal = f"<= 1.5 x floor: {'met' if ratio <= 1.5 else 'NOT met'}"
        else:
            ratio = cores / mean["galaxy"]
            goal = f"<= 0.6 x galaxy: {'met' if ratio <= 0.6 else 'NOT met'}"
        print(f"  {name:<22}{cores:>8.4f}{server:>8.4f}{seen:>8.0f}   {cores / mean['galaxy']:>8.2f}"
              f"{cores / mean['rocks']:>8.2f}{cores / refs['floor']:>8.2f}   {goal}")
    if desktop[1]:
        cores = desktop[0] / desktop[1]
        print(f"  {'desktop scenes':<22}{cores:>8.4f}{desktop[2] / desktop[1]:>8.4f}{desktop[1]:>8.0f}   "
              f"{cores / mean['galaxy']:>8.2f}{cores / mean['rocks']:>8.2f}{cores / mean['floor']:>8.2f}   "
              f"<= rocks: {'met' if cores <= mean['rocks'] else 'NOT met'}")


if __name__ == "__main__":
    main()
