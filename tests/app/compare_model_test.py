#!/usr/bin/env python3
"""zoziri-host compare agrees with a plain model on random RAM shapes and edits. Each case
writes two Intel-HEX or S-record files of one RAM's words (the second an edit of the first:
words changed, removed, added, rewritten with their own value, bytes of a word given alone);
the model reads each file with objcopy into bytes, twice (gaps filled with 0x00 and with
0xFF, so that the bytes no record gave show), and compares them word by word through the
port; the program's runs, the words it shows, its count and its exit status must say the
same. Argument: the program."""

import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

program = os.path.abspath(sys.argv[1])
CASES = 200
WIDTHS = (1, 3, 7, 8, 12, 16, 32, 40, 72, 144, 576)


def ihex(data, base):
    """Intel-HEX records of the bytes {address: value}, 16 at most per record, in address order."""
    lines = []
    for start, chunk in chunks(data):
        address = base + start
        assert address + len(chunk) <= 0x10000
        record = [len(chunk), address >> 8, address & 0xFF, 0] + chunk
        lines.append(":" + "".join(f"{b:02X}" for b in record) + f"{-sum(record) & 0xFF:02X}")
    return "\n".join(lines + [":00000001FF"]) + "\n"


def srec(data, base):
    lines = ["S0030000FC"]
    for start, chunk in chunks(data):
        address = base + start
        record = [len(chunk) + 5] + list((address).to_bytes(4, "big")) + chunk
        lines.append("S3" + "".join(f"{b:02X}" for b in record) + f"{~sum(record) & 0xFF:02X}")
    return "\n".join(lines + ["S70500000000FA"]) + "\n"


def chunks(data):
    """(first address, bytes) of runs of neighbouring addresses, cut at random lengths up to 16."""
    addresses = sorted(data)
    i = 0
    while i < len(addresses):
        start = addresses[i]
        chunk = [data[start]]
        while (i + len(chunk) < len(addresses) and addresses[i + len(chunk)] == start + len(chunk)
               and len(chunk) < 16):
            chunk.append(data[start + len(chunk)])
        yield start, chunk
        i += len(chunk)


def objcopy_bytes(path, fmt, base, size):
    """The file's bytes at the RAM's byte addresses as objcopy reads them: {address: value}."""
    sections = subprocess.run(["objdump", "-h", "-b", fmt, path], check=True, capture_output=True,
                              text=True).stdout
    vmas = [int(m.group(1), 16) for m in re.finditer(r"^\s*\d+\s+\.sec\d+\s+\S+\s+(\S+)", sections, re.M)]
    if not vmas:
        return {}
    filled = []
    for fill in ("0x00", "0xff"):
        out = path + ".bin"
        subprocess.run(["objcopy", "-I", fmt, "-O", "binary", "--gap-fill", fill, path, out], check=True)
        filled.append(open(out, "rb").read())
    start = min(vmas) - base
    return {start + i: a for i, (a, b) in enumerate(zip(*filled)) if a == b and start + i < size}


