#pragma once

// What the first line of a file says about its type, for files whose name says nothing: an
// interpreter line ("#!/usr/bin/env python3"), an XML declaration ("<?xml"), or an editor
// modeline ("vim: set ft=rust:", "-*- mode: ruby -*-").

#include <QString>

namespace vorlan {

/// A file name to look the file type up by (".py", ".xml", "makefile"), or empty when the line
/// names no type.
QString FileNameHintFromFirstLine(const QString& line);

}  // namespace vorlan
