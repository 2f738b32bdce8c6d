#!/usr/bin/env bash
# Builds the benchmarks and the program (Release, in build-bench/), runs them on generated
# databases of 1,000 and 10,000 topics and on 1,000 exchanged topics, times python3-dbfread
# reading the same table and the program's start under Xvfb, opens and saves a 5 MB source file
# in a file page beside QScintilla's own C++ lexer and cp + fsync, types into the tree filter
# over the real tree control (offscreen, 10,000 topics), and prints every figure beside
# the reference measured in the same run, with the goals. Exits non-zero only when the build or a
# run fails; a missed goal is printed as MISS.
#   scripts/bench.sh [BUILD_DIR]   (an existing build folder is built in as it is configured)
#   VORLAN_BENCH_MIN_TIME=seconds per benchmark (default 0.5), VORLAN_BENCH_REPETITIONS (3),
#   VORLAN_BENCH_STARTS=program starts per size (5)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
min_time="${VORLAN_BENCH_MIN_TIME:-0.5}"
repetitions="${VORLAN_BENCH_REPETITIONS:-3}"
starts="${VORLAN_BENCH_STARTS:-5}"
python=/usr/bin/python3
started=$SECONDS

if [ $# -ge 1 ]; then
  build="$(cd "$1" && pwd)"
  [ -f "$build/CMakeCache.txt" ] || { echo "$build is not a configured build folder" >&2; exit 1; }
  grep -q '^VORLAN_BENCH:BOOL=ON' "$build/CMakeCache.txt" ||
    echo "note: $build was configured without VORLAN_BENCH=ON; its benchmarks may be missing" >&2
  grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" ||
    echo "note: $build is not a Release build: figures are not comparable" >&2
  echo "== building the benchmarks in $build (configured as it is)"
else
  build="${VORLAN_BENCH_BUILD_DIR:-$root/build-bench}"
  echo "== building the benchmarks in $build"
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVORLAN_BENCH=ON -DVORLAN_PARTS= >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" --target vorlan_bench_kb vorlan_bench_cipher vorlan_bench_exchange vorlan

results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results/table"
common=(--benchmark_min_time="$min_time" --benchmark_repetitions="$repetitions"
        --benchmark_report_aggregates_only=true --benchmark_out_format=json)

echo "== cipher"
"$build/bench/crypto/vorlan_bench_cipher" "${common[@]}" \
  --benchmark_out="$results/cipher.json" >"$results/cipher.txt"
echo "== topic table and combined file, 10,000 topics"
VORLAN_BENCH_EXPORT="$results/table" "$build/bench/kb/vorlan_bench_kb" "${common[@]}" \
  --benchmark_out="$results/kb.json" >"$results/kb.txt"
echo "== topic table and saves, 1,000 topics"
mkdir -p "$results/table-1000"
VORLAN_BENCH_TOPICS=1000 VORLAN_BENCH_EXPORT="$results/table-1000" \
  "$build/bench/kb/vorlan_bench_kb" "${common[@]}" \
  --benchmark_filter='BM_(Read|NewTopicId|FindTopicRecord|BuildKeywordList|SaveTopic|CopyCombined)' \
  --benchmark_out="$results/kb-1000.json" >"$results/kb-1000.txt"

echo "== start to painted tree under Xvfb ($starts starts per size)"
if command -v xvfb-run >/dev/null; then
  for size in 1000 10000; do
    table="$results/table"
    [ "$size" = 1000 ] && table="$results/table-1000"
    xvfb-run -a -s "-screen 0 1280x800x24" "$python" "$root/bench/app/start_time.py" \
      "$build/app/vorlan" "$table/topics.vnb" "$starts" >"$results/start-$size.json"
  done
else
  echo "xvfb-run is not installed: start times skipped"
  echo '{}' >"$results/start-1000.json"
  echo '{}' >"$results/start-10000.json"
fi

echo "== export and import of 1,000 topics"
"$build/bench/exchange/vorlan_bench_exchange" "${common[@]}" \
  --benchmark_out="$results/exchange.json" >"$results/exchange.txt"

echo "== python3-dbfread on the same table"
if "$python" -c 'import dbfread' 2>/dev/null; then
  "$python" - "$results/table/topics.dbf" >"$results/dbfread.json" <<'PY'
import json, sys, time
from dbfread import DBF

best = None
records = 0
for _ in range(2):
    start = time.perf_counter()
    # Every record with every field, memos included (topics are deleted logically, through
    # their DELETED field, so no record carries the dBase deletion mark).
    records = sum(1 for _ in DBF(sys.argv[1], encoding="utf-8"))
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
json.dump({"seconds": best, "records": records}, sys.stdout)
PY
else
  echo "python3-dbfread is not installed (apt-get install python3-dbfread): comparison skipped"
  echo '{}' >"$results/dbfread.json"
fi

"$python" - "$results" <<'PY'
import json, os, sys

folder = sys.argv[1]

def load(name):
    with open(os.path.join(folder, name)) as f:
        data = json.load(f)
    figures = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"benchmark {b['name']} failed: {b.get('error_message')}")
        name = b.get("run_name", b["name"]).removesuffix("/real_time").removesuffix("/manual_time")
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        figures[name] = {"seconds": b["real_time"] * scale,
                         "bytes_per_second": b.get("bytes_per_second")}
    return figures

