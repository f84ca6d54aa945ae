// Per-class compilation frame.
//
// A per-class source is compiled once per processor class by qor_add_class_objects (cmake/),
// which defines QOR_CLASS (the class token: def, cnr_def, vq, vq3, avx, avx2, avx512,
// avx512_dyr), QOR_CLASS_INDEX and QOR_CLASS_IS_<class>. Everything such a source defines lives
// in namespace qor::QOR_CLASS, helpers included: an inline helper compiled with AVX-512 flags
// must never be merged with the SSE2 copy of the same helper by the linker.
//
// Names visible outside the class paste exactly one token, the class:
//   QOR_BLAS_NAME(xdgemm)  ->  qor_blas_avx2_xdgemm
#pragma once

#if !defined(QOR_CLASS) || !defined(QOR_CLASS_INDEX)
#error "per-class source compiled without QOR_CLASS (use qor_add_class_objects)"
#endif

// The flags must agree with the class, or the class's code would run where it must not.
#if defined(QOR_CLASS_IS_def) || defined(QOR_CLASS_IS_cnr_def)
#if !defined(__SSE2__) || defined(__SSE3__) || defined(__AVX__)
#error "def/cnr_def classes must be compiled for SSE2 only"
#endif
#elif defined(QOR_CLASS_IS_vq)
#if !defined(__SSSE3__) || defined(__SSE4_1__) || defined(__AVX__)
#error "vq class must be compiled for SSSE3"
#endif
#elif defined(QOR_CLASS_IS_vq3)
#if !defined(__SSE4_2__) || defined(__AVX__)
#error "vq3 class must be compiled for SSE4.2"
#endif
#elif defined(QOR_CLASS_IS_avx)
#if !defined(__AVX__) || defined(__AVX2__) || defined(__FMA__)
#error "avx class must be compiled for AVX without AVX2"
#endif
#elif defined(QOR_CLASS_IS_avx2)
#if !defined(__AVX2__) || !defined(__FMA__) || defined(__AVX512F__)
#error "avx2 class must be compiled for AVX2 and FMA without AVX-512"
#endif
#elif defined(QOR_CLASS_IS_avx512)
#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__AVX512DQ__) || !defined(__AVX512VL__)
#error "avx512 class must be compiled for AVX-512 F/BW/DQ/VL"
#endif
#elif defined(QOR_CLASS_IS_avx512_dyr)
#if !defined(__AVX512F__) || !defined(__AVX512CD__) || defined(__AVX512BW__) || defined(__AVX512ER__)
#error "avx512_dyr class must be compiled for AVX-512 F/CD (ER and PF are emulated)"
#endif
#else
#error "unknown QOR_CLASS"
#endif

#define QOR_PASTE_(a, b, c) a##b##c
#define QOR_PASTE(a, b, c) QOR_PASTE_(a, b, c)
#define QOR_STR_(a) #a
#define QOR_STR(a) QOR_STR_(a)

#define QOR_CLASS_NAME_STR QOR_STR(QOR_CLASS)

// C-linkage name of a per-class BLAS kernel: qor_blas_<class>_<op>.
#define QOR_BLAS_NAME(op) QOR_PASTE(qor_blas_, QOR_CLASS, _##op)
// C-linkage name of a per-class service helper: qor_serv_<class>_<op>.
#define QOR_SERV_NAME(op) QOR_PASTE(qor_serv_, QOR_CLASS, _##op)

#define QOR_CLASS_BEGIN namespace qor { namespace QOR_CLASS {
#define QOR_CLASS_END } }
