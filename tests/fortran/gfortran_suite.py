#!/usr/bin/env python3
"""Differential run of gfortran's own test programs on zandor.

Extracts gcc/testsuite/gfortran.dg from Debian's gcc-12-source tarball into a
work directory (never into the checkout), selects the run tests whose I/O is
formatted, list-directed or internal (plus OPEN, CLOSE, positioning and
STOP), and for each compiles it twice: with Flang's own run-time and with
zandor (tools/fortran).  Programs that Flang cannot compile, or that fail on
Flang's own run-time, say nothing about zandor and are skipped.  A program
passes when its zandor build exits with status 0 within the time limit (the
suite's programs check themselves and stop with a non-zero code or abort on a
wrong answer).

The run fails when a program outside the expected-failure list fails.

  tests/fortran/gfortran_suite.py --subset ci     # the CI subset
  tests/fortran/gfortran_suite.py                 # every selected program
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TARBALL = "/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz"
SUITE_PATH = "gcc/testsuite/gfortran.dg"
FLANG = "flang-new-19"
TIME_LIMIT = 20

RUN_TEST = re.compile(r"\{\s*dg-do\s+run\s*(\}|\{\s*target\s+\*-\*-\*\s*\}\s*\})")
IO_STATEMENT = re.compile(r"^\s*(\d+\s+)?(write|read|print|open)\b", re.I | re.M)
# Directives that the plain compile-and-run of this runner cannot honour.
UNSUPPORTED_DIRECTIVES = re.compile(
    r"dg-(additional-sources|additional-files|shouldfail|output|set-target-env-var|require-effective-target|"
    r"compile-aux-modules|skip-if|xfail)|dg-do\s+run\s*\{\s*(target|xfail)", re.I)
# Features the library does not have yet, or not through this front.
EXCLUDED_FEATURES = re.compile(
    r"namelist|stream|asynchronous|\bpos\s*=|decimal\s*=|round\s*=|"
    r"\bdt\b|write\s*\(\s*formatted|read\s*\(\s*formatted|\bwait\b|"
    r"character\s*\(\s*kind\s*=\s*4|real\s*\(\s*(10|16)\b|real\s*\(\s*kind\s*=\s*(10|16)\b|"
    r"integer\s*\(\s*(16|kind\s*=\s*16)\b|ieee_|\bisnan\b|\bfork\b|\bsystem\s*\(|openmp|omp_|"
    r"^\s*include\s|#include",
    re.I | re.M)
SOURCE_SUFFIXES = (".f90", ".f", ".f03", ".f08", ".F90", ".F")


def read_list(path):
    entries = {}
    if not os.path.exists(path):
        return entries
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, _, reason = line.partition(" ")
            entries[name] = reason.strip()
    return entries


def extract(work):
    suite = os.path.join(work, "gfortran.dg")
    stamp = os.path.join(work, ".extracted")
    if os.path.exists(stamp):
        return suite
    if not os.path.exists(TARBALL):
        sys.exit(f"gfortran suite: {TARBALL} missing (apt-get install gcc-12-source)")
    unpack = os.path.join(work, "unpack")
    shutil.rmtree(unpack, ignore_errors=True)
    os.makedirs(unpack)
    subprocess.run(["tar", "-xJf", TARBALL, "-C", unpack, "--wildcards", f"*/{SUITE_PATH}/*"], check=True)
    top = os.listdir(unpack)[0]
    shutil.rmtree(suite, ignore_errors=True)
    os.rename(os.path.join(unpack, top, SUITE_PATH), suite)
    shutil.rmtree(unpack)
    open(stamp, "w").close()
    return suite


def selected(suite):
    names = []
    for name in sorted(os.listdir(suite)):
        path = os.path.join(suite, name)
        if not name.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
            continue
        with open(path, errors="replace") as f:
            text = f.read()
        if not RUN_TEST.search(text) or UNSUPPORTED_DIRECTIVES.search(text):
            continue
        if not IO_STATEMENT.search(text) or EXCLUDED_FEATURES.search(text):
            continue
        names.append(name)
    return names


def run(command, cwd, limit=TIME_LIMIT):
    try:
        done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=limit)
        return done.returncode, done.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return "timeout", ""


def judge(name, suite, work, build):
    """One of: pass, fail <detail>, skip <reason>."""
    directory = os.path.join(work, "runs", name)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    source = os.path.join(suite, name)
    status, _ = run([FLANG, "-w", source, "-o", "flang.exe"], directory, 120)
    if status != 0:
        return "skip", "Flang cannot compile it"
    status, _ = run(["./flang.exe"], directory)
    if status != 0:
        return "skip", f"fails on Flang's own run-time ({status})"
    env_build = dict(os.environ, ZANDOR_BUILD=build)
    done = subprocess.run([os.path.join(ROOT, "tools", "fortran"), "-w", source, "-o", "zandor.exe"], cwd=directory,
                          env=env_build, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        return "fail", "link with zandor failed: " + done.stdout.decode(errors="replace")[-400:]
    for leftover in os.listdir(directory):
        if leftover not in ("flang.exe", "zandor.exe") and not leftover.endswith(".mod"):
            path = os.path.join(directory, leftover)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    status, output = run(["./zandor.exe"], directory)
    if status != 0:
        return "fail", f"status {status}: " + output.strip()[-400:]
    shutil.rmtree(directory, ignore_errors=True)
    return "pass", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--subset", choices=["ci", "all"], default="all")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "x64"))
    parser.add_argument("--work", default=None, help="work directory (default: <build>/gfortran-suite)")
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 2, 8))
    parser.add_argument("--list", action="store_true", help="print the selected programs and stop")
    parser.add_argument("programs", nargs="*", help="run only these programs")
    args = parser.parse_args()

    work = os.path.abspath(args.work or os.path.join(args.build, "gfortran-suite"))
    os.makedirs(work, exist_ok=True)
    suite = extract(work)
    names = selected(suite)
    if args.list:
        print("\n".join(names))
        return 0
    expected = read_list(os.path.join(HERE, "gfortran_expected_failures.txt"))
    if args.programs:
        names = [n for n in args.programs]
    elif args.subset == "ci":
        subset = read_list(os.path.join(HERE, "gfortran_ci_subset.txt"))
        names = [n for n in names if n in subset]

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(judge, n, suite, work, os.path.abspath(args.build)): n for n in names}
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()

    counts = {"pass": 0, "fail": 0, "skip": 0}
    unexpected, fixed = [], []
    for name in names:
        verdict, detail = results[name]
        counts[verdict] += 1
        if verdict == "fail" and name not in expected:
            unexpected.append((name, detail))
        if verdict == "pass" and name in expected:
            fixed.append(name)
    expected_failures = sum(1 for n in names if results[n][0] == "fail" and n in expected)
    print(f"gfortran suite: {len(names)} programs: {counts['pass']} pass, {counts['fail']} fail "
          f"({expected_failures} expected), {counts['skip']} skipped (Flang's own run-time cannot run them)")
    for name in fixed:
        print(f"  now passes (take it off the expected-failure list): {name}")
    for name, detail in unexpected:
        print(f"  UNEXPECTED FAILURE {name}: {detail}")
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