f = load("kb.json")
f.update(load("cipher.json"))
f.update({name.removesuffix("/iterations:3"): v for name, v in load("exchange.json").items()})
small = load("kb-1000.json")
with open(os.path.join(folder, "dbfread.json")) as fp:
    dbfread = json.load(fp)

def start_figures(size):
    with open(os.path.join(folder, f"start-{size}.json")) as fp:
        return json.load(fp)

def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2

def t(name, figures=None):
    return (figures or f)[name]["seconds"]

def ms(seconds):
    return f"{seconds * 1e3:9.2f} ms"

rows = []
def ratio_row(label, ours, ref_label, ref, goal, limit=None):
    """goal: at most this ratio; limit: at most these seconds (then the ratio is information)."""
    ratio = ours / ref
    if limit is not None:
        verdict = "PASS" if ours <= limit else "MISS"
        goal_text = f"<= {limit * 1e3:g} ms"
    else:
        verdict = "info" if goal is None else ("PASS" if ratio <= goal else "MISS")
        goal_text = "-" if goal is None else f"<= {goal:g}x"
    rows.append((label, ms(ours), ref_label, ms(ref), f"{ratio:7.2f}x", goal_text, verdict))

def separator(title):
    rows.append((title, "", "", "", "", "", ""))

for size, figures in [(1000, small), (10000, f)]:
    separator(f"-- {size:,} topics")
    cp = t("BM_CopyCombinedFileAndSync", figures)
    ratio_row("Save topic: window blocked", t("BM_SaveTopic/blocked", figures),
              "cp + fsync of the .vnb", cp, None, limit=0.050)
    ratio_row("Save topic: durable on disk", t("BM_SaveTopic/durable", figures),
              "cp + fsync of the .vnb", cp, 1.5)
    # With a password the stream up to the first changed byte is copied from the old file; the
    # rest is deciphered from it and enciphered again.
    ratio_row("  the same with a password", t("BM_SaveTopic/durable_compatible", figures),
              "cp + fsync of the .vnb", cp, 1.5)
    ratio_row("  the same, first topic", t("BM_SaveTopic/durable_compatible_first", figures),
              "cp + fsync of the .vnb", cp, None)
    ratio_row("  the same in the strong mode", t("BM_SaveTopic/durable_strong", figures),
              "cp + fsync of the .vnb", cp, None)
    ratio_row("    against the compatible mode", t("BM_SaveTopic/durable_strong", figures),
              "1.3 x the same with a password",
              1.3 * t("BM_SaveTopic/durable_compatible", figures), None)
    start = start_figures(size)
    if start.get("starts"):
        ratio_row("Start to painted tree (Xvfb)", median(start["starts"]), "read the .vnb once",
                  median(start["reads"]), None, limit=0.4 if size == 10000 else None)
    dbf_once = t("BM_ReadDbfBytes", figures)
    both_once = t("BM_ReadDbfDbtBytes", figures)
    for name, label in [("BM_NewTopicId", "NewTopicId (full scan)"),
                        ("BM_FindTopicRecord/missing", "FindTopicRecord (id absent)"),
                        ("BM_FindTopicRecord/last", "FindTopicRecord (last record)"),
                        ("BM_BuildKeywordList/plain", "BuildKeywordList(false)"),
                        ("BM_BuildKeywordList/with_ids", "BuildKeywordList(true)")]:
        ratio_row(label, t(name, figures), "read .dbf once", dbf_once, 3)
    ratio_row("ReadTopicMemo, every record", t("BM_ReadAllMemos", figures),
              "read .dbf+.dbt once", both_once, 3)
    ratio_row("  the same inside a Scan", t("BM_ReadAllMemosInScan", figures),
              "read .dbf+.dbt once", both_once, 3)
