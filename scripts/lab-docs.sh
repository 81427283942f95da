#!/bin/bash
# Regenerates the figures, CSVs and generated tables of docs/lab.md (and the
# zorbelin-lab bench table in README.md) with the commands the text shows, so
# that text and figures cannot drift apart. Run from anywhere after a build:
#   scripts/lab-docs.sh [build/bin/zorbelin-lab]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lab=${1:-$root/build/bin/zorbelin-lab}
[ -x "$lab" ] || { echo "lab-docs.sh: no $lab; build zorbelin-lab first" >&2; exit 1; }
docs=$root/docs
cd "$root"

# Replaces the lines between <!-- begin NAME --> and <!-- end NAME --> in FILE
# with standard input.
fill() {
    local name=$1 file=$2 body
    body=$(cat)
    BODY=$body NAME=$name python3 - "$file" <<'PY'
import os, re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
name = os.environ["NAME"]
pattern = re.compile(r"(<!-- begin %s -->\n).*?(<!-- end %s -->)" % (re.escape(name), re.escape(name)), re.S)
if not pattern.search(text):
    sys.exit("lab-docs.sh: %s has no block %s" % (path, name))
text = pattern.sub(lambda m: m.group(1) + os.environ["BODY"] + "\n" + m.group(2), text)
tmp = path + ".tmp"
open(tmp, "w", encoding="utf-8").write(text)
os.replace(tmp, path)
PY
}

# The value of COLUMN in the row of TICK of a measure CSV.
value() {
    awk -F, -v col="$2" -v tick="$3" '
        NR == 1 { for (i = 1; i <= NF; ++i) if ($i == col) c = i; next }
        $1 == tick { print $c }' "$1"
}

# --- Brownian motion: the Einstein relation at three temperatures
for t in 2 5 8; do
    "$lab" measure brownian --temperature $t --ticks 300 --every 10 --runs 50 > "$docs/msd-t$t.csv"
done
"$lab" plot --lang en --in "$docs/msd-t2.csv" --in "$docs/msd-t5.csv" --in "$docs/msd-t8.csv" \
    --columns msd,msd_random_walk \
    --label "measured, T = 2" --label "free walk, T = 2" \
    --label "measured, T = 5" --label "free walk, T = 5" \
    --label "measured, T = 8" --label "free walk, T = 8" \
    --ylabel "mean squared displacement (px²)" \
    --title "Brownian motion: MSD at temperatures 2, 5 and 8 (50 runs each)" \
    --out "$docs/lab-msd.png"
# Typical figures, not lucky ones: BATCHES batches of 50 runs each (seeds
# apart), the mean over all runs and its standard error from the spread of the
# batch means. Prints "mean se" of COLUMN at TICK.
batches=10
typical() { # TEMPERATURE COLUMN TICK
    local b
    for ((b = 0; b < batches; ++b)); do
        "$lab" measure brownian --temperature "$1" --ticks 300 --every 50 --runs 50 \
            --seed $((b * 50)) | awk -F, -v col="$2" -v tick="$3" '
            NR == 1 { for (i = 1; i <= NF; ++i) if ($i == col) c = i; next }
            $1 == tick { print $c }'
    done | awk '{ s += $1; q += $1 * $1; ++n }
        END { m = s / n; v = (q - n * m * m) / (n - 1); if (v < 0) v = 0
              printf "%.1f %.1f", m, sqrt(v / n) }'
}
{
    echo "| temperature h | MSD after 300 ticks: mean of $((batches * 50)) runs ± standard error | 2 · 300 · h(h + 1)/3 | measured / formula |"
    echo "|---:|---:|---:|---:|"
    for t in 2 5 8 10; do
        read -r m se <<<"$(typical $t msd 300)"
        free=$((2 * 300 * t * (t + 1) / 3))
        printf '| %d | %.0f ± %.0f px² | %d px² | %s |\n' $t "$m" "$se" $free \
            "$(awk -v m="$m" -v f=$free 'BEGIN { printf "%.2f", m / f }')"
    done
} | fill msd-table "$docs/lab.md"
{
    read -r early se50 <<<"$(typical 10 msd 50)"
    read -r late se300 <<<"$(typical 10 msd 300)"
    awk -v a="$early" -v b="$late" 'BEGIN { printf "At temperature 10 the measured MSD is %.2f of the formula after 50 ticks and %.2f after 300 ticks.\n", a / (2 * 50 * 110 / 3), b / (2 * 300 * 110 / 3) }'
} | fill msd-walls "$docs/lab.md"

# --- Diffusion and entropy at two temperatures
for t in 3 10; do
    "$lab" measure diffusion --temperature $t --ticks 8000 --every 200 > "$docs/diffusion-t$t.csv"
done
"$lab" plot --lang en --in "$docs/diffusion-t3.csv" --in "$docs/diffusion-t10.csv" --columns entropy,entropy_max \
    --label "entropy, T = 3" --label "perfect mix" --label "entropy, T = 10" --label "perfect mix " \
    --ylabel "mixing entropy (units of k)" \
    --title "Diffusion: mixing entropy at temperatures 3 and 10" --out "$docs/lab-diffusion-entropy.png"
{
    echo "| temperature | entropy after 2000 ticks | after 8000 ticks | perfect mix |"
    echo "|---:|---:|---:|---:|"
    for t in 3 10; do
        printf '| %d | %.1f k | %.1f k | %.1f k |\n' $t "$(value "$docs/diffusion-t$t.csv" entropy 2000)" \
            "$(value "$docs/diffusion-t$t.csv" entropy 8000)" "$(value "$docs/diffusion-t$t.csv" entropy_max 8000)"
    done
} | fill diffusion-table "$docs/lab.md"

