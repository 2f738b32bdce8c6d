// What a file's first line says about its type.
#include "settings/first_line_type.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// A first line and the file name or extension expected for it; "" means the line gives no hint.
struct FirstLineCase {
  const char* line;
  const char* hint;
};

// Prints the line itself, so each failing case is named by its input.
void PrintTo(const FirstLineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class FirstLine : public ::testing::TestWithParam<FirstLineCase> {};

// The hint is looked up like a file name: mostly a dotted extension, but a whole name such as
// "makefile" where that is what the table keys on.
TEST_P(FirstLine, NamesAFileTypeToLookUp) {
  EXPECT_EQ(FileNameHintFromFirstLine(GetParam().line), GetParam().hint);
}

// Cases include shebangs with versioned interpreters, env options and assignments, XML and PHP
// openers, and vim and emacs modelines. A bare "#!/usr/bin/env", an emacs line that only sets the
// coding, plain code and an empty line all give "".
INSTANTIATE_TEST_SUITE_P(
    Lines, FirstLine,
    ::testing::Values(
        FirstLineCase{"#!/usr/bin/env python3", ".py"},
        FirstLineCase{"#!/usr/bin/python3.11 -u", ".py"}, FirstLineCase{"#! /bin/sh", ".sh"},
        FirstLineCase{"#!/bin/bash -e\n", ".sh"},
        FirstLineCase{"#!/usr/bin/env -S node --harmony", ".js"},
        FirstLineCase{"#!/usr/bin/env VAR=1 ruby", ".rb"},
        FirstLineCase{"#!/usr/bin/perl -w", ".pl"}, FirstLineCase{"#!/usr/bin/make -f", "makefile"},
        FirstLineCase{"#!/usr/local/bin/lua5.4", ".lua"}, FirstLineCase{"#!/usr/bin/env", ""},
        FirstLineCase{"#!", ""},
        FirstLineCase{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ".xml"},
        FirstLineCase{"<?php echo 1;", ".php"}, FirstLineCase{"# vim: set ft=rust ts=4:", ".rs"},
        FirstLineCase{"/* vi: filetype=c */", ".c"},
        FirstLineCase{"// -*- mode: c++; tab-width: 2 -*-", ".cpp"},
        FirstLineCase{";; -*- emacs-lisp -*-", ".el"}, FirstLineCase{"# -*- coding: utf-8 -*-", ""},
        FirstLineCase{"int main() {}", ""}, FirstLineCase{"", ""}));

}  // namespace
}  // namespace vorlan
