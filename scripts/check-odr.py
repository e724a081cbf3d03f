#!/usr/bin/env python3
"""Fails when two source files of one program define a class of the same name in the same namespace.

Two such classes break the one-definition rule: the linker keeps one copy of each inline member
(a destructor, say) for both, so one class can end up running the other's code, and no compiler
warning says so unless the whole program is built with link-time optimisation. This check finds
them from the sources instead: every class, struct and union defined at namespace scope (or nested
in such a class) in a header or source file, keyed by its namespace and name. Classes in an
anonymous namespace and classes local to a function have no linkage and are left out.

The programs: KWO links the layers from platform to services and its entry (app/), the updater
the foundation and its own folder; the test, benchmark and tool programs link the layers and the
test support, so each of their files is checked against all of those together.
"""
import pathlib
import re
import sys

LAYERS = ["platform", "library", "controls", "dialogs", "shell", "messaging", "services"]
KWO = LAYERS + ["app"]
UPDATE = ["platform", "library", "updater"]
SUPPORT = "tests/support"
# What each folder's test programs link besides the test support (which brings the kit along).
TEST_FOLDERS = {
    "platform": LAYERS[:2],
    "library": LAYERS[:2],
    "controls": LAYERS[:3],
    "dialogs": LAYERS[:4],
    "shell": LAYERS[:5],
    "e2e": LAYERS[:5],
    "messaging": LAYERS[:6],
    "services": LAYERS,
    "updater": UPDATE + ["controls"],
}
# Programs of one file each over a few units of any layer (the fuzz targets, benchmarks, tools and
# any test folder not named above): their own classes are checked against all.
EVERYTHING = LAYERS + ["updater", "skin", SUPPORT]
LOOSE_FOLDERS = ["bench", "tools"]

# The reader on small texts, run before every check: what it must find and what it must leave out.
SAMPLES = [
    ("namespace kwo {\nstruct TInput {\n    int a;\n};\n}", {"kwo::TInput"}),
    ("namespace kwo::test { class TFake final : public IFake { struct TRow {}; }; }",
     {"kwo::test::TFake", "kwo::test::TFake::TRow"}),
    ("namespace kwo { namespace { struct THidden {}; } class TShown; }", set()),
    ("namespace kwo { void F() { struct TLocal {}; auto f = [] { class TInLambda {}; }; } }", set()),
    ("namespace kwo { template <class T, typename U = int> struct TBox : std::vector<T> {}; }", {"kwo::TBox"}),
    ("namespace std { template <> struct hash<kwo::TKey> {}; }\nenum class TKind : int { A };", set()),
    ('extern "C" { struct TPlain { int x; }; }\nconst char* s = "struct TNot {";', {"TPlain"}),
    ("namespace kwo {\n#define STRUCT struct TMacro {}\n// struct TComment {};\nstruct [[nodiscard]] TAttr {}; }",
     {"kwo::TAttr"}),
    ("namespace kwo { struct TWebProtocol::Connection { int fd; }; class EXPORT TExported {}; }",
     {"kwo::TWebProtocol::Connection", "kwo::TExported"}),
]

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\"\"|\S")
STRINGS = re.compile(
    r'R"(?P<delim>[^(\s]*)\((?:.|\n)*?\)(?P=delim)"'  # raw string
    r'|"(?:\\.|[^"\\\n])*"'  # string
    r"|'(?:\\.|[^'\\\n])*'"  # character
    r"|//[^\n]*"  # line comment
    r"|/\*(?:.|\n)*?\*/"  # block comment
)


def blank(match):
    text = match.group(0)
    if text.startswith(("//", "/*")):
        return " " * len(text.split("\n")[0]) + "\n" * text.count("\n")
    if text.startswith("'"):
        return "0"
    return '""' + "\n" * text.count("\n")


def tokens_of(text):
    text = STRINGS.sub(blank, text)
    # Preprocessor lines (with their continuations) hold no definitions we check.
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", "", text, flags=re.M)
    return TOKEN.findall(text)


def class_definitions(path):
    """The qualified names of the classes with linkage that the file defines."""
    return set(definitions_in(path.read_text(encoding="utf-8", errors="replace")))


