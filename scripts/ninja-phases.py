#!/usr/bin/env python3
"""Sums the seconds a build spent per phase, from its .ninja_log.

Usage: scripts/ninja-phases.py <build-dir or .ninja_log> [--since <seconds>] [--top N]

Each edge's time is its end minus its start: one compiler or linker process, so close to the
processor time it took. An edge with several outputs counts once; an output built more than once
(an incremental build over an old log) counts only its last run, and --since keeps only the edges
that began at least that many seconds into the log's last build.

Phases:
  library objects  objects of the libraries and programs
  test objects     objects of the test executables (targets whose name holds "Test")
  precompiled      precompiled headers
  links            executables and shared objects linked, static libraries archived
  other            code generators (moc, rcc, the QML compilers), copies, custom commands
"""
import argparse
import collections
import os
import re
import sys

TARGET = re.compile(r"CMakeFiles/([^/]+)\.dir/")


def phase(output: str) -> str:
    target = TARGET.search(output)
    name = target.group(1) if target else ""
    if output.endswith((".gch", ".pch")):
        return "precompiled"
    if output.endswith(".o"):
        return "test objects" if "Test" in name else "library objects"
    base = os.path.basename(output)
    if output.endswith(".a") or output.endswith(".so") or ".so." in base:
        return "links"
    if "." not in base and "CMakeFiles" not in output and "autogen" not in output:
        # A build-tree file with no extension outside CMake's own folders: an executable.
        return "links"
    return "other"


def read_log(path: str):
    edges = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log"):
            sys.exit(f"{path}: not a .ninja_log")
        last_by_output = {}
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, _, output, command = fields
            last_by_output[output] = (int(start), int(end), command)
    # Outputs of one edge share start, end and command hash.
    for output, (start, end, command) in last_by_output.items():
        key = (start, end, command)
        edges.setdefault(key, []).append(output)
    return edges


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--since", type=float, default=0.0)
    parser.add_argument("--top", type=int, default=0)
    args = parser.parse_args()
    path = args.log
    if os.path.isdir(path):
        path = os.path.join(path, ".ninja_log")
    edges = read_log(path)
    seconds = collections.Counter()
    counts = collections.Counter()
    slowest = []
    first = min((start for start, _, _ in edges), default=0)
    last = max((end for _, end, _ in edges), default=0)
    for (start, end, _), outputs in edges.items():
        if (start - first) / 1000 < args.since:
            continue
        kind = phase(sorted(outputs)[0])
        seconds[kind] += (end - start) / 1000
        counts[kind] += 1
        slowest.append(((end - start) / 1000, outputs[0]))
    total = sum(seconds.values())
    print(f"{'phase':<17}{'edges':>7}{'CPU s':>10}{'share':>8}")
    for kind in ("library objects", "test objects", "precompiled", "links", "other"):
        share = 100 * seconds[kind] / total if total else 0
        print(f"{kind:<17}{counts[kind]:>7}{seconds[kind]:>10.0f}{share:>7.1f}%")
    print(f"{'total':<17}{sum(counts.values()):>7}{total:>10.0f}")
    print(f"wall span of the log: {(last - first) / 1000:.0f} s")
    for duration, output in sorted(slowest, reverse=True)[: args.top]:
        print(f"  {duration:8.1f} s  {output}")


if __name__ == "__main__":
    main()
