#!/usr/bin/env python3
"""Mutation campaign against the lastwave program, as a careful user would try it.

Runs the sanitizer build of `lastwave` (build/test/lastwave, made by scripts/test) on:
  known    the faults reported against the program, each with the outcome it must have
  flags    every flag with bad values, and flags that do not go together
  content  mutated copies of the game's content folder (values, types, nesting, geometry,
           bytes, and files that are not regular files)
  script   mutated input scripts
  prefs    mutated preferences files, and paths that name something other than a file
and sorts each outcome:
  ok        the run ended normally (status 0), nothing reported
  clean     a clean refusal: status 2 with a "lastwave: ..." message
  accepted  input that must be refused ran as if it were fine
  wrong     the run ended but broke a promise: a file lost or damaged, a device, link or folder
            replaced, a message too long to read
  crash     a signal, a sanitizer report or another exit status
  hang      still running at the time limit (killed)

    python3 scripts/campaign.py                   # every kind, 300 mutated cases, seed 1
    python3 scripts/campaign.py --cases 600 --seed 7 --report out/campaign.json
    python3 scripts/campaign.py --known --strict  # the known faults only; status 1 on a failure

Known faults whose fix has not landed yet are listed in fuzz/regressions/pending.txt (lines
"program/<case>"): with --strict they must still fail, and one that passes is reported so its
line can go. Every run is sandboxed in a temporary folder that is also its HOME and
XDG_DATA_HOME; device nodes are private copies made with mknod, never the system's.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
LEVELS_FIXTURE = ROOT / "tests" / "fixtures" / "levels"
WAVES_FIXTURE = ROOT / "tests" / "fixtures" / "waves"
PENDING = ROOT / "fuzz" / "regressions" / "pending.txt"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called",
                   "AddressSanitizer:DEADLYSIGNAL", "hard rss limit exhausted", "out of memory")
OUTCOMES = ("ok", "clean", "accepted", "wrong", "crash", "hang")
GOOD_PREFS = '{\n  "unlockedLevel": 3\n}\n'

# ---- the sandbox ----------------------------------------------------------------------------


class Sandbox:
    """A case's own folder: its files, its HOME, its private device nodes."""

    def __init__(self, base: Path):
        self.dir = Path(tempfile.mkdtemp(prefix="case-", dir=base))

    def path(self, name: str) -> Path:
        return self.dir / name

    def write(self, name: str, text) -> Path:
        p = self.path(name)
        p.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(text, str):
            text = text.encode("utf-8", "surrogateescape")
        p.write_bytes(text)
        return p

    def fifo(self, name: str) -> Path:
        p = self.path(name)
        p.parent.mkdir(parents=True, exist_ok=True)
        os.mkfifo(p)
        return p

    def device(self, name: str, kind: str) -> Path:
        """A private copy of /dev/null, /dev/zero or /dev/full (root only)."""
        minor = {"null": 3, "zero": 5, "full": 7}[kind]
        p = self.path(name)
        p.parent.mkdir(parents=True, exist_ok=True)
        os.mknod(p, stat.S_IFCHR | 0o666, os.makedev(1, minor))
        return p

    def content(self, source: Path = CONTENT) -> Path:
        dst = self.path("content")
        shutil.copytree(source, dst, symlinks=True)
        return dst

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def can_make_devices(base: Path) -> bool:
    try:
        box = Sandbox(base)
        try:
            with open(box.device("probe", "zero"), "rb") as f:
                return f.read(4) == b"\0\0\0\0"
        finally:
            box.remove()
    except OSError:
        return False


# ---- cases ------------------------------------------------------------------------------------


@dataclass
class Result:
    status: Optional[int]
    err: str
    seconds: float
    timed_out: bool


@dataclass
class Case:
    kind: str
    name: str
    # Makes the case's files in the sandbox and returns the program's arguments.
    setup: Callable[[Sandbox], list]
    # "refuse": must end in a clean refusal; "run": must end normally; "any": ok or clean.
    expect: str = "any"
    # Looks at the files after the run: a description of the damage, or None.
    check: Optional[Callable[[Sandbox, Result], Optional[str]]] = None
    timeout: float = 60.0
    needs_devices: bool = False
    outcome: str = ""
    detail: str = ""


def classify(case: Case, box: Sandbox, r: Result) -> tuple:
    if r.timed_out:
        return "hang", f"still running after {case.timeout:.0f} s"
    marks = [m for m in SANITIZER_MARKS if m in r.err]
    if marks or r.status is None or r.status < 0 or r.status not in (0, 2):
        why = f"signal {-r.status}" if r.status is not None and r.status < 0 else f"status {r.status}"
        return "crash", why + (": " + first_report(r.err) if marks else "")
    if r.status == 2 and "lastwave: " not in r.err:
        return "crash", "status 2 without a message"
    if case.check:
        problem = case.check(box, r)
        if problem:
            return "wrong", problem
    if r.status == 0 and case.expect == "refuse":
        return "accepted", "ran although the input must be refused"
    if r.status == 2 and case.expect == "run":
        return "accepted", "refused although it must run: " + first_line(r.err)
    return ("ok" if r.status == 0 else "clean"), first_line(r.err) if r.status == 2 else ""


def first_line(text: str) -> str:
    for line in text.splitlines():
        if line.strip():
            return line.strip()[:300]
    return ""


