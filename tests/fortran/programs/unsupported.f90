! What the library cannot take ends the program with a severe report that
! names the statement's file and line, after the output written so far.
! status: 152
program unsupported
  implicit none
  logical :: there
  print *, 'before'
  inquire (file='unsupported.f90', exist=there)
  print *, 'not reached', there
end program unsupported
