#!/bin/bash
# The fuzz harnesses of fuzz/ (clang-14 libFuzzer with address and undefined-behaviour checks),
# built in a tree of their own.
#   scripts/fuzz.sh build                  configure and build build/fuzz
#   scripts/fuzz.sh check [NAME...]        run each harness once over its saved corpus (CI)
#   scripts/fuzz.sh run SECONDS [NAME...]  fuzz each harness for SECONDS, one after the other
# NAME is a harness without "_fuzzer" (sql, sql_pg, sql_mysql, grammar, tree_serial, packed, cmdline, profile, options_xml,
# codepage, options_ini, diff_output, column_text, name_normalise, type_name, global_state,
# child_protocol, datetime_mapping, converter_text, dbinfo_functions, comment_text, code_heads, list_stream,
# project_file, cobol_text, export_values, marked_names, routine_statements, script, cisam_datfile, cisam_decimal, access_query, access_view, schema_renames,
# host_messages, sequence_default, check_clause, spatial_type_names, statement_split, plugin_descriptor,
# sqlite_table_text, account_names, pkg_info, object_grants, table_parts, password_mask, object_text,
# blank_lines, script_table_facts); none
# means all.
# A run starts from the saved corpus and keeps what it learns in build/fuzz/work/NAME (the saved
# corpus is not changed); failing inputs land in build/fuzz/crashes/NAME. MV_FUZZ_JOBS runs that many workers per harness (default 1);
# MV_FUZZ_KEEP_GOING=1 keeps fuzzing after a failure; MV_FUZZ_TIMEOUT sets the seconds an input may take (default 20). Exits non-zero when a harness failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${MV_FUZZ_TREE:-$root/build/fuzz}
all=(sql sql_pg sql_mysql grammar tree_serial packed cmdline profile options_xml codepage options_ini diff_output column_text
    name_normalise type_name global_state child_protocol datetime_mapping converter_text dbinfo_functions
    comment_text code_heads list_stream project_file cobol_text export_values marked_names routine_statements script cisam_datfile
    cisam_decimal access_query access_view schema_renames host_messages sequence_default check_clause spatial_type_names statement_split conversion_output
    byte_statistics file_mask typed_options wizard_ini plugin_descriptor sqlite_table_text name_pattern account_names sql_colour pkg_info object_grants table_parts password_mask
    object_text blank_lines script_table_facts)

# The saved corpus of a harness.
corpus_of() {
    case "$1" in
        options_ini) echo "$root/libraries/optionstore/fuzz/corpus/OptionsIni" ;;
        diff_output) echo "$root/migrava/comparison/fuzz/corpus/DiffOutput" ;;
        datetime_mapping) echo "$root/migrava/importscripts/fuzz/corpus/DateTimeMapping" ;;
        object_grants) echo "$root/odbc/lists/fuzz/corpus/ObjectGrants" ;;
        column_text) echo "$root/resultset/fuzz/corpus/ColumnText" ;;
        name_normalise) echo "$root/odbc/helpers/fuzz/corpus" ;;
        type_name) echo "$root/typecatalogs/fuzz/corpus/TypeName" ;;
        global_state) echo "$root/translator/fuzz/corpus" ;;
        child_protocol) echo "$root/tools/production/fuzz/corpus/ChildProtocol" ;;
        converter_text) echo "$root/converter/fuzz/corpus/ConverterText" ;;
        dbinfo_functions) echo "$root/odbc/objectmodel/fuzz/corpus" ;;
        comment_text) echo "$root/translator/fuzz/corpus-comment" ;;
        cobol_text) echo "$root/translator/fuzz/corpus-cobol" ;;
        password_mask) echo "$root/translator/fuzz/corpus-password" ;;
        code_heads) echo "$root/odbc/lists/fuzz/corpus/CodeHeads" ;;
        account_names) echo "$root/odbc/lists/fuzz/corpus/AccountNames" ;;
        list_stream) echo "$root/odbc/lists/fuzz/corpus/ListStream" ;;
        project_file) echo "$root/migrava/scriptproject/fuzz/corpus/ProjectFile" ;;
        export_values) echo "$root/dataprocessor/fuzz/corpus/ExportValues" ;;
        marked_names) echo "$root/migrava/conversion/fuzz/corpus/MarkedNames" ;;
        routine_statements) echo "$root/migrava/conversion/fuzz/corpus/RoutineStatements" ;;
        object_text) echo "$root/migrava/conversion/fuzz/corpus/ObjectText" ;;
        blank_lines) echo "$root/translator/fuzz/corpus-blank" ;;
        script_table_facts) echo "$root/translator/fuzz/corpus-table-facts" ;;
        script) echo "$root/odbc/script/fuzz/corpus" ;;
        cisam_datfile) echo "$root/odbc/cisam/fuzz/corpus/DataFile" ;;
        cisam_decimal) echo "$root/odbc/cisam/fuzz/corpus/Decimal" ;;
        access_query) echo "$root/daolibrary/fuzz/corpus/AccessQuery" ;;
        access_view) echo "$root/migrava/conversion/fuzz/corpus/AccessView" ;;
        schema_renames) echo "$root/migrava/conversion/fuzz/corpus/SchemaRenames" ;;
        host_messages) echo "$root/migrava/converterhost/fuzz/corpus/HostMessages" ;;
        sequence_default) echo "$root/migrava/tables/fuzz/corpus/SequenceDefault" ;;
        check_clause) echo "$root/migrava/tables/fuzz/corpus/CheckClauseNames" ;;
        spatial_type_names) echo "$root/migrava/tables/fuzz/corpus/SpatialTypeNames" ;;
        statement_split) echo "$root/batch/fuzz/corpus" ;;
        conversion_output) echo "$root/libraries/guikit/fuzz/corpus-output" ;;
        byte_statistics) echo "$root/libraries/guikit/fuzz/corpus" ;;
        file_mask) echo "$root/libraries/guikit/fuzz/corpus-mask" ;;
        wizard_ini) echo "$root/wizard/fuzz/corpus/WizardIni" ;;
        name_pattern) echo "$root/wizard/fuzz/corpus/NamePattern" ;;
        sql_colour) echo "$root/wizard/fuzz/corpus/SqlColour" ;;
        plugin_descriptor) echo "$root/plugin/host/fuzz/corpus" ;;
        pkg_info) echo "$root/plugin/fuzz/corpus" ;;
        sqlite_table_text) echo "$root/odbc/lists/fuzz/corpus/SqliteTableText" ;;
        table_parts) echo "$root/odbc/lists/fuzz/corpus/TableParts" ;;
        *) echo "$root/fuzz/corpus/$1" ;;
    esac
}

