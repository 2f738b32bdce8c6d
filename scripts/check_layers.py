#!/usr/bin/env python3
"""Checks that every project include points down the layer graph.

Each folder below lists the folders its sources may include from (besides its own). A source
that includes "x/y.h" from a folder that is not listed fails the check, with the file and line.
Tests, fuzz targets and benchmarks may include anything. Run from anywhere:

    scripts/check_layers.py [SOURCE_ROOT]

The same table is drawn in docs/architecture.md; change both together.
"""

import os
import re
import sys

PLATFORM_BASE = {"platform/files"}

# folder -> folders it may include from. Lower layers come first.
ALLOWED = {
    "platform/files": set(),
    "platform/tree": set(),
    "platform/dbf": {"platform/files"},
    "platform/registry": {"platform/files"},
    "platform/syntax": {"platform/files"},
    "platform/memo": {"platform/syntax", "platform/files"},
    "platform/treeview": {"platform/tree"},
    "platform/instance": {"platform/files"},
    "platform/mru": {"platform/registry", "platform/files"},
    "platform/formposer": {"platform/registry", "platform/files"},
    "crypto": {"platform/files"},
    "settings": {"platform/registry", "platform/files"},
    "kb": {"crypto", "platform/dbf", "platform/files", "platform/tree"},
    "exchange": {"kb", "crypto", "platform/dbf", "platform/files", "platform/tree",
                 "platform/syntax"},
    "editor": {"settings", "platform/memo", "platform/syntax", "platform/registry",
               "platform/files"},
    "tools": {"editor", "settings", "platform/registry", "platform/files"},
    "components": {"crypto", "settings", "platform/files", "platform/registry"},
    # The two programs on top of the libraries.
    "kb/cli": {"kb", "exchange", "settings", "crypto", "platform/dbf", "platform/files",
               "platform/tree", "platform/syntax", "platform/registry"},
    "app": {"components", "editor", "tools", "exchange", "kb", "settings", "crypto", "platform/files",
            "platform/tree", "platform/treeview", "platform/dbf", "platform/registry",
            "platform/memo", "platform/syntax", "platform/instance", "platform/mru",
            "platform/formposer"},
    "tray": {"components", "platform/files"},
}

EXEMPT_ROOTS = ("tests", "fuzz", "bench", "build", "cmake", "data", "docs", "scripts")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The layer folder a path belongs to: "platform/x", "kb/cli", or the top folder."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "/".join(parts[:2])
    if parts[:2] == ["kb", "cli"] and len(parts) > 2:
        return "kb/cli"
    return parts[0]


def built_by_cmake(root, top):
    folder = os.path.join(root, top)
    if not os.path.isdir(folder):
        return False
    if os.path.isfile(os.path.join(folder, "CMakeLists.txt")):
        return True
    return any(os.path.isfile(os.path.join(folder, sub, "CMakeLists.txt"))
               for sub in os.listdir(folder))


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    seen_folders = set()
    for top in sorted(os.listdir(root)):
        # Source folders are the ones CMake builds; build trees have no CMakeLists.txt.
        if top.startswith(".") or top in EXEMPT_ROOTS or not built_by_cmake(root, top):
            continue
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                source = folder_of(rel)
                seen_folders.add(source)
                if source not in ALLOWED:
                    problems.append(f"{rel}: folder {source} is not in the layer table")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match or "/" not in match.group(1):
                            continue
                        target = folder_of(match.group(1))
                        if target == source or target in ALLOWED[source]:
                            continue
                        if not os.path.exists(os.path.join(root, match.group(1))):
                            continue  # generated headers and third-party paths
                        problems.append(f"{rel}:{number}: {source} may not include "
                                        f"{match.group(1)} (from {target})")
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} include(s) point up or sideways; see the table in "
              "scripts/check_layers.py and docs/architecture.md")
        return 1
    print(f"layer check: {len(seen_folders)} folders, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
