#!/usr/bin/env python3
"""A survey of many synthetic members through sentavi-scan, as an operator runs one.

    python3 bench/survey.py [--members 10000] [--reports 100000] [--files-only] [--build build]
                            [--before OTHER-SENTAVI-SCAN]

Serves COUNT synthetic members (sentavi-sample-service --members) and measures:
  - one process over the whole list: wall time and peak resident size (VmHWM, from wait4);
  - the same with four members at once (--members-at-once 4), the six transfers shared;
  - 4 processes side by side, one shard each (--shard K/4), each its own file: wall time of
    the slowest and each one's peak resident size;
  - a run killed with SIGKILL half-way through the list, then run again with --resume: the
    members lost (no report) and the members reported twice (both must be 0);
  - the merge of REPORTS reports in 4 shard files (sentavi-scan --merge) and the comparison of
    two such surveys, 100 members changed (--compare, text and jsonl): wall time and peak
    resident size against their limits (64 MB, 128 MB). The reports are those of 700 members
    scanned here, each written again under other TIDs up to REPORTS. --files-only measures
    these alone; --before gives the figures of another build's --compare beside them.
Prints one line per figure. Targets are on loopback only.
"""

MERGE_LIMIT_MB = 64
COMPARE_LIMIT_MB = 128

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from collections import Counter

FIRST_TID = 50000000  # SyntheticMembers' first TID


