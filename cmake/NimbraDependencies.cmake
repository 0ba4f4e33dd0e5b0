# Debian's JUCE leaves out its bundled codecs and image libraries: take the system ones.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NIMBRA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
find_package(Threads REQUIRED)

add_library(nimbra_system_libs INTERFACE)
target_link_libraries(nimbra_system_libs INTERFACE PkgConfig::NIMBRA_SYSTEM_LIBS Threads::Threads ${CMAKE_DL_LIBS})
