! gfortran's side of bench/namelist_bench.cpp, linked into the same
! program: WRITE and READ of a group holding one REAL(8) array, on a file
! opened for each statement as the zandor side opens it.
module namelist_peer
  use iso_c_binding
  implicit none
  real(c_double), allocatable :: x(:)
  namelist /big/ x

contains

  subroutine peer_set(values, n) bind(c, name='peer_namelist_set')
    integer(c_int), value :: n
    real(c_double), intent(in) :: values(n)
    if (allocated(x)) deallocate(x)
    allocate(x(n))
    x = values
  end subroutine

  function peer_get(k) bind(c, name='peer_namelist_get') result(v)
    integer(c_int), value :: k
    real(c_double) :: v
    v = x(k)
  end function

  subroutine peer_clear() bind(c, name='peer_namelist_clear')
    x = 0
  end subroutine

  function path_of(path, length) result(name)
    integer(c_int), value :: length
    character(kind=c_char), intent(in) :: path(length)
    character(len=length) :: name
    integer :: k
    do k = 1, length
      name(k:k) = path(k)
    end do
  end function

  subroutine peer_write(path, length) bind(c, name='peer_namelist_write')
    integer(c_int), value :: length
    character(kind=c_char), intent(in) :: path(length)
    integer :: u
    open(newunit=u, file=path_of(path, length), status='replace', action='write')
    write(u, nml=big)
    close(u)
  end subroutine

  subroutine peer_read(path, length) bind(c, name='peer_namelist_read')
    integer(c_int), value :: length
    character(kind=c_char), intent(in) :: path(length)
    integer :: u
    open(newunit=u, file=path_of(path, length), status='old', action='read')
    read(u, nml=big)
    close(u)
  end subroutine

end module namelist_peer
