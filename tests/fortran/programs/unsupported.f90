! What the library cannot take ends the program with a severe report that
! names the statement's file and line, after the output written so far.
! status: 152
program unsupported
  implicit none
  integer :: position
  print *, 'before'
  inquire (unit=6, pos=position)
  print *, 'not reached', position
end program unsupported
