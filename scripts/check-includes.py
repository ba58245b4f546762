#!/usr/bin/env python3
"""The include directions of the project's libraries, checked from the sources.

Every #include of the sources in the library folders and of the programs built on them (tools,
tests, benchmarks, fuzzers) is read and each file is given the library of its top folder. The
check fails, with one line per fault, when
  - a plain library (engine/, synth/) includes the framework's headers, or any header that is
    not the standard library's or the compiler's: they build and test without the framework;
  - a library includes a library above it (the editor among them): each library links only what
    is below it, so such an include either fails to link or drags the upper library down;
  - project files include each other in a loop (a cycle of #include "..."), which only the
    include guards keep compiling and which makes the order of declarations fragile.
It ends with one line: files, includes, upward includes, framework includes, cycles.

    scripts/check-includes.py [--root DIR] [--layers CHAIN] [--pure LIBS] [--known FILE:HEADER]...

--layers replaces the table of the current libraries with a plain chain from the bottom up
("engine<plugin<presets<ui"), for trees of an older layout. --known names an include that is a
fault today and is being removed (FILE as from the root, HEADER as written between the quotes
or brackets): it is reported but does not fail the check; one that no longer occurs fails the
check, so that the exception is struck out with the fault.
"""

import argparse
import os
import re
import sys

# What each library may include, besides itself. The programs (tools, tests, bench, fuzz) may
# include anything.
LIBRARIES = {
    "engine": set(),
    "synth": {"engine"},
    "formats": {"engine"},
    "state": {"synth", "formats", "engine"},
    "presets": {"state", "formats", "synth", "engine"},
    "plugin": {"presets", "state", "formats", "synth", "engine"},
    "ui": {"plugin", "presets", "state", "formats", "synth", "engine"},
}
PROGRAMS = ["tools", "tests", "bench", "fuzz"]
# Libraries in plain C++: the standard library and the compiler's intrinsics only.
PURE = ["engine", "synth"]

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx", ".mm")
SKIPPED_DIRS = {"out", ".git"}

STANDARD_HEADERS = set(
    """algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
    concepts condition_variable coroutine deque exception execution expected filesystem format
    forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
    iterator latch limits list locale map memory memory_resource mutex new numbers numeric
    optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string string_view
    syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype""".split())
COMPILER_HEADERS = {"immintrin.h", "xmmintrin.h", "emmintrin.h", "pmmintrin.h", "tmmintrin.h",
                    "smmintrin.h", "nmmintrin.h", "x86intrin.h", "intrin.h", "arm_neon.h", "cpuid.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def is_framework(header):
    return header.startswith("juce_") or header == "JuceHeader.h"


def source_files(root, folders):
    for folder in folders:
        top = os.path.join(root, folder)
        for here, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(here, name), root)


