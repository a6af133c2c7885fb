# Debian's JUCE builds its audio-format and image code against the system's codec libraries;
# every target that compiles those JUCE modules links this interface target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
    flac vorbisfile vorbisenc vorbis ogg libpng libjpeg zlib)
add_library(vantorix_juce_system_libs INTERFACE)
target_link_libraries(vantorix_juce_system_libs INTERFACE PkgConfig::JUCE_SYSTEM_CODECS)
