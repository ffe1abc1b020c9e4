#!/usr/bin/env python3
"""One formatted statement at a time, zandor beside its peers.

Builds bench/peer/statement_peer.f90 three ways (Flang on zandor through
tools/fortran, gfortran, Flang on its own run-time unless --no-flang) and bench/peer/statement_baseline.cpp (std::to_chars and
std::from_chars with write() and read()), runs every workload in rounds,
the implementations interleaved within each round, and prints one table of
the medians in nanoseconds per value, files on /dev/shm and on disk.

zandor runs twice: with the default units (one write() per record) and
with FORT_BUFFERED=yes, which buffers every unit as BUFFERED='YES' does.
The baseline runs with a 64 KiB buffer and with one write() or read() per
record.  gfortran's and Flang's run-times always buffer files.

Then, unless --no-strace, strace -c counts the system calls of zandor's
statements: each workload runs at two sizes and the difference, divided by
the statements between them, is what one statement costs in system calls.
With --instructions callgrind counts the instructions per statement of
every implementation the same way: the steady measure on a loaded machine.

    python3 bench/peer/run_statements.py [--rounds 5] [--values 200000] [--instructions]

Needs gfortran, Flang 19 (flang-new-19), its OpenMP library (libomp-19-dev)
and strace, and valgrind for --instructions.  Not part of the tests or CI.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build", "bench")
OUT = os.path.join(BUILD, "peer")

INTERNAL = ["internal_write_i4", "internal_read_i4", "internal_write_es", "internal_read_es"]
THREADED = ["internal_write_i4_1thread", "internal_write_i4_4threads",
            "internal_write_es_1thread", "internal_write_es_4threads"]
EXTERNAL = ["write_i4", "read_i4", "write_es", "read_es", "write_5i12", "read_5i12"]

TITLES = {
    "internal_write_i4": "internal WRITE (I4) into CHARACTER(32)",
    "internal_read_i4": "internal READ (I4) from CHARACTER(32)",
    "internal_write_es": "internal WRITE (ES24.16E3) into CHARACTER(32)",
    "internal_read_es": "internal READ (ES24.16E3) from CHARACTER(32)",
    "internal_write_i4_threads": "internal WRITE (I4), 4 threads / 1 (wall)",
    "internal_write_es_threads": "internal WRITE (ES24.16E3), 4 threads / 1 (wall)",
    "write_i4": "WRITE (I4), one value per record",
    "read_i4": "READ (I4), one value per record",
    "write_es": "WRITE (ES24.16E3), one value per record",
    "read_es": "READ (ES24.16E3), one value per record",
    "write_5i12": "WRITE (5I12)",
    "read_5i12": "READ (5I12)",
}


def build(use_flang):
    """Builds the library and the programs; returns the implementations."""
    subprocess.run(["bash", "tools/build", "bench", "-j3", "--target", "qelvmdd", "zandor_flang"],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    os.makedirs(OUT, exist_ok=True)
    source = os.path.join(ROOT, "bench", "peer", "statement_peer.f90")
    program = lambda name: os.path.join(OUT, name)
    env = dict(os.environ, ZANDOR_BUILD=BUILD)
    subprocess.run(["bash", os.path.join(ROOT, "tools", "fortran"), "-O2", "-fopenmp", source,
                    "-o", program("statement_zandor")], check=True, env=env, cwd=OUT)
    subprocess.run(["gfortran", "-O2", "-fopenmp", source, "-o", program("statement_gfortran")],
                   check=True, cwd=OUT)
    subprocess.run(["g++", "-O2", "-std=c++20", "-pthread",
                    os.path.join(ROOT, "bench", "peer", "statement_baseline.cpp"),
                    "-o", program("statement_baseline")], check=True)
    # (column title, command, extra environment, workloads)
    everything = INTERNAL + THREADED + EXTERNAL
    implementations = [
        ("zandor", [program("statement_zandor")], {}, everything),
        ("zandor buffered", [program("statement_zandor")], {"FORT_BUFFERED": "yes"}, EXTERNAL),
        ("gfortran", [program("statement_gfortran")], {}, everything),
    ]
    if use_flang:
        subprocess.run(["flang-new-19", "-O2", "-fopenmp", source, "-o", program("statement_flang")],
                       check=True, cwd=OUT)
        implementations.append(("Flang", [program("statement_flang")], {}, everything))
    implementations += [
        ("C++ buffered", [program("statement_baseline"), "buffered"], {}, everything),
        ("C++ per record", [program("statement_baseline"), "record"], {}, EXTERNAL),
    ]
    return implementations


def execute(command, extra, directory, values, workloads):
    """Runs workloads once, the output captured."""
    # A FORT_BUFFERED of the caller's would buffer the default run too.
    env = {name: value for name, value in os.environ.items() if name != "FORT_BUFFERED"}
    env.update(extra)
    return subprocess.run(command + [directory, str(values)] + workloads, env=env, check=True,
                          capture_output=True, text=True)


def run(command, extra, directory, values, workloads):
    """Runs workloads once; returns {workload: ns per value}."""
    lines = execute(command, extra, directory, values, workloads).stdout.splitlines()
    return {name: float(ns) for name, ns in (line.split() for line in lines if line.strip())}


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def measure(implementations, places, rounds, values):
    """{(column, place, workload): [ns per value, one a round]}; the thread
    rows hold each round's 4-thread over 1-thread wall time."""
    samples = {}
    for _ in range(rounds):
        for place, directory in places:
            # The external files' places each take a turn; the internal
            # workloads, which touch no file, run with the first.
            internal = place == places[0][0]
            order = list(implementations)
            random.shuffle(order)
            for column, command, extra, workloads in order:
                chosen = [w for w in workloads if w in EXTERNAL or internal]
                if not chosen:
                    continue
                got = run(command, extra, directory, values, chosen)
                for workload, ns in got.items():
                    if workload in THREADED:
                        continue
                    key = (column, "" if workload not in EXTERNAL else place, workload)
                    samples.setdefault(key, []).append(ns)
                for kind in ("i4", "es"):
                    one = got.get(f"internal_write_{kind}_1thread")
                    four = got.get(f"internal_write_{kind}_4threads")
                    if one and four:
                        samples.setdefault((column, "", f"internal_write_{kind}_threads"), []).append(four / one)
    return samples


