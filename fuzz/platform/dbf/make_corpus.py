#!/usr/bin/env python3
"""Writes the seed corpus of the table engine's fuzz targets (corpus/table, corpus/memo):
a few tiny valid files and a few damaged ones. Run from this folder."""
import os
import struct


def table(fields, records, version=0x83, driver=0xF0, count=None, header_len=None, rec_len=None):
    header_len = header_len if header_len is not None else 32 + 32 * len(fields) + 1
    rec_len = rec_len if rec_len is not None else 1 + sum(w for _, _, w in fields)
    count = len(records) if count is None else count
    out = struct.pack('<B3BIHH', version, 126, 1, 1, count, header_len, rec_len)
    out += bytes(17) + bytes([driver]) + bytes(2)
    for name, kind, width in fields:
        out += name.encode().ljust(11, b'\0') + kind.encode() + bytes(4) + bytes([width, 0])
        out += bytes(14)
    out += b'\r'
    for rec in records:
        out += rec
    return out + b'\x1a'


def memo(texts, next_free=None):
    blocks = [b'']
    for text in texts:
        data = text + b'\x1a\x1a'
        data += bytes(-len(data) % 512)
        blocks.append(data)
    body = b''.join(blocks[1:])
    nf = next_free if next_free is not None else 1 + len(body) // 512
    return struct.pack('<I', nf) + bytes(12) + b'\x03' + bytes(495) + body


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


os.makedirs('corpus/table', exist_ok=True)
os.makedirs('corpus/memo', exist_ok=True)
ID_NOTE = [('ID', 'N', 3), ('NOTE', 'M', 10)]
small = table(ID_NOTE, [b'   7         1', b'*  8         2', b'   9          '])
write('corpus/table/valid_memo.dbf', small)
write('corpus/table/valid_types.dbf',
      table([('NAME', 'C', 8), ('N', 'N', 5), ('OK', 'L', 1), ('DAY', 'D', 8)],
            [b' Gr\xc3\xbc\xc3\x9fe   42T20260704', b' x          ?        '], version=0x03))
write('corpus/table/legacy_cp437.dbf',
      table([('NAME', 'C', 6), ('NOTE', 'M', 10)], [b' \x80a \xb0           1'], driver=0x01))
write('corpus/table/empty.dbf', b'')
write('corpus/table/truncated_header.dbf', small[:40])
write('corpus/table/field_overruns_record.dbf', table(ID_NOTE, [b'   7         1'], rec_len=8))
write('corpus/table/descriptor_overruns_header.dbf', table(ID_NOTE, [], header_len=70))
write('corpus/table/memo_block_past_end.dbf', table(ID_NOTE, [b'   7      9999']))
write('corpus/table/count_beyond_file.dbf', table(ID_NOTE, [b'   7         1'], count=1000))

write('corpus/memo/valid.dbt', memo([b'hello', b'x' * 700, b'line 1\r\nline 2']))
write('corpus/memo/empty.dbt', b'')
write('corpus/memo/header_only.dbt', memo([]))
write('corpus/memo/no_end_mark.dbt', memo([b'hello'])[:512] + b'hello without end')
write('corpus/memo/single_end_mark.dbt', memo([])[:512] + b'one\x1a' + bytes(508))
