! One formatted data-transfer statement at a time, the cost that a program
! doing small I/O statements pays: internal WRITE and READ of one I4 or
! ES24.16E3 value into a CHARACTER(32), the internal I4 and ES WRITEs from
! 1 and from 4 OpenMP threads, and external WRITE and READ of (I4) and
! (ES24.16E3) one value per record and of (5I12) five values per record.
!
! The same source is built with gfortran, with Flang on its own run-time and
! with Flang on zandor (tools/fortran); bench/peer/run_statements.py runs
! them side by side.  Usage:
!
!   statement_peer DIRECTORY N [WORKLOAD ...]
!
! DIRECTORY holds the external files, N is the number of values of each
! workload (each thread's share in the threaded ones).  Without workloads
! every one runs; the workload "setup" does nothing but make the values (a
! count of the whole program can take it off).  Prints one line per workload: its name and the wall-clock
! nanoseconds per value.  A READ workload reads the file of the WRITE of the
! same name, which must have run before it in the same call; it stops with
! a message when a value read back differs from the one written.
program statement_peer
  implicit none
  character(len=4096) :: directory, word
  integer :: n, i, count
  real(8), allocatable :: x(:)
  integer, allocatable :: k(:), m(:)

  call get_command_argument(1, directory)
  call get_command_argument(2, word)
  if (len_trim(directory) == 0 .or. len_trim(word) == 0) &
    stop 'usage: statement_peer DIRECTORY N [WORKLOAD ...]'
  read (word, *) n
  n = n - mod(n, 5)
  allocate (x(n), k(n), m(n))
  do i = 1, n
    x(i) = (dble(i) / 7.0d0) * 10.0d0**(mod(i, 41) - 20)
    if (mod(i, 3) == 0) x(i) = -x(i)
    k(i) = int(mod(int(i, 8) * 7919_8, 9999_8)) - 999
  end do

  count = command_argument_count()
  if (count < 3) then
    call run_all
  else
    do i = 3, count
      call get_command_argument(i, word)
      call run(trim(word))
    end do
  end if

contains

  subroutine run_all
    call run('internal_write_i4')
    call run('internal_read_i4')
    call run('internal_write_es')
    call run('internal_read_es')
    call run('internal_write_i4_1thread')
    call run('internal_write_i4_4threads')
    call run('internal_write_es_1thread')
    call run('internal_write_es_4threads')
    call run('write_i4')
    call run('read_i4')
    call run('write_es')
    call run('read_es')
    call run('write_5i12')
    call run('read_5i12')
  end subroutine

  subroutine run(name)
    character(len=*), intent(in) :: name
    integer(8) :: start, finish, rate
    select case (name)
    case ('internal_write_i4', 'internal_read_i4', 'internal_write_es', 'internal_read_es')
      call internal(name, start, rate)
    case ('internal_write_i4_1thread')
      call threaded(1, .false., start, rate)
    case ('internal_write_i4_4threads')
      call threaded(4, .false., start, rate)
    case ('internal_write_es_1thread')
      call threaded(1, .true., start, rate)
    case ('internal_write_es_4threads')
      call threaded(4, .true., start, rate)
    case ('write_i4', 'read_i4', 'write_es', 'read_es', 'write_5i12', 'read_5i12')
      call external(name, start, rate)
    case ('setup')
      call system_clock(start, rate)
    case default
      print '(2A)', 'statement_peer: no workload ', name
      stop 2
    end select
    call system_clock(finish, rate)
    print '(A, 1X, F0.1)', name, dble(finish - start) / dble(rate) * 1.0d9 / dble(n)
  end subroutine

  ! One statement per value on a CHARACTER(32) internal file; the READs
  ! take texts written before the clock starts.
  subroutine internal(name, start, rate)
    character(len=*), intent(in) :: name
    integer(8), intent(out) :: start, rate
    character(len=32) :: text
    character(len=32), allocatable :: texts(:)
    real(8), allocatable :: y(:)
    integer :: i
    select case (name)
    case ('internal_write_i4')
      call system_clock(start, rate)
      do i = 1, n
        write (text, '(I4)') k(i)
      end do
      if (verify(text(1:4), ' -0123456789') /= 0) stop 'internal_write_i4: wrong text'
    case ('internal_read_i4')
      allocate (texts(n))
      do i = 1, n
        write (texts(i), '(I4)') k(i)
      end do
      call system_clock(start, rate)
      do i = 1, n
        read (texts(i), '(I4)') m(i)
      end do
      if (any(m /= k)) stop 'internal_read_i4: a value read back differs'
    case ('internal_write_es')
      call system_clock(start, rate)
      do i = 1, n
        write (text, '(ES24.16E3)') x(i)
      end do
      if (index(text, 'E') == 0) stop 'internal_write_es: wrong text'
    case ('internal_read_es')
      allocate (texts(n), y(n))
      do i = 1, n
        write (texts(i), '(ES24.16E3)') x(i)
      end do
      call system_clock(start, rate)
      do i = 1, n
        read (texts(i), '(ES24.16E3)') y(i)
      end do
      if (any(y /= x)) stop 'internal_read_es: a value read back differs'
    end select
  end subroutine

  ! The internal WRITE loop on each of the threads at once, n statements a
  ! thread; the wall time against one thread shows what the threads share.
  ! The clock starts once the threads exist.
  subroutine threaded(threads, reals, start, rate)
    integer, intent(in) :: threads
    logical, intent(in) :: reals
    integer(8), intent(out) :: start, rate
    character(len=32) :: text
    integer :: j, bad
    bad = 0
    !$omp parallel num_threads(threads)
    !$omp end parallel
    call system_clock(start, rate)
    !$omp parallel num_threads(threads) private(text, j) reduction(+:bad)
    if (reals) then
      do j = 1, n
        write (text, '(ES24.16E3)') x(j)
      end do
      if (index(text, 'E') == 0) bad = bad + 1
    else
      do j = 1, n
        write (text, '(I4)') k(j)
      end do
      if (verify(text(1:4), ' -0123456789') /= 0) bad = bad + 1
    end if
    !$omp end parallel
    if (bad /= 0) stop 'threaded internal WRITE text'
  end subroutine

  ! One statement per record on DIRECTORY/statement_peer_<format>.txt; the
  ! clock covers the statements and the CLOSE (whose records a buffer may
  ! still hold) but not the OPEN.
  subroutine external(name, start, rate)
    character(len=*), intent(in) :: name
    integer(8), intent(out) :: start, rate
    character(len=:), allocatable :: path
    real(8), allocatable :: y(:)
    integer :: u, i, j
    path = trim(directory) // '/statement_peer_' // name(index(name, '_') + 1:) // '.txt'
    if (name(1:5) == 'write') then
      open (newunit=u, file=path, status='replace', action='write')
    else
      open (newunit=u, file=path, status='old', action='read')
    end if
    call system_clock(start, rate)
    select case (name)
    case ('write_i4')
      do i = 1, n
        write (u, '(I4)') k(i)
      end do
    case ('read_i4')
      do i = 1, n
        read (u, '(I4)') m(i)
      end do
    case ('write_es')
      do i = 1, n
        write (u, '(ES24.16E3)') x(i)
      end do
    case ('read_es')
      allocate (y(n))
      do i = 1, n
        read (u, '(ES24.16E3)') y(i)
      end do
    case ('write_5i12')
      do i = 1, n, 5
        write (u, '(5I12)') (k(j) * 1000 - 7, j = i, i + 4)
      end do
    case ('read_5i12')
      do i = 1, n, 5
        read (u, '(5I12)') m(i:i + 4)
      end do
    end select
    if (name(1:5) == 'write') then
      close (u)
    else
      close (u, status='delete')
      if (name == 'read_i4' .and. any(m /= k)) stop 'read_i4: a value read back differs'
      if (name == 'read_es') then
        if (any(y /= x)) stop 'read_es: a value read back differs'
      end if
      if (name == 'read_5i12' .and. any(m /= k * 1000 - 7)) stop 'read_5i12: a value read back differs'
    end if
  end subroutine

end program statement_peer
