#!/usr/bin/env python3
"""zoziri-host --help, its man page and its bash completion name the same commands, and the
same options for each command. Arguments: the program, the man page, the completion script."""

import os
import re
import subprocess
import sys

program, man_page, completion = (os.path.abspath(path) for path in sys.argv[1:4])
COMMANDS = ("edit", "convert", "info", "compare")
OPTION = re.compile(r"--[a-z][a-z-]*|(?<![\w-])-h\b")


def usage_options(lines):
    """Options by command from usage lines: 'zoziri-host [edit] ... --ram ...'; the line
    naming --help gives the options every command takes."""
    options = {}
    for line in lines:
        words = line.replace("[", " ").replace("]", " ").split()
        if not words or words[0] != "zoziri-host":
            continue
        command = words[1] if len(words) > 1 and words[1] in COMMANDS else "global"
        options.setdefault(command, set()).update(OPTION.findall(line))
    return options


def help_page():
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    usage = text.split("\n\n")[0].splitlines()[1:]
    joined = []
    for line in usage:  # a line that does not start the program continues the one before
        if line.strip().startswith("zoziri-host") or not joined:
            joined.append(line.strip())
        else:
            joined[-1] += " " + line.strip()
    commands = set(re.findall(r"^  (\w+)  ", text.split("Commands:\n")[1].split("\n\n")[0], re.M))
    listed = set(OPTION.findall(text.split("Options:\n")[1]))
    return commands, usage_options(joined), listed


def man_text(roff):
    """The roff source as plain words: macros and font changes dropped, \\- as -."""
    plain = []
    for line in roff.splitlines():
        line = re.sub(r"^\.[A-Z]{1,2}\b ?", "", line)
        line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace("\\(mu", "x")
        plain.append(line.replace('"', ""))
    return plain


def sections(roff):
    parts = {}
    name = None
    for line in roff.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            parts[name] = []
        elif name:
            parts[name].append(line)
    return parts


def man():
    parts = sections(open(man_page, encoding="utf-8").read())
    synopsis = []
    for line in man_text("\n".join(parts["SYNOPSIS"])):
        if line == "" and synopsis:
            continue
        if line.startswith("zoziri-host") or not synopsis:
            synopsis.append(line)
        else:
            synopsis[-1] += " " + line
    # A .br ends a usage line; after man_text it is an empty line, joined above: split again.
    lines = re.split(r"(?=zoziri-host)", " ".join(synopsis))

    def tagged(section):
        lines_ = parts[section]
        return [man_text(lines_[i + 1])[0] for i, line in enumerate(lines_) if line == ".TP"]

    commands = {entry.split()[0] for entry in tagged("COMMANDS")}
    listed = set(OPTION.findall(" ".join(tagged("OPTIONS"))))
    return commands, usage_options(lines), listed


def completed(*words):
    script = (f"source {completion!r}; COMP_WORDS=({' '.join(repr(w) for w in words)}); "
              f"COMP_CWORD={len(words) - 1}; _zoziri_host; printf '%s\\n' \"${{COMPREPLY[@]}}\"")
    return set(subprocess.run(["bash", "-c", script], check=True, capture_output=True, text=True,
                              cwd="/").stdout.split())


def completion_view():
    commands = {word for word in completed("zoziri-host", "") if word in COMMANDS}
    offered = {command: completed("zoziri-host", command, "-") for command in COMMANDS}
    first = completed("zoziri-host", "-")
    return commands, offered, first


failures = []


def agree(what, a, b, names=("--help", "the man page")):
    if a != b:
        failures.append(f"{what}: {names[0]} has {sorted(a)}, {names[1]} has {sorted(b)}")


help_commands, help_usage, help_listed = help_page()
man_commands, man_usage, man_listed = man()
completion_commands, completion_offered, completion_first = completion_view()
global_options = help_usage.get("global", set())

agree("commands", help_commands, man_commands)
agree("commands", help_commands, completion_commands, ("--help", "the completion"))
agree("options listed", help_listed | global_options, man_listed)
for command in COMMANDS:
    agree(f"{command}'s options", help_usage.get(command, set()), man_usage.get(command, set()))
    agree(f"{command}'s options", help_usage.get(command, set()), completion_offered[command],
          ("--help", "the completion"))
agree("global options", global_options, man_usage.get("global", set()))
# Without a command word the program edits: the first word takes edit's options and the
# program's own.
agree("the first word's options", help_usage.get("edit", set()) | (global_options - {"-h"}), completion_first,
      ("--help", "the completion"))
agree("every option listed in --help is in some usage line",
      help_listed | global_options, set().union(*help_usage.values()), ("Options", "Usage"))


def format_names():
    """The words --format takes, as the program lists them when given one it does not know."""
    err = subprocess.run([program, "convert", "in.hex", "-", "--format", "no-such-format"], capture_output=True,
                         text=True).stderr
    listed_ = err.split("names no format: use ", 1)[1].strip()
    return set(re.split(r", | or ", listed_))


def words_in(text):
    return set(re.findall(r"(?<![\w-])\.?([a-z0-9]+)\b", text))


# Every format's words: the completion offers them for --format, and the help and the man page
# name each where they describe convert.
names = format_names()
help_convert = subprocess.run([program, "--help"], check=True, capture_output=True,
                              text=True).stdout.split("  convert ", 1)[1].split("\n  info ", 1)[0]
man_convert = "\n".join(man_text("\n".join(sections(open(man_page, encoding="utf-8").read())["COMMANDS"])))
man_convert = man_convert.split("convert", 1)[1].split("\ninfo", 1)[0]
agree("format words", names, completed("zoziri-host", "convert", "a", "b", "--format", ""),
      ("the program", "the completion"))
agree("format words named in convert", names, names & words_in(help_convert), ("the program", "--help"))
agree("format words named in convert", names, names & words_in(man_convert), ("the program", "the man page"))

for failure in failures:
    print("FAILED:", failure)
print(f"commands {sorted(help_commands)}; options by command "
      + "; ".join(f"{c}: {sorted(help_usage.get(c, set()))}" for c in COMMANDS)
      + f"; global: {sorted(global_options)}")
sys.exit(1 if failures else 0)
