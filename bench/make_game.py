#!/usr/bin/env python3
"""Lays out a large game for timing Tolm: a copy of examples/SampleGame plus generated edit
packages whose sources look like a real game's.

    bench/make_game.py OUT [--classes 2400] [--packages 12] [--seed 1]

OUT receives SampleGame/ (System/tolm is not copied: put the program there yourself). The
generated classes extend the sample game's Actor, Info and Object and one another. Traits of real
sources: about a third have LF line ends, the rest CR LF; comments hold Windows-1252 bytes; about
a fifth of the file names differ in letter case from the class name; many classes sort (and so
are scanned) before their parent. Each file is about 3.8 KB, the mean of a real game.
"""
import argparse
import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "examples", "SampleGame")

BODY = (
    "var() int Count;\n"
    "var() float Speed;\n"
    "var string FriendlyName;\n"
    "\n"
    "function Tick(float Delta)\n"
    "{\n"
    "\tCount++;\n"
    "\tif (Speed > 0.0)\n"
    "\t\tSpeed -= Delta; // slows down \x96 never below nought\n"
    "}\n"
    "\n"
    "/* The state the class waits in until it is touched. */\n"
    "auto state Idle\n"
    "{\n"
    "\tfunction Touch(Actor Other)\n"
    "\t{\n"
    "\t\tFriendlyName = \"Caf\xe9 \xabguest\xbb\";\n"
    "\t\tGotoState('Busy');\n"
    "\t}\n"
    "}\n"
    "\n"
)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--classes", type=int, default=2400)
    ap.add_argument("--packages", type=int, default=12)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)

    game = os.path.join(a.out, "SampleGame")
    if os.path.exists(game):
        shutil.rmtree(game)
    shutil.copytree(SAMPLE, game, symlinks=True)

    packages = ["Gen%02d" % p for p in range(a.packages)]
    for p in packages:
        os.makedirs(os.path.join(game, p, "Classes"))

    # Random prefixes make about half of the children sort before their parents.
    parents = ["Actor", "Info", "Object"]
    for i in range(a.classes):
        name = "%s%04d" % ("".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(3)), i)
        recent = parents[-200:]
        parent = rng.choice(recent)
        eol = b"\n" if rng.random() < 0.35 else b"\r\n"
        header = (
            "//=============================================================================\n"
            "// %s: generated class \x93%s\x94 \x96 extends %s.\n"
            "//=============================================================================\n"
            "class %s extends %s\n"
            "\tnative;\n\n" % (name, name, parent, name, parent)
        )
        text = header + BODY * 10
        # The \x escapes are Windows-1252 bytes (0x93, 0x94, 0x96 among them).
        data = text.encode("latin-1").replace(b"\n", eol)
        fname = name
        if rng.random() < 0.2:
            fname = name.lower() if rng.random() < 0.5 else name.upper()
        pkg = rng.choice(packages)
        with open(os.path.join(game, pkg, "Classes", fname + ".vsc"), "wb") as f:
            f.write(data)
        parents.append(name)

    ini = os.path.join(game, "System", "Brakmoor.ini")
    with open(ini, "rb") as f:
        lines = f.read().split(b"\r\n")
    at = lines.index(b"EditPackages=MoorTools") + 1
    lines[at:at] = [("EditPackages=%s" % p).encode() for p in packages]
    with open(ini, "wb") as f:
        f.write(b"\r\n".join(lines))
    print("%d classes in %d packages under %s" % (a.classes, len(packages), game))


if __name__ == "__main__":
    main()
