#!/usr/bin/env bash
# Runs two builds of the vyk6 tool side by side over the same data and shows
# any difference in what they write: the demo's flat file and staging rows,
# the seven direct runs, the staging rows of the seven exports, each under
# several option values (blank, invalid, alternate) and again over dirty
# business rows (NULLs, line breaks, huge, negative and accented values).
# Messages and exit codes are compared too. Use it before landing a change
# that must not change behaviour:
#   scripts/compare-outputs.sh OLD_VYK6 NEW_VYK6 [WORK_DIR]
# OLD_VYK6 may be a copy of an earlier build's build/cli/vyk6 beside its
# libVyk6Lib.so.0 (it is run with its own folder first in the library path).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_VYK6 NEW_VYK6 [WORK_DIR]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
work=${3:-$(mktemp -d)}
rm -rf "$work/old" "$work/new"
mkdir -p "$work/old" "$work/new"

entities=(accounts carriers customers orders drivers suppliers vehicles)
tables=(Account Customer Supplier Carrier Driver Vehicle Delivery)

# Option values tried one at a time: number and value ("" is blank).
variants=(
  "5|" "5|X" "6|" "6|ZZ9" "7|" "7|Q" "8|RUTA1" "9|-5" "9|abc" "10|1e308"
  "14|31/02/2020" "14|" "19|0" "19|" "32|1" "33|900123456" "40|1" "41|x"
  "42|" "43|Y" "44|" "45|999999999999" "46|0" "47|" "48|" "49|" "49|DDMMYY"
  "50|XX" "51|0" "52|0" "3|" "3|-1" "4|99999999999" "99|" "99|01/01/2000"
)

# Business rows made dirty: NULLs, line breaks, tabs, huge, negative and
# accented values, over every table the exports read.
dirty_sql() {
  cat <<'SQL'
UPDATE Terceros SET RazonSocial = 'Línea uno' || char(10) || 'dos' || char(9) || 'ñ€' WHERE rowid % 7 = 1;
UPDATE Terceros SET RazonSocial = NULL, Direccion = NULL, Telefono = NULL WHERE rowid % 11 = 2;
UPDATE Terceros SET RazonSocial = substr(replace(hex(zeroblob(400)), '0', 'Á'), 1, 400) WHERE rowid % 13 = 3;
UPDATE Terceros SET Codigo = '-12' WHERE rowid % 17 = 4;
UPDATE TercCliente SET CupoCredito = -5 WHERE rowid % 5 = 1;
UPDATE TercCliente SET CupoCredito = 1e300 WHERE rowid % 5 = 2;
UPDATE TercCndtores SET Licencia = NULL, FecLicencia = '2020-02-30' WHERE rowid % 3 = 1;
UPDATE Agencias SET Agencia = NULL, CodAgencia = 'X' || char(13) || 'Y' WHERE rowid % 4 = 1;
UPDATE Vehiculos SET NumVeh = NULL, CapComp = '8000;;-3;9e99' WHERE rowid % 4 = 2;
UPDATE Vehiculos SET Comptmtos = 13 WHERE rowid % 5 = 3;
UPDATE Trn_OComb SET IdVehiculo = NULL, EmpTrans = 'Ünïcödé' || char(10) WHERE rowid % 9 = 4;
UPDATE Trn_OComb SET FechaDesp = NULL, Fecha = '9999-12-31' WHERE rowid % 11 = 5;
UPDATE Trn_Kardex SET Salidas = -1 WHERE rowid % 13 = 6;
UPDATE Trn_Kardex SET Comptmntos = NULL WHERE rowid % 17 = 7;
UPDATE Trn_Kardex SET Comptmntos = '1=1e308;14=5;' WHERE rowid % 19 = 8;
SQL
}

run() {  # run SIDE VYK6 ARGS... : one command, its output and exit code kept
  local side=$1 bin=$2
  shift 2
  local dir
  dir=$(dirname "$bin")
  local rc=0
  LD_LIBRARY_PATH="$dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$bin" "$@" </dev/null \
    >"$work/$side/.out" 2>&1 || rc=$?
  {
    echo "\$ vyk6 ${*//$work\/$side/WORK}  -> exit $rc"
    sed -e "s|$work/$side|WORK|g" \
      -e 's/[0-9]\{4\}-[0-9][0-9]-[0-9][0-9][ T][0-9][0-9]:[0-9][0-9]:[0-9][0-9]\(\.[0-9]*\)\?/TIME/g' \
      -e 's/[0-9][0-9]\/[0-9][0-9]\/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]:[0-9][0-9]/TIME/g' \
      -e 's/proceso [0-9]*/proceso N/g' -e 's/[0-9.]* s\b/N s/g' -e 's/[0-9.]* ms\b/N ms/g' \
      "$work/$side/.out"
  } >>"$work/$side/log"
}

