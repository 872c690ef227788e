#!/usr/bin/env python3
"""Fails when a file under src/ writes a variable that another folder owns.

Each folder of src/ owns the mutable variables its headers declare
(`inline` or `extern` variables that are neither const nor constexpr). A
write is an assignment (plain or compound), an increment or decrement, or a
memset/memcpy into the variable, also through an index or a member. Other
folders change such state only by calling the owner's functions.

    tools/check_state_owners.py SRC
"""
import os
import re
import sys

DECLARATION = re.compile(
    r'^\s*(?:inline|extern)\s+(?!constexpr\b)(?!const\b)(?!void\b)[\w:<>,\s\*&]*?[\s\*&](\w+)\s*(?:\[[^\]]*\]\s*)*(?:=[^;]*)?;')
WRITE = r'\b{name}\b(?:\s*\[[^\]]*\])*(?:\s*(?:\.|->)\s*\w+)*\s*(?:[-+*/%|&^]|<<|>>)?=(?!=)'
STEP = r'(?:\+\+|--)\s*\b{name}\b|\b{name}\b(?:\s*\[[^\]]*\])*(?:\s*(?:\.|->)\s*\w+)*\s*(?:\+\+|--)'
FILL = r'\b(?:std::)?mem(?:set|cpy|move)\s*\(\s*&?\s*\b{name}\b'


def strip(text):
    """Comments and string literals blanked, line breaks kept."""
    out = re.sub(r'//[^\n]*', '', text)
    out = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), out, flags=re.S)
    out = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', out)
    out = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", out)
    return out


def main(src):
    owners = {}
    files = []
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith(('.h', '.cpp')):
                files.append(os.path.join(folder, name))
    for path in files:
        if not path.endswith('.h'):
            continue
        owner = os.path.relpath(os.path.dirname(path), src)
        for line in strip(open(path).read()).split('\n'):
            m = DECLARATION.match(line)
            if m and '(' not in line.split('=')[0]:
                owners.setdefault(m.group(1), owner)
    patterns = {
        name: re.compile('|'.join(p.format(name=re.escape(name)) for p in (WRITE, STEP, FILL)))
        for name in owners
    }
    faults = 0
    for path in sorted(files):
        folder = os.path.relpath(os.path.dirname(path), src)
        text = strip(open(path).read())
        for number, line in enumerate(text.split('\n'), 1):
            for name, pattern in patterns.items():
                if owners[name] == folder or name not in line:
                    continue
                if pattern.search(line):
                    print(f'{os.path.relpath(path, src)}:{number}: writes {name}, which {owners[name]}/ owns')
                    faults += 1
    if faults:
        print(f'{faults} write(s) to another folder\'s state')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else 'src'))
