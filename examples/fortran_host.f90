! A Fortran host of the library: DGEMM, DTRSM and ZHERK through the standard entry points, and an
! argument error reported to the host's own XERBLA.
program fortran_host
  implicit none
  double precision :: a(3,3), b(3,2), c(3,2), t(3,3)
  complex(kind=8) :: z(2,3), h(2,2)
  logical :: ok
  external :: dgemm, dtrsm, zherk

  ! C := A*B for A = [1 2 3; 4 5 6; 7 8 10], B = [1 0; 0 1; 1 1]
  a = reshape([1d0, 4d0, 7d0, 2d0, 5d0, 8d0, 3d0, 6d0, 10d0], [3, 3])
  b = reshape([1d0, 0d0, 1d0, 0d0, 1d0, 1d0], [3, 2])
  c = 0
  call dgemm('N', 'N', 3, 2, 3, 1d0, a, 3, b, 3, 0d0, c, 3)
  ok = all(c == reshape([4d0, 10d0, 17d0, 5d0, 11d0, 18d0], [3, 2]))
  print '(a, l1)', 'dgemm ', ok

  ! Solve L*X = B for the lower triangle of T = [2 . .; 1 4 .; 3 5 8]; X back in B.
  t = reshape([2d0, 1d0, 3d0, 0d0, 4d0, 5d0, 0d0, 0d0, 8d0], [3, 3])
  b = reshape([2d0, 5d0, 16d0, 4d0, 6d0, 19d0], [3, 2])
  call dtrsm('L', 'L', 'N', 'N', 3, 2, 1d0, t, 3, b, 3)
  ok = all(abs(b - reshape([1d0, 1d0, 1d0, 2d0, 1d0, 1d0], [3, 2])) < 1d-15)
  print '(a, l1)', 'dtrsm ', ok

  ! H := Z*Z^H for Z = [1 i 0; 2 0 1-i]: Hermitian, real diagonal.
  z = reshape([(1d0, 0d0), (2d0, 0d0), (0d0, 1d0), (0d0, 0d0), (0d0, 0d0), (1d0, -1d0)], [2, 3])
  h = 0
  call zherk('U', 'N', 2, 3, 1d0, z, 2, 0d0, h, 2)
  ok = h(1,1) == (2d0, 0d0) .and. h(2,2) == (6d0, 0d0) .and. h(1,2) == (2d0, 0d0)
  print '(a, l1)', 'zherk ', ok

  ! An invalid TRANSA: the library reports position 1 of DGEMM to this program's XERBLA.
  ! C is left as it was.
  call dgemm('X', 'N', 3, 2, 3, 1d0, a, 3, b, 3, 0d0, c, 3)
  ok = all(c == reshape([4d0, 10d0, 17d0, 5d0, 11d0, 18d0], [3, 2]))
  print '(a, l1)', 'after error ', ok
end program fortran_host

! The host's own error handler: the library's reports reach it instead of the default printer.
subroutine xerbla(srname, info)
  implicit none
  character(len=*), intent(in) :: srname
  integer, intent(in) :: info
  print '(a, a, a, i0)', 'xerbla ', trim(srname), ' ', info
end subroutine xerbla