separator("-- 10,000 topics: the rest")

dbf_dbt = t("BM_ReadDbfDbtBytes")
ratio_row("  SplitMemoLines alone", t("BM_SplitAllMemoTexts"), "read .dbf+.dbt once", dbf_dbt,
          None)
ratio_row("Every field of every record", t("BM_ReadAllRecords"), "read .dbf+.dbt once",
          dbf_dbt, None)

copy = t("BM_CopyMembersWithFlushes")
cipher = t("BM_CipherMemberBytes")
split = t("BM_SplitCombinedBytes")
ratio_row("WriteCombinedFile, key 0", t("BM_WriteCombinedFile/key0"), "copy with flushes", copy,
          1.5)
ratio_row("WriteCombinedFile, key", t("BM_WriteCombinedFile/key"), "copy + cipher",
          copy + cipher, 1.5)
ratio_row("ReadCombinedFile, key 0", t("BM_ReadCombinedFile/key0"), "split bytes", split, None)
ratio_row("ReadCombinedFile, key", t("BM_ReadCombinedFile/key"), "split + cipher",
          split + cipher, None)
# The strong mode against the compatible one: at most 1.3 x the compatible mode plus the key
# derivation's fixed time. A save reuses the key (no derivation); an open derives it once.
write_key = t("BM_WriteCombinedFile/key")
read_key = t("BM_ReadCombinedFile/key")
open_key = t("BM_OpenDatabase/compatible")
derive = t("BM_DeriveStrongKey")
ratio_row("WriteCombinedFile, strong", t("BM_WriteCombinedFile/strong"),
          "1.3 x WriteCombinedFile, key", 1.3 * write_key, 1.0)
ratio_row("ReadCombinedFile, strong, key given", t("BM_ReadCombinedFile/strong"),
          "ReadCombinedFile, key", read_key, None)
ratio_row("ReadCombinedFile, strong, password", t("BM_ReadStrongCombinedFileWithPassword"),
          "1.3 x read, key + derivation", 1.3 * read_key + derive, 1.0)
ratio_row("OpenDatabase, none", t("BM_OpenDatabase/none"), "OpenDatabase, compatible", open_key,
          None)
ratio_row("OpenDatabase, strong", t("BM_OpenDatabase/strong"),
          "1.3 x open, compatible + derivation", 1.3 * open_key + derive, 1.0)
ratio_row("  strong open less derivation", t("BM_OpenDatabase/strong") - derive,
          "OpenDatabase, compatible", open_key, None)
ratio_row("Argon2id key derivation", derive, "half a second", 0.5, None)

# Exchange of 1,000 topics against the work each step cannot avoid.
ratio_row("Import 1,000 topics", t("BM_Import1000IntoEmptyDatabase"),
          "write the records, no tree", t("BM_WriteRecords1000"), 1.5)
ratio_row("Export 1,000 topics (.vnx)", t("BM_Export1000"), "read topics + write bytes",
          t("BM_ReadTopics1000") + t("BM_WriteExchangeBytes"), 2)
