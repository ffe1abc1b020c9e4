! NAMELIST: a group written to a file, read back into other variables with
! every value the same, then input as other programs write it, with
! subscripts, sections, a comment and a group of another name before it.
program namelist_round_trip
  implicit none
  type point
    integer :: id
    real :: at(2)
    logical :: seen
  end type
  type(point) :: pts(2), pts2(2)
  namelist /shapes/ pts
  integer :: n, k(4), u
  real(8) :: x(0:2)
  complex :: z
  logical :: flag(2)
  character(12) :: title
  character(80) :: line
  integer :: n2, k2(4)
  real(8) :: x2(0:2)
  complex :: z2
  logical :: flag2(2)
  character(12) :: title2
  namelist /run/ n, k, x, z, flag, title
  namelist /back/ n2, k2, x2, z2, flag2, title2

  n = 7; k = [5, 5, 5, -1]; x = [0.5d0, 0.25d0, 1d10]; z = (1.5, -2.0)
  flag = [.true., .false.]; title = "it's here"
  open (newunit=u, file='run.nml', status='replace')
  write (u, nml=run)
  close (u)

  ! The file as written, then read back under the other group's names.
  open (newunit=u, file='run.nml', status='old')
  do
    read (u, '(A)', end=1) line
    print '(A)', trim(line)
  end do
1 close (u)
  open (newunit=u, file='run.nml', status='old')
  read (u, nml=run)
  close (u)
  n2 = n; k2 = k; x2 = x; z2 = z; flag2 = flag; title2 = title
  n = 0; k = 0; x = 0; z = 0; flag = .false.; title = ''
  open (newunit=u, file='run.nml', status='old')
  read (u, nml=run)
  close (u)
  print *, n == n2, all(k == k2), all(x == x2), z == z2, all(flag .eqv. flag2), title == title2

  open (newunit=u, file='other.nml', status='replace')
  write (u, '(A)') '&other n=1 /'
  write (u, '(A)') '&RUN ! the values'
  write (u, '(A)') '  k(2:3) = 2*9, x(2)=-1.5'
  write (u, '(A)') '  flag = F T, title="a ""b"""'
  write (u, '(A)') '/'
  close (u)
  open (newunit=u, file='other.nml', status='old')
  read (u, nml=run)
  close (u, status='delete')
  print *, n, k, x(2), flag, title

  ! Derived types: an array of structures, written and read back.
  pts(1) = point(1, [0.5, 0.5], .true.)
  pts(2) = point(2, [1.5, -2.5], .false.)
  open (newunit=u, file='shapes.nml', status='replace')
  write (u, nml=shapes)
  rewind (u)
  do
    read (u, '(A)', end=2) line
    print '(A)', trim(line)
  end do
2 pts2 = pts
  pts = point(0, [0.0, 0.0], .false.)
  rewind (u)
  read (u, nml=shapes)
  close (u, status='delete')
  print *, all(pts%id == pts2%id), all(pts(1)%at == pts2(1)%at), all(pts(2)%at == pts2(2)%at), &
           pts(1)%seen, pts(2)%seen
end program namelist_round_trip
