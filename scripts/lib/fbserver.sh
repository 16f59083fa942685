# Starts and stops the Firebird server on 127.0.0.1 for the tests labelled
# "server". Sourced by scripts/test.
#
# No systemd here (CI, containers): the script does by hand what the
# package's unit would do. The SYSDBA password is set through embedded
# access to the server's security database while the server is down, the
# runtime folder is made for user firebird (without it the guard cannot
# write its pid file and nothing listens), and the guard runs as firebird.
# The tests read the credentials from ZOR_FB_USER and ZOR_FB_PASSWORD.

ZOR_FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
ZOR_FB_RUN_DIR=/run/firebird3.0
ZOR_FB_PID_FILE=$ZOR_FB_RUN_DIR/zor-firebird.pid
ZOR_FB_SERVICE=localhost/3050:service_mgr
export ZOR_FB_USER=SYSDBA
export ZOR_FB_PASSWORD=${ZOR_FB_PASSWORD:-zortest}

# Pids of the server and its guard when this shell started them.
zor_fbserver_pid=""
zor_fbserver_guard_pid=""

zor_fbserver_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

zor_fbserver_answers() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null
}

# A zombie (a parent that does not reap, as some container inits) counts as
# ended.
zor_fbserver_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

zor_fbserver_accepts_login() {
  fbsvcmgr "$ZOR_FB_SERVICE" user "$ZOR_FB_USER" password "$ZOR_FB_PASSWORD" \
    info_server_version >/dev/null 2>&1
}

zor_fbserver_start() {
  if zor_fbserver_answers; then
    # Another run (or the system's service) already serves the port: use it,
    # and leave it running when this run ends.
    if ! zor_fbserver_accepts_login; then
      echo "A Firebird server already listens on 127.0.0.1:3050 but refuses $ZOR_FB_USER" \
        "with ZOR_FB_PASSWORD; stop it or export the password it expects." >&2
      return 1
    fi
    echo "Firebird server: using the one already running on 127.0.0.1:3050"
    return 0
  fi

  echo "create or alter user $ZOR_FB_USER password '$ZOR_FB_PASSWORD' using plugin Srp; commit;" |
    zor_fbserver_as_root isql-fb -q -bail -user SYSDBA "$ZOR_FB_SECURITY_DB" >/dev/null
  zor_fbserver_as_root install -d -o firebird -g firebird -m 0770 "$ZOR_FB_RUN_DIR"
  zor_fbserver_as_root rm -f "$ZOR_FB_PID_FILE"
  zor_fbserver_as_root runuser -u firebird -- \
    /usr/sbin/fbguard -daemon -forever -pidfile "$ZOR_FB_PID_FILE"

  # The guard writes the server's pid once the server runs; the guard is its
  # parent.
  local tries
  for tries in $(seq 100); do
    if [ -z "$zor_fbserver_pid" ] && zor_fbserver_as_root test -s "$ZOR_FB_PID_FILE"; then
      zor_fbserver_pid=$(zor_fbserver_as_root cat "$ZOR_FB_PID_FILE")
      zor_fbserver_guard_pid=$(ps -o ppid= -p "$zor_fbserver_pid" | tr -d ' ')
    fi
    if [ -n "$zor_fbserver_pid" ] && zor_fbserver_answers; then
      echo "Firebird server started on 127.0.0.1:3050 (pid $zor_fbserver_pid)"
      return 0
    fi
    sleep 0.1
  done
  echo "The Firebird server did not answer on 127.0.0.1:3050 within 10 s" >&2
  zor_fbserver_stop
  return 1
}

zor_fbserver_stop() {
  # Only what this shell started; the guard first, so that it does not
  # restart the server it sees ending.
  local pid
  for pid in $zor_fbserver_guard_pid $zor_fbserver_pid; do
    zor_fbserver_as_root kill -TERM "$pid" 2>/dev/null || true
  done
  local tries
  for tries in $(seq 100); do
    local alive=""
    for pid in $zor_fbserver_guard_pid $zor_fbserver_pid; do
      zor_fbserver_alive "$pid" && alive=1
    done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in $zor_fbserver_guard_pid $zor_fbserver_pid; do
    zor_fbserver_as_root kill -KILL "$pid" 2>/dev/null || true
  done
  # Quietly: ctest's summary stays the last line of scripts/test.
  if [ -n "$zor_fbserver_pid" ]; then zor_fbserver_as_root rm -f "$ZOR_FB_PID_FILE"; fi
  zor_fbserver_pid=""
  zor_fbserver_guard_pid=""
}
