#pragma once

// Values of single fields inside a record: stored bytes <-> the texts of the TTzDbf interface.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/dbf/code_page.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan::dbf {

/// The text of a non-memo field from its `field.width` bytes at `p` (see TTzDbf::GetField).
QString DecodeField(const DbfField& field, const char* p, CodePage codePage);
/// Length of the `width` bytes at `p` without their trailing bytes of code 32 or less.
int TrimmedLength(const char* p, int width);

/// True for a logical field holding T/t/Y/y.
bool DecodeBool(const char* p);

/// Writes `value` into the field's bytes at `dest`; throws DbfError (naming `fileName` and the
/// field) when it does not fit or is not a value of the field's type.
void EncodeField(const DbfField& field, const QString& value, CodePage codePage, char* dest,
                 const QString& fileName);

/// Block number of a memo field; 0 when blank. Throws DbfError for text that is no number.
uint32_t DecodeMemoBlock(const DbfField& field, const char* p, const QString& fileName);
void EncodeMemoBlock(uint32_t block, char* dest);  // kMemoWidth bytes; 0 writes blanks

/// Memo text in stored bytes; throws DbfError when the code page lacks a character or the text
/// holds the memo end mark.
QByteArray EncodeMemoText(const DbfField& field, const QString& text, CodePage codePage,
                          const QString& fileName);
QString DecodeText(const char* p, size_t size, CodePage codePage);

}  // namespace vorlan::dbf
