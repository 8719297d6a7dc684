# Run by cpack once the packages are made. CPack gives each member of a .deb
# (an ar archive) the mode its file got from the builder's umask; dpkg-deb
# gives 0644, and so does this, so that any umask makes the same bytes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND perl -e [=[
      my $file = shift;
      open(my $deb, "+<:raw", $file) or die "$file: $!\n";
      my $magic;
      read($deb, $magic, 8) == 8 && $magic eq "!<arch>\n" or die "$file: not an ar archive\n";
      my $at = 8;
      while (read($deb, my $header, 60) == 60) {
        my $size = substr($header, 48, 10) + 0;
        seek($deb, $at + 40, 0);
        print $deb sprintf("%-8o", 0100644);
        $at += 60 + $size + $size % 2;
        seek($deb, $at, 0);
      }
      close($deb) or die "$file: $!\n";
    ]=] ${package} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${package}: its members' modes could not be set")
    endif()
  endif()
endforeach()
