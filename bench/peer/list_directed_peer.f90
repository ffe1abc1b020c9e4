! The peer of bench/list_directed_bench.cpp under gfortran's run-time:
! list-directed WRITE of 2,000,000 REAL(8) values, five per statement, and
! READ of them back; the same with INTEGER(4).  Prints nanoseconds per value.
! The argument is the directory for the scratch files.
program list_directed_peer
  implicit none
  integer, parameter :: n = 2000000, per = 5
  real(8), allocatable :: x(:), y(:)
  integer, allocatable :: k(:), m(:)
  character(len=4096) :: directory
  integer :: i, u

  call get_command_argument(1, directory)
  if (len_trim(directory) == 0) directory = '/tmp'
  allocate(x(n), y(n), k(n), m(n))
  do i = 1, n
    x(i) = (dble(i) / 7.0d0) * 10.0d0**(mod(i, 11) - 5)
    k(i) = int(mod(int(i, 8) * 7919_8, 2000001_8) - 1000000_8)
  end do

  call write_reals(trim(directory) // '/peer_real8.txt')
  call read_reals(trim(directory) // '/peer_real8.txt')
  call write_integers(trim(directory) // '/peer_integer4.txt')
  call read_integers(trim(directory) // '/peer_integer4.txt')
  if (any(m /= k)) stop 'the integers read back differ'

contains

  subroutine report(name, start)
    character(len=*), intent(in) :: name
    integer(8), intent(in) :: start
    integer(8) :: finish, rate
    call system_clock(finish, rate)
    print '(A, 1X, F0.1)', name, dble(finish - start) / dble(rate) * 1.0d9 / dble(n)
  end subroutine

  subroutine write_reals(path)
    character(len=*), intent(in) :: path
    integer(8) :: start, rate
    open(newunit=u, file=path, status='replace', action='write')
    call system_clock(start, rate)
    do i = 1, n, per
      write(u, *) x(i:i + per - 1)
    end do
    close(u)
    call report('write_real8', start)
  end subroutine

  subroutine read_reals(path)
    character(len=*), intent(in) :: path
    integer(8) :: start, rate
    open(newunit=u, file=path, status='old', action='read')
    call system_clock(start, rate)
    do i = 1, n, per
      read(u, *) y(i:i + per - 1)
    end do
    close(u, status='delete')
    call report('read_real8', start)
  end subroutine

  subroutine write_integers(path)
    character(len=*), intent(in) :: path
    integer(8) :: start, rate
    open(newunit=u, file=path, status='replace', action='write')
    call system_clock(start, rate)
    do i = 1, n, per
      write(u, *) k(i:i + per - 1)
    end do
    close(u)
    call report('write_integer4', start)
  end subroutine

  subroutine read_integers(path)
    character(len=*), intent(in) :: path
    integer(8) :: start, rate
    open(newunit=u, file=path, status='old', action='read')
    call system_clock(start, rate)
    do i = 1, n, per
      read(u, *) m(i:i + per - 1)
    end do
    close(u, status='delete')
    call report('read_integer4', start)
  end subroutine

end program list_directed_peer
