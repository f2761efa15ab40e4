#!/usr/bin/env bash
# Builds the readers' fuzz targets apart from the ordinary build (build-fuzz/: clang with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for the minutes given, a few at a time. Each starts from its seeds
# (fuzz/corpus/<target>) and the inputs earlier runs kept (build-fuzz/corpus/<target>), with its format's dictionary
# (fuzz/dict); an input that ends a target or takes longer than 10 seconds is written to fuzz/found/<target>/, where
# the ordinary suite replays it (FuzzReplay.<target>). At the end, per target: executions, coverage, and what it found.
#
#   scripts/fuzz.sh [minutes per target] [target ...]     (default: 10 minutes, every target)
#   FUZZ_PARALLEL=3 (targets at once)  FUZZ_BUILD=build-fuzz  CC=clang-16 CXX=clang++-16
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
shift || true
build="${FUZZ_BUILD:-build-fuzz}"
parallel="${FUZZ_PARALLEL:-3}"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    # Debian's clang 16 (as tried) where it is installed, else the default one
    if command -v clang++-16 > /dev/null; then default=-16; else default=; fi
    CC="${CC:-clang$default}" CXX="${CXX:-clang++$default}" cmake -S . -B "$build" -G Ninja -DFISCORA_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
fi
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^fuzz_\([a-z0-9_]*\): phony$/\1/p' | grep -v -e '^readers$' -e '_autogen' | sort)
fi
ninja -C "$build" -j "${FUZZ_BUILD_JOBS:-3}" "${targets[@]/#/fuzz_}"

# The dictionary of each target's format.
dictionary() {
    case "$1" in
    especial_*) echo texto ;;
    tabela_dbase) echo dbase ;;
    tabela_paradox) echo paradox ;;
    planilha) echo planilha ;;
    retorno) echo retorno ;;
    clientes_ini) echo ini ;;
    receitas_csv) echo csv ;;
    figura) echo figura ;;
    esac
}

run() {
    local target="$1" dict
    dict="$(dictionary "$target")"
    mkdir -p "$build/corpus/$target" "$build/logs" "fuzz/found/$target"
    # tables, workbooks and pictures are larger than a few lines of text
    local length=8192
    case "$target" in tabela_* | planilha | figura) length=65536 ;; esac
    "$build/fuzz/fuzz_$target" "$build/corpus/$target" "fuzz/corpus/$target" \
        ${dict:+-dict="fuzz/dict/$dict.dict"} -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
        -max_len="$length" -fork=0 -print_final_stats=1 -artifact_prefix="fuzz/found/$target/" \
        > "$build/logs/$target.log" 2>&1 || true
    local done found
    done="$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$build/logs/$target.log" | tail -n 1 | sed -E 's/^#([0-9]+)[[:space:]]+[A-Z]+[[:space:]]+(cov: [0-9]+ ft: [0-9]+).*/\1 executions, \2/')"
    found="$(grep -cE '^(==[0-9]+==ERROR|SUMMARY: |ALARM: working on the last Unit for)' "$build/logs/$target.log" || true)"
    echo "$target: $done; faults: $found (log $build/logs/$target.log)"
}
export -f run dictionary
export build minutes
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run {}'
