# Libraries that Debian ships without a CMake package of their own, given imported targets here so
# that modules link them like any other dependency.

# OpenCV's neural-network module runs the helper's sound model. Debian's libopencv-dnn-dev has no
# CMake package (only the much larger libopencv-dev does), so find the header and the two libraries.
find_path(ORVIN_OPENCV_INCLUDE_DIR opencv2/dnn.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(ORVIN_OPENCV_DNN_LIBRARY opencv_dnn REQUIRED)
find_library(ORVIN_OPENCV_CORE_LIBRARY opencv_core REQUIRED)
add_library(OpenCV::DNN INTERFACE IMPORTED GLOBAL)
target_include_directories(OpenCV::DNN SYSTEM INTERFACE "${ORVIN_OPENCV_INCLUDE_DIR}")
target_link_libraries(OpenCV::DNN INTERFACE "${ORVIN_OPENCV_DNN_LIBRARY}" "${ORVIN_OPENCV_CORE_LIBRARY}")

# cpp-httplib (plain HTTP): the loopback HTTP stand-ins of the tests. Debian builds it as a shared
# library (libcpp-httplib.so), so its header only declares the server: link the library too.
find_path(ORVIN_HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
find_library(ORVIN_CPP_HTTPLIB_LIBRARY cpp-httplib REQUIRED)
add_library(httplib::httplib INTERFACE IMPORTED GLOBAL)
target_include_directories(httplib::httplib SYSTEM INTERFACE "${ORVIN_HTTPLIB_INCLUDE_DIR}")
target_link_libraries(httplib::httplib INTERFACE "${ORVIN_CPP_HTTPLIB_LIBRARY}" Threads::Threads)

# llhttp: Debian's node-llhttp ships the parser's C sources, which we build as a small static
# library for the loopback sign-in listener.
find_path(ORVIN_LLHTTP_INCLUDE_DIR llhttp.h PATHS /usr/share/include/llhttp NO_DEFAULT_PATH REQUIRED)
find_path(ORVIN_LLHTTP_SOURCE_DIR llhttp.c PATHS /usr/share/llhttp NO_DEFAULT_PATH REQUIRED)
add_library(orvin_llhttp STATIC
  "${ORVIN_LLHTTP_SOURCE_DIR}/api.c"
  "${ORVIN_LLHTTP_SOURCE_DIR}/http.c"
  "${ORVIN_LLHTTP_SOURCE_DIR}/llhttp.c")
target_include_directories(orvin_llhttp SYSTEM PUBLIC "${ORVIN_LLHTTP_INCLUDE_DIR}")
set_target_properties(orvin_llhttp PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
target_compile_options(orvin_llhttp PRIVATE -w)
add_library(llhttp::llhttp ALIAS orvin_llhttp)

# Hyperscan: only the track-name benchmark matches against it.
pkg_check_modules(HYPERSCAN REQUIRED IMPORTED_TARGET libhs)

# libplist: only the coding benchmark reads and writes binary property lists with it, as the
# reference for our own reader and writer.
pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)

# FFTW (single precision): spectra of the sound classifier's low-band check and of the sound
# model's front end. The model makes FFTW's planner safe across threads, which takes its threads
# library (in the same Debian package, without a pkg-config file of its own).
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
find_library(FFTW3F_THREADS_LIBRARY fftw3f_threads REQUIRED)
add_library(orvin_fftw3f_threads INTERFACE)
target_link_libraries(orvin_fftw3f_threads INTERFACE "${FFTW3F_THREADS_LIBRARY}" PkgConfig::FFTW3F)
add_library(FFTW3F::Threads ALIAS orvin_fftw3f_threads)

# PipeWire: the list of audio output devices and its change notices.
pkg_check_modules(PIPEWIRE REQUIRED IMPORTED_TARGET libpipewire-0.3)

# cmark-gfm: the Markdown pages of custom notifications (tables, struck text, task lists; its
# module links the extensions library too).
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)

# libsndfile and libsoxr: reading and writing audio files, sample-rate conversion.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)

# The walkthrough's demo packs (ZIP archives).
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
