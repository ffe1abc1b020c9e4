! A small Fortran job on zandor: it OPENs a file, writes a formatted table of
! tide heights to it and to the console, CLOSEs it, reads it back with
! list-directed input until END=, builds a summary line with an internal
! WRITE, meets a missing file with IOSTAT= and IOMSG=, and ends with STOP 3.
program tide_table
  implicit none
  character(len=8), parameter :: ports(4) = [character(len=8) :: 'Brest', 'Dover', 'Leith', 'Cobh']
  real, parameter :: heights(4) = [6.85, 5.92, 4.71, 3.88]
  integer :: unit, i, ios, count
  real :: height, total
  character(len=8) :: port
  character(len=60) :: summary
  character(len=120) :: message
  logical :: high

  open (newunit=unit, file='tides.dat', status='replace', action='write')
  write (*, '(A)') 'Port          Height  High'
  do i = 1, size(ports)
    high = heights(i) > 5.0
    write (unit, '(1X,A8,1X,F6.2,1X,L1)') ports(i), heights(i), high
    write (*, '(A8,4X,F8.2,4X,L1)') ports(i), heights(i), high
  end do
  close (unit)

  open (newunit=unit, file='tides.dat', status='old', action='read')
  count = 0
  total = 0.0
  do
    read (unit, *, end=10) port, height, high
    count = count + 1
    total = total + height
  end do
10 close (unit, status='delete')

  write (summary, '(I0,A,F0.3)') count, ' ports, mean height ', total / count
  print *, trim(summary)

  open (newunit=unit, file='no-such-file.dat', status='old', iostat=ios, iomsg=message)
  if (ios /= 0) write (*, '(A,I0,2A)') 'IOSTAT=', ios, ': ', trim(message)
  stop 3
end program tide_table