build() {
    if [ -f "$tree/CMakeCache.txt" ] && ! grep -q '^MV_FUZZ:BOOL=ON' "$tree/CMakeCache.txt"; then
        echo "fuzz.sh: $tree is not a fuzzing tree" >&2
        exit 1
    fi
    "$root/scripts/build.sh" "$tree" -DMV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_WERROR=ON
}

# Options of every run: a slow input is a failure, and SQL texts may be longer than the seeds.
options() {
    local name=$1
    echo "-timeout=${MV_FUZZ_TIMEOUT:-20} -rss_limit_mb=2560"
    case "$name" in
        sql | sql_pg | sql_mysql) echo "-max_len=16384 -dict=$root/fuzz/sql.dict" ;;
        grammar) echo "-max_len=65536" ;;
        statement_split) echo "-max_len=8192 -dict=$root/fuzz/sql.dict" ;;
        *) echo "-max_len=8192" ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

check() {
    local failed=0 name
    for name in "$@"; do
        local corpus
        corpus=$(corpus_of "$name")
        local n
        n=$(find "$corpus" -type f | wc -l)
        # Each file once, whole (a directory would cut inputs to -max_len).
        if find "$corpus" -type f -print0 | sort -z |
            xargs -0 "$tree/bin/${name}_fuzzer" -timeout=20 -rss_limit_mb=2560 >"$tree/check-$name.log" 2>&1; then
            echo "fuzz corpus $name: $n inputs pass"
        else
            echo "fuzz corpus $name: FAILED (see $tree/check-$name.log)"
            tail -n 30 "$tree/check-$name.log"
            failed=1
        fi
    done
    return $failed
}

run() {
    local seconds=$1; shift
    local failed=0 name
    for name in "$@"; do
        local work=$tree/work/$name crashes=$tree/crashes/$name
        mkdir -p "$work" "$crashes"
        local extra=()
        if [ "${MV_FUZZ_KEEP_GOING:-0}" = 1 ]; then
            extra=(-fork="${MV_FUZZ_JOBS:-1}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
        elif [ "${MV_FUZZ_JOBS:-1}" -gt 1 ]; then
            extra=(-jobs="$MV_FUZZ_JOBS" -workers="$MV_FUZZ_JOBS")
        fi
        echo "fuzzing $name for $seconds s (log: $tree/run-$name.log)"
        # shellcheck disable=SC2046
        if (cd "$crashes" && "$tree/bin/${name}_fuzzer" $(options "$name") -max_total_time="$seconds" \
            -print_final_stats=1 -artifact_prefix="$crashes/" "${extra[@]}" "$work" "$(corpus_of "$name")" \
            >"$tree/run-$name.log" 2>&1); then
            echo "  $name: $(grep -a -E '^#[0-9]+' "$tree/run-$name.log" | tail -1)"
        else
            echo "  $name: FAILED; inputs in $crashes"
            echo "  $name: $(grep -a -E '^#[0-9]+' "$tree/run-$name.log" | tail -1)"
            grep -a -E 'check failed|ERROR: (AddressSanitizer|libFuzzer)|runtime error' "$tree/run-$name.log" |
                sort | uniq -c | head -5 || true
            failed=1
        fi
    done
    return $failed
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
    build) build ;;
    check) [ $# -gt 0 ] || set -- "${all[@]}"; check "$@" ;;
    run)
        seconds=${1:-}
        [[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 run SECONDS [NAME...]" >&2; exit 2; }
        shift
        [ $# -gt 0 ] || set -- "${all[@]}"
        run "$seconds" "$@" ;;
    *) echo "usage: $0 build | check [NAME...] | run SECONDS [NAME...]" >&2; exit 2 ;;
esac
