! FLUSH writes out what a BUFFERED unit holds, so another process sees it;
! FLUSH of a unit that is not connected does nothing.
! environment: FORT_BUFFERED=yes
program flush_units
  implicit none
  integer :: status, bytes
  open (10, file='log.txt', status='replace')
  write (10, '(A)') 'first'
  flush (10)
  call execute_command_line('wc -c < log.txt > size.txt')
  open (11, file='size.txt', status='old')
  read (11, *) bytes
  close (11, status='delete')
  print '(A,I3)', 'bytes after FLUSH:', bytes
  flush (12, iostat=status)
  print '(A,I3)', 'FLUSH of a unit not connected:', status
  close (10, status='delete')
end program flush_units
