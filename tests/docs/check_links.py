#!/usr/bin/env python3
"""Checks that every relative link in README.md and the documents under docs/
leads somewhere: the file or folder exists, and a "#part" names a heading of
the Markdown file it points into (as GitHub makes anchors of headings).
Links inside code (fenced blocks and `spans`) are text, not links.

    check_links.py <source dir>
"""
import re
import sys
from pathlib import Path
from urllib.parse import unquote

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")


def prose_lines(text):
    """The lines outside fenced code blocks, with inline code spans blanked."""
    in_fence = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence or line.startswith("    ") and not line.lstrip().startswith(("-", "*", "|")):
            continue
        yield number, re.sub(r"`[^`]*`", lambda m: " " * len(m.group(0)), line)


def anchor_of(heading, seen):
    """The anchor GitHub gives a heading: lower case, punctuation dropped,
    spaces made hyphens, a number added to a repeated one."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text only
    slug = re.sub(r"[^\w\- ]", "", text.replace("`", "").strip().lower()).replace(" ", "-")
    count = seen.get(slug, 0)
    seen[slug] = count + 1
    return slug if count == 0 else f"{slug}-{count}"


def anchors_of(markdown_file, cache={}):
    if markdown_file not in cache:
        seen, anchors = {}, set()
        in_fence = False
        for line in markdown_file.read_text(encoding="utf-8").splitlines():
            if FENCE.match(line):
                in_fence = not in_fence
            elif not in_fence and (match := HEADING.match(line)):
                anchors.add(anchor_of(match.group(2), seen))
        cache[markdown_file] = anchors
    return cache[markdown_file]


def broken_links(document, root):
    for number, line in prose_lines(document.read_text(encoding="utf-8")):
        for match in LINK.finditer(line):
            target = match.group(1)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
                continue  # an address (https:, mailto:), not a file of ours
            path_part, _, anchor = target.partition("#")
            destination = (document.parent / unquote(path_part)).resolve() if path_part else document
            where = f"{document.relative_to(root)}:{number}: {target}"
            if not destination.exists():
                yield f"{where}: no such file or folder"
            elif root.resolve() not in destination.resolve().parents and destination.resolve() != root.resolve():
                yield f"{where}: leads out of the source tree"
            elif anchor and destination.suffix == ".md" and unquote(anchor) not in anchors_of(destination):
                yield f"{where}: no heading with the anchor #{anchor}"


def main():
    root = Path(sys.argv[1])
    documents = [root / "README.md"] + sorted((root / "docs").rglob("*.md"))
    problems = [problem for document in documents for problem in broken_links(document, root)]
    checked = sum(1 for document in documents for _ in prose_lines(document.read_text(encoding="utf-8")))
    for problem in problems:
        print("FAIL:", problem)
    if problems:
        return 1
    print(f"links resolve in {len(documents)} documents ({checked} lines of prose)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