def random_case(rng):
    narrow = rng.choice(WIDTHS)
    ratio = rng.choice([r for r in (1, 2, 4, 8) if narrow * r <= 576])
    wide_depth = rng.randint(1, max(1, 20000 // (narrow * ratio)))
    shapes = [(wide_depth * ratio, narrow), (wide_depth, narrow * ratio)]
    rng.shuffle(shapes)
    port = rng.choice(("write", "read"))
    depth, width = shapes[0] if port == "write" else shapes[1]
    return {
        "ram": f"{shapes[0][0]}x{shapes[0][1]}/{shapes[1][0]}x{shapes[1][1]}",
        "port": port, "depth": depth, "width": width,
        "unit": narrow, "seed": rng.randrange(1 << 30),
        "formats": (rng.choice(("ihex", "srec")), rng.choice(("ihex", "srec"))),
        "base": rng.choice((0, 0, 0x1000)),
        "default": rng.random() < 0.35,
    }


def word_bytes(width):
    return (width + 7) // 8


def byte_mask(width, index):
    """The bits of byte index of a word of width that the word uses."""
    used = width - 8 * index
    return 0xFF if used >= 8 else (1 << used) - 1


def make_files(case, rng):
    depth, width = case["depth"], case["width"]
    size = depth * word_bytes(width)

    def random_run(data, remove=False, same=False, value=None):
        first = rng.randrange(depth)
        last = min(depth - 1, first + rng.choice((0, 0, 1, 3, 20, 200)))
        for word in range(first, last + 1):
            for i in range(word_bytes(width)):
                address = word * word_bytes(width) + i
                if remove:
                    data.pop(address, None)
                elif not same or address not in data:
                    data[address] = (rng.randrange(256) if value is None else value) & byte_mask(width, i)

    a = {}
    for _ in range(rng.randint(0, 6)):
        random_run(a)
    b = dict(a)
    for _ in range(rng.randint(0, 5)):
        edit = rng.choice(("change", "remove", "add", "same", "zero", "byte"))
        if edit == "byte" and a:
            address = rng.choice(sorted(a))
            b[address] = rng.randrange(256) & byte_mask(width, address % word_bytes(width))
            if rng.random() < 0.5:
                del b[address]
        elif edit == "zero":
            random_run(b, value=0)
        else:
            random_run(b, remove=edit == "remove", same=edit == "same")
    assert all(address < size for address in list(a) + list(b))
    return a, b


def default_word(case, rng):
    """A word the port takes as its default: on the wider port one unit repeated."""
    unit = rng.randrange(1 << case["unit"]) if rng.random() < 0.8 else 0
    value = 0
    for i in range(case["width"] // case["unit"]):
        value |= unit << (i * case["unit"])
    return value


def model(case, bytes_a, bytes_b, default):
    """Runs (first, last, kind) and each word's value on both sides."""
    width = case["width"]
    size = word_bytes(width)
    default_bytes = (default or 0).to_bytes(size, "little")

    def word(data, address):
        present = any(address * size + i in data for i in range(size))
        value = bytes(data.get(address * size + i, default_bytes[i]) for i in range(size))
        return present, int.from_bytes(value, "little")

    runs = []
    values = {}
    for address in range(case["depth"]):
        (in_a, a), (in_b, b) = word(bytes_a, address), word(bytes_b, address)
        kind = None
        if default is None and in_a != in_b:
            kind = "only in A" if in_a else "only in B"
        elif (default is not None or in_a) and a != b:
            kind = "values"
        if kind is None:
            continue
        values[address] = (a, b)
        if runs and runs[-1][2] == kind and runs[-1][1] + 1 == address:
            runs[-1][1] = address
        else:
            runs.append([address, address, kind])
    return runs, values


LINE = re.compile(r"^([0-9A-F]+)(?:-([0-9A-F]+))?: (?:(\d+) words? differs? \(A ([0-9A-F .]+), B ([0-9A-F .]+)\)"
                  r"|only in ([AB]) \((\d+) words?\))$")


def check(index, case):
    rng = random.Random(case["seed"])
    failures = []
    with tempfile.TemporaryDirectory(prefix="zoziri-compare-") as work:
        a, b = make_files(case, rng)
        default = default_word(case, rng) if case["default"] else None
        paths = []
        read = []
        for name, data, fmt in (("a", a, case["formats"][0]), ("b", b, case["formats"][1])):
            path = os.path.join(work, name + (".hex" if fmt == "ihex" else ".s"))
            open(path, "w").write((ihex if fmt == "ihex" else srec)(data, case["base"]))
            paths.append(path)
            read.append(objcopy_bytes(path, fmt, case["base"], case["depth"] * word_bytes(case["width"])))
        if read != [a, b]:
            return [f"case {index}: objcopy reads other bytes than the case wrote"]
        runs, values = model(case, *read, default)
        arguments = [program, "compare", *paths, "--ram", case["ram"], "--through", case["port"], "--max", "0",
                     "--base", hex(case["base"])]
        if default is not None:
            arguments += ["--default", hex(default)]
        result = subprocess.run(arguments, capture_output=True, text=True)
        where = f"case {index} ({' '.join(arguments[2:])})"
        expected_status = 1 if runs else 0
        if result.returncode != expected_status or result.stderr:
            return [f"{where}: status {result.returncode}, expected {expected_status}; {result.stderr.strip()}"]
        lines = result.stdout.splitlines()
        if not runs:
            return [f"{where}: printed {lines[:3]} for identical contents"] if lines else []
        digits = len(f"{case['depth'] - 1:X}")
        words = sum(last - first + 1 for first, last, _ in runs)
        summary = (f"{len(runs)} {'run' if len(runs) == 1 else 'runs'}, {words} "
                   f"{'word differs' if words == 1 else 'words differ'} of {case['depth']}")
        if lines[-1] != summary:
            failures.append(f"{where}: summary {lines[-1]!r}, expected {summary!r}")
        if len(lines) - 1 != len(runs):
            return failures + [f"{where}: {len(lines) - 1} runs told, the model has {len(runs)}"]
        for line, (first, last, kind) in zip(lines, runs):
            match = LINE.match(line)
            if not match or len(match.group(1)) != digits:
                failures.append(f"{where}: line {line!r} is not a run line with {digits} address digits")
                continue
            told_first = int(match.group(1), 16)
            told_last = int(match.group(2), 16) if match.group(2) else told_first
            told_kind = f"only in {match.group(6)}" if match.group(6) else "values"
            count = int(match.group(3) or match.group(7))
            if (told_first, told_last, told_kind, count) != (first, last, kind, last - first + 1):
                failures.append(f"{where}: told {line!r}, the model has {first:X}-{last:X} {kind}")
            elif kind == "values":
                for side, shown in ((0, match.group(4)), (1, match.group(5))):
                    told = shown.split()
                    more = told[-1] == ".."
                    told = [int(w, 16) for w in told[:-1] if w] if more else [int(w, 16) for w in told]
                    wanted = [values[first + i][side] for i in range(len(told))]
                    if told != wanted or more != (len(told) < count) or not told:
                        failures.append(f"{where}: {line!r} shows other words than the model's {wanted}")
    return failures


rng = random.Random(2126)
cases = [random_case(rng) for _ in range(CASES)]
with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
    results = list(pool.map(check, range(CASES), cases))
failures = [failure for result in results for failure in result]
for failure in failures[:20]:
    print("FAILED:", failure)
print(f"{CASES} cases, {len(failures)} failures")
sys.exit(1 if failures else 0)