def includes_of(root, path):
    """(line number, '<' or '"', header) of each #include outside block comments."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    # Comments are blanked line for line, so that the line numbers stay right.
    text = BLOCK_COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1), m.group(2)


def resolve(root, path, header, known_files):
    """The project file a quoted include names, as the compiler finds it: beside the including
    file, then from the root, then from tests/ (the test programs' include folder). None for
    a generated or outside header."""
    candidates = [os.path.join(os.path.dirname(path), header), header]
    if path.startswith("tests" + os.sep):
        candidates.append(os.path.join("tests", header))
    for c in candidates:
        c = os.path.normpath(c)
        if c in known_files:
            return c
    return None


def cycles_of(graph):
    """The strongly connected components with more than one file (or a file including itself),
    each given as one loop through it."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative Tarjan: the include graph of a large tree would exceed Python's recursion.
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1 or node in graph.get(node, ()):
                    components.append(set(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)

    loops = []
    for component in components:
        # A shortest way back to the first file, within the component.
        start = min(component)
        previous, frontier, found = {start: None}, [start], None
        while frontier and found is None:
            following = []
            for v in frontier:
                for w in sorted(graph.get(v, ())):
                    if w == start:
                        found = v
                        break
                    if w in component and w not in previous:
                        previous[w] = v
                        following.append(w)
                if found is not None:
                    break
            frontier = following
        loop = [start]
        v = found
        while v is not None and v != start:
            loop.insert(1, v)
            v = previous[v]
        loops.append(loop + [start])
    return sorted(loops)


def parse_arguments(argv):
    p = argparse.ArgumentParser(description="Checks the include directions of the libraries.")
    p.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                   help="the source tree (default: this script's tree)")
    p.add_argument("--layers", help='a chain of libraries from the bottom up, "a<b<c", in place of '
                   "the current table")
    p.add_argument("--pure", help="comma-separated libraries without the framework (default: "
                   + ",".join(PURE) + ")")
    p.add_argument("--known", action="append", default=[], metavar="FILE:HEADER",
                   help="a fault being removed: reported, not failed")
    return p.parse_args(argv)


def main(argv):
    args = parse_arguments(argv)
    root = os.path.abspath(args.root)
    if args.layers:
        chain = [name.strip() for name in args.layers.split("<")]
        libraries = {name: set(chain[:i]) for i, name in enumerate(chain)}
    else:
        libraries = LIBRARIES
    pure = set(args.pure.split(",")) if args.pure is not None else set(PURE)
    pure &= set(libraries)
    known = set()
    for k in args.known:
        path, sep, header = k.partition(":")
        if not sep:
            sys.exit("--known wants FILE:HEADER, not " + k)
        known.add((os.path.normpath(path), header))

    folders = [f for f in list(libraries) + PROGRAMS if os.path.isdir(os.path.join(root, f))]
    if not folders:
        sys.exit("no library folder under " + root)
    files = list(source_files(root, folders))
    file_set = set(files)

    def library(path):
        return path.split(os.sep, 1)[0]

    faults, used_known = [], set()
    graph = {}
    include_count = upward = framework = 0

    def fault(path, header, text):
        if (path, header) in known:
            used_known.add((path, header))
            print(f"known: {text}")
        else:
            faults.append(text)

    for path in files:
        lib = library(path)
        for number, bracket, header in includes_of(root, path):
            include_count += 1
            where = f"{path}:{number}"
            written = f"<{header}>" if bracket == "<" else f'"{header}"'
            target = resolve(root, path, header, file_set) if bracket == '"' else None
            if target is not None:
                graph.setdefault(path, set()).add(target)
                to = library(target)
                if lib in libraries and to != lib and to not in libraries[lib]:
                    upward += 1
                    what = "the editor" if to == "ui" else f"{to}/"
                    fault(path, header, f"{where}: upward include: {lib}/ includes {what} ({written}); "
                          f"{lib}/ may include {', '.join(sorted(libraries[lib])) or 'nothing of the project'}")
                continue
            if lib in pure:
                if is_framework(header):
                    framework += 1
                    fault(path, header, f"{where}: framework header in {lib}/, which builds without "
                          f"the framework: {written}")
                elif bracket == '"' or (header not in STANDARD_HEADERS and header not in COMPILER_HEADERS):
                    fault(path, header, f"{where}: {written} is outside {lib}/'s floor: "
                          "it may include only the standard library and what is below it")

    loops = cycles_of(graph)
    for loop in loops:
        faults.append("include cycle: " + " -> ".join(loop))
    for path, header in sorted(known - used_known):
        faults.append(f"known exception no longer found, strike it out: {path}:{header}")

    for line in faults:
        print(line)
    print(f"include graph: {len(files)} files, {include_count} includes "
          f"({sum(len(t) for t in graph.values())} between project files), {upward} upward includes, "
          f"{framework} framework includes in {', '.join(sorted(pure)) or 'no plain library'}, "
          f"{len(loops)} cycles" + (f", {len(used_known)} known exceptions" if used_known else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