def table(implementations, places, samples):
    """The medians; the last column sets zandor (buffered where there is a
    file) against the buffered baseline."""
    columns = [column for column, *_ in implementations]
    rows = [("", w) for w in INTERNAL + ["internal_write_i4_threads", "internal_write_es_threads"]]
    rows += [(place, w) for place, _ in places for w in EXTERNAL]
    lines = ["| workload | files | " + " | ".join(columns) + " | zandor / C++ |",
             "|---|---|" + "---:|" * (len(columns) + 1)]
    median = lambda column, place, workload: statistics.median(samples.get((column, place, workload)) or [0])
    for place, workload in rows:
        cells = []
        for column in columns:
            got = median(column, place, workload)
            cells.append("" if not got else f"{got:.2f}" if workload.endswith("_threads") else f"{got:,.0f}")
        ours = median("zandor buffered" if workload in EXTERNAL else "zandor", place, workload)
        limit = median("C++ buffered", place, workload)
        cells.append(f"{ours / limit:.1f}x" if ours and limit and not workload.endswith("_threads") else "")
        lines.append(f"| {TITLES[workload]} | {place or '-'} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def strace_counts(command, extra, directory, values, workloads):
    """{system call: calls} of one run under strace -f -c.  OpenMP's idle
    threads sleep at once (KMP_BLOCKTIME=0) instead of calling sched_yield
    while they wait for the others at the end of the parallel region."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as report:
        run(["strace", "-f", "-c", "-o", report.name] + command, dict(extra, KMP_BLOCKTIME="0"),
            directory, values, workloads)
        counts = {}
        for line in report.read().splitlines():
            parts = line.split()
            if len(parts) >= 5 and parts[-1] != "total" and parts[0].replace(".", "").isdigit():
                counts[parts[-1]] = counts.get(parts[-1], 0) + int(parts[3])
        return counts


def instruction_counts(command, extra, directory, values, workloads):
    """{"instructions": n} of one run under callgrind."""
    done = execute(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + command,
                   extra, directory, values, workloads)
    for line in done.stderr.splitlines():
        if "Collected :" in line:
            return {"instructions": int(line.split()[-1])}
    raise RuntimeError("callgrind gave no count: " + done.stderr[-500:])


DIFFERENCES = {}


def per_statement(counter, command, extra, directory, values, workload):
    """What one statement of workload adds to the counts: the workload at
    values and at twice as many, the difference over the statements between.
    A READ needs the texts of its WRITE: an external one reads the file of
    the WRITE run before it, an internal one writes its texts before the
    clock starts; the WRITE's own counts are taken off, as are those of the
    values' set-up from the others."""
    def difference(workloads):
        key = (counter, tuple(command), tuple(sorted(extra.items())), values, tuple(workloads))
        if key not in DIFFERENCES:
            small = counter(command, extra, directory, values, workloads)
            large = counter(command, extra, directory, 2 * values, workloads)
            DIFFERENCES[key] = {name: large.get(name, 0) - small.get(name, 0) for name in set(small) | set(large)}
        return DIFFERENCES[key]
    if workload.startswith(("read_", "internal_read_")):
        writing = workload.replace("read_", "write_", 1)
        both = difference([workload] if workload in INTERNAL else [writing, workload])
        alone = difference([writing])
    else:
        # The values the program makes first scale with them too.
        both, alone = difference([workload]), difference(["setup"])
    added = {name: both.get(name, 0) - alone.get(name, 0) for name in set(both) | set(alone)}
    statements = values // 5 if workload.endswith("5i12") else values
    if workload.endswith("_4threads"):
        statements *= 4
    return {name: count / statements for name, count in added.items()}


def system_calls(implementations, directory, values):
    """The system calls per statement of each zandor workload, as a table."""
    lines = ["| run | workload | system calls per statement |", "|---|---|---|"]
    for column, command, extra, workloads in implementations:
        if not column.startswith("zandor"):
            continue
        for workload in workloads:
            if workload.endswith("_1thread"):
                continue
            per = per_statement(strace_counts, command, extra, directory, values, workload)
            shown = ", ".join(f"{name} {count:.2f}" for name, count in sorted(per.items(), key=lambda p: -p[1])
                              if count >= 0.005)
            lines.append(f"| {column} | {workload} | {shown or 'none'} |")
    return "\n".join(lines)


def instructions(implementations, places, values):
    """Instructions per statement under callgrind, a table like the times'
    (the threaded workloads left out: callgrind runs one thread at a time)."""
    columns = [column for column, *_ in implementations]
    lines = ["| workload | files | " + " | ".join(columns) + " |",
             "|---|---|" + "---:|" * len(columns)]
    for workload in INTERNAL + EXTERNAL:
        place, directory = places[0]
        cells = []
        for column, command, extra, workloads in implementations:
            if workload not in workloads:
                cells.append("")
                continue
            per = per_statement(instruction_counts, command, extra, directory, values, workload)
            cells.append(f"{per['instructions']:,.0f}")
        lines.append(f"| {TITLES[workload]} | {place if workload in EXTERNAL else '-'} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5, help="rounds of every workload (5)")
    parser.add_argument("--values", type=int, default=200000, help="values per workload and thread (200000)")
    parser.add_argument("--count-values", type=int, default=2000,
                        help="values of the smaller run of strace and callgrind (2000)")
    parser.add_argument("--no-strace", action="store_true", help="leave out the system call counts")
    parser.add_argument("--no-flang", action="store_true", help="leave out Flang's own run-time")
    parser.add_argument("--instructions", action="store_true",
                        help="add instructions per statement under callgrind (a minute or two)")
    args = parser.parse_args()

    implementations = build(not args.no_flang)
    shm = tempfile.mkdtemp(prefix="statement-peer-", dir="/dev/shm")
    disk = tempfile.mkdtemp(prefix="statement-peer-", dir=os.environ.get("TMPDIR", "/tmp"))
    places = [("/dev/shm", shm), ("disk", disk)]
    try:
        before = load()
        samples = measure(implementations, places, args.rounds, args.values)
        after = load()
        print(f"ns per value, medians of {args.rounds} rounds of {args.values:,} values "
              f"(4-thread rows: the median of the rounds' wall-time ratios); "
              f"disk files in {os.path.dirname(disk)}; load average {before} before, {after} after")
        print()
        print(table(implementations, places, samples))
        if not args.no_strace and shutil.which("strace"):
            print()
            print(system_calls(implementations, shm, args.count_values))
        if args.instructions:
            print()
            print(f"instructions per statement (callgrind, {args.count_values:,} values against twice as many; "
                  "a (5I12) statement has five values)")
            print()
            print(instructions(implementations, places, args.count_values))
    finally:
        shutil.rmtree(shm, ignore_errors=True)
        shutil.rmtree(disk, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
