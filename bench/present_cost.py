#!/usr/bin/env python3
"""Client and X server CPU per frame of zendrik_bench's presenting benchmarks.

Each benchmark named runs alone against an Xvfb of its own, whose CPU time is
read from /proc before and after: the server's share of presenting, which the
benchmark's own timing leaves out. Ratios hold on a busy machine; absolute
figures do not, so compare runs made side by side and repeat them.

  bench/present_cost.py [--size=1920x1080] [--bench=build/bench/zendrik_bench]
                        [BENCHMARK ...]

BENCHMARK is a name with its arguments, e.g. BM_PresentFlight/1/0 (the
Starfield at the automatic pixel scale); without any, the flight of each
point background at the automatic scale and at pixel size 1.
"""
import argparse
import json
import os
import subprocess
import tempfile

from scene_cost import CpuClock




def start_xvfb(size):
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return server, ":" + f.readline().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--bench", default=os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                         "zendrik_bench"))
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    names = args.names or [f"BM_PresentFlight/{t}/{s}" for t in (0, 1, 2) for s in (0, 1)]
    for name in names:
        server, display = start_xvfb(args.size)
        try:
            with tempfile.NamedTemporaryFile(suffix=".json") as out:
                clock = CpuClock(server.pid)
                before = clock.read()
                subprocess.run([args.bench, f"--benchmark_filter=^{name}(/.*)?$", "--benchmark_min_time=3",
                                f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                               env=dict(os.environ, DISPLAY=display), capture_output=True, check=True)
                after = clock.read()
                runs = json.load(open(out.name))["benchmarks"]
        finally:
            server.terminate()
            server.wait()
        if not runs:
            print(f"{name}: no such benchmark")
            continue
        frames = sum(r["iterations"] for r in runs)
        last = runs[-1]
        unit = {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}[last.get("time_unit", "ns")]
        client = last["cpu_time"] / unit
        xserver = 1000 * (after - before) / frames
        print(f"{name:32s} {last.get('label', ''):30s} client {client:6.3f} ms  X server {xserver:6.3f} ms"
              f"  both {client + xserver:6.3f} ms per frame")


if __name__ == "__main__":
    main()
