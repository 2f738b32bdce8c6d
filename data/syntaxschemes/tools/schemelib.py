"""Helpers that build Vorlan syntax scheme files (.sch, JSON version 1).

The committed .sch files are the product; this module and make_schemes.py only make them easy to
regenerate and review. Run:  python3 data/syntaxschemes/tools/make_schemes.py
"""
import json
import os

# A light, modern palette: (colour, bold, italic).
PALETTE = {
    "text": ("#1f2328", False, False),
    "comment": ("#6a737d", False, True),
    "string": ("#a31515", False, False),
    "char": ("#b35900", False, False),
    "number": ("#098658", False, False),
    "float": ("#098658", False, False),
    "hex": ("#0b7a75", False, False),
    "keyword": ("#0033b3", True, False),
    "type": ("#267f99", False, False),
    "builtin": ("#795e26", False, False),
    "constant": ("#0070c1", False, False),
    "directive": ("#af00db", False, False),
    "symbol": ("#444d56", False, False),
    "identifier": ("#1f2328", False, False),
    "tag": ("#800000", False, False),
    "attribute": ("#e50000", False, False),
    "variable": ("#001080", False, False),
    "label": ("#8a6d00", True, False),
    "heading": ("#0033b3", True, False),
    "emphasis": ("#5c2699", False, True),
    "section": ("#0033b3", True, False),
    "entity": ("#b35900", False, False),
    "regex": ("#811f3f", False, False),
    "embedded": ("#1f2328", False, False),
}


class Styles:
    """The font table of one scheme: one entry per (kind, block)."""

    def __init__(self):
        self.entries = []
        self.ids = {}

    def get(self, kind, block_id=0, back=None):
        key = (kind, block_id, back)
        if key not in self.ids:
            color, bold, italic = PALETTE[kind]
            fid = len(self.entries)
            self.ids[key] = fid
            self.entries.append({
                "FontID": fid, "BlockID": block_id,
                "Font": {"Name": "Courier New", "Size": 10, "Color": color, "Bold": bold,
                         "Italic": italic, "Underline": False, "StrikeOut": False},
                "BackColor": back or "#ffffff",
                "UseDefFont": True, "UseDefBack": back is None,
            })
        return self.ids[key]


def tokens(items, style, pairs=False):
    out = []
    for it in items:
        if pairs:
            left, right = it
            out.append({"Left": left, "Right": right, "FontID": style, "UseToken": True})
        else:
            out.append({"Left": it, "FontID": style, "UseToken": True})
    return out


def words(text):
    return [w for w in text.replace(",", " ").split() if w]


def block(styles, name, bid, parent=-1, delims=(), cs=True, meta="", meta_wrap=False,
          line_comments=(), block_comments=(), full_comments=(), strings=(), ml_strings=(),
          chars=(), numbers=True, num_prefixes=(), num_suffixes=(), multi_suffix=False,
          num_ps=(), ident_prefixes=(), ident_suffixes=(), ident_ps=(), keywords=(),
          directive="", symbols=True, text_kind="text", identifiers=False, part=True,
          ident_prefix_kind="variable", ident_ps_kind="variable"):
    s = lambda kind: styles.get(kind, bid)
    comment = s("comment")
    b = {
        "Name": name, "ID": bid, "ParentID": parent,
        "BlockDelimiters": [{"Left": l, "Right": r, "DelimitersArePartOfBlock": part}
                            for (l, r) in delims],
        "CaseSensitive": cs,
        "UseMetaSymbol": bool(meta), "MetaSymbol": meta, "UseMetaToWrapLines": meta_wrap,
        "FIText": s(text_kind), "FISymbol": s("symbol") if symbols else -1,
        "FIDirective": s("directive") if directive else -1,
        "FIIntNum": s("number") if numbers else -1,
        "FIFloatNum": s("float") if numbers else -1,
        "FIHexNum": s("hex") if numbers else -1,
        "FIIdentifier": s("identifier") if identifiers else -1,
        "UseSymbols": symbols,
        "UseLineDirectives": bool(directive), "LineDirectivePrefix": directive,
        "UseComments": bool(line_comments or block_comments or full_comments),
        "UseSingleLineComments": bool(line_comments),
        "SingleLineCommentDelimiters": tokens(line_comments, comment),
        "UseMultiLineComments": bool(block_comments),
        "MultiLineCommentDelimiters": tokens(block_comments, comment, True),
        "UseFullLineComments": bool(full_comments),
        "FullLineCommentDelimiters": tokens(full_comments, comment),
        "UseStrings": bool(strings or ml_strings or chars),
        "UseSingleLineStrings": bool(strings or chars),
        "SingleLineStringDelimiters": tokens(strings, s("string"), True) +
                                      tokens(chars, s("char"), True),
        "UseMultiLineStrings": bool(ml_strings),
        "MultiLineStringDelimiters": tokens(ml_strings, s("string"), True),
        "UseNumbers": numbers,
        "UsePrefixedNumbers": bool(num_prefixes),
        "NumPrefixes": tokens(num_prefixes, s("hex")),
        "UseSuffixedNumbers": bool(num_suffixes),
        "NumSuffixes": [{"Left": x, "FontID": (s("hex") if hexs else -1), "UseToken": True}
                        for (x, hexs) in num_suffixes],
        "UseMultipleNumSuffixes": multi_suffix,
        "UsePrefixedSuffixedNumbers": bool(num_ps),
        "NumPrefixesSuffixes": tokens(num_ps, s("hex"), True),
        "UsePSNumComposition": False,
        "UseIdentifiers": identifiers,
        "UsePrefixedIdentifiers": bool(ident_prefixes),
        "IdentPrefixes": tokens(ident_prefixes, s(ident_prefix_kind)),
        "UseSuffixedIdentifiers": bool(ident_suffixes),
        "IdentSuffixes": tokens(ident_suffixes, s("variable")),
        "UsePrefixedSuffixedIdentifiers": bool(ident_ps),
        "IdentPrefixesSuffixes": tokens(ident_ps, s(ident_ps_kind), True),
        "UseKeywords": bool(keywords),
        "KeywordSets": [{"Name": kname, "FontID": s(kind), "UseToken": True,
                         "Keywords": sorted(set(words(kw)), key=lambda w: (w.lower(), w))}
                        for (kname, kind, kw) in keywords],
    }
    return b


def write_scheme(folder, base, name, blocks, styles):
    doc = {"Format": "vorlan-syntax-scheme", "Version": 1, "Name": name,
           "SyntaxBlocks": blocks, "FontTable": styles.entries}
    with open(os.path.join(folder, base + ".sch"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, indent=4, ensure_ascii=False)
        f.write("\n")


def write_templates(folder, base, templates):
    doc = {"Format": "vorlan-code-templates", "Version": 1,
           "Templates": [{"Name": n, "Description": d, "Code": code.split("\n")}
                         for (n, d, code) in templates]}
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, base + ".ctp"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, indent=4, ensure_ascii=False)
        f.write("\n")
