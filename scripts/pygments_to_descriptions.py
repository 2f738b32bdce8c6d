#!/usr/bin/python3
"""Writes language descriptions of Pygments' lexers for vorlan-convert-languages.

Reads the lexers of Debian's python3-pygments (run it with the system python3) and prints one
JSON array: per lexer its name, file name patterns, keyword lists (the `words()` objects of its
token tables, by token type), line and block comment delimiters and string quotes (from rules
whose regular expression starts with plain text), whether it colours numbers, and its escape
character. What a lexer says only through regular expressions is left out.

    /usr/bin/python3 scripts/pygments_to_descriptions.py > /tmp/pygments.json
"""
import json
import re
import sys

from pygments.lexer import RegexLexer, include, words, default
from pygments.lexers import get_all_lexers, find_lexer_class_by_name
from pygments import token as T

META = set(".^$*+?{}[]()|\\")


def literal(rx, allow_tail=False):
    """The plain text at the start of a regular expression and the rest, or (None, rx)."""
    out = []
    i = 0
    while i < len(rx):
        c = rx[i]
        if c == "\\" and i + 1 < len(rx):
            e = rx[i + 1]
            if e.isalnum():
                break
            out.append(e)
            i += 2
            continue
        if c in META:
            break
        out.append(c)
        i += 1
    # A quantifier after the last character applies to it alone: that one is not plain.
    if i < len(rx) and rx[i] in "*+?{" and out:
        out.pop()
        i -= 1
        while i > 0 and rx[i - 1] == "\\":
            i -= 1
    return "".join(out), rx[i:]


LINE_REST = re.compile(r"^(\.\*\??|\[\^\\n\]\*|\[\^\\r\\n\]\*|\[\^\n\]\*|\.\*\?\$|\.\*\$)"
                       r"(\\n|\$|\n|\?|\(\?=\\n\)|\(\?:\\n\|\$\))*\??$")
BLOCK_MID = re.compile(r"^(\.\*\?|\[\\w\\W\]\*\?|\(\.\|\\n\)\*\?|\[\\s\\S\]\*\?|\[\^\]\*\?)")

QUOTES = {'"', "'", "`", '"""', "'''", "@\"", "[[", "<<<"}


def kind_of(tok):
    if tok in T.Keyword.Type:
        return "type"
    if tok in T.Keyword.Constant or tok in T.Name.Constant or tok in T.Name.Builtin.Pseudo:
        return "constant"
    if tok in T.Keyword:
        return "keyword"
    if tok in T.Name.Builtin or tok in T.Name.Function.Magic:
        return "builtin"
    if tok in T.Comment.Preproc or tok in T.Name.Decorator:
        return "directive"
    return None


NAMES = {"keyword": "Keywords", "type": "Types", "builtin": "Built-ins",
         "constant": "Constants", "directive": "Directives"}


def describe(cls):
    d = {"Id": cls.aliases[0] if cls.aliases else cls.name, "Name": cls.name,
         "Globs": list(cls.filenames), "LineComments": [], "BlockComments": [], "Strings": [],
         "MultiLineStrings": [], "Escape": "", "CaseSensitive": True, "Numbers": False,
         "Directive": "", "Keywords": [], "Skipped": []}
    if not issubclass(cls, RegexLexer) or not isinstance(getattr(cls, "tokens", None), dict):
        d["Skipped"].append("not a table-driven lexer")
        return d
    d["CaseSensitive"] = not (getattr(cls, "flags", 0) & re.IGNORECASE)
    lists = {}
    order = []
    regex_rules = 0

    def tokens_of(action):
        if isinstance(action, T._TokenType):
            return [action]
        return []

    for state, rules in cls.tokens.items():
        for rule in rules:
            if isinstance(rule, (include, default)) or not isinstance(rule, tuple) or len(rule) < 2:
                continue
            rx, action = rule[0], rule[1]
            toks = tokens_of(action)
            if not toks:
                continue
            tok = toks[0]
            new_state = rule[2] if len(rule) > 2 else None
            if isinstance(rx, words):
                kind = kind_of(tok)
                if kind is None:
                    continue
                if kind not in lists:
                    lists[kind] = []
                    order.append(kind)
                for w in rx.words:
                    if w not in lists[kind]:
                        lists[kind].append(w)
                continue
            if not isinstance(rx, str):
                continue
            if tok in T.Number:
                d["Numbers"] = True
            if tok in T.String.Escape:
                if rx.startswith("\\\\"):
                    d["Escape"] = "\\"
            head, rest = literal(rx)
            if tok in T.Comment.Preproc:
                if head.lstrip("^").startswith("#") and not d["Directive"]:
                    d["Directive"] = "#"
                continue
            if tok in T.Comment.Multiline or (tok in T.Comment and new_state):
                if head and state == "root" and new_state and not rest:
                    # "/\*" pushing a comment state: find its end in that state.
                    end = None
                    target = new_state if isinstance(new_state, str) else None
                    for r in cls.tokens.get(target, []) if target else []:
                        if isinstance(r, tuple) and len(r) > 2 and isinstance(r[0], str) and r[2] == "#pop":
                            e, er = literal(r[0])
                            if e and not er:
                                end = e
                    if end:
                        d["BlockComments"].append([head, end])
                        continue
                m = BLOCK_MID.match(rest)
                if head and m:
                    tail, tail_rest = literal(rest[m.end():])
                    if tail and not tail_rest:
                        d["BlockComments"].append([head, tail])
                        continue
            if tok in T.Comment:
                if head and LINE_REST.match(rest.replace("(", "").replace(")", "")):
                    if head not in d["LineComments"]:
                        d["LineComments"].append(head)
                    continue
                if head and not rest and state == "root" and not new_state:
                    continue
                regex_rules += 1
                continue
            if tok in T.String and new_state != "#pop" and "string" not in state:
                q = head
                if q in QUOTES and (not rest or rest.startswith(("(", "[")) and rx.endswith(q)):
                    pair = [q, q if q not in ("[[", "<<<") else ("]]" if q == "[[" else q)]
                    if q in ('"""', "'''", "`"):
                        target = d["MultiLineStrings"]
                    else:
                        target = d["Strings"]
                    if pair not in target:
                        target.append(pair)
                    continue
                m = re.match(r'^[a-zA-Z]{0,2}\??(["\'`])', rx)
                if m and rx.endswith(m.group(1)) and len(rx) > 2:
                    pair = [m.group(1), m.group(1)]
                    if pair not in d["Strings"]:
                        d["Strings"].append(pair)
                    continue
                regex_rules += 1
    for kind in order:
        d["Keywords"].append({"Name": NAMES[kind], "Kind": kind, "Words": lists[kind]})
    if regex_rules:
        d["Skipped"].append("%d comment or string rules (regular expressions)" % regex_rules)
    return d


def main():
    out = []
    for name, aliases, filenames, mimetypes in sorted(get_all_lexers(), key=lambda x: x[0].lower()):
        try:
            cls = find_lexer_class_by_name(aliases[0]) if aliases else None
        except Exception:  # noqa: BLE001 - a lexer that cannot load is left out
            cls = None
        if cls is None:
            continue
        try:
            out.append(describe(cls))
        except Exception as e:  # noqa: BLE001
            print("skipped %s: %s" % (name, e), file=sys.stderr)
    json.dump(out, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
