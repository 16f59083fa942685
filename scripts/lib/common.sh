# Shared by scripts/test and scripts/run: install what is missing, configure
# and build. Sourced, not run.

ZOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Every Debian package the build, the tests and the program need.
ZOR_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  # scripts/check-layers, which the build runs
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  nettle-dev libpugixml-dev libpcre2-dev zlib1g-dev libssl-dev openssl bison
  clang libclang-rt-14-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  netbase
  # Qt Widgets for the forms; the offscreen GUI tests need fixed fonts
  qt6-base-dev libqt6test6 fonts-dejavu-core qt6-translations-l10n
  # the tests compile their own locales; LibreOffice reads exported SYLK files back
  locales libreoffice-calc-nogui
  # the report-design benchmark measures xmllint's parse beside the design load
  libxml2-utils
  # the benchmarks are also read as instruction counts under callgrind
  valgrind
  # spreadsheet packages; written ones are read back by openpyxl and odfpy
  libzip-dev python3-openpyxl python3-odf
  # report layer: barcodes, fonts metric-compatible with the designs' fonts,
  # printing; its tests read PDFs with poppler and decode symbols with zxing
  libzint-dev fonts-liberation2 poppler-utils libzxing-dev
  # BIFF8 ".xls" files are read back by xlrd; the export benchmark measures xlwt beside our writer
  python3-xlrd python3-xlwt
  # the .xlsx benchmark measures xlsxwriter beside our writer
  python3-xlsxwriter
  # the end-to-end run drives the real program on a virtual X server
  xvfb xauth xdotool
)

zor_install_packages() {
  local missing=()
  local package
  for package in "${ZOR_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# zor_build <build-dir> [cmake options...]
zor_build() {
  local build_dir=$1
  shift
  # Cache hits across clones in other folders (CI builds a fresh clone).
  export CCACHE_BASEDIR="$ZOR_ROOT"
  export CCACHE_NOHASHDIR=1
  # Units that include a precompiled header are cached only with these.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake -S "$ZOR_ROOT" -B "$build_dir" -G Ninja "$@" >/dev/null
  cmake --build "$build_dir"
}

# zor_build_fuzz <build-dir>: the libFuzzer programs alone, with clang and
# the sanitizers (README "Working on it"), so that CI keeps them building;
# it does not run them (their corpora replay as tests of the Debug build).
zor_build_fuzz() {
  local build_dir=$1
  export CCACHE_BASEDIR="$ZOR_ROOT"
  export CCACHE_NOHASHDIR=1
  CC=clang CXX=clang++ cmake -S "$ZOR_ROOT" -B "$build_dir" -G Ninja -DZOR_FUZZ=ON -DZOR_SANITIZE=ON \
    -DZOR_TESTS=OFF -DZOR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null
  cmake --build "$build_dir" --target zor_fuzz_targets
}
