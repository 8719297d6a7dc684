# Run by cpack once the packages are made, so that any umask and any account
# make the same bytes. CPack gives each member of a .deb (an ar archive) the
# mode its file got from the builder's umask; dpkg-deb gives 0644, and so
# does this. The tarball and the zip name the builder as the owner of each
# entry (the .deb names root): root it is, as in the .deb, and the tarball's
# entries go in the order of their names, not the folders' order on disk.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    set(what "its members' modes")
    set(script [=[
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
    ]=])
  elseif(package MATCHES "\\.tar\\.gz$")
    # ustar headers, each entry with the pax header that may go before it.
    set(what "its entries' owners")
    set(script [=[
      my $file = shift;
      open(my $in, "-|", "gzip", "-dc", "--", $file) or die "$file: $!\n";
      binmode($in);
      local $/;
      my $tar = <$in>;
      close($in) or die "$file: gzip -d failed\n";
      my ($at, %entries, $pending) = (0, (), "");
      while ($at + 512 <= length($tar)) {
        my $header = substr($tar, $at, 512);
        last if $header eq "\0" x 512;
        substr($header, 257, 5) eq "ustar" or die "$file: not a ustar archive\n";
        my $size = oct(substr($header, 124, 12) =~ s/[\0 ]//gr || 0);
        my $data = substr($tar, $at + 512, ($size + 511) & ~511);
        $at += 512 + length($data);
        my $type = substr($header, 156, 1);
        if ($type eq "x") {
          $data =~ /(?:^|\n)\d+ [ug](?:id|name)=/ and die "$file: a pax header names an owner\n";
        } else {
          substr($header, 108, 16) = "0000000\0" x 2;
          substr($header, 265, 64) = pack("a32a32", "root", "root");
        }
        substr($header, 148, 8) = " " x 8;
        substr($header, 148, 8) = sprintf("%06o\0 ", unpack("%32C*", $header));
        $pending .= $header . $data;
        next if $type eq "x";
        my ($name, $prefix) = (unpack("Z100", $header), unpack("Z155", substr($header, 345)));
        $name = "$prefix/$name" if $prefix ne "";
        exists $entries{$name} and die "$file: $name twice\n";
        $entries{$name} = $pending;
        $pending = "";
      }
      my $out = join("", map { $entries{$_} } sort keys %entries) . "\0" x 1024;
      $out .= "\0" x ((10240 - length($out) % 10240) % 10240);
      open(my $gz, "|-", "sh", "-c", 'exec gzip -9n >"$0"', "$file.new") or die "$file: $!\n";
      binmode($gz);
      print $gz $out;
      close($gz) or die "$file: gzip failed\n";
      rename("$file.new", $file) or die "$file: $!\n";
    ]=])
  elseif(package MATCHES "\\.zip$")
    # The Info-ZIP Unix extra field (0x7875: version, size and UID, size and
    # GID) of each entry, in its local header and in the central directory.
    set(what "its entries' owners")
    set(script [=[
      my $file = shift;
      open(my $fh, "<:raw", $file) or die "$file: $!\n";
      local $/;
      my $zip = <$fh>;
      close($fh);
      my $end = rindex($zip, "PK\x05\x06");
      $end >= 0 or die "$file: no end of central directory\n";
      my ($count, $at) = unpack("v x4 V", substr($zip, $end + 10, 10));
      # root_extra OFFSET LENGTH: the UID and GID in the extra fields there set to 0.
      my $root_extra = sub {
        my ($offset, $length) = @_;
        my $stop = $offset + $length;
        while ($offset + 4 <= $stop) {
          my ($id, $size) = unpack("v v", substr($zip, $offset, 4));
          if ($id == 0x7875 && $size > 0) {
            my $field = $offset + 5;
            for (1 .. 2) {
              my $width = ord(substr($zip, $field, 1));
              substr($zip, $field + 1, $width) = "\0" x $width;
              $field += 1 + $width;
            }
          }
          $offset += 4 + $size;
        }
      };
      for (1 .. $count) {
        substr($zip, $at, 4) eq "PK\x01\x02" or die "$file: bad central directory\n";
        my ($name, $extra, $comment) = unpack("v v v", substr($zip, $at + 28, 6));
        my $local = unpack("V", substr($zip, $at + 42, 4));
        $root_extra->($at + 46 + $name, $extra);
        substr($zip, $local, 4) eq "PK\x03\x04" or die "$file: bad local header\n";
        my ($local_name, $local_extra) = unpack("v v", substr($zip, $local + 26, 4));
        $root_extra->($local + 30 + $local_name, $local_extra);
        $at += 46 + $name + $extra + $comment;
      }
      open($fh, ">:raw", "$file.new") or die "$file: $!\n";
      print $fh $zip;
      close($fh) or die "$file: $!\n";
      rename("$file.new", $file) or die "$file: $!\n";
    ]=])
  else()
    continue()
  endif()
  execute_process(COMMAND perl -e "${script}" ${package} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${package}: ${what} could not be set")
  endif()
endforeach()
