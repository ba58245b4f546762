#!/usr/bin/env bash
# Makes the four fonts the editor embeds from Debian's font packages:
#   NotoSansJP-Subset.ttf, NotoSansJP-Bold-Subset.ttf   Noto Sans CJK JP regular and bold, subset
#   JetBrainsMono-Regular.ttf                           JetBrains Mono regular, whole
#   JetBrainsMono-Bold-Subset.ttf                       JetBrains Mono bold, subset
# The output is committed, so a normal build needs neither the font packages nor fonttools; run
# this again after adding Japanese text to the editor (the text is read from ui/'s sources).
#
# The Japanese faces are subset to ASCII, Latin-1, the usual punctuation, the kana, the full-
# width forms, the first level of JIS X 0208 kanji (so a preset named in Japanese shows) and every
# other character that appears in ui/'s sources. Noto's outlines are cubic (CFF); they are turned
# into quadratic TrueType outlines, because the framework's Windows font path reads only those.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

"$root/scripts/install-deps.sh" fonts

python=/usr/bin/python3
noto=/usr/share/fonts/opentype/noto
mono=/usr/share/fonts/truetype/jetbrains-mono
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The characters: fixed ranges plus every non-ASCII character of the editor's sources.
"$python" - "$root/ui" >"$work/japanese.txt" <<'PY'
import pathlib, sys
chars = set(chr(c) for c in range(0x20, 0x7f))
chars |= set(chr(c) for c in range(0xa0, 0x100))
chars |= set("\u2010\u2013\u2014\u2018\u2019\u201c\u201d\u2022\u2026\u2122\u2190\u2191\u2192\u2193\u2212\u00d7\u30fb")
chars |= set(chr(c) for c in range(0x3000, 0x3040))   # CJK symbols and punctuation
chars |= set(chr(c) for c in range(0x3041, 0x3097))   # hiragana
chars |= set(chr(c) for c in range(0x30a0, 0x3100))   # katakana
chars |= set(chr(c) for c in range(0xff01, 0xffa0))   # full-width and half-width forms
for row in range(16, 48):                             # JIS X 0208 level 1 kanji (rows 16..47)
    for cell in range(1, 95):
        try:
            chars.add(bytes([0xa0 + row, 0xa0 + cell]).decode("euc_jp"))
        except UnicodeDecodeError:
            pass
for path in sorted(pathlib.Path(sys.argv[1]).rglob("*")):
    if path.suffix in (".cpp", ".h"):
        chars |= set(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7e)
chars.discard("\ufeff")
sys.stdout.write("".join(sorted(chars)))
PY

# ASCII, Latin-1 and the few marks the mono fonts may meet in values and menus.
"$python" -c 'import sys; sys.stdout.write("".join(chr(c) for c in range(0x20, 0x7f)) + "".join(chr(c) for c in range(0xa0, 0x100)) + "\u2013\u2014\u2022\u2026\u2212\u00d7")' >"$work/latin.txt"

subset() { # SOURCE OUTPUT TEXTFILE [FONT-NUMBER]
    "$python" -m fontTools.subset "$1" --output-file="$2" --text-file="$3" --font-number="${4:-0}" \
        --layout-features='kern,liga,palt,vert' --name-IDs='*' --name-languages='*' \
        --notdef-outline --no-hinting --drop-tables+=DSIG --no-recalc-timestamp
}

# Noto Sans CJK is a collection: face 0 of each file is the Japanese one ("Noto Sans CJK JP").
jp_face=0
for source in "$noto/NotoSansCJK-Regular.ttc" "$noto/NotoSansCJK-Bold.ttc"; do
    family=$("$python" -c 'import sys; from fontTools.ttLib import TTFont; print(TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))["name"].getDebugName(1))' "$source" "$jp_face")
    [ "$family" = "Noto Sans CJK JP" ] || { echo "face $jp_face of $source is $family, not the JP face" >&2; exit 1; }
done
subset "$noto/NotoSansCJK-Regular.ttc" "$work/jp-regular.otf" "$work/japanese.txt" "$jp_face"
subset "$noto/NotoSansCJK-Bold.ttc" "$work/jp-bold.otf" "$work/japanese.txt" "$jp_face"

# Cubic CFF outlines to quadratic glyf outlines (within 1 unit of the 1000-unit em).
"$python" - "$work/jp-regular.otf" "$here/NotoSansJP-Subset.ttf" "$work/jp-bold.otf" "$here/NotoSansJP-Bold-Subset.ttf" <<'PY'
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

def to_truetype(source, output):
    font = TTFont(source, recalcTimestamp=False)
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in font.getGlyphOrder():
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = font.getGlyphOrder()
    glyf.glyphs = glyphs
    font["maxp"].tableVersion = 0x00010000
    for attr in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                 "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(font["maxp"], attr, 0)
    font["maxp"].maxZones = 1
    font["head"].indexToLocFormat = 0
    font["head"].glyphDataFormat = 0
    font["post"].formatType = 2.0
    font["post"].extraNames = []
    font["post"].mapping = {}
    font["post"].glyphOrder = None
    font.sfntVersion = "\x00\x01\x00\x00"
    font.save(output)

for i in range(1, len(sys.argv), 2):
    to_truetype(sys.argv[i], sys.argv[i + 1])
PY

cp "$mono/JetBrainsMono-Regular.ttf" "$here/JetBrainsMono-Regular.ttf"
subset "$mono/JetBrainsMono-Bold.ttf" "$here/JetBrainsMono-Bold-Subset.ttf" "$work/latin.txt"

ls -l "$here"/*.ttf
