#!/usr/bin/perl
# Writes an empty registry hive file (a root key and one security record, no values) that
# hivexregedit can merge .reg files into. Usage: make_empty_hive.pl OUTPUT
use strict;
use warnings;

my $out = shift or die "usage: $0 OUTPUT\n";

# The data area: one 4 KiB "hbin" page holding the root key, its security record and one free
# block over the rest.
my $root_offset = 0x20;          # offsets are relative to the start of the data area
my $root_name = "ROOT";
my $nk_size = 88;                # 80 bytes of fields + the name, rounded up to 8
my $sk_offset = $root_offset + $nk_size;
my $sk_size = 48;                # 24 bytes of fields + a 20-byte security descriptor, rounded
my $free_offset = $sk_offset + $sk_size;

my $nk = pack("l< a2 v Q< V V V V V V V V V V v v V V V V v v a*",
    -$nk_size, "nk", 0x2C, 0, 0, 0xFFFFFFFF,   # size, id, flags (root), time, unknown, parent
    0, 0, 0xFFFFFFFF, 0xFFFFFFFF,              # subkeys, volatile subkeys, their lists
    0, 0xFFFFFFFF, $sk_offset, 0xFFFFFFFF,     # values, value list, security, class name
    0, 0, 0, 0, 0, 0,                          # maximum lengths and unknown fields
    length($root_name), 0, $root_name);
$nk .= "\0" x ($nk_size - length($nk));

# A self-relative security descriptor with no owner, group or access lists.
my $sd = pack("C C v V V V V", 1, 0, 0x8000, 0, 0, 0, 0);
my $sk = pack("l< a2 v V V V V a*",
    -$sk_size, "sk", 0, $sk_offset, $sk_offset, 1, length($sd), $sd);
$sk .= "\0" x ($sk_size - length($sk));

my $free = pack("l<", 0x1000 - $free_offset);
my $page = pack("a4 V V", "hbin", 0, 0x1000) . ("\0" x 20) . $nk . $sk . $free;
$page .= "\0" x (0x1000 - length($page));

my $header = pack("a4 V V Q< V V V V V V V",
    "regf", 1, 1, 0, 1, 3, 0, 1, $root_offset, 0x1000, 1);
$header .= "\0" x (0x1FC - length($header));
my $sum = 0;
$sum ^= $_ for unpack("V127", $header);
$header .= pack("V", $sum);
$header .= "\0" x (0x1000 - length($header));

open(my $fh, ">:raw", $out) or die "$out: $!\n";
print $fh $header, $page;
close $fh or die "$out: $!\n";
