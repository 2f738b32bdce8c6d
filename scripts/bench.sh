#!/usr/bin/env bash
# Builds the storage and exchange benchmarks (Release, in build-bench/), runs them on a generated
# database of about 10,000 topics and on 1,000 exchanged topics, times python3-dbfread reading the
# same table, and prints every figure beside the reference measured in the same run, with the
# goals. Then opens and saves a 5 MB source file in a file page beside QScintilla's own C++ lexer
# and cp + fsync. Exits non-zero only when the build or a run fails; a missed goal is printed as
# MISS.
#   scripts/bench.sh            (VORLAN_BENCH_MIN_TIME=seconds per benchmark, default 0.5)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORLAN_BENCH_BUILD_DIR:-$root/build-bench}"
min_time="${VORLAN_BENCH_MIN_TIME:-0.5}"
repetitions="${VORLAN_BENCH_REPETITIONS:-3}"
python=/usr/bin/python3
started=$SECONDS

echo "== building the benchmarks in $build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVORLAN_BENCH=ON -DVORLAN_PARTS="platform/files;platform/dbf;platform/syntax;crypto;kb;exchange" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target vorlan_bench_kb vorlan_bench_cipher vorlan_bench_exchange

results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results/table"
common=(--benchmark_min_time="$min_time" --benchmark_repetitions="$repetitions"
        --benchmark_report_aggregates_only=true --benchmark_out_format=json)

echo "== cipher"
"$build/bench/crypto/vorlan_bench_cipher" "${common[@]}" \
  --benchmark_out="$results/cipher.json" >"$results/cipher.txt"
echo "== topic table and combined file"
VORLAN_BENCH_EXPORT="$results/table" "$build/bench/kb/vorlan_bench_kb" "${common[@]}" \
  --benchmark_out="$results/kb.json" >"$results/kb.txt"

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
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        figures[name] = {"seconds": b["real_time"] * scale,
                         "bytes_per_second": b.get("bytes_per_second")}
    return figures

f = load("kb.json")
f.update(load("cipher.json"))
f.update({name.removesuffix("/iterations:3"): v for name, v in load("exchange.json").items()})
with open(os.path.join(folder, "dbfread.json")) as fp:
    dbfread = json.load(fp)

def t(name):
    return f[name]["seconds"]

def ms(seconds):
    return f"{seconds * 1e3:9.2f} ms"

rows = []
def ratio_row(label, ours, ref_label, ref, goal):
    ratio = ours / ref
    verdict = "info" if goal is None else ("PASS" if ratio <= goal else "MISS")
    goal_text = "-" if goal is None else f"<= {goal:g}x"
    rows.append((label, ms(ours), ref_label, ms(ref), f"{ratio:7.2f}x", goal_text, verdict))

dbf = t("BM_ReadDbfBytes")
dbf_dbt = t("BM_ReadDbfDbtBytes")
for name, label in [("BM_NewTopicId", "NewTopicId (full scan)"),
                    ("BM_FindTopicRecord/missing", "FindTopicRecord (id absent)"),
                    ("BM_FindTopicRecord/last", "FindTopicRecord (last record)"),
                    ("BM_BuildKeywordList/plain", "BuildKeywordList(false)"),
                    ("BM_BuildKeywordList/with_ids", "BuildKeywordList(true)")]:
    ratio_row(label, t(name), "read .dbf bytes once", dbf, 3)
ratio_row("ReadTopicMemo, every record", t("BM_ReadAllMemos"), "read .dbf+.dbt once", dbf_dbt, 3)
ratio_row("  the same inside a Scan", t("BM_ReadAllMemosInScan"), "read .dbf+.dbt once",
          dbf_dbt, 3)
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
        subprocess.run(["grep", "-c", "-F", "-i", word, memo_file], stdout=subprocess.DEVNULL,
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
          "load it from the tree", t("BM_LoadTopicFromTree"), 1.1)
ratio_row("Build the backlink index", t("BM_BuildLinkIndex"), "read .dbf+.dbt once", dbf_dbt, None)
ratio_row("History file of 10,000 nodes", t("BM_HistoryFileText"), "load from the tree",
          t("BM_LoadTopicFromTree"), None)

widths = [max(len(r[i]) for r in rows + [("Figure", "Ours", "Reference", "Ref", "Ratio", "Goal",
                                          "")]) for i in range(7)]
header = ("Figure", "Ours", "Reference", "Ref", "Ratio", "Goal", "")
print()
print("Ratio = ours / reference, both measured in this run (median of the repetitions, wall time).")
for row in [header] + rows:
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
if dbfread.get("seconds"):
    print(f"\npython3-dbfread read {dbfread['records']} records in {dbfread['seconds']:.2f} s")
PY

echo "== file pages (a second build with the window's parts, in $build-app)"
mkdir -p "$build-app"
cmake -S "$root" -B "$build-app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVORLAN_BENCH=ON >"$build-app/configure.log" 2>&1 || { cat "$build-app/configure.log"; exit 1; }
cmake --build "$build-app" -j "$(nproc)" --target vorlan_bench_file_page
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
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" \
  "(other work on the machine slows both sides of each ratio, not always equally)"
echo "(raw results in $results; took $((SECONDS - started)) s)"
