# Cross-compiling morvelin.exe for 64-bit Windows with clang, against the
# headers and libraries of Debian's mingw-w64 (the posix thread model, as
# mingw-w64.cmake). Debian's clang finds the mingw-w64 C headers and the
# linker itself but not the C++ library of that gcc, whose folder is named
# "12-posix" rather than by a bare version: it is asked of that gcc here.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)

execute_process(COMMAND x86_64-w64-mingw32-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE found)
if(NOT found EQUAL 0)
  message(FATAL_ERROR "x86_64-w64-mingw32-g++-posix is missing: clang takes "
                      "its C++ library from it")
endif()
get_filename_component(gcc_dir "${libgcc}" DIRECTORY)
set(cxx_include "${gcc_dir}/include/c++")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    "${cxx_include}" "${cxx_include}/x86_64-w64-mingw32"
    "${cxx_include}/backward")
# Only the mingw-w64 folder: without it clang also searches /usr/include,
# the host's C headers.
set(CMAKE_SYSROOT_COMPILE /usr/x86_64-w64-mingw32)
set(CMAKE_SYSROOT_LINK /usr/x86_64-w64-mingw32)
# The gcc's folder holds libstdc++ and libgcc; -pthread links winpthreads,
# which std::mutex and std::thread of that libstdc++ are built on. LLVM's
# linker takes the objects of both compilers as they are; GNU ld would warn
# at every link that the type names gcc pads to 16 bytes and clang does not
# differ in size.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${gcc_dir} -pthread")
