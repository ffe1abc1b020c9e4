! INQUIRE by unit and by file through the front: the library's answers, the
! standard's words for stream access, NEWUNIT= numbers and the answers the
! front gives itself.
program inquire_units
  implicit none
  logical :: exists, opened, named
  integer :: number, unit, length, status
  integer(8) :: next, bytes
  integer(2) :: short_number
  character(len=12) :: access, form, action, stream, decimal, blank, sequential, direct
  open (10, file='data.txt', status='replace')
  write (10, '(A)') 'hello'
  inquire (unit=10, opened=opened, number=number, access=access, form=form, action=action, named=named)
  print '(L2,I4,4(1X,A))', opened, number, trim(access), trim(form), trim(action), merge('named', 'blank', named)
  inquire (file='data.txt', exist=exists, opened=opened, number=number, sequential=sequential, direct=direct)
  print '(2L2,I4,2(1X,A))', exists, opened, number, trim(sequential), trim(direct)
  inquire (file='missing.txt', exist=exists, opened=opened, number=number)
  print '(2L2,I4)', exists, opened, number
  inquire (unit=77, opened=opened, number=number, access=access, form=form, stream=stream, decimal=decimal)
  print '(L2,I4,4(1X,A))', opened, number, trim(access), trim(form), trim(stream), trim(decimal)
  ! A NEWUNIT= number is never one the program already connected itself.
  open (20000, file='taken.txt', status='replace')
  open (newunit=unit, file='s.bin', access='stream', form='unformatted', status='replace')
  print '(L2)', unit /= 20000
  close (20000, status='delete')
  inquire (unit=unit, access=access, form=form, stream=stream, size=bytes, number=short_number, blank=blank)
  print '(L2,4(1X,A),I3)', short_number == unit, trim(access), trim(form), trim(stream), trim(blank), bytes
  open (12, file='d.txt', access='direct', recl=16, form='formatted', status='replace')
  write (12, '(F8.3)', rec=3) 1.5d0
  inquire (12, recl=length, nextrec=next, access=access, decimal=decimal)
  print '(I4,I4,2(1X,A))', length, next, trim(access), trim(decimal)
  inquire (unit=-5, opened=opened, iostat=status)
  print '(L2,I4)', opened, status
  close (10, status='delete')
  close (unit, status='delete')
  close (12, status='delete')
  inquire (file='data.txt', exist=exists)
  print '(L2)', exists
end program inquire_units
