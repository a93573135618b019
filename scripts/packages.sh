# Debian packages the build needs, shared by scripts/test and scripts/play.
# Sourced, not run.

# Building and testing everything.
STACKSTEAD_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    clang-14 libc++-14-dev libc++abi-14-dev
    googletest libgtest-dev libbenchmark-dev
    nlohmann-json3-dev
    libtweeny-dev libbullet-dev
    # The window program: window, GL ES, sound, font and image headers, the font.
    libglfw3-dev libgles-dev libopenal-dev libstb-dev fonts-dejavu-core libx11-dev
    # Its window tests: a virtual display with Mesa's software rasteriser.
    xvfb xauth libgl1-mesa-dri libegl-mesa0
    # The fuzz targets: clang's libFuzzer and sanitizer runtimes.
    libclang-rt-14-dev
)

# The browser build and its test: the emscripten toolchain (its own clang 14 and
# libc++), Chromium driven headless, node for the test script (npm comes with
# it, or from stackstead_install_npm).
STACKSTEAD_WEB_PACKAGES=(
    emscripten chromium nodejs python3
    fonts-dejavu-core libstb-dev nlohmann-json3-dev
)

# npm from Debian only where node came without it (another node build may bring its own).
stackstead_install_npm() {
    command -v npm >/dev/null 2>&1 || stackstead_install_missing npm
}

# Installs whatever of "$@" is missing: one apt-get update, one apt-get install.
stackstead_install_missing() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "Missing packages and not root: install ${missing[*]}" >&2
            return 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