ratio_row("Publish 1,000 as HTML, coloured", t("BM_Publish1000/html"), "publish as Markdown",
          t("BM_Publish1000/markdown"), 1.5)
ratio_row("  the colouring pass alone", t("BM_HighlightText1000"), "publish as Markdown",
          t("BM_Publish1000/markdown"), None)
# Topic search against grep over the same memo file, timed here (best of 5 runs, the start of
# the grep process included).
import subprocess, time
memo_file = os.path.join(folder, "table", "topics.dbt")
def grep_seconds(word):
    best = None
    for _ in range(5):
        start = time.perf_counter()
        # Into a pipe: with its output on /dev/null grep stops at the first match.
        subprocess.run(["grep", "-c", "-F", "-i", word, memo_file], stdout=subprocess.PIPE,
                       check=False)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best
for arg, word in [(0, "xylophone"), (1, "Printer")]:
    ratio_row(f"Find All '{word}': titles+keys+text", t(f"BM_FindAllTopics/{arg}"),
              "grep -c -F -i, same .dbt", grep_seconds(word), 3)
ratio_row("Filter index, built once", t("BM_FilterIndexBuild/iterations:3"), "read .dbf+.dbt once", dbf_dbt,
          None)
for arg, typed in [(0, "Printer dialog"), (1, "xylophone")]:
    ratio_row(f"Filter, per key typing '{typed}'", t(f"BM_FilterTyping/{arg}") / len(typed),
              "50 ms", 0.05, 1)
ratio_row("Filter, a key that narrows nothing", t("BM_FilterFullLook"), "50 ms", 0.05, 1)

if dbfread.get("seconds"):
    ratio_row("Every field of every record", t("BM_ReadAllRecords"), "python3-dbfread",
              dbfread["seconds"], None)
    ratio_row("ReadTopicMemo, every record", t("BM_ReadAllMemos"), "python3-dbfread",
              dbfread["seconds"], None)

ratio_row("Load a topic from the history", t("BM_LoadTopicFromHistory"),
          "load it from the tree", t("BM_LoadTopicFromTree"), 1)
ratio_row("Build the backlink index", t("BM_BuildLinkIndex"), "read .dbf+.dbt once", dbf_dbt, None)
ratio_row("History file of 10,000 nodes", t("BM_HistoryFileText"), "load from the tree",
          t("BM_LoadTopicFromTree"), None)

widths = [max(len(r[i]) for r in rows + [("Figure", "Ours", "Reference", "Ref", "Ratio", "Goal",
                                          "")]) for i in range(7)]
header = ("Figure", "Ours", "Reference", "Ref", "Ratio", "Goal", "")
print()
print("Ratio = ours / reference, both measured in this run (median of the repetitions, wall time).")
for row in [header] + rows:
    if not row[1]:
        print(row[0])
        continue
    print("  ".join(cell.ljust(widths[i]) if i in (0, 2, 5) else cell.rjust(widths[i])
                    for i, cell in enumerate(row)))

print()
goal = 300e6
for name, label, checked in [("BM_CipherStreamFile", "CipherStream, file", True),
                             ("BM_CipherStreamBuffer", "CipherStream, QBuffer", True),
                             ("BM_StreamCipherProcess", "StreamCipher::Process, memory", False),
                             ("BM_CipherMemberBytes", "cipher over the member bytes", False)]:
    rate = f[name]["bytes_per_second"]
    verdict = ("PASS" if rate >= goal else "MISS") if checked else "info"
    goal_text = ">= 300 MB/s" if checked else "-"
    print(f"{label:32s} {rate / 1e6:8.1f} MB/s   {goal_text:12s} {verdict}")
for size in (1000, 10000):
    start = start_figures(size)
    if start.get("steps"):
        names = list(start["steps"][0].keys())
        steps = "  ".join(f"{n} {median([run[n] for run in start['steps']]) * 1e3:.0f}"
                          for n in names)
        print(f"start of {size:,} topics, ms after the process started (medians): {steps}")
if dbfread.get("seconds"):
    print(f"\npython3-dbfread read {dbfread['records']} records in {dbfread['seconds']:.2f} s")
