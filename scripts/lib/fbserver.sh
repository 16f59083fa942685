# Starts and stops the Firebird server on 127.0.0.1 for the tests labelled
# "server". Sourced by scripts/test.
#
# No systemd here (CI, containers): the script does by hand what the
# package's unit would do. The SYSDBA password is set through embedded
# access to the server's security database while the server is down, the
# runtime folder is made for user firebird (without it the guard cannot
# write its pid file and nothing listens), and the guard runs as firebird.
# The tests read the credentials from ZOR_FB_USER and ZOR_FB_PASSWORD.
#
# Several test runs on one machine share the server: each run leaves a mark
# (its pid) while it uses it, and the last run to finish stops the server
# when one of these runs started it (by the pids in its pid file). A server
# started some other way is used and never stopped. Start and stop hold a lock, so two
# runs never start it twice.

ZOR_FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
ZOR_FB_RUN_DIR=/run/firebird3.0
ZOR_FB_PID_FILE=$ZOR_FB_RUN_DIR/zor-firebird.pid
ZOR_FB_USERS_DIR=/run/zor-fbserver-users
ZOR_FB_LOCK_FILE=/tmp/zor-fbserver.lock
ZOR_FB_SERVICE=localhost/3050:service_mgr
export ZOR_FB_USER=SYSDBA
export ZOR_FB_PASSWORD=${ZOR_FB_PASSWORD:-zortest}

# Set while this shell's mark is in the users folder.
zor_fbserver_user=""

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

# Runs "$@" holding the lock shared by every test run of the machine.
zor_fbserver_locked() {
  local status=0
  exec {zor_fbserver_lock_fd}>>"$ZOR_FB_LOCK_FILE"
  flock "$zor_fbserver_lock_fd"
  "$@" || status=$?
  flock -u "$zor_fbserver_lock_fd"
  exec {zor_fbserver_lock_fd}>&-
  return $status
}

zor_fbserver_start() {
  zor_fbserver_as_root true  # ask for sudo once, before taking the lock
  zor_fbserver_locked zor_fbserver_start_locked
}

zor_fbserver_stop() {
  if [ -n "$zor_fbserver_user" ]; then zor_fbserver_locked zor_fbserver_stop_locked; fi
}

zor_fbserver_start_locked() {
  if [[ $ZOR_FB_PASSWORD == *"'"* ]]; then
    echo "ZOR_FB_PASSWORD may not hold a single quote" >&2
    return 1
  fi
  if zor_fbserver_answers; then
    if ! zor_fbserver_accepts_login; then
      echo "A Firebird server already listens on 127.0.0.1:3050 but refuses $ZOR_FB_USER" \
        "with ZOR_FB_PASSWORD; stop it or export the password it expects." >&2
      return 1
    fi
    zor_fbserver_mark_user
    echo "Firebird server: using the one already running on 127.0.0.1:3050"
    return 0
  fi

  # Checked one by one: the caller's "set -e" does not reach in here.
  if ! echo "create or alter user $ZOR_FB_USER password '$ZOR_FB_PASSWORD' using plugin Srp; commit;" |
    zor_fbserver_as_root isql-fb -q -bail -user SYSDBA "$ZOR_FB_SECURITY_DB" >/dev/null; then
    echo "Could not set the SYSDBA password in $ZOR_FB_SECURITY_DB" >&2
    return 1
  fi
  zor_fbserver_as_root install -d -o firebird -g firebird -m 0770 "$ZOR_FB_RUN_DIR" || return 1
  zor_fbserver_as_root rm -f "$ZOR_FB_PID_FILE" || return 1
  zor_fbserver_as_root runuser -u firebird -- \
    /usr/sbin/fbguard -daemon -forever -pidfile "$ZOR_FB_PID_FILE" || return 1
  # From here on the server is ours to stop, also when it never answers.
  zor_fbserver_mark_user
  zor_fbserver_as_root touch "$ZOR_FB_USERS_DIR/started"

  local tries
  for tries in $(seq 100); do
    if zor_fbserver_as_root test -s "$ZOR_FB_PID_FILE" && zor_fbserver_answers; then
      echo "Firebird server started on 127.0.0.1:3050 (pid $(zor_fbserver_as_root cat "$ZOR_FB_PID_FILE"))"
      return 0
    fi
    sleep 0.1
  done
  echo "The Firebird server did not answer on 127.0.0.1:3050 within 10 s" >&2
  return 1
}

zor_fbserver_mark_user() {
  zor_fbserver_as_root mkdir -p "$ZOR_FB_USERS_DIR"
  zor_fbserver_as_root touch "$ZOR_FB_USERS_DIR/$$"
  zor_fbserver_user=$$
}

zor_fbserver_stop_locked() {
  zor_fbserver_as_root rm -f "$ZOR_FB_USERS_DIR/$zor_fbserver_user"
  zor_fbserver_user=""
  # Another run still testing keeps the server; marks of runs that died
  # without stopping are cleared.
  local mark
  for mark in "$ZOR_FB_USERS_DIR"/[0-9]*; do
    [ -e "$mark" ] || continue
    if [ -d "/proc/${mark##*/}" ]; then return 0; fi
    zor_fbserver_as_root rm -f "$mark"
  done
  # Only a server these runs started.
  zor_fbserver_as_root test -e "$ZOR_FB_USERS_DIR/started" || return 0
  zor_fbserver_as_root rm -f "$ZOR_FB_USERS_DIR/started"
  zor_fbserver_as_root test -s "$ZOR_FB_PID_FILE" || return 0

  # The guard first, so that it does not restart the server it sees ending.
  local server guard pid tries
  server=$(zor_fbserver_as_root cat "$ZOR_FB_PID_FILE")
  guard=$(ps -o ppid= -p "$server" 2>/dev/null | tr -d ' ')
  [ "$guard" = "1" ] && guard=""
  for pid in $guard $server; do
    zor_fbserver_as_root kill -TERM "$pid" 2>/dev/null || true
  done
  for tries in $(seq 100); do
    local alive=""
    for pid in $guard $server; do
      zor_fbserver_alive "$pid" && alive=1
    done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in $guard $server; do
    zor_fbserver_as_root kill -KILL "$pid" 2>/dev/null || true
  done
  # Quietly: ctest's summary stays the last line of scripts/test.
  zor_fbserver_as_root rm -f "$ZOR_FB_PID_FILE"
}