def start_service(build, members):
    service = subprocess.Popen(
        [os.path.join(build, "tools", "sentavi-sample-service"), "--port", "0",
         "--members", str(members)],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    address = None
    for line in service.stdout:
        match = re.search(r"http://(127\.0\.0\.1:\d+)", line)
        if match:
            address = match.group(1)
        if line.strip() == "ready":
            break
    if address is None:
        service.kill()
        sys.exit("the sample service did not start")
    # Its request log is not read: drain it so that it never blocks on a full pipe.
    drain = subprocess.Popen(["cat"], stdin=service.stdout, stdout=subprocess.DEVNULL)
    return service, drain, address


def spawn(scan, address, list_path, output, extra=()):
    arguments = [scan, "--main-site", address, "--minihome", address, "--format", "jsonl",
                 "--quiet", "--output", output, *extra]
    with open(list_path, "rb") as members:
        return subprocess.Popen(arguments, stdin=members, stderr=subprocess.PIPE)


def wait_rusage(process):
    """The exit status and peak resident size (MB) of a child, as the kernel counted it."""
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, usage.ru_maxrss / 1024.0


def reports_of(path):
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            try:
                yield json.loads(line)
            except ValueError:
                pass


def count_lines(path):
    with open(path, "rb") as written:
        return written.read().count(b"\n")


def timed(arguments, output=subprocess.DEVNULL):
    """Wall time (s), exit status and peak resident size (MB) of one run."""
    begin = time.monotonic()
    process = subprocess.Popen(arguments, stdout=output, stderr=subprocess.DEVNULL)
    status, peak = wait_rusage(process)
    return time.monotonic() - begin, status, peak


def write_survey(templates, path_of, reports, changed=0):
    """REPORTS reports in 4 shard files, report I the template I modulo their number under
    TID FIRST_TID + I; the first CHANGED members with a finding lose their first one."""
    shards = [open(path_of(k), "w", encoding="utf-8") for k in range(4)]
    left = changed
    for i in range(reports):
        template, with_finding = templates[i % len(templates)]
        if left and with_finding is not None:
            template, left = with_finding, left - 1
        shards[i % 4].write(template.replace("@@TID@@", str(FIRST_TID + i)))
    for shard in shards:
        shard.close()


def merge_and_compare(scan, address, folder, reports, before):
    """The merge of a survey's shard files and the comparison of two surveys, in memory."""
    base = os.path.join(folder, "base.jsonl")
    with open(os.path.join(folder, "base.txt"), "w") as members:
        for i in range(700):
            members.write(f"{FIRST_TID + i}\n")
    spawn(scan, address, os.path.join(folder, "base.txt"), base, ("--retry-pause", "0")).wait()
    templates = []
    for report in reports_of(base):
        report["target"] = report["tid"] = "@@TID@@"
        line = json.dumps(report, ensure_ascii=False, separators=(",", ":")) + "\n"
        fewer = None
        if report["findings"]:
            report["findings"] = report["findings"][1:]
            fewer = json.dumps(report, ensure_ascii=False, separators=(",", ":")) + "\n"
        templates.append((line, fewer))
    size = 0
    merged = {}
    for day, changed in (("monday", 0), ("tuesday", 100)):
        path_of = lambda k: os.path.join(folder, f"{day}-{k}.jsonl")
        write_survey(templates, path_of, reports, changed)
        size = sum(os.path.getsize(path_of(k)) for k in range(4))
        merged[day] = os.path.join(folder, f"{day}.jsonl")
        seconds, status, peak = timed([scan, "--merge", merged[day]] +
                                      [path_of(k) for k in range(4)])
        print(f"--merge of {day}'s {reports} reports in 4 files ({size / 1e6:.0f} MB): {seconds:.1f} s, "
              f"peak RSS {peak:.1f} MB (limit {MERGE_LIMIT_MB} MB: "
              f"{'ok' if peak <= MERGE_LIMIT_MB else 'MISSED'}), exit {status}")
    programs = [("", scan)] + ([(" (before)", before)] if before else [])
    for name, program in programs:
        for form in ("text", "jsonl"):
            seconds, status, peak = timed([program, "--compare", merged["monday"],
                                           merged["tuesday"], "--format", form])
            print(f"--compare{name} of two surveys of {reports} members, {form}: {seconds:.1f} s, "
                  f"peak RSS {peak:.1f} MB (limit {COMPARE_LIMIT_MB} MB: "
                  f"{'ok' if peak <= COMPARE_LIMIT_MB else 'MISSED'}), exit {status}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--members", type=int, default=10000)
    parser.add_argument("--reports", type=int, default=100000)
    parser.add_argument("--files-only", action="store_true")
    parser.add_argument("--before")
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    scan = os.path.join(args.build, "src", "cli", "sentavi-scan")
    service, drain, address = start_service(args.build, max(args.members, 700))
    try:
        with tempfile.TemporaryDirectory() as folder:
            merge_and_compare(scan, address, folder, args.reports, args.before)
            if args.files_only:
                return
            list_path = os.path.join(folder, "members.txt")
            with open(list_path, "w") as members:
                for i in range(args.members):
                    members.write(f"{FIRST_TID + i}\n")

            begin = time.monotonic()
            one = spawn(scan, address, list_path, os.path.join(folder, "one.jsonl"))
            status, peak = wait_rusage(one)
            seconds = time.monotonic() - begin
            count = sum(1 for _ in reports_of(os.path.join(folder, "one.jsonl")))
            print(f"1 process: {args.members} members in {seconds:.1f} s, "
                  f"peak RSS {peak:.1f} MB, {count} reports, exit {status}")

            begin = time.monotonic()
            side = spawn(scan, address, list_path, os.path.join(folder, "side.jsonl"),
                         ("--members-at-once", "4"))
            status, peak = wait_rusage(side)
            seconds_side = time.monotonic() - begin
            count = sum(1 for _ in reports(os.path.join(folder, "side.jsonl")))
            print(f"1 process, 4 members at once: {args.members} members in "
                  f"{seconds_side:.1f} s ({seconds_side / seconds:.2f} of 1 at a time), "
                  f"peak RSS {peak:.1f} MB, {count} reports, exit {status}")

            begin = time.monotonic()
            shards = [spawn(scan, address, list_path, os.path.join(folder, f"shard-{k}.jsonl"),
                            ("--shard", f"{k}/4")) for k in range(4)]
            results = [wait_rusage(p) for p in shards]
            seconds4 = time.monotonic() - begin
            count = sum(sum(1 for _ in reports_of(os.path.join(folder, f"shard-{k}.jsonl")))
                        for k in range(4))
            print(f"4 shards: {args.members} members in {seconds4:.1f} s "
                  f"({seconds4 / seconds:.2f} of 1 process), peak RSS "
                  + ", ".join(f"{peak:.1f}" for _, peak in results)
                  + f" MB, {count} reports, exits {[s for s, _ in results]}")

            # Killed half-way: once half the members are reported, SIGKILL; then --resume.
            output = os.path.join(folder, "killed.jsonl")
            killed = spawn(scan, address, list_path, output, ("--resume",))
            half = args.members // 2
            while not (os.path.exists(output) and count_lines(output) >= half):
                time.sleep(0.01)
            killed.send_signal(signal.SIGKILL)
            killed.wait()
            before = sum(1 for _ in reports_of(output))
            resumed = spawn(scan, address, list_path, output, ("--resume",))
            _, stderr = resumed.communicate()
            seen = Counter(r["target"] for r in reports_of(output))
            lost = sum(1 for i in range(args.members) if str(FIRST_TID + i) not in seen)
            twice = sum(1 for n in seen.values() if n > 1)
            print(f"kill -9 after {before} reports, then --resume: {lost} members lost, "
                  f"{twice} reported twice, exit {resumed.returncode}"
                  + (f" ({stderr.decode().strip()})" if stderr else ""))
    finally:
        service.send_signal(signal.SIGTERM)
        service.wait()
        drain.wait()


if __name__ == "__main__":
    main()
