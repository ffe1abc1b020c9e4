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
  integer :: i

  call get_command_argument(1, directory)
  if (len_trim(directory) == 0) directory = '/tmp'
  allocate(x(n), y(n), k(n), m(n))
  do i = 1, n
    x(i) = (dble(i) / 7.0d0) * 10.0d0**(mod(i, 11) - 5)
    k(i) = int(mod(int(i, 8) * 7919_8, 2000001_8) - 1000000_8)
  end do

  call run('write_real8', .true., .true.)
  call run('read_real8', .true., .false.)
  call run('write_integer4', .false., .true.)
  call run('read_integer4', .false., .false.)
  if (any(m /= k)) stop 'the integers read back differ'

contains

  ! One measurement: the file written (or read back) five values a statement.
  subroutine run(name, reals, writing)
    character(len=*), intent(in) :: name
    logical, intent(in) :: reals, writing
    character(len=:), allocatable :: path
    integer(8) :: start, finish, rate
    integer :: u
    path = trim(directory) // merge('/peer_real8.txt   ', '/peer_integer4.txt', reals)
    if (writing) then
      open(newunit=u, file=trim(path), status='replace', action='write')
    else
      open(newunit=u, file=trim(path), status='old', action='read')
    end if
    call system_clock(start, rate)
    do i = 1, n, per
      if (writing .and. reals) write(u, *) x(i:i + per - 1)
      if (writing .and. .not. reals) write(u, *) k(i:i + per - 1)
      if (.not. writing .and. reals) read(u, *) y(i:i + per - 1)
      if (.not. writing .and. .not. reals) read(u, *) m(i:i + per - 1)
    end do
    if (writing) then
      close(u)
    else
      close(u, status='delete')
    end if
    call system_clock(finish, rate)
    print '(A, 1X, F0.1)', name, dble(finish - start) / dble(rate) * 1.0d9 / dble(n)
  end subroutine

end program list_directed_peer
