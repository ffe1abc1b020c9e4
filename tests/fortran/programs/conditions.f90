! Conditions handed back to the program: IOSTAT= for end of file, errors and
! end of record, ERR= and END= branches, IOMSG=, NEWUNIT= left alone when
! OPEN fails; then ERROR STOP with its code.
! status: 4
program conditions
  implicit none
  integer :: unit, ios, i
  character(len=80) :: message
  character(len=4) :: word

  unit = -7
  open (newunit=unit, file='missing.dat', status='old', iostat=ios)
  print *, 'open missing:', ios, 'unit still', unit

  open (newunit=unit, file='c.dat', status='replace')
  write (unit, '(A)') '12', 'xy'
  rewind (unit)
  read (unit, *, iostat=ios) i
  print *, 'read 12:', i, ios
  read (unit, '(I4)', iostat=ios, iomsg=message) i
  print *, 'read xy:', ios, message(1:29)
  read (unit, *, iostat=ios) i
  print *, 'at end:', ios
  rewind (unit)
  read (unit, '(I4)', err=20) i
  read (unit, '(I4)', err=20) i
  print *, 'not reached'
20 print *, 'ERR= taken'
  read (unit, *, end=30) i
  print *, 'not reached'
30 print *, 'END= taken'
  rewind (unit)
  read (unit, '(A4)', advance='no', iostat=ios) word
  print *, 'end of record:', ios, '[', word, ']'
  close (unit, status='delete')
  error stop 4
end program conditions
