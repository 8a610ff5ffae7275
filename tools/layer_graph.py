#!/usr/bin/env python3
"""The include graph by layer, and the check that keeps it pointing down.

    layer_graph.py [ROOT]             prints folder -> folder include edges by
                                      layer and marks the ones against the rules
    layer_graph.py --check [ROOT]     prints only what breaks the rules; exits 1
                                      when anything does (the build runs this)
    --stamp FILE                      with --check: touch FILE when all is well

The layers, top to bottom: app, scenes, settings and media (side by side),
render3d, the platform core (platform/*), the backends (platform/<name>/).
An include runs downward or inside its own folder. Only a backend names SDL,
FLTK, Xlib or Win32, and a backend reaches no other backend unless BACKEND_USES
says so. Includes are read from the source text: quoted project headers by
their path from the repository root, angle-bracket headers for the libraries.
"""
import os
import re
import sys

LAYERS = ["app", "scenes", "settings", "media", "render3d", "platform"]
RANK = {"app": 5, "scenes": 4, "settings": 3, "media": 3, "render3d": 2, "platform": 1, "backend": 0}

# What each folder of the upper layers may include besides itself and the
# layers below it: settings and media stand side by side, and only one of them
# may lean on the other, or their libraries would need each other.
SIDEWAYS = {("media", "settings")}

# Backends that build on another backend's pieces: the desktop entry of
# platform/sdl puts SDL's video together with the mixer, FLTK and Xlib.
BACKEND_USES = {
    "platform/sdl": {"platform/x11", "platform/mixer", "platform/fltk"},
}

# Headers private to one folder: the loop's own state stays inside the core;
# backends reach the loop through the calls in platform/backend.h.
PRIVATE_HEADERS = {"platform/loop.h": {"platform"}}

# Angle-bracket headers that belong to one backend's libraries.
LIBRARY_HEADERS = [
    (re.compile(r"^(SDL2?/)?SDL[_a-z0-9]*\.h$"), {"platform/sdl", "platform/mixer"}),
    (re.compile(r"^FL/"), {"platform/fltk"}),
    (re.compile(r"^X11/"), {"platform/x11", "platform/sdl"}),
    (re.compile(r"^(windows|winuser|wingdi|mmsystem|commctrl|commdlg|shellapi|shlobj|objbase|winbase)\.h$",
                re.I), {"platform/win32"}),
    (re.compile(r"^png\.h$"), {"platform"}),
]

# Upward includes tolerated while a refactor takes them out, each as
# "file -> header". Empty: every layer holds. An entry that no longer occurs
# is reported, so that it gets deleted.
ALLOWED_FOR_NOW = set()

SOURCE_DIRS = ["app", "scenes", "settings", "media", "render3d", "platform"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The layer folder of a repository path: 'scenes', 'platform', 'platform/sdl'."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def rank(folder):
    return RANK["backend"] if folder.startswith("platform/") else RANK.get(folder)


def edge_verdict(src, dst):
    """'' when src may include dst, otherwise why not."""
    if src == dst:
        return ""
    if src.startswith("platform/"):
        if dst == "platform" or dst in BACKEND_USES.get(src, set()):
            return ""
        return "a backend reaches another backend" if dst.startswith("platform/") else "upward"
    if dst.startswith("platform/"):
        return "names a backend"
    rs, rd = rank(src), rank(dst)
    if rd is None:
        return "not a layer"
    if rd < rs or (src, dst) in SIDEWAYS:
        return ""
    return "sideways" if rd == rs else "upward"


def library_verdict(src, header):
    for pattern, owners in LIBRARY_HEADERS:
        if pattern.search(header):
            return "" if src in owners else "names a library only a backend may use"
    return ""


def scan(root):
    """Yields (file, line number, header, is_project_header)."""
    for top in SOURCE_DIRS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            yield rel, number, m.group(2), m.group(1) == '"'


def resolve(root, rel, header):
    """The repository path a quoted include names, as the compiler finds it:
    beside the including file first, then from the repository root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(rel), header)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(header).replace(os.sep, "/")


def analyse(root):
    edges = {}  # (src folder, dst folder) -> count
    problems = []  # (file, line, header, why)
    for rel, number, header, quoted in scan(root):
        src = folder_of(rel)
        if quoted:
            target = resolve(root, rel, header)
            if target.startswith("../") or not os.path.exists(os.path.join(root, target)):
                continue  # generated or outside the tree
            dst = folder_of(target)
            if dst.split("/")[0] not in LAYERS:
                continue
            edges[(src, dst)] = edges.get((src, dst), 0) + 1
            why = edge_verdict(src, dst)
            if not why and target in PRIVATE_HEADERS and src not in PRIVATE_HEADERS[target]:
                why = "private to " + " and ".join(sorted(PRIVATE_HEADERS[target]))
        else:
            why = library_verdict(src, header)
        if why:
            problems.append((rel, number, header, why))
    return edges, problems


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    stamp = None
    if "--stamp" in args:
        i = args.index("--stamp")
        stamp = args[i + 1]
        del args[i : i + 2]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    edges, problems = analyse(root)

    allowed = {f"{f} -> {h}" for f, _, h, _ in problems} & ALLOWED_FOR_NOW
    failures = [p for p in problems if f"{p[0]} -> {p[2]}" not in allowed]
    stale = sorted(ALLOWED_FOR_NOW - allowed)

    if not check:
        print("include edges by layer (count of #include lines):")
        order = lambda f: (-(rank(f) or 0), f)
        for src in sorted({s for s, _ in edges}, key=order):
            for (s, dst), n in sorted(edges.items(), key=lambda e: order(e[0][1])):
                if s != src:
                    continue
                why = edge_verdict(src, dst)
                print(f"  {src:16} -> {dst:16} {n:3}" + (f"   <-- {why}" if why else ""))
        print()
    for f, number, header, why in problems:
        tag = "allowed for now" if f"{f} -> {header}" in allowed else "error"
        if check and tag != "error":
            continue
        print(f"{f}:{number}: {tag}: includes {header}: {why}")
    for entry in stale:
        print(f"tools/layer_graph.py: warning: '{entry}' is allowed for now but no longer occurs: delete it")
    if check:
        if failures:
            print("layer check failed: includes run only downward (tools/layer_graph.py)", file=sys.stderr)
            return 1
        if stamp:
            with open(stamp, "w") as f:
                f.write("ok\n")
    elif not problems:
        print("no include runs against the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