PY

echo "== file pages (a second build with the window's parts, in $build-app)"
mkdir -p "$build-app"
cmake -S "$root" -B "$build-app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVORLAN_BENCH=ON >"$build-app/configure.log" 2>&1 || { cat "$build-app/configure.log"; exit 1; }
cmake --build "$build-app" -j "$(nproc)" --target vorlan_bench_file_page vorlan_bench_tree_filter
QT_QPA_PLATFORM=offscreen "$build-app/bench/app/vorlan_bench_file_page" "${common[@]}" \
  --benchmark_out="$results/file_page.json" >"$results/file_page.txt"
"$python" - "$results/file_page.json" <<'PY'
import json, sys

with open(sys.argv[1]) as f:
    data = json.load(f)
t = {}
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"benchmark {b['name']} failed: {b.get('error_message')}")
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    t[b.get("run_name", b["name"]).split("/")[0]] = b["real_time"] * scale

def row(label, ours, ref_label, ref, goal):
    ratio = ours / ref
    print(f"{label:34s} {ours * 1e3:9.2f} ms   {ref_label:26s} {ref * 1e3:9.2f} ms"
          f" {ratio:7.2f}x  <= {goal:g}x  {'PASS' if ratio <= goal else 'MISS'}")

opened = t["BM_OpenInFilePage"]
print(f"\n5 MB C++ file, ratio = ours / reference in this run")
row("open in a file page, first paint", opened, "QsciLexerCPP open + paint",
    t["BM_OpenWithQsciLexerCpp"], 2)
row("save from a file page", t["BM_SaveFilePage"], "cp + fsync", t["BM_CopyWithFsync"], 1.5)
print(f"{'open in a file page, absolute':34s} {opened * 1e3:9.2f} ms   goal < 200 ms"
      f"  {'PASS' if opened < 0.2 else 'MISS'}")
PY
echo "== the tree filter in the real tree control, offscreen, 10,000 topics"
QT_QPA_PLATFORM=offscreen "$build-app/bench/app/vorlan_bench_tree_filter" "${common[@]}" \
  --benchmark_out="$results/tree_filter.json" >"$results/tree_filter.txt"
"$python" - "$results/tree_filter.json" "$results/kb.json" <<'PY'
import json, sys

def load(path):
    with open(path) as f:
        data = json.load(f)
    t, counters = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"benchmark {b['name']} failed: {b.get('error_message')}")
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        t[name] = b["real_time"] * scale
        counters[name] = b
    return t, counters

view, counters = load(sys.argv[1])
index, _ = load(sys.argv[2])

def row(label, ours, ref_label, ref, limit=None):
    ratio = ours / ref
    verdict = "info" if limit is None else ("PASS" if ours <= limit else "MISS")
    goal = "-" if limit is None else f"<= {limit * 1e3:g} ms"
    print(f"{label:44s} {ours * 1e3:9.2f} ms   {ref_label:30s} {ref * 1e3:9.2f} ms"
          f" {ratio:7.2f}x  {goal:10s} {verdict}")

print("\nThe filter per keystroke, view side included (index, rows hidden/shown, folders")
print("expanded, layout and paint of the tree), ratio = ours / reference in this run")
for arg, typed in [(0, "Printer dialog"), (1, "xylophone")]:
    per_key = view[f"BM_FilterTypingInView/{arg}"] / len(typed)
    row(f"Filter in the view, per key '{typed}'", per_key, "50 ms", 0.05, limit=0.05)
    row(f"  the same", per_key, "index look-up alone, per key",
        index[f"BM_FilterTyping/{arg}"] / len(typed))
row("Filter in the view, first key 'e'", view["BM_FilterFirstKeyInView"], "50 ms", 0.05,
    limit=0.05)
row("Escape: the whole tree again", view["BM_FilterClearInView"], "50 ms", 0.05, limit=0.05)
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" \
  "(other work on the machine slows both sides of each ratio, not always equally)"
echo "(raw results in $results; took $((SECONDS - started)) s)"