def first_report(text: str) -> str:
    """The line that names the fault: the sanitizer's error, the runtime error, the exception."""
    lines = text.splitlines()
    for marks in (("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "hard rss limit"),
                  ("what():", "terminate called")):
        for line in lines:
            if any(m in line for m in marks):
                return line.strip()[:300]
    return first_line(text)


def run_case(case: Case, binary: Path, base: Path, keep: Optional[Path]) -> Case:
    box = Sandbox(base)
    try:
        args = case.setup(box)
        env = dict(os.environ)
        env["HOME"] = str(box.dir)
        env["XDG_DATA_HOME"] = str(box.path("data"))
        env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:hard_rss_limit_mb=2048:quarantine_size_mb=32"
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        env["LSAN_OPTIONS"] = f"suppressions={ROOT / 'tests' / 'lsan.supp'}"
        env.pop("DISPLAY", None)
        start = time.monotonic()
        with open(box.path("stderr.txt"), "wb") as errf:
            p = subprocess.Popen([str(binary)] + [str(a) for a in args], cwd=box.dir, env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errf,
                                 start_new_session=True)
            timed_out = False
            try:
                status = p.wait(timeout=case.timeout)
            except subprocess.TimeoutExpired:
                timed_out = True
                os.killpg(p.pid, signal.SIGKILL)
                status = p.wait()
        with open(box.path("stderr.txt"), "rb") as errf:
            err = errf.read(1 << 20).decode("utf-8", "replace")
        r = Result(status, err, time.monotonic() - start, timed_out)
        case.outcome, case.detail = classify(case, box, r)
        if keep and case.outcome in ("accepted", "wrong", "crash", "hang"):
            dst = keep / f"{case.kind}-{case.name}"
            shutil.rmtree(dst, ignore_errors=True)
            shutil.copytree(box.dir, dst, symlinks=True, ignore_dangling_symlinks=True,
                            ignore=lambda d, names: [n for n in names if not (Path(d) / n).is_file()
                                                     and not (Path(d) / n).is_dir()])
    except Exception as e:  # a case that could not even be set up says so
        case.outcome, case.detail = "crash", f"campaign error: {e!r}"
    finally:
        box.remove()
    return case


def headless(box: Sandbox, *extra, content: Path = None, prefs: str = "prefs.json") -> list:
    args = ["--headless", "--prefs", box.path(prefs), "--log", box.path("run.log")]
    if content is not None:
        args += ["--content", content]
    return args + list(extra)


def levels_fixture(box: Sandbox) -> Path:
    return LEVELS_FIXTURE


# ---- JSON mutation ----------------------------------------------------------------------------

EXTREME_NUMBERS = ["1e999", "-1e999", "1e308", "-1e308", "1e-320", "2147483647", "2147483648", "-2147483648",
                   "-2147483649", "9223372036854775807", "18446744073709551615", "-9223372036854775808",
                   "1e9", "-1e9", "1e5", "0", "-1", "-0.0", "3.4e38", "1.5"]
RAW = "\u0000raw"


def dump_with_raw(doc) -> str:
    """JSON text where strings RAW<n> stand for raw tokens (numbers JSON cannot hold, deep nests)."""
    raws = []

    def swap(v):
        if isinstance(v, RawToken):
            raws.append(v.text)
            return RAW + str(len(raws) - 1)
        if isinstance(v, dict):
            return {k: swap(x) for k, x in v.items()}
        if isinstance(v, list):
            return [swap(x) for x in v]
        return v

    text = json.dumps(swap(doc), ensure_ascii=False)
    for i, raw in enumerate(raws):
        text = text.replace(json.dumps(RAW + str(i)), raw, 1)
    return text


class RawToken:
    def __init__(self, text):
        self.text = text


def slots(doc):
    """Every (container, key) in a JSON document."""
    out = []
    stack = [doc]
    while stack:
        v = stack.pop()
        items = v.items() if isinstance(v, dict) else enumerate(v) if isinstance(v, list) else []
        for k, x in items:
            out.append((v, k))
            if isinstance(x, (dict, list)):
                stack.append(x)
    return out


def mutate_json(doc, rng: random.Random) -> str:
    s = slots(doc)
    if not s:
        return dump_with_raw(doc)
    op = rng.choice(["number", "number", "type", "deep", "delete", "long", "geometry", "misspell", "copies",
                     "negative"])
    numbers = [(c, k) for c, k in s if isinstance(c[k], (int, float)) and not isinstance(c[k], bool)]
    if op == "number" and numbers:
        c, k = rng.choice(numbers)
        c[k] = RawToken(rng.choice(EXTREME_NUMBERS))
    elif op == "negative" and numbers:
        c, k = rng.choice(numbers)
        c[k] = -abs(c[k]) * rng.choice([1, 10, 1000])
    elif op == "type":
        c, k = rng.choice(s)
        c[k] = rng.choice([None, True, "", "x", [], {}, 0, [1, 2], {"a": 1}])
    elif op == "deep":
        c, k = rng.choice(s)
        n = rng.choice([64, 300, 1000, 5000, 20000, 200000])
        c[k] = RawToken("[" * n + "1" + "]" * n)
    elif op == "delete":
        dicts = [(c, k) for c, k in s if isinstance(c, dict)]
        if dicts:
            c, k = rng.choice(dicts)
            del c[k]
    elif op == "long":
        strings = [(c, k) for c, k in s if isinstance(c[k], str)]
        if strings:
            c, k = rng.choice(strings)
            c[k] = "W" * rng.choice([300, 70000, 3 << 20])
    elif op == "geometry":
        vectors = [(c, k) for c, k in s if isinstance(c, dict) and k in ("position", "scale", "size", "center")
                   and isinstance(c[k], list)]
        if vectors:
            c, k = rng.choice(vectors)
            i = rng.randrange(len(c[k]))
            c[k][i] = rng.choice([1e5, -1e5, 1e9, 1e12, 1e30, 0, -40])
    elif op == "misspell":
        strings = [(c, k) for c, k in s if isinstance(c[k], str) and c[k]]
        keys = [(c, k) for c, k in s if isinstance(c, dict)]
        if strings and rng.random() < 0.5:
            c, k = rng.choice(strings)
            w = c[k]
            i = rng.randrange(len(w))
            c[k] = w[:i] + rng.choice("xq_") + w[i + 1:]
        elif keys:
            c, k = rng.choice(keys)
            c[k + rng.choice(["x", "s", "_"])] = c.pop(k)
    elif op == "copies":
        lists = [(c, k) for c, k in s if isinstance(c[k], list) and c[k] and isinstance(c[k][0], dict)]
        if lists:
            c, k = rng.choice(lists)
            c[k] = c[k] + [json.loads(json.dumps(rng.choice(c[k]))) for _ in range(rng.choice([20, 200]))]
    return dump_with_raw(doc)


def mutate_bytes(data: bytes, rng: random.Random) -> bytes:
    op = rng.choice(["cut", "junk", "flip", "bom", "nul", "empty"])
    if op == "cut" and data:
        return data[:rng.randrange(len(data))]
    if op == "junk":
        i = rng.randrange(len(data) + 1)
        return data[:i] + bytes(rng.randrange(256) for _ in range(rng.randint(1, 64))) + data[i:]
    if op == "flip" and data:
        b = bytearray(data)
        for _ in range(rng.randint(1, 8)):
            b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
        return bytes(b)
    if op == "bom":
        return b"\xef\xbb\xbf" + data
    if op == "nul" and data:
        i = rng.randrange(len(data))
        return data[:i] + b"\0" + data[i:]
    return b""


# ---- the mutated cases -----------------------------------------------------------------------


def content_files():
    return sorted(p.relative_to(CONTENT).as_posix() for p in CONTENT.rglob("*.json"))


def content_case(i: int, rng: random.Random, devices: bool) -> Case:
    files = content_files()
    target = rng.choice(files)
    seed = rng.randrange(1 << 30)
    how = rng.choices(["json", "bytes", "kind"], weights=[7, 2, 1])[0]
    kinds = ["fifo", "folder", "empty", "outside"] + (["zero"] if devices else [])
    kind = rng.choice(kinds)
    level = rng.choice([None, 1, 2, 3, 4, 5])

    def setup(box: Sandbox):
        r = random.Random(seed)
        content = box.content()
        p = content / target
        if how == "json":
            p.write_text(mutate_json(json.loads(p.read_text()), r))
        elif how == "bytes":
            p.write_bytes(mutate_bytes(p.read_bytes(), r))
        else:
            p.unlink()
            if kind == "fifo":
                os.mkfifo(p)
            elif kind == "folder":
                p.mkdir()
            elif kind == "empty":
                p.write_bytes(b"")
            elif kind == "outside":
                p.symlink_to("/etc/hostname")
            else:
                p.symlink_to(box.device("zero", "zero"))
        extra = ["--level", str(level), "--seconds", "3"] if level else ["--frames", "3"]
        return headless(box, *extra, content=content)

    what = f"{how}:{kind}" if how == "kind" else how
    return Case("content", f"{i:03d}-{target.replace('/', '_')}-{what}", setup, needs_devices=(how == "kind" and kind == "zero"),
                timeout=45)


SCRIPT_BASES = [
    "# open level 1 from the level manager, then finish it\n10 call GameManager GameManager LoadLevel 1\n"
    "600 call GameManager GameManager CompleteLevel\n601 quit\n",
    "2 click Canvas/MainMenu/Play\n30 click Canvas/LevelSelect/Levels/Level1\n60 key W down\n90 key W up\n"
    "91 mouse_move 40 -5\n92 mouse left down\n95 mouse left up\n100 key R down\n101 key R up\n200 quit\n",
    "1 focus gained\n5 touch 1 down 200 150\n6 touch 1 move 230 170\n20 touch 1 up 230 170\n"
    "21 touch 2 down 900 400\n22 touch 2 move 950 380\n23 touch 2 up 950 380\n30 pad axis LeftY 0.8\n"
    "31 pad button South down\n32 pad button South up\n40 timescale 0.5\n50 timescale 1\n60 focus lost\n61 quit\n",
    "3 call Player Player TakeDamage 30\n4 call Player Player Heal 10\n5 call GameManager GameManager LoadNextLevel\n"
    "8 call GameManager GameManager RetryLevel\n12 call GameManager GameManager BackToHome\n20 quit\n",
]
SCRIPT_WORDS = ["key", "mouse", "mouse_move", "touch", "click", "call", "focus", "timescale", "screenshot", "quit",
                "pad", "button", "axis", "down", "up", "move", "left", "W", "Space", "South", "LeftX", "gained",
                "Player", "GameManager", "TakeDamage", "Heal", "LoadLevel", "Canvas/MainMenu/Play", "true", "../x"]


def mutate_script(text: str, rng: random.Random) -> bytes:
    lines = [l for l in text.splitlines()]
    for _ in range(rng.randint(1, 4)):
        op = rng.choice(["number", "number", "word", "dup", "swap", "drop", "insert", "long", "frame", "crlf",
                         "bytes"])
        if not lines:
            lines = ["1 quit"]
        i = rng.randrange(len(lines))
        words = lines[i].split(" ")
        if op == "number":
            nums = [j for j, w in enumerate(words) if re.fullmatch(r"[-+]?[0-9.e]+", w)]
            if nums:
                words[rng.choice(nums)] = rng.choice(EXTREME_NUMBERS + ["99999999999", "nan", "inf", "0x10", "-0"])
        elif op == "word":
            words[rng.randrange(len(words))] = rng.choice(SCRIPT_WORDS)
        elif op == "dup":
            lines.insert(i, lines[i])
        elif op == "swap" and len(lines) > 1:
            j = rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif op == "drop" and len(words) > 1:
            del words[rng.randrange(len(words))]
        elif op == "insert":
            words.insert(rng.randrange(len(words) + 1), rng.choice(SCRIPT_WORDS))
        elif op == "long":
            words[rng.randrange(len(words))] = "L" * rng.choice([1000, 1 << 20])
        elif op == "frame":
            words[0] = rng.choice(["0", "-5", "1099511627776", "1099511627777", "4294967296", "1", "x"])
        if op not in ("dup", "swap"):
            lines[i] = " ".join(words)
    out = "\n".join(lines) + rng.choice(["\n", "", "\n\n"])
    if rng.random() < 0.1:
        out = out.replace("\n", "\r\n")
    data = out.encode()
    if rng.random() < 0.15:
        data = mutate_bytes(data, rng)
    return data


def script_case(i: int, rng: random.Random, devices: bool) -> Case:
    base = rng.randrange(len(SCRIPT_BASES))
    seed = rng.randrange(1 << 30)
    special = rng.random() < 0.08
    kind = rng.choice(["fifo", "folder", "missing"] + (["zero"] if devices else []))
    level = rng.choice([None, 1, 3, 5])

    def setup(box: Sandbox):
        r = random.Random(seed)
        if special:
            p = {"fifo": lambda: box.fifo("play.txt"), "folder": lambda: box.path("play.txt").mkdir() or box.path("play.txt"),
                 "missing": lambda: box.path("play.txt"), "zero": lambda: box.device("play.txt", "zero")}[kind]()
        else:
            p = box.write("play.txt", mutate_script(SCRIPT_BASES[base], r))
        extra = ["--level", str(level)] if level else []
        return headless(box, *extra, "--seconds", "6", "--input", p, content=CONTENT)

    name = f"{i:03d}-base{base}-" + (kind if special else "mutated")
    return Case("script", name, setup, needs_devices=special and kind == "zero", timeout=45)


def sound_prefs(text: bytes):
    """The values of a preferences file that is a JSON object of 32-bit integers, else None.
    Read as the game's JSON reader reads it: a byte-order mark is skipped."""
    try:
        doc = json.loads(text.decode("utf-8-sig"), parse_constant=lambda c: float("nan"))
    except (ValueError, UnicodeDecodeError, RecursionError):
        return None
    if not isinstance(doc, dict):
        return None
    for v in doc.values():
        if type(v) is not int or not -2147483648 <= v <= 2147483647:
            return None
    return doc


def check_prefs_file(original: bytes):
    """After a run on a regular preferences file, nothing is lost: the file was read (and the
    progress it held is still there, or more), or it was set aside byte for byte."""

    def check(box: Sandbox, r: Result) -> Optional[str]:
        if r.status != 0:
            return None
        p = box.path("prefs.json")
        if any(q.is_file() and q.read_bytes() == original for q in box.dir.glob("prefs.json.corrupt*")):
            return None
        shown = repr(original[:60]) + ("..." if len(original) > 60 else "")
        doc = sound_prefs(original)
        if doc is None:
            if p.is_file() and p.read_bytes() == original:
                return None  # read as it is: a judgement of the reader, nothing lost
            return f"the damaged file {shown} was neither kept aside nor left as it was"
        now = sound_prefs(p.read_bytes()) if p.is_file() else None
        if now is None:
            return f"the sound file {shown} is gone or damaged after the run"
        level = doc.get("unlockedLevel")
        if isinstance(level, int) and level >= 1 and now.get("unlockedLevel", 0) < level:
            return f"progress went down: {shown} -> {now.get('unlockedLevel')}"
        return None

    return check


def prefs_case(i: int, rng: random.Random, devices: bool) -> Case:
    seed = rng.randrange(1 << 30)
    how = rng.choices(["json", "bytes", "literal"], weights=[5, 3, 2])[0]
    literal = rng.choice([
        '{"unlockedLevel": 18446744073709551615}', '{"unlockedLevel": -5}', '{"unlockedLevel": 0}',
        '{"unlockedLevel": 2147483648}', '{"unlockedLevel": 1e999}', '{"unlockedLevel": 2.5}',
        '{"unlockedLevel": "4"}', '{"unlockedLevel": 4, "unlockedLevel": 2}', '[]', 'null', '',
        '{"unlockedLevel": ' + "[" * 100000 + "]" * 100000 + '}', "{" + " " * (1 << 20) + '"unlockedLevel": 2}',
        '{"unlockedLevel": 2147483647}', '{"\\u0000": 3, "unlockedLevel": 3}'])

    def setup(box: Sandbox):
        r = random.Random(seed)
        if how == "json":
            data = mutate_json(json.loads(GOOD_PREFS), r).encode()
        elif how == "bytes":
            data = mutate_bytes(GOOD_PREFS.encode(), r)
        else:
            data = literal.encode()
        box.write("prefs.json", data)
        box.write("play.txt", "2 call GameManager GameManager CompleteLevel\n")
        case.check = check_prefs_file(data)
        return headless(box, "--frames", "6", "--input", box.path("play.txt"), content=LEVELS_FIXTURE)

    case = Case("prefs", f"{i:03d}-{how}", setup, timeout=45)
    return case


# ---- flags ------------------------------------------------------------------------------------

BAD_NUMBERS = ["", "0", "-1", "abc", "1e999", "nan", "inf", "-inf", "1e-300", "99999999999999999999", "0x10",
               " 5", "5x", "1.5", "+3", "4294967296", "--frames"]
# Values of a numeric flag that are fine.
VALID = {"--frames": set(), "--seconds": {"1.5", "1e-300"}, "--dt": set(), "--seed": {"0"}, "--level": set()}


def flag_cases() -> list:
    cases = []
    for flag in ("--frames", "--seconds", "--dt", "--seed", "--level"):
        for v in BAD_NUMBERS:
            if flag == "--frames" and v == "4294967296":
                continue  # a fine value, and a run of four billion frames
            expect = "run" if v in VALID[flag] else "refuse"
            base = [] if flag in ("--frames", "--seconds") else ["--frames", "3"]

            def setup(box, flag=flag, v=v, base=base):
                return headless(box, *base, flag, v, content=LEVELS_FIXTURE)

            cases.append(Case("flags", f"{flag[2:]}={v!r}", setup, expect=expect, timeout=30))

    def path_case(name, expect, make, check=None, needs_devices=False):
        cases.append(Case("flags", name, make, expect=expect, check=check, timeout=30, needs_devices=needs_devices))

    fixture = ["--content", LEVELS_FIXTURE]
    for flag, what in (("--prefs", "file"), ("--content", "folder"), ("--input", "file"), ("--log", "file"),
                       ("--scene", "name")):
        path_case(f"{flag[2:]}=''", "refuse",
                  lambda box, flag=flag: ["--headless", "--frames", "3", "--prefs", box.path("p.json"), *fixture, flag, ""])
        path_case(f"{flag[2:]}=--frames", "refuse",
                  lambda box, flag=flag: ["--headless", *fixture, "--prefs", box.path("p.json"), flag, "--frames", "3"])
        path_case(f"{flag[2:]}-missing-value", "refuse", lambda box, flag=flag: ["--headless", "--frames", "3", flag])
    path_case("content=missing", "refuse", lambda box: headless(box, "--frames", "3", content=box.path("nowhere")))
    path_case("content=file", "refuse", lambda box: headless(box, "--frames", "3", content=box.write("f.json", "{}")))
    path_case("input=missing", "refuse",
              lambda box: headless(box, "--frames", "3", "--input", box.path("nope.txt"), content=LEVELS_FIXTURE))
    path_case("input=folder", "refuse",
              lambda box: headless(box, "--frames", "3", "--input", box.dir, content=LEVELS_FIXTURE))
    path_case("log=folder", "refuse",
              lambda box: ["--headless", "--frames", "3", *fixture, "--prefs", box.path("p.json"), "--log", box.dir])
    path_case("log=inside-missing-folder", "refuse",
              lambda box: ["--headless", "--frames", "3", *fixture, "--prefs", box.path("p.json"), "--log",
                           box.path("no/such/dir/log.txt")])
    path_case("scene=Nowhere", "refuse", lambda box: headless(box, "--frames", "3", "--scene", "Nowhere",
                                                                content=LEVELS_FIXTURE))
    path_case("prefs=missing (first launch)", "run", lambda box: headless(box, "--frames", "3", content=LEVELS_FIXTURE))
    path_case("unknown-flag", "refuse", lambda box: headless(box, "--frames", "3", "--fly", content=LEVELS_FIXTURE))
    path_case("single-dash", "refuse", lambda box: headless(box, "--frames", "3", "-frames", content=LEVELS_FIXTURE))
    path_case("level-and-scene", "refuse", lambda box: headless(box, "--frames", "3", "--level", "2", "--scene",
                                                                  "MainMenu", content=LEVELS_FIXTURE))
    path_case("headless-alone", "refuse", lambda box: ["--headless", *fixture, "--prefs", box.path("p.json")])
    path_case("headless-script-without-quit", "refuse",
              lambda box: headless(box, "--input", box.write("s.txt", "2 key W down\n"), content=LEVELS_FIXTURE))
    path_case("headless-script-with-quit", "run",
              lambda box: headless(box, "--input", box.write("s.txt", "2 key W down\n5 quit\n"), content=LEVELS_FIXTURE))
    path_case("dt-1e-300-seconds-1", "refuse", lambda box: headless(box, "--seconds", "1", "--dt", "1e-300",
                                                                      content=LEVELS_FIXTURE))
    path_case("frames-beyond-limit", "refuse", lambda box: headless(box, "--frames", "1099511627777",
                                                                      content=LEVELS_FIXTURE))
    path_case("help-with-others", "run", lambda box: ["--help", "--frames", "3"])
    return cases


# ---- the known faults -------------------------------------------------------------------------


def edit_json(path: Path, change):
    doc = json.loads(path.read_text())
    change(doc)
    path.write_text(dump_with_raw(doc))


def find_object(objects, name):
    stack = list(objects)
    while stack:
        o = stack.pop()
        if o.get("name") == name:
            return o
        stack.extend(o.get("children", []))
    raise KeyError(name)


def component(obj, type_name):
    return next(c for c in obj["components"] if c["type"] == type_name)


def level_file(content: Path, n: int) -> Path:
    return content / "scenes" / "Scenes" / f"Level{n:02d}.json"


def unchanged_node(name: str, kind: str):
    def check(box: Sandbox, r: Result) -> Optional[str]:
        p = box.path(name)
        try:
            st = os.lstat(p)
        except FileNotFoundError:
            return f"{name} ({kind}) was moved away"
        ok = {"char": stat.S_ISCHR, "fifo": stat.S_ISFIFO, "dir": stat.S_ISDIR, "link": stat.S_ISLNK}[kind](st.st_mode)
        return None if ok else f"{name} is no longer a {kind}"
    return check


def known_cases() -> list:
    K = []

    def known(name, setup, expect="any", check=None, timeout=60, needs_devices=False):
        K.append(Case("known", name, setup, expect=expect, check=check, timeout=timeout, needs_devices=needs_devices))

    def level_edit(n, change):
        def setup(box):
            content = box.content()
            edit_json(level_file(content, n), lambda d: change(d["objects"]))
            return headless(box, "--level", str(n), "--seconds", "3", content=content)
        return setup

    # Content numbers and nesting.
    known("content-number-beyond-double", level_edit(1, lambda o: component(find_object(o, "ZombieSpawner"),
          "ZombieSpawnController").__setitem__("maxWaves", RawToken("1e999"))), expect="refuse")

    def nested_objects(box):
        content = box.content()
        n = 20000
        scene = level_file(content, 1)
        text = scene.read_text()
        scene.write_text(text.replace('"objects": [', '"objects": [' + '{"name": "a", "children": [' * n +
                                      "]}" * n + ",", 1))
        return headless(box, "--frames", "3", content=content)
    known("content-objects-nested-20000-deep", nested_objects, expect="refuse")
    known("content-field-nested-200000-deep", level_edit(1, lambda o: component(find_object(o, "ZombieSpawner"),
          "ZombieSpawnController").__setitem__("maxWaves", RawToken("[" * 200000 + "]" * 200000))), expect="refuse")

    def nested_settings(box):
        content = box.content()
        edit_json(content / "settings.json", lambda d: d.__setitem__("deep", RawToken("[" * 1000000 + "]" * 1000000)))
        return headless(box, "--frames", "3", content=content)
    known("content-settings-nested-a-million-deep", nested_settings, expect="refuse")

    # A content folder that is not there, or a file in its place.
    known("content-folder-missing", lambda box: headless(box, "--frames", "3", content=box.path("nowhere")), expect="refuse")
    known("content-folder-is-a-file", lambda box: headless(box, "--frames", "3", content=box.write("f.json", "{}")),
          expect="refuse")

    # Geometry the navigation mesh cannot hold.
    def crate(o):
        c = find_object(o, "Crate1")
        component(c, "BoxCollider")["size"] = [1e9, 1e9, 1e9]
        c["children"][0]["scale"] = [1e9, 1e9, 1e9]
    known("nav-crate-of-size-1e9", level_edit(1, crate), expect="refuse", timeout=90)
    known("nav-ground-at-z-1e5", level_edit(1, lambda o: find_object(o, "Ground").__setitem__("position", [0, -0.5, 1e5])),
          expect="refuse", timeout=90)

    def wall(o):
        w = find_object(o, "WallNorth")
        component(w, "BoxCollider")["size"] = [100000, 3, 1]
        w["children"][0]["scale"] = [100000, 3, 1]
    known("nav-wall-100000-long", level_edit(1, wall), expect="refuse", timeout=90)

    # Arithmetic at the ends of the int range.
    def script_run(text, content=CONTENT, extra=("--level", "1", "--seconds", "4")):
        return lambda box: headless(box, *extra, "--input", box.write("play.txt", text), content=content)
    known("script-touch-id-99999999999", script_run("5 touch 99999999999 down 10 10\n"), expect="refuse")
    known("player-takes-lowest-int-damage", script_run("100 call Player Player TakeDamage -2147483648\n"), expect="run")
    known("player-heals-highest-int", script_run("100 call Player Player Heal 2147483647\n"), expect="run")
    known("zombie-takes-lowest-int-damage",
          script_run("20 call Zombie Enemy TakeDamage -2147483648\n", WAVES_FIXTURE, ("--level", "1", "--frames", "60")),
          expect="run")

    def zombie_damage(box):
        content = box.content()
        edit_json(content / "templates" / "zombies" / "Zombie.json",
                  lambda d: component(d, "Zombie").__setitem__("zombieDamage", -2147483648))
        return headless(box, "--level", "1", "--seconds", "45", content=content)
    known("zombie-damage-lowest-int-in-content", zombie_damage, timeout=120)

    def highest_level(op):
        def setup(box):
            content = box.content()
            edit_json(content / "scenes" / "MainMenu.json",
                      lambda d: component(find_object(d["objects"], "GameManager"), "GameManager")
                      .__setitem__("currentLevel", 2147483647))
            return headless(box, "--frames", "8", "--input",
                            box.write("play.txt", f"3 call GameManager GameManager {op}\n"), content=content)
        return setup
    known("current-level-highest-int-then-complete", highest_level("CompleteLevel"))
    known("current-level-highest-int-then-next", highest_level("LoadNextLevel"))

    # Reads that block or never end.
    def content_fifo(box):
        content = box.content()
        p = level_file(content, 1)
        p.unlink()
        os.mkfifo(p)
        return headless(box, "--frames", "3", content=content)
    known("content-file-is-a-fifo", content_fifo, expect="refuse", timeout=20)
    def prefs_fifo(box):
        box.fifo("pipe")
        return headless(box, "--frames", "3", content=LEVELS_FIXTURE, prefs="pipe")
    known("prefs-is-a-fifo", prefs_fifo, check=unchanged_node("pipe", "fifo"), timeout=20)
    known("input-is-a-fifo", lambda box: headless(box, "--frames", "3", "--input", box.fifo("pipe"),
                                                  content=LEVELS_FIXTURE), expect="refuse", timeout=20)
    known("input-is-a-zero-device", lambda box: headless(box, "--frames", "3", "--input", box.device("zero", "zero"),
                                                         content=LEVELS_FIXTURE),
          expect="refuse", timeout=30, needs_devices=True)

    def prefs_link_to_zero(box):
        box.device("zero", "zero")
        box.path("prefs.json").symlink_to(box.path("zero"))
        return headless(box, "--frames", "3", content=LEVELS_FIXTURE)
    known("prefs-linked-to-a-zero-device", prefs_link_to_zero, check=unchanged_node("zero", "char"), timeout=30,
          needs_devices=True)

    # Preferences paths that are not files.
    def prefs_device(box):
        box.device("null", "null")
        return headless(box, "--frames", "6", "--input",
                        box.write("play.txt", "2 call GameManager GameManager CompleteLevel\n"),
                        content=LEVELS_FIXTURE, prefs="null")
    known("prefs-is-a-device", prefs_device, check=unchanged_node("null", "char"), needs_devices=True)

    def prefs_folder(box):
        box.write("prefs.json/keep.txt", "mine")
        return headless(box, "--frames", "6", "--input",
                        box.write("play.txt", "2 call GameManager GameManager CompleteLevel\n"), content=LEVELS_FIXTURE)
    known("prefs-is-a-folder", prefs_folder, check=lambda box, r: unchanged_node("prefs.json", "dir")(box, r) or
          (None if box.path("prefs.json/keep.txt").is_file() else "the folder's file is gone"))

    def prefs_link(box):
        box.write("real/prefs.json", '{"unlockedLevel": 1}\n')
        box.path("prefs.json").symlink_to(box.path("real/prefs.json"))
        return headless(box, "--frames", "6", "--input",
                        box.write("play.txt", "2 call GameManager GameManager CompleteLevel\n"), content=LEVELS_FIXTURE)

    def link_kept(box, r):
        if not box.path("prefs.json").is_symlink():
            return "the link was replaced by a file"
        doc = sound_prefs(box.path("real/prefs.json").read_bytes())
        return None if doc and doc.get("unlockedLevel") == 2 else "the link's target did not get the new progress"
    known("prefs-is-a-link", prefs_link, expect="run", check=link_kept)

    def prefs_value(text):
        def setup(box):
            box.write("prefs.json", text)
            return headless(box, "--frames", "3", content=LEVELS_FIXTURE)
        return setup
    known("prefs-value-beyond-int", prefs_value('{"unlockedLevel": 18446744073709551615}\n'), expect="run",
          check=lambda box, r: None if box.path("prefs.json.corrupt").is_file()
          else "a value outside the int range was read instead of set aside")

    # Flags.
    known("dt-1e-300", lambda box: headless(box, "--seconds", "1", "--dt", "1e-300", content=LEVELS_FIXTURE),
          expect="refuse", timeout=20)
    known("headless-script-never-quits", lambda box: headless(box, "--input", box.write("s.txt", "2 key W down\n"),
                                                              content=LEVELS_FIXTURE), expect="refuse", timeout=20)
    for flag in ("prefs", "content", "scene"):
        known(f"empty-{flag}", lambda box, flag=flag: ["--headless", "--frames", "3", "--content", LEVELS_FIXTURE,
                                                       "--prefs", box.path("p.json"), f"--{flag}", ""], expect="refuse")

    # Content mistakes that must stop the game at load.
    def settings_edit(change):
        def setup(box):
            content = box.content()
            edit_json(content / "settings.json", change)
            return headless(box, "--level", "1", "--seconds", "2", content=content)
        return setup
    known("look-sensitivity-below-range", settings_edit(lambda d: d["controls"].__setitem__("lookSensitivity", -1)),
          expect="refuse")

    def misspelt(file, old, new):
        def setup(box):
            content = box.content()
            p = content / file
            p.write_text(p.read_text().replace(old, new, 1))
            return headless(box, "--level", "1", "--seconds", "8", content=content)
        return setup
    known("animator-misspelt-clip", misspelt("animators/Zombie.json", '"zombie_idle"', '"zombie_idel"'), expect="refuse")
    known("animator-misspelt-part", misspelt("clips/Zombie.json", '"part": "Torso"', '"part": "Torsoo"'),
          expect="refuse")

    def long_value(box):
        content = box.content()
        edit_json(level_file(content, 1), lambda o: component(find_object(o["objects"], "ZombieSpawner"),
                  "ZombieSpawnController").__setitem__("maxWaves", "W" * (16 << 20)))
        return headless(box, "--frames", "3", content=content)
    known("error-quoting-a-16-mb-value", long_value, expect="refuse",
          check=lambda box, r: None if len(r.err) < 4096 else f"the message is {len(r.err)} bytes long")
    return K


# ---- the run ----------------------------------------------------------------------------------


def pending_list() -> set:
    out = set()
    if PENDING.is_file():
        for line in PENDING.read_text().splitlines():
            line = line.split("#", 1)[0].strip()
            if line.startswith("program/"):
                out.add(line.split()[0][len("program/"):])
    return out


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", type=Path, default=ROOT / "build" / "test" / "lastwave")
    ap.add_argument("--cases", type=int, default=300, help="mutated content, script and preferences cases")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--known", action="store_true", help="only the known faults")
    ap.add_argument("--strict", action="store_true",
                    help="exit 1 when a known fault fails (unless pending) or a pending one passes")
    ap.add_argument("--report", type=Path, help="write every case and its outcome here (JSON)")
    ap.add_argument("--keep", type=Path, help="copy the files of every bad case into this folder")
    ap.add_argument("--only", help="run only the cases whose name contains this")
    a = ap.parse_args()
    a.binary = a.binary.resolve()  # the runs start in sandbox folders of their own
    if not a.binary.is_file():
        print(f"no program at {a.binary}: build it with scripts/test first", file=sys.stderr)
        return 2

    base = Path(tempfile.mkdtemp(prefix="lastwave-campaign-"))
    devices = can_make_devices(base)
    rng = random.Random(a.seed)
    cases = known_cases()
    if not a.known:
        cases += flag_cases()
        makers = [content_case, script_case, prefs_case]
        weights = [0.4, 0.35, 0.25]
        for kind, (make, w) in enumerate(zip(makers, weights)):
            for i in range(round(a.cases * w)):
                cases.append(make(i, rng, devices))
    if a.only:
        cases = [c for c in cases if a.only in f"{c.kind}/{c.name}"]
    skipped = [c for c in cases if c.needs_devices and not devices]
    cases = [c for c in cases if not (c.needs_devices and not devices)]
    if a.keep:
        a.keep.mkdir(parents=True, exist_ok=True)

    start = time.monotonic()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            done = list(pool.map(lambda c: run_case(c, a.binary, base, a.keep), cases))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    seconds = time.monotonic() - start

    kinds = ["known", "flags", "content", "script", "prefs"]
    print(f"{'':10}{'tried':>7}" + "".join(f"{o:>10}" for o in OUTCOMES))
    total = {o: 0 for o in OUTCOMES}
    for k in kinds:
        mine = [c for c in done if c.kind == k]
        if not mine:
            continue
        counts = {o: sum(1 for c in mine if c.outcome == o) for o in OUTCOMES}
        for o in OUTCOMES:
            total[o] += counts[o]
        print(f"{k:10}{len(mine):7}" + "".join(f"{counts[o]:10}" for o in OUTCOMES))
    print(f"{'all':10}{len(done):7}" + "".join(f"{total[o]:10}" for o in OUTCOMES))
    print(f"{seconds:.0f} s, {a.jobs} at a time, seed {a.seed}, binary {a.binary}"
          + (f"; {len(skipped)} cases skipped (no private device nodes here)" if skipped else ""))

    pending = pending_list()
    failures = []
    print()
    for c in done:
        bad_known = c.kind == "known" and c.outcome not in ("ok", "clean")
        if c.outcome in ("accepted", "wrong", "crash", "hang") or bad_known:
            mark = " (pending)" if c.kind == "known" and c.name in pending else ""
            print(f"{c.outcome:9} {c.kind}/{c.name}{mark}: {c.detail}")
        if c.kind == "known":
            fine = c.outcome in ("ok", "clean")
            if c.name in pending and fine:
                failures.append(f"program/{c.name} passes now: take it off {PENDING.name}")
            elif c.name not in pending and not fine:
                failures.append(f"program/{c.name}: {c.outcome}: {c.detail}")
    if a.report:
        a.report.parent.mkdir(parents=True, exist_ok=True)
        a.report.write_text(json.dumps([{"kind": c.kind, "name": c.name, "outcome": c.outcome, "detail": c.detail}
                                        for c in done], indent=1))
    if a.strict and failures:
        print("\n" + "\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
