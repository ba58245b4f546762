#!/usr/bin/env bash
# Checks docs/check-manual-pictures.py: the real manual passes, and copies of it that name a
# missing picture, a file that is not a PNG or a picture the picture script does not make fail
# with the fault named.
#   tests/scripts/manual-pictures-test.sh WORK_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
docs="$here/../../docs"
checker="$docs/check-manual-pictures.py"
work=${1:?usage: $0 WORK_DIR}
rm -rf "$work"
mkdir -p "$work"
source "$here/checks.sh"

# run MANUAL: sets rc and out.
run() {
    out=$(python3 "$checker" "$1" "$docs/make-manual-pictures.sh" 2>&1)
    rc=$?
}

run "$docs/manual.md"
echo "$out"
check "the manual's pictures are all there" [ "$rc" = 0 ]

# A copy of the manual with its pictures, changed by the rest of the arguments (a command).
#   variant NAME COMMAND...   runs COMMAND in the copy's folder, then the checker on the copy
variant() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp "$docs/manual.md" "$dir/"
    cp -r "$docs/manual" "$dir/"
    (cd "$dir" && "${@:2}")
    run "$dir/manual.md"
}
contains() { [[ "$out" == *"$1"* ]]; }

variant bogus-link sh -c 'printf "\n![A page that was never drawn](manual/no-such-page.png)\n" >> manual.md'
check "a link to a missing picture fails" [ "$rc" = 1 ]
check "... and names it" contains "manual/no-such-page.png: missing"

first=$(python3 -c "import importlib.util as u, sys
s = u.spec_from_file_location('c', '$checker'); m = u.module_from_spec(s); s.loader.exec_module(m)
print(m.named_pictures(open('$docs/manual.md', encoding='utf-8').read())[0])")
variant deleted rm "$first"
check "a deleted picture fails" [ "$rc" = 1 ]
check "... and is named" contains "$first: missing"

variant not-png sh -c ": > '$first'"
check "an empty picture file fails" [ "$rc" = 1 ]
check "... as not a PNG" contains "$first: not a PNG file"

variant hand-made sh -c 'cp "$0" manual/by-hand.png && printf "\n![Drawn by hand](manual/by-hand.png)\n" >> manual.md' "$first"
check "a picture the script does not make fails" [ "$rc" = 1 ]
check "... and is named" contains "manual/by-hand.png: not made by make-manual-pictures.sh"

# Links in code are examples, not pictures; a title after the path is still the path.
variant code-and-title sh -c 'printf "\n\`![x](manual/none.png)\`\n\n\`\`\`\n![x](manual/none.png)\n\`\`\`\n\n![titled](manual/gone.png \"A title\")\n" >> manual.md'
check "a link in code is not a picture" sh -c "! printf '%s' \"\$0\" | grep -q none.png" "$out"
check "a titled link is checked by its path" contains "manual/gone.png: missing"

printf 'Words only.\n' > "$work/empty.md"
run "$work/empty.md"
check "a manual without pictures fails" [ "$rc" = 1 ]

checks_done
