#!/usr/bin/env python3
"""Feeds mutated input scripts, battle scenarios and master data files to zelt, battletest and
battlesim, and fails when any run ends by a signal or does not end. A bad input may give any exit
code; it must never crash a program. The inputs follow from --seed alone, so a failure replays.

    python3 scripts/fuzz-tools.py [--build build/default] [--seed 44] [--cases 250] [--jobs 3]
"""

import argparse
import collections
import concurrent.futures
import json
import os
import queue
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIMEOUT_SECONDS = 30

# Values that break careless readers: bounds of the integer types, odd numbers, odd texts.
ODD_VALUES = [
    0, -1, 1, 2**31 - 1, 2**31, -2**31 - 1, 2**63 - 1, 2**63, 2**64, -2**63, 1.5, 1e308, -0.0,
    "", "\u0000", "a\u0000b", "x" * 5000, "\u00ff\u00fe", "../../etc/passwd",
    "Keyboard/", "/", "Keyboard/Nope", "Gamepad/South/x", "Mouse/Position", True, False, None,
    [], {}, [[[]]], {"frame": 1},
]
ODD_BYTES = [b"\x00", b"\xff", b"\xc0\x80", b'"', b"{", b"[", b"]", b"}", b",", b"\\u0000", b"\xed\xa0\x80",
             b"\xcf\xff\xff\xff\xff\xff\xff\xff\xff", b"\xdd\xff\xff\xff\xff", b"\xdb\xff\xff\xff\xff", b"\x7f"]


def mutate_bytes(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        kind = rng.randrange(7)
        pos = rng.randrange(len(data) + 1) if data else 0
        if kind == 0 and data:  # flip bits
            for _ in range(rng.randint(1, 8)):
                i = rng.randrange(len(data))
                data[i] ^= 1 << rng.randrange(8)
        elif kind == 1:  # cut short
            del data[pos:]
        elif kind == 2:  # insert odd or random bytes
            chunk = rng.choice(ODD_BYTES) if rng.random() < 0.6 else bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))
            data[pos:pos] = chunk
        elif kind == 3 and data:  # drop a run
            del data[pos:pos + rng.randint(1, 64)]
        elif kind == 4 and data:  # repeat a run
            run = data[pos:pos + rng.randint(1, 64)]
            data[pos:pos] = run * rng.randint(1, 4)
        elif kind == 5 and data:  # overwrite with an odd run
            chunk = rng.choice(ODD_BYTES)
            data[pos:pos + len(chunk)] = chunk
        elif kind == 6 and data:  # zero a run
            end = min(len(data), pos + rng.randint(1, 32))
            data[pos:end] = bytes(end - pos)
    return bytes(data)


def mutate_json(rng, value, depth=0):
    """A copy of value with one or a few leaves or members changed."""
    if isinstance(value, list) and value and rng.random() < 0.8:
        value = list(value)
        i = rng.randrange(len(value))
        choice = rng.randrange(4)
        if choice == 0:
            value[i] = mutate_json(rng, value[i], depth + 1)
        elif choice == 1:
            del value[i]
        elif choice == 2:
            value.insert(i, rng.choice(value))
        else:
            value[i] = rng.choice(ODD_VALUES)
        return value
    if isinstance(value, dict) and value and rng.random() < 0.8:
        value = dict(value)
        key = rng.choice(sorted(value))
        choice = rng.randrange(4)
        if choice == 0:
            value[key] = mutate_json(rng, value[key], depth + 1)
        elif choice == 1:
            del value[key]
        elif choice == 2:
            value[key + rng.choice(["", "s", "\u0000"])] = rng.choice(ODD_VALUES)
        else:
            value[key] = rng.choice(ODD_VALUES)
        return value
    return rng.choice(ODD_VALUES)


def mutate_text(rng, text):
    """JSON-aware most of the time, raw bytes otherwise; now and then a deep nest."""
    roll = rng.random()
    if roll < 0.05:
        depth = rng.choice([64, 4096, 100000])
        return (b"[" * depth) + (b"]" * rng.choice([0, depth]))
    if roll < 0.6:
        try:
            value = json.loads(text)
        except ValueError:
            return mutate_bytes(rng, text)
        for _ in range(rng.randint(1, 3)):
            value = mutate_json(rng, value)
        return json.dumps(value, ensure_ascii=rng.random() < 0.5).encode("utf-8", "surrogatepass")
    return mutate_bytes(rng, text)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class GameCopies:
    """Copies of the built game (binaries linked, assets copied) whose master file a case replaces;
    one per concurrent run."""

    def __init__(self, build, where, count):
        self.free = queue.Queue()
        for n in range(count):
            root = os.path.join(where, "game%d" % n)
            os.makedirs(os.path.join(root, "tools"))
            for rel in ("zelt", "tools/battletest"):
                try:
                    os.link(os.path.join(build, rel), os.path.join(root, rel))
                except OSError:
                    shutil.copy2(os.path.join(build, rel), os.path.join(root, rel))
            shutil.copytree(os.path.join(build, "assets"), os.path.join(root, "assets"))
            self.free.put(root)


