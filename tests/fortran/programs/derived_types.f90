! Derived-type items: components in order, nested types, arrays of them, LOGICAL input.
program p
  type inner
    real :: r(2) = [1.0, 2.0]
  end type
  type t
    integer :: i = 1
    type(inner) :: n
    logical :: l = .false.
  end type
  type(t) :: v(2)
  character(40) :: s
  s = '5 3.5 4.5 T 6 7.5 8.5 F'
  read (s, *) v
  print *, v
  print *, v(1)%l .eqv. .true., v(2)%n%r
  write (s, '(I2,2F5.1,L2)') v(2)
  print '(A)', s
end