def definitions_in(text):
    toks = tokens_of(text)
    # Each scope: (kind, name); kind is "ns", "anon", "class", "linkage" or "other".
    scopes = []
    opens = {}  # token index of a "{" -> the scope it opens
    i = 0
    n = len(toks)
    while i < n:
        t = toks[i]
        if t == "namespace":
            j = i + 1
            names = []
            while j < n and toks[j] not in ("{", ";", "="):
                if toks[j] not in ("::", "inline"):
                    names.append(toks[j])
                j += 1
            if j < n and toks[j] == "{":
                opens[j] = ("ns", "::".join(names)) if names else ("anon", "")
            i = j if j < n and toks[j] == "{" else i + 1
            continue
        if t == "extern" and i + 2 < n and toks[i + 1] == '""' and toks[i + 2] == "{":
            opens[i + 2] = ("linkage", "")
            i += 2
            continue
        if t in ("class", "struct", "union") and not (i > 0 and toks[i - 1] == "enum"):
            j = i + 1
            # Attributes and alignment before the name.
            while j < n and toks[j] in ("[", "alignas"):
                depth = 0
                while j < n:
                    if toks[j] in ("[", "("):
                        depth += 1
                    elif toks[j] in ("]", ")"):
                        depth -= 1
                        if depth == 0:
                            j += 1
                            break
                    j += 1
            # The name, qualified where the class is a member defined outside its class; a word
            # before it (an export macro) is not part of it.
            words = []
            while j < n and (re.match(r"[A-Za-z_]\w*$", toks[j]) or toks[j] == "::"):
                if toks[j] == "::":
                    pass
                elif toks[j - 1] == "::":
                    words.append(toks[j])
                elif toks[j] != "final":
                    words = [toks[j]]
                j += 1
            name = "::".join(words)
            if name and j < n and (toks[j] == "{" or toks[j] == ":"):
                # A definition: its body is the first "{" at this level (after any base list).
                k = j
                depth = 0
                while k < n:
                    if toks[k] in ("(", "<"):
                        depth += 1
                    elif toks[k] in (")", ">"):
                        depth -= 1
                    elif toks[k] == "{" and depth <= 0:
                        break
                    elif toks[k] == ";" and depth <= 0:
                        k = -1
                        break
                    k += 1
                if 0 < k < n:
                    opens[k] = ("class", name)
                    kinds = [kind for kind, _ in scopes]
                    if "anon" not in kinds and "other" not in kinds:
                        yield "::".join([s for kind, s in scopes if kind in ("ns", "class")] + [name])
            i = j
            continue
        if t == "{":
            scopes.append(opens.pop(i, ("other", "")))
        elif t == "}" and scopes:
            scopes.pop()
        i += 1


def sources(root, folder):
    base = root / folder
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.suffix in (".h", ".cpp", ".c") and p.is_file())


def duplicates(definitions):
    """Names defined in more than one file, with those files."""
    by_name = {}
    for path, names in definitions:
        for name in names:
            by_name.setdefault(name, set()).add(path)
    return {name: files for name, files in by_name.items() if len(files) > 1}


def main():
    for text, expected in SAMPLES:
        found = set(definitions_in(text))
        if found != expected:
            print(f"check-odr: the reader found {sorted(found)} instead of {sorted(expected)} in:\n{text}")
            return 2
    root = pathlib.Path(__file__).resolve().parent.parent
    tests = root / "tests"
    loose = LOOSE_FOLDERS + sorted(
        f"tests/{d.name}" for d in tests.iterdir() if d.is_dir() and d.name not in TEST_FOLDERS and
        f"tests/{d.name}" != SUPPORT)
    cache = {}

    def defined(path):
        if path not in cache:
            cache[path] = class_definitions(path)
        return path, cache[path]

    def files(folders):
        return [defined(p) for folder in folders for p in sources(root, folder)]

    faults = {}

    def check(program, definitions, only=None):
        for name, paths in duplicates(definitions).items():
            if only is None or only in paths:
                faults.setdefault((name, frozenset(paths)), program)

    check("KWO", files(KWO))
    check("update", files(UPDATE))
    for folder, layers in TEST_FOLDERS.items():
        base = files(layers + [SUPPORT])
        check(f"the test programs of tests/{folder}", base)
        for path in sources(root, "tests/" + folder):
            check(str(path.relative_to(root)), base + [defined(path)], only=path)
    everything = files(EVERYTHING)
    for folder in loose:
        for path in sources(root, folder):
            check(str(path.relative_to(root)), everything + [defined(path)], only=path)
    for (name, paths), program in sorted(faults.items(), key=lambda f: f[0][0]):
        where = ", ".join(sorted(str(p.relative_to(root)) for p in paths))
        print(f"{name} is defined more than once in {program}: {where}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
