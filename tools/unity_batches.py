"""The unity batches of a build folder, as the checks of tools/alone-check and tools/namesake-check read them:
CMake's unity builds compile the sources of a target in batches, each a generated file
(<target>.dir/Unity/unity_<n>_cxx.cxx) that includes its sources in order and is compiled with the target's
command. A source left out of the batches (a target marked FILE_BY_FILE, a source that skips them) is compiled
by itself by the build."""
import json
import os
import pathlib
import re
import shlex
import subprocess
from concurrent.futures import ThreadPoolExecutor

ROOT = pathlib.Path(__file__).resolve().parent.parent
BATCH = re.compile(r"^(?P<target>.+\.dir)/Unity/unity_(?P<number>\d+)_cxx\.cxx$")


def batches(build):
    """The compile commands of the build's unity batches, in the order of their targets and numbers."""
    found = []
    for entry in json.loads((build / "compile_commands.json").read_text()):
        match = BATCH.match(entry["file"])
        if match and pathlib.PurePath(entry["file"]).is_relative_to(build):
            found.append((match["target"], int(match["number"]), entry))
    return [entry for _, _, entry in sorted(found, key=lambda f: (f[0], f[1]))]


def target_of(entry):
    """The target a batch belongs to: its folder of CMake files (<folder>/CMakeFiles/<target>.dir)."""
    return BATCH.match(entry["file"])["target"]


def batch_files(entry):
    """The sources a unity batch includes, in order."""
    return [line.split('"')[1] for line in pathlib.Path(entry["file"]).read_text().splitlines()
            if line.startswith('#include "')]


def syntax_only(entry, source):
    """The batch's compile command for another source, checking only (no compiler launcher, no output, every
    error told)."""
    args = shlex.split(entry["command"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT"):
            skip = True
        elif arg not in ("-c", "-MD", entry["file"]):
            kept.append(arg)
    return kept + ["-fsyntax-only", "-ferror-limit=0", source]


def compile_all(jobs, work):
    """Runs the (args, folder, name) compiles, as many at once as jobs, largest first as the caller ordered
    them; the names that failed or warned, with what the compiler said, in the order given."""
    def run(job):
        args, directory, name = job
        result = subprocess.run(args, cwd=directory, capture_output=True, text=True)
        return name, result.returncode != 0 or bool(result.stderr.strip()), result.stderr

    with ThreadPoolExecutor(jobs) as pool:
        return [(name, err) for name, bad, err in pool.map(run, work) if bad]
