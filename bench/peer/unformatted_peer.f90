! The peer of bench/unformatted_bench.cpp under gfortran's run-time: 2048
! records of 1024 REAL(8) values (8 KiB) written and read back on /dev/shm
! and in the scratch directory, one record of a 400 MiB array, and the 8 KiB
! records with CONVERT='BIG_ENDIAN'.  Prints MB/s (10**6 bytes) for each.
! The argument is the scratch directory.
program unformatted_peer
  implicit none
  integer, parameter :: n = 1024, records = 2048
  integer(8), parameter :: huge_n = 400_8 * 131072_8
  real(8), allocatable :: x(:), y(:), big(:)
  character(len=4096) :: directory
  integer(8) :: i

  call get_command_argument(1, directory)
  if (len_trim(directory) == 0) directory = '/tmp'
  allocate(x(n), y(n), big(huge_n))
  do i = 1, n
    x(i) = dble(i - 1) * 0.25d0
  end do
  do i = 1, huge_n
    big(i) = dble(i - 1) * 0.25d0
  end do
  call run('write_8k_shm', '/dev/shm', .true., 'NATIVE', .false.)
  call run('read_8k_shm', '/dev/shm', .false., 'NATIVE', .false.)
  call run('write_8k_disk', trim(directory), .true., 'NATIVE', .false.)
  call run('read_8k_disk', trim(directory), .false., 'NATIVE', .false.)
  call run('write_400m_shm', '/dev/shm', .true., 'NATIVE', .true.)
  call run('read_400m_shm', '/dev/shm', .false., 'NATIVE', .true.)
  call run('write_8k_big_endian', '/dev/shm', .true., 'BIG_ENDIAN', .false.)
  call run('read_8k_big_endian', '/dev/shm', .false., 'BIG_ENDIAN', .false.)

contains

  subroutine run(name, place, writing, convert, huge_record)
    character(len=*), intent(in) :: name, place, convert
    logical, intent(in) :: writing, huge_record
    character(len=:), allocatable :: path
    integer(8) :: start, finish, rate, bytes
    integer :: u, r, rounds, k
    path = place // '/peer_unformatted_' // merge('huge', 'recs', huge_record) // '.dat'
    rounds = merge(3, 20, huge_record)
    bytes = merge(huge_n * 8_8, int(n, 8) * records * 8_8, huge_record)
    call system_clock(start, rate)
    do k = 1, rounds
      if (writing) then
        open(newunit=u, file=path, form='unformatted', status='replace', convert=convert)
      else
        open(newunit=u, file=path, form='unformatted', status='old', convert=convert)
      end if
      if (huge_record) then
        if (writing) write(u) big
        if (.not. writing) read(u) big
      else
        do r = 1, records
          if (writing) write(u) x
          if (.not. writing) read(u) y
        end do
      end if
      close(u)
    end do
    call system_clock(finish, rate)
    print '(A, 1X, F0.1)', name, dble(bytes) * rounds / (dble(finish - start) / dble(rate)) / 1.0d6
  end subroutine

end program unformatted_peer