staging_dump() {  # staging_dump DB : every staging row, change dates masked
  local t
  for t in "${tables[@]}"; do
    echo "== $t"
    sqlite3 -csv -header "$1" "SELECT * FROM $t ORDER BY 1" |
      sed -e 's/[0-9]\{4\}-[0-9][0-9]-[0-9][0-9][ T][0-9][0-9]:[0-9][0-9]:[0-9][0-9]\(\.[0-9]*\)\?/TIME/g' \
        -e 's/"[0-9]\{8\} [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"/TIME/g'
  done
}

clear_staging() {
  local t
  for t in "${tables[@]}"; do sqlite3 "$1" "DELETE FROM $t"; done
}

side() {  # side NAME VYK6
  local s=$1 bin=$2 out="$work/$1" app="$work/$1/app"
  run "$s" "$bin" demo --orders 60 "$app"
  cp "$app/Felsa40.mnt" "$out/demo.mnt"
  staging_dump "$app/staging.db" >"$out/demo.staging"
  cp "$app/business.db" "$out/clean.db"
  sqlite3 "$out/clean.db" 'PRAGMA wal_checkpoint' >/dev/null

  round() {  # round TAG [full] : the seven direct runs and exports, then a pass
    local tag=$1 full=${2:-} e
    for e in "${entities[@]}"; do
      rm -f "$app/Felsa40.mnt"
      run "$s" "$bin" --app "$app" direct "$e"
      [ -f "$app/Felsa40.mnt" ] && cp "$app/Felsa40.mnt" "$out/$tag.direct.$e.mnt"
      if [ -n "$full" ]; then
        rm -f "$app/Felsa40.mnt"
        run "$s" "$bin" --app "$app" direct --action U --branch 7 "$e"
        [ -f "$app/Felsa40.mnt" ] && cp "$app/Felsa40.mnt" "$out/$tag.directU.$e.mnt"
      fi
    done
    if [ -n "$full" ]; then
      clear_staging "$app/staging.db"
      for e in "${entities[@]}"; do
        run "$s" "$bin" --app "$app" export "$e"
      done
      run "$s" "$bin" --app "$app" export --cascade --action U orders
      staging_dump "$app/staging.db" >"$out/$tag.export.staging"
    fi
    local t
    for t in "${tables[@]}"; do sqlite3 "$app/staging.db" "UPDATE $t SET StatusFlag=0"; done
    sqlite3 "$app/staging.db" "DELETE FROM VykPassJournal" 2>/dev/null || true
    rm -f "$app/Felsa40.mnt"
    run "$s" "$bin" --app "$app" send
    [ -f "$app/Felsa40.mnt" ] && cp "$app/Felsa40.mnt" "$out/$tag.send.mnt"
    true
  }

  round base full
  local v num val
  for v in "${variants[@]}"; do
    num=${v%%|*}
    val=${v#*|}
    local before
    before=$(LD_LIBRARY_PATH=$(dirname "$bin") "$bin" --app "$app" config show |
      awk -v n="$num" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }')
    run "$s" "$bin" --app "$app" config set "$num" "$val"
    run "$s" "$bin" --app "$app" config show
    case $num in
      3 | 5 | 6 | 32 | 33) round "opt$num=${val//\//-}" full ;;
      *) round "opt$num=${val//\//-}" ;;
    esac
    LD_LIBRARY_PATH=$(dirname "$bin") "$bin" --app "$app" config set "$num" "$before" </dev/null >/dev/null 2>&1 || true
  done
  cp "$out/clean.db" "$app/business.db"
  rm -f "$app/business.db-wal" "$app/business.db-shm"
  dirty_sql | sqlite3 "$app/business.db"
  round dirty full
}

side old "$old"
side new "$new"

rm -f "$work"/old/.out "$work"/new/.out "$work"/old/clean.db "$work"/new/clean.db
rm -rf "$work/old/app" "$work/new/app"
if diff -r "$work/old" "$work/new" >"$work/diff.txt"; then
  echo "same output: $(ls "$work/old" | wc -l) files compared ($work)"
else
  echo "outputs differ: $work/diff.txt" >&2
  head -40 "$work/diff.txt" >&2
  exit 1
fi