# --- Crystal 2: freezing at 1, melting to a liquid at 3, boiling at 15
phases=(--temperature 1 --temperature-at 1501:3 --temperature-at 3001:15 --ticks 4500)
"$lab" measure crystal2 "${phases[@]}" --every 50 > "$docs/crystal2-phases.csv"
"$lab" render crystal2 "${phases[@]}" --every 25 --delay 5 --caption \
    --gif "$docs/lab-crystal2-phases.gif" --out "$docs/lab-crystal2-gas.png"
"$lab" render crystal2 --temperature 1 --ticks 1500 --caption --out "$docs/lab-crystal2-solid.png"
"$lab" render crystal2 --temperature 1 --temperature-at 1501:3 --ticks 3000 --caption \
    --out "$docs/lab-crystal2-liquid.png"
"$lab" plot --lang en --in "$docs/crystal2-phases.csv" --columns msd_window \
    --ylabel "MSD over the last 100 ticks (px²)" \
    --title "Crystal 2: temperature 1, 3 from tick 1501, 15 from tick 3001" \
    --out "$docs/lab-crystal2-mobility.png"
"$lab" plot --lang en --in "$docs/crystal2-phases.csv" --columns msd_window --from 500 --to 3000 \
    --ylabel "MSD over the last 100 ticks (px²)" \
    --title "Crystal 2: solid at temperature 1, liquid at 3 from tick 1501" \
    --out "$docs/lab-crystal2-mobility-cold.png"
"$lab" plot --lang en --in "$docs/crystal2-phases.csv" --columns psi6 --label "ψ6 (bond order)" \
    --ylabel "ψ6" --title "Crystal 2: bond-orientational order" \
    --out "$docs/lab-crystal2-psi6.png"
"$lab" measure crystal2 --temperature 1 --ticks 1500 --rdf > "$docs/crystal2-rdf-solid.csv"
"$lab" measure crystal2 --temperature 15 --ticks 1500 --rdf > "$docs/crystal2-rdf-gas.csv"
"$lab" plot --lang en --in "$docs/crystal2-rdf-solid.csv" --in "$docs/crystal2-rdf-gas.csv" --x r --to 150 \
    --columns g --label "solid, T = 1" --label "gas, T = 15" --ylabel "g(r)" \
    --xlabel "distance between centres r (px)" \
    --title "Crystal 2: radial distribution after 1500 ticks" --out "$docs/lab-crystal2-rdf.png"
mean() { # the mean of COLUMN over the rows with FROM < tick <= TO
    awk -F, -v col="$2" -v from="$3" -v to="$4" '
        NR == 1 { for (i = 1; i <= NF; ++i) if ($i == col) c = i; next }
        $1 > from && $1 <= to { s += $c; ++n } END { printf "%.2f", s / n }' "$1"
}
{
    csv=$docs/crystal2-phases.csv
    echo "| ticks | temperature | phase | msd_window (px²) | ψ6 | nearest neighbour (px) | kinetic |"
    echo "|---|---:|---|---:|---:|---:|---:|"
    for row in "1000 1500 1 solid" "2500 3000 3 liquid" "4000 4500 15 gas"; do
        set -- $row
        printf '| %d–%d | %d | %s | %.0f | %.2f | %.1f | %.3g |\n' $1 $2 $3 $4 \
            "$(mean "$csv" msd_window $1 $2)" "$(mean "$csv" psi6 $1 $2)" \
            "$(mean "$csv" nearest_neighbour $1 $2)" "$(mean "$csv" kinetic $1 $2)"
    done
} | fill crystal2-table "$docs/lab.md"

# --- The windowed MSD of the solid against the window's length: the mean of
# msd_window over ticks 2000-3000 at temperature 1, two runs each.
{
    echo "| window W (ticks) | 10 | 30 | 100 | 300 | 1000 |"
    echo "|---|---:|---:|---:|---:|---:|"
    row="| msd_window in the solid (px²) |"
    for w in 10 30 100 300 1000; do
        "$lab" measure crystal2 --temperature 1 --ticks 3000 --every 100 --window $w --runs 2 \
            > "$docs/.window.csv"
        row="$row $(mean "$docs/.window.csv" msd_window 1999 3000 | awk '{ printf "%.0f", $1 }') |"
    done
    rm -f "$docs/.window.csv"
    echo "$row"
} | fill window-table "$docs/lab.md"

# --- The bench table, here and in the README. Other work on the machine
# slows the figures down, so the load they were taken at goes with them.
bench=$("$lab" bench --draw)
conditions="Measured by \`scripts/lab-docs.sh\` at a load average of $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores."
{
    echo '```'
    echo "$bench"
    echo '```'
    echo
    echo "$conditions"
} | fill bench "$docs/lab.md"
{
    echo "| model | step | step + drawing |"
    echo "|---|---:|---:|"
    echo "$bench" | awk '
        function grouped(v,   s) { s = sprintf("%d", v + 0.5)
            while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", s)
            return s }
        NR > 1 && NF == 4 && $1 !~ /^\(/ { printf "| %s | %s | %s |\n", $1, grouped($3), grouped($4) }'
    echo
    echo "$conditions"
} | fill bench "$root/README.md"
echo "lab-docs.sh: docs/lab.md, its figures and the README's bench table are up to date"
