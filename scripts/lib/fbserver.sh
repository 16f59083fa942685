# Starts and stops the Firebird server on 127.0.0.1 for the tests labelled
# "server". Sourced by scripts/test.

zor_fbserver_start() {
  :
}

zor_fbserver_stop() {
  :
}
