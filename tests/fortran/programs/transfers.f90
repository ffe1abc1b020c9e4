! Each data-transfer form of the front, with the bytes checked by the test.
program transfers
  implicit none
  integer :: i, n, ios, unit, counted, a(2,3)
  integer(1) :: i1
  integer(2) :: i2
  integer(8) :: i8
  real :: x, v(6)
  double precision :: d
  complex :: z
  logical :: l, flags(3)
  character(len=12) :: line, records(3)
  character(len=5) :: word
  character(len=4) :: grid(2,3)
  character(len=300) :: big
  integer :: many(100)

  i1 = -7; i2 = 300; i8 = 123456789012_8; x = 1.5; d = -2.25d0; z = (1.0, -2.0); l = .true.
  print *, i1, i2, i8
  print *, x, d, z, l, .false.
  write (*, '(I4,1X,F6.2,1X,ES10.3,1X,L2,1X,A)') 42, x, d, l, 'text'
  ! arrays: whole, strided section, character
  a = reshape([(i, i = 1, 6)], [2, 3])
  print '(6I3)', a
  print '(3I3)', a(2, :)
  v = [(real(i) / 2, i = 1, 6)]
  write (*, '(3F5.1)') v(1:6:2)
  ! internal files: scalar and array of records
  write (line, '(A,I3)') 'n=', 17
  print '(A)', '[' // line // ']'
  write (records, '(A)') 'one', 'two', 'three'
  print '(3(A,"|"))', records
  line = '  12  34'; read (line, *) i, n
  print *, i + n
  ! a non-contiguous section of a CHARACTER array as internal file
  grid = '....'
  write (grid(1,:), '(A)') 'ab', 'cd', 'ef'
  print '(6(A,1X))', grid
  read (grid(1,2:3), '(A2)') word, line
  print *, word, line
  ! statements of many values, across the calls that carry them
  do n = 28, 33
    write (big, '(100I3)') (i, i = 1, n)
    read (big, '(100I3)') (many(i), i = 1, n)
    print *, n, sum(many(1:n))
  end do
  ! logical input, normalised to Flang's own true
  line = 'T F .true.'; read (line, *) flags
  print *, flags, count(flags), flags(1) .eqv. .true.
  ! files: write, rewind, read to END=, backspace
  open (newunit=unit, file='t.dat', status='replace')
  write (unit, '(I3)') (i, i = 1, 3)
  rewind (unit)
  n = 0
  do
    read (unit, *, end=10) i
    n = n + i
  end do
10 print *, 'sum', n
  rewind (unit)
  read (unit, *) i
  read (unit, *) i
  backspace (unit)
  read (unit, *, iostat=ios) i
  print *, 'after backspace', i, ios
  read (unit, *) i
  read (unit, *, iostat=ios) i
  print *, 'end of file gives', ios
  ! a bad integer comes back as IOSTAT=
  rewind (unit)
  write (unit, '(A)') 'abc'
  rewind (unit)
  read (unit, '(I5)', iostat=ios) i
  print *, 'bad integer gives', ios
  close (unit, status='delete')
  ! non-advancing output and input with SIZE=
  write (*, '(A)', advance='no') 'no '
  write (*, '(A)') 'advance'
  open (newunit=unit, file='w.dat', status='replace')
  write (unit, '(A)') 'abcdefgh'
  rewind (unit)
  read (unit, '(A5)', advance='no', size=counted, iostat=ios) word
  print *, word, counted, ios
  close (unit, status='delete')
  ! direct access, formatted
  open (newunit=unit, file='d.dat', access='direct', form='formatted', recl=6, status='replace')
  write (unit, '(I6)', rec=3) 333
  write (unit, '(I6)', rec=1) 111
  read (unit, '(I6)', rec=3) i
  print *, 'record 3 holds', i
  close (unit, status='delete')
  ! statement-level SIGN= and BLANK=
  write (*, '(I4)', sign='plus') 5
  line = '1 2'; read (line, '(I3)', blank='zero') i
  print *, i
end program transfers
