# Every dependency comes from Debian packages installed by scripts/install-deps.sh.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick Test Multimedia Network)
# Qt Test writes each test target's build and source folders into its compile line, for
# QFINDTESTDATA, which no test uses (fixtures are found relative to the executable). Those
# absolute paths differ between clones, and would keep any clone from reusing the objects
# another compiled.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
# The audio files libsndfile cannot read (M4A with AAC or ALAC, raw AAC, WMA).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
# The real FFT of the recognition's spectra.
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
# The instrument model runs on OpenCV's DNN module. Debian ships OpenCV's CMake and pkg-config
# files only with the whole libopencv-dev, so the two libraries and their headers are found as
# they are.
find_path(OPENCV_INCLUDE_DIR opencv2/dnn.hpp PATHS /usr/include/opencv4 NO_DEFAULT_PATH REQUIRED)
find_library(OPENCV_DNN_LIBRARY opencv_dnn REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
add_library(OpenCVDNN INTERFACE IMPORTED)
target_include_directories(OpenCVDNN SYSTEM INTERFACE "${OPENCV_INCLUDE_DIR}")
target_link_libraries(OpenCVDNN INTERFACE "${OPENCV_DNN_LIBRARY}" "${OPENCV_CORE_LIBRARY}")
find_package(Threads REQUIRED)
# PTSL: protoc and the gRPC C++ plugin generate the schema code; grpc++ serves and calls it.
find_package(Protobuf REQUIRED)
find_package(gRPC CONFIG REQUIRED)
if(QUENDA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QUENDA_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
