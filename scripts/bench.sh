#!/usr/bin/env bash
# Builds the storage benchmarks (Release, in build-bench/), runs them on a generated database of
# about 10,000 topics, times python3-dbfread reading the same table, and prints every figure
# beside the reference measured in the same run, with the goals. Exits non-zero only when the
# build or a run fails; a missed goal is printed as MISS.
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
  -DVORLAN_BENCH=ON -DVORLAN_PARTS="platform/files;platform/dbf;crypto;kb" >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target vorlan_bench_kb vorlan_bench_cipher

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
# The strong mode against the compatible one. A save reuses the key; an open derives it once,
# a fixed time that the goal allows on top of 1.3 x the compatible mode.
write_key = t("BM_WriteCombinedFile/key")
read_key = t("BM_ReadCombinedFile/key")
derive = t("BM_DeriveStrongKey")
ratio_row("WriteCombinedFile, strong", t("BM_WriteCombinedFile/strong"),
          "WriteCombinedFile, key", write_key, 1.3)
ratio_row("ReadCombinedFile, strong", t("BM_ReadCombinedFile/strong"), "ReadCombinedFile, key",
          read_key, None)
ratio_row("  the same + key derivation", derive + t("BM_ReadCombinedFile/strong"),
          "1.3 x read, key + derivation", 1.3 * read_key + derive, 1.0)
ratio_row("Argon2id key derivation", derive, "half a second", 0.5, None)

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
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" \
  "(other work on the machine slows both sides of each ratio, not always equally)"
echo "(raw results in $results; took $((SECONDS - started)) s)"
