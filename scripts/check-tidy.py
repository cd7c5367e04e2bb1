#!/usr/bin/env python3
"""Runs clang-tidy over every source of ours against the compile database of the given build folder.

A source that tidy found clean is remembered by a hash of everything its verdict depends on: the tidy binary and its
configuration, the source's compile command, and the source as the preprocessor sees it, with every header it
includes. A later run skips it while that hash is unchanged, so that only what a change touched is checked again.
STORYSHELF_TIDY_CACHE names the folder of those marks (default ~/.cache/storyshelf-tidy); setting it empty turns
the marks off.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time
from pathlib import Path

TIDY = "clang-tidy-19"
KEEP_DAYS = 30  # marks not used for this long are removed
ROOT = Path(__file__).resolve().parent.parent
ROOT_BYTES = str(ROOT).encode()


def tidy_identity(root: Path) -> bytes:
    version = subprocess.run([TIDY, "--version"], capture_output=True, check=True).stdout
    return version + (root / ".clang-tidy").read_bytes()


def preprocessed(entry: dict) -> bytes | None:
    """The source with its headers, as the compiler sees it; None when it cannot be made."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c":
            kept.append(arg)
    # Without line markers, and with the checkout's own path taken out, so that a mark made in one checkout serves
    # every other checkout of the same sources.
    run = subprocess.run(kept + ["-E", "-P", "-o", "-"], cwd=entry["directory"], capture_output=True)
    return run.stdout.replace(ROOT_BYTES, b"") if run.returncode == 0 else None


def remember(mark: Path) -> None:
    """Writes the mark, or renews its time, so that it is kept; a mark that cannot be written only costs a check."""
    try:
        mark.touch()
    except OSError:
        pass


def check(source: str, entry: dict | None, build: str, identity: bytes, marks: Path | None) -> tuple[str, str, str]:
    """Whether the source is "unchanged" since a clean check, "clean" or "failed", and what tidy said."""
    mark = None
    if marks and entry:
        text = preprocessed(entry)
        if text is not None:
            command = entry.get("command", " ".join(entry.get("arguments", [])))
            key = hashlib.sha256(identity + command.replace(str(ROOT), "").encode() + text).hexdigest()
            mark = marks / key
            if mark.exists():
                remember(mark)
                return source, "unchanged", ""
    run = subprocess.run([TIDY, "-p", build, "--quiet", source], capture_output=True, text=True)
    if run.returncode != 0:
        return source, "failed", run.stdout + run.stderr
    if mark:
        remember(mark)
    return source, "clean", ""


def findings(output: str) -> list[str]:
    # Counts of suppressed warnings hide the findings.
    return [line for line in output.splitlines() if "warnings generated" not in line]


def main() -> int:
    root = Path(__file__).resolve().parent.parent
    os.chdir(root)
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    database = {str(Path(e["file"]).resolve()): e for e in json.loads((Path(build) / "compile_commands.json").read_text())}
    sources = subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True, check=True).stdout.split()

    cache = os.environ.get("STORYSHELF_TIDY_CACHE", str(Path.home() / ".cache" / "storyshelf-tidy"))
    marks = Path(cache) if cache else None
    if marks:
        try:
            marks.mkdir(parents=True, exist_ok=True)
        except OSError as error:
            print(f"tidy: checking every source, as the marks cannot be kept in {marks}: {error}")
            marks = None
    identity = tidy_identity(root)

    failed, skipped = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        jobs = [pool.submit(check, s, database.get(str((root / s).resolve())), build, identity, marks) for s in sources]
        for job in concurrent.futures.as_completed(jobs):
            source, verdict, output = job.result()
            if verdict == "failed":
                failed.append((source, output))
            elif verdict == "unchanged":
                skipped += 1

    if marks:
        stale = time.time() - KEEP_DAYS * 86400
        for mark in marks.iterdir():
            try:
                if mark.stat().st_mtime < stale:
                    mark.unlink()
            except OSError:
                pass

    if failed:
        lines = [line for _, output in sorted(failed) for line in findings(output)]
        print("\n".join(lines[:200]))
        print(f"tidy: failed in {len(failed)} of {len(sources)} sources")
        return 1
    print(f"tidy: clean ({len(sources) - skipped} checked, {skipped} unchanged since a clean check)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
