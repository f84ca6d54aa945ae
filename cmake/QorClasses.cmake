# The only place that knows instruction flags.
#
# A kernel source is compiled once per processor class, each time into its own OBJECT library
# with that class's flags and a QOR_CLASS definition, so one template serves every class. All
# objects of the library are gathered here and linked into libqor.so (and into a static archive
# that the tests use to reach internal symbols).

set(QOR_CLASSES def cnr_def vq vq3 avx avx2 avx512 avx512_dyr)

# Class number as the dispatchers use it internally (kernel-set index, not the processor class).
set(QOR_CLASS_INDEX_def 0)
set(QOR_CLASS_INDEX_cnr_def 1)
set(QOR_CLASS_INDEX_vq 2)
set(QOR_CLASS_INDEX_vq3 3)
set(QOR_CLASS_INDEX_avx 4)
set(QOR_CLASS_INDEX_avx2 5)
set(QOR_CLASS_INDEX_avx512 6)
set(QOR_CLASS_INDEX_avx512_dyr 7)

# The baseline for everything that is not a per-class kernel.
set(QOR_BASE_FLAGS -march=x86-64 -mtune=generic)

set(QOR_CLASS_FLAGS_def        -march=x86-64 -mtune=generic)
set(QOR_CLASS_FLAGS_cnr_def    -march=x86-64 -mtune=generic)
set(QOR_CLASS_FLAGS_vq         -march=x86-64 -mtune=generic -msse3 -mssse3)
set(QOR_CLASS_FLAGS_vq3        -march=x86-64 -mtune=generic -msse3 -mssse3 -msse4.1 -msse4.2 -mpopcnt)
set(QOR_CLASS_FLAGS_avx        -march=x86-64 -mtune=generic -msse3 -mssse3 -msse4.1 -msse4.2 -mpopcnt -mavx)
set(QOR_CLASS_FLAGS_avx2       -march=x86-64-v3 -mtune=generic)
set(QOR_CLASS_FLAGS_avx512     -march=x86-64-v4 -mtune=generic)
# AVX-512 ER and PF are not compiled for: the class emulates them in its traits, so it runs on
# any processor with AVX-512 F and CD.
set(QOR_CLASS_FLAGS_avx512_dyr -march=x86-64-v3 -mtune=generic -mavx512f -mavx512cd)

# Kernel objects never contract a*b+c on the compiler's whim: fused operations are written out.
set(QOR_KERNEL_FLAGS -O3 -ffp-contract=off -fno-math-errno -fno-trapping-math)

set_property(GLOBAL PROPERTY QOR_OBJECT_LIBS "")
set_property(GLOBAL PROPERTY QOR_CLASS_OBJECT_LIBS "")

# qor_add_objects(<name> SOURCES ...): baseline-flag objects (services, interface layer).
function(qor_add_objects name)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  add_library(${name} OBJECT ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${QOR_BASE_FLAGS} -O2)
  target_compile_definitions(${name} PRIVATE QOR_BUILDING_LIBRARY=1)
  set_property(GLOBAL APPEND PROPERTY QOR_OBJECT_LIBS ${name})
endfunction()

# qor_add_class_objects(<family> SOURCES ... [CLASSES ...]): one OBJECT library per class,
# named <family>_<class>, compiled with the class's flags and -DQOR_CLASS=<class>.
function(qor_add_class_objects family)
  cmake_parse_arguments(A "" "" "SOURCES;CLASSES" ${ARGN})
  if(NOT A_CLASSES)
    set(A_CLASSES ${QOR_CLASSES})
  endif()
  foreach(cls IN LISTS A_CLASSES)
    set(t ${family}_${cls})
    add_library(${t} OBJECT ${A_SOURCES})
    target_compile_options(${t} PRIVATE ${QOR_CLASS_FLAGS_${cls}} ${QOR_KERNEL_FLAGS})
    target_compile_definitions(${t} PRIVATE QOR_BUILDING_LIBRARY=1
      QOR_CLASS=${cls} QOR_CLASS_INDEX=${QOR_CLASS_INDEX_${cls}} QOR_CLASS_IS_${cls}=1)
    set_property(GLOBAL APPEND PROPERTY QOR_OBJECT_LIBS ${t})
    set_property(GLOBAL APPEND PROPERTY QOR_CLASS_OBJECT_LIBS "${t}:${cls}")
  endforeach()
endfunction()

# Builds libqor.so and the static archive of the same objects, and the class-object check.
function(qor_finish_library)
  get_property(libs GLOBAL PROPERTY QOR_OBJECT_LIBS)
  set(objs "")
  foreach(l IN LISTS libs)
    list(APPEND objs $<TARGET_OBJECTS:${l}>)
  endforeach()

  add_library(qor SHARED ${objs})
  set_target_properties(qor PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION 1
    LINKER_LANGUAGE C)
  # No libstdc++ at run time: the library uses no part of it that needs its runtime.
  target_link_options(qor PRIVATE -Wl,--no-undefined -Wl,-z,defs -Wl,-z,noexecstack
    -Wl,--as-needed -static-libgcc)
  target_link_libraries(qor PRIVATE m dl pthread)
  target_include_directories(qor INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qor>)

  add_library(qor_internal STATIC ${objs})
  set_target_properties(qor_internal PROPERTIES LINKER_LANGUAGE C)
  target_link_libraries(qor_internal PUBLIC m dl pthread)
  target_include_directories(qor_internal PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})

  # Build check: every class object defines the same list of globals, no global escapes its
  # class namespace, and no register wider than the class allows appears.
  get_property(cls_libs GLOBAL PROPERTY QOR_CLASS_OBJECT_LIBS)
  set(args "")
  foreach(entry IN LISTS cls_libs)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 t)
    list(GET pair 1 c)
    list(APPEND args "${c}=$<JOIN:$<TARGET_OBJECTS:${t}>,|>")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/class_objects.txt CONTENT "$<JOIN:${args},\n>\n")
  add_custom_command(TARGET qor POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DLIST=${CMAKE_BINARY_DIR}/class_objects.txt
            -DLIB=$<TARGET_FILE:qor>
            -P ${PROJECT_SOURCE_DIR}/cmake/check_objects.cmake
    COMMENT "Checking class objects and exported names"
    VERBATIM)

  include(QorInstall)
endfunction()