def run(command):
    started = time.monotonic()
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return "timeout", b"", time.monotonic() - started
    return done.returncode, done.stderr[-2000:], time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--seed", type=int, default=44)
    parser.add_argument("--cases", type=int, default=250, help="mutated inputs per kind and program")
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    zelt = os.path.join(build, "zelt")
    battletest = os.path.join(build, "tools", "battletest")
    battlesim = os.path.join(build, "tools", "battlesim")
    for program in (zelt, battletest, battlesim):
        if not os.access(program, os.X_OK):
            sys.exit("fuzz-tools: %s is not built" % program)

    scripts = [read(os.path.join(ROOT, ".ci", name)) for name in ("first-boot.json", "battle-keys.json")]
    scenario_file = os.path.join(ROOT, "tools", "battlesim", "scenarios", "lantern_win.json")
    scenarios = [read(scenario_file),
                 json.dumps({"battle": "battle_v1_a", "style": "s0001", "deck": [], "shuffle": False, "partnerHp": 5,
                             "charms": [], "seed": 3, "moves": [{"endTurn": True}, {"play": "card_lantern_strike",
                                                                                    "target": 0}]}).encode()]
    master = read(os.path.join(build, "assets", "Master", "masterdata.bytes"))

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="fuzz-", dir=build)
    try:
        copies = GameCopies(build, work, args.jobs)
        cases = []  # (label, file name, bytes, how to run it)
        for i in range(args.cases):
            cases.append(("zelt scripts", "zs%d.json" % i, mutate_text(rng, rng.choice(scripts)),
                          lambda f: [zelt, "--headless", "--frames", "300", "--script", f]))
            cases.append(("battletest scripts", "ts%d.json" % i, mutate_text(rng, rng.choice(scripts)),
                          lambda f: [battletest, "--headless", "--frames", "600", "--script", f]))
            cases.append(("battlesim scenarios", "ss%d.json" % i, mutate_text(rng, rng.choice(scenarios)),
                          lambda f: [battlesim, "--scenario", f, "--max-frames", "3000"]))
            cases.append(("battlesim master files", "sm%d.bytes" % i, mutate_bytes(rng, master),
                          (lambda f: [battlesim, "--scenario", scenario_file, "--master", f, "--max-frames", "3000"])
                          if i % 2 == 0 else
                          (lambda f: [battlesim, "--battle", "battle_v1_a", "--style", "s0001", "--policy", "greedy",
                                      "--count", "2", "--master", f, "--max-frames", "3000"])))
            cases.append(("zelt and battletest master files", "gm%d.bytes" % i, mutate_bytes(rng, master), None))

        def one(case):
            label, name, data, command = case
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(data)
            if command:
                return [(label, name) + run(command(path))]
            # The game reads its master file from its assets: a copy of its own for each run.
            root = copies.free.get()
            try:
                shutil.copyfile(path, os.path.join(root, "assets", "Master", "masterdata.bytes"))
                return [("zelt master files", name) + run([os.path.join(root, "zelt"), "--headless", "--frames", "900"]),
                        ("battletest master files", name) + run([os.path.join(root, "tools", "battletest"),
                                                                 "--headless", "--frames", "600"])]
            finally:
                copies.free.put(root)

        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = [r for rs in pool.map(one, cases) for r in rs]
        seconds = time.monotonic() - started

        exits = collections.OrderedDict()
        bad = []
        for label, name, code, stderr, _ in results:
            exits.setdefault(label, collections.Counter())[code] += 1
            if code == "timeout" or code < 0:
                bad.append((label, name, code, stderr))
        for label, counter in exits.items():
            shown = ", ".join("%s: %d" % (code, n) for code, n in sorted(counter.items(), key=lambda kv: str(kv[0])))
            print("fuzz-tools: %-32s %4d runs, exits {%s}" % (label, sum(counter.values()), shown))
        print("fuzz-tools: %d runs in %.1f s (seed %d)" % (len(results), seconds, args.seed))
        if bad:
            keep = os.path.join(build, "fuzz-failures")
            os.makedirs(keep, exist_ok=True)
            for label, name, code, stderr in bad:
                shutil.copyfile(os.path.join(work, name), os.path.join(keep, name))
                reason = "did not end within %d s" % TIMEOUT_SECONDS if code == "timeout" else "signal %d" % -code
                print("FAIL: %s: %s %s (input kept as %s)" % (label, name, reason, os.path.join(keep, name)))
                sys.stdout.write(stderr.decode("utf-8", "replace")[-800:] + "\n")
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
