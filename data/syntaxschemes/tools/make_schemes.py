#!/usr/bin/env python3
"""Writes the default syntax schemes and code templates into data/syntaxschemes/."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keywords import *  # noqa: E402,F401,F403
from schemelib import Styles, block, write_scheme  # noqa: E402
import templates  # noqa: E402

OUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

C_LIKE = dict(line_comments=["//"], block_comments=[("/*", "*/")], strings=[('"', '"')],
              chars=[("'", "'")], meta="\\", meta_wrap=True, num_prefixes=["0x", "0X"],
              num_suffixes=[(x, False) for x in ["u", "U", "l", "L", "f", "F"]],
              multi_suffix=True)


def single(base, name, **kw):
    st = Styles()
    write_scheme(OUT, base, name, [block(st, name, 0, **kw)], st)


def js_rules(extra_kw=None):
    kws = [("Keywords", "keyword", JS_KEYWORDS), ("Constants", "constant", JS_CONSTANTS),
           ("Built-ins", "builtin", JS_BUILTINS)]
    if extra_kw:
        kws = extra_kw + kws
    return dict(line_comments=["//"], block_comments=[("/*", "*/")],
                strings=[('"', '"'), ("'", "'")], ml_strings=[("`", "`")], meta="\\",
                num_prefixes=["0x", "0X", "0b", "0B", "0o", "0O"], num_suffixes=[("n", False)],
                keywords=kws)


def css_rules():
    return dict(block_comments=[("/*", "*/")], strings=[('"', '"'), ("'", "'")], meta="\\",
                cs=False, num_prefixes=["#"],
                num_suffixes=[(x, False) for x in ["px", "em", "ex", "pt", "pc", "cm", "mm", "in",
                                                    "%", "rem", "vh", "vw", "deg", "s", "ms"]],
                ident_prefixes=["@"], ident_prefix_kind="directive",
                keywords=[("Properties", "keyword", CSS1_PROPERTIES + " " + CSS_MODERN_PROPERTIES),
                          ("Values", "constant", CSS1_VALUES)])


def vbscript_rules():
    return dict(cs=False, line_comments=["'"], full_comments=["Rem ", "REM "],
                strings=[('"', '"')], num_prefixes=["&H", "&h", "&O", "&o"],
                keywords=[("Keywords", "keyword", VBSCRIPT_KEYWORDS),
                          ("Functions", "builtin", VBSCRIPT_FUNCTIONS)])


def php_rules():
    return dict(line_comments=["//", "#"], block_comments=[("/*", "*/")],
                strings=[('"', '"'), ("'", "'")], meta="\\", num_prefixes=["0x", "0X", "0b"],
                ident_prefixes=["$"], cs=False,
                keywords=[("Keywords", "keyword", PHP_KEYWORDS),
                          ("Constants", "constant", PHP_CONSTANTS)])


def html_scheme(base, name, embedded):
    """HTML with embedded blocks: list of (block name, delimiters, rules)."""
    st = Styles()
    blocks = [block(st, "HTML", 0, cs=False, numbers=False, symbols=False,
                    ident_ps=[("&", ";")], ident_ps_kind="entity")]
    bid = 1
    for (bname, delims, rules) in embedded:
        blocks.append(block(st, bname, bid, parent=0, delims=delims, **rules))
        bid += 1
    blocks.append(block(st, "Comment", bid, parent=0, delims=[("<!--", "-->")],
                        text_kind="comment", numbers=False, symbols=False))
    bid += 1
    blocks.append(block(st, "Tag", bid, parent=0, delims=[("<", ">")], cs=False,
                        strings=[('"', '"'), ("'", "'")], symbols=True,
                        keywords=[("Tags", "tag", HTML_TAGS),
                                  ("Attributes", "attribute", HTML_ATTRIBUTES)]))
    write_scheme(OUT, base, name, blocks, st)


SCRIPT_JS = ("JavaScript", [("<script", "</script>")], js_rules())
STYLE_CSS = ("Style Sheet", [("<style", "</style>")], css_rules())


def main():
    # The default table, in its order.
    html_scheme("asp_in_html", "ASP in HTML",
                [("ASP", [("<%", "%>")], vbscript_rules()), SCRIPT_JS, STYLE_CSS])
    single("assembler", "Assembler", cs=False, line_comments=[";"], strings=[("'", "'"), ('"', '"')],
           num_prefixes=["0x", "0X", "$"], num_suffixes=[("h", True), ("H", True), ("b", False),
                                                         ("B", False), ("o", False), ("q", False)],
           directive="%", keywords=[("Instructions", "keyword", ASM_INSTRUCTIONS),
                                    ("Registers", "type", ASM_REGISTERS),
                                    ("Directives", "directive", ASM_DIRECTIVES)])
    single("awk", "AWK Script", line_comments=["#"], strings=[('"', '"')], meta="\\",
           ident_prefixes=["$"], keywords=[("Keywords", "keyword", AWK_KEYWORDS),
                                           ("Built-ins", "builtin", AWK_FUNCTIONS)])
    single("c", "C", directive="#", keywords=[("Keywords", "keyword", C_KEYWORDS),
                                             ("Types", "type", C_TYPES),
                                             ("Constants", "constant", C_CONSTANTS)], **C_LIKE)
    single("cpp_builder", "C++ (Builder)", directive="#",
           ml_strings=[('R"(', ')"')],
           keywords=[("Keywords", "keyword", CPP_KEYWORDS),
                     ("C++Builder extensions", "keyword", CPP_BUILDER),
                     ("Types", "type", CPP_TYPES + " " + CPP_BUILDER_TYPES),
                     ("Constants", "constant", CPP_CONSTANTS)], **C_LIKE)
    single("css1", "Cascading Style Sheets, level 1", **css_rules())
    single("clipper", "Clipper", cs=False, line_comments=["//", "&&"],
           block_comments=[("/*", "*/")], full_comments=["*", "NOTE "],
           strings=[('"', '"'), ("'", "'"), ("[", "]")], directive="#",
           keywords=[("Keywords", "keyword", CLIPPER_KEYWORDS),
                     ("Functions", "builtin", CLIPPER_FUNCTIONS)])
    single("delphi", "Delphi", cs=False, directive="{$", line_comments=["//"],
           block_comments=[("{", "}"), ("(*", "*)")], strings=[("'", "'")],
           num_prefixes=["$"], ident_prefixes=["#"], ident_prefix_kind="char",
           keywords=[("Reserved words", "keyword", DELPHI_RESERVED),
                     ("Directives", "keyword", DELPHI_DIRECTIVES),
                     ("Types", "type", DELPHI_TYPES),
                     ("Constants", "constant", DELPHI_CONSTANTS)])
    single("dfm", "DFM Files", cs=False, strings=[("'", "'")], num_prefixes=["$"],
           ident_prefixes=["#"], ident_prefix_kind="char",
           keywords=[("Keywords", "keyword", DFM_KEYWORDS),
                     ("Constants", "constant", DFM_CONSTANTS)])
    single("fortran", "Fortran", cs=False, line_comments=["!"], full_comments=["C ", "c ", "*"],
           strings=[("'", "'"), ('"', '"')], num_suffixes=[("d0", False), ("_8", False)],
           directive="#", keywords=[("Keywords", "keyword", FORTRAN_KEYWORDS),
                                    ("Intrinsics", "builtin", FORTRAN_FUNCTIONS)])
    single("foxpro", "FoxPro", cs=False, line_comments=["&&"], full_comments=["*", "NOTE "],
           strings=[('"', '"'), ("'", "'"), ("[", "]")], directive="#",
           keywords=[("Commands", "keyword", FOXPRO_KEYWORDS),
                     ("Functions", "builtin", FOXPRO_FUNCTIONS)])
    html_scheme("html", "HTML", [SCRIPT_JS, STYLE_CSS])
    single("ini", "INI files", cs=False, full_comments=[";", "#"], strings=[('"', '"')],
           ident_ps=[("[", "]")], ident_ps_kind="section",
           keywords=[("Constants", "constant", INI_CONSTANTS)])
    single("java", "Java", ml_strings=[('"""', '"""')], ident_prefixes=["@"],
           ident_prefix_kind="directive",
           keywords=[("Keywords", "keyword", JAVA_KEYWORDS), ("Types", "type", JAVA_TYPES),
                     ("Constants", "constant", JAVA_CONSTANTS)], **C_LIKE)
    single("javascript", "JavaScript", **js_rules())
    html_scheme("javascript_in_html", "JavaScript in HTML", [SCRIPT_JS, STYLE_CSS])
    single("modula2", "Modula-2", block_comments=[("(*", "*)")],
           strings=[("'", "'"), ('"', '"')], num_suffixes=[("H", True), ("B", False), ("C", False)],
           keywords=[("Keywords", "keyword", MODULA2_KEYWORDS),
                     ("Standard identifiers", "type", MODULA2_TYPES)])
    single("batch", "MS-DOS Batch Language", cs=False, full_comments=["rem ", "rem", "::", "@rem"],
           strings=[('"', '"')], directive=":", ident_ps=[("%", "%")], ident_prefixes=["%~", "%%", "!"],
           keywords=[("Commands", "keyword", BATCH_COMMANDS),
                     ("Programs", "builtin", BATCH_PROGRAMS)])
    single("oberon", "Oberon", block_comments=[("(*", "*)")], strings=[('"', '"'), ("'", "'")],
           num_suffixes=[("H", True), ("X", True)],
           keywords=[("Keywords", "keyword", OBERON_KEYWORDS),
                     ("Predeclared", "type", OBERON_TYPES)])
    single("objectpascal", "Object Pascal", cs=False, directive="{$",
           block_comments=[("{", "}"), ("(*", "*)")], line_comments=["//"],
           strings=[("'", "'")], num_prefixes=["$"], ident_prefixes=["#"],
           ident_prefix_kind="char",
           keywords=[("Reserved words", "keyword", OBJECT_PASCAL_RESERVED),
                     ("Types", "type", OBJECT_PASCAL_TYPES),
                     ("Constants", "constant", "True False")])
    single("perl", "Perl", line_comments=["#"], block_comments=[("=pod", "=cut"), ("=head1", "=cut")],
           strings=[('"', '"'), ("'", "'"), ("`", "`")], meta="\\",
           num_prefixes=["0x", "0b"], ident_prefixes=["$#", "$", "@", "%", "&"],
           keywords=[("Keywords", "keyword", PERL_KEYWORDS),
                     ("Functions", "builtin", PERL_FUNCTIONS)])
    html_scheme("php_in_html", "PHP in HTML",
                [("PHP", [("<?php", "?>"), ("<?=", "?>"), ("<?", "?>")], php_rules()),
                 SCRIPT_JS, STYLE_CSS])
    single("plsql", "PL/SQL", cs=False, line_comments=["--"], block_comments=[("/*", "*/")],
           strings=[("'", "'")], ident_ps=[('"', '"')], ident_prefixes=[":"], directive="@",
           keywords=[("Keywords", "keyword", PLSQL_KEYWORDS), ("Types", "type", PLSQL_TYPES),
                     ("Functions", "builtin", SQL_FUNCTIONS)])
    single("python", "Python", line_comments=["#"],
           ml_strings=[('"""', '"""'), ("'''", "'''")],
           strings=[('"', '"'), ("'", "'")], meta="\\", meta_wrap=True,
           num_prefixes=["0x", "0X", "0o", "0O", "0b", "0B"], num_suffixes=[("j", False), ("J", False)],
           ident_prefixes=["@"], ident_prefix_kind="directive",
           keywords=[("Keywords", "keyword", PYTHON_KEYWORDS),
                     ("Built-ins", "builtin", PYTHON_BUILTINS)])
    single("rc", "Resource .RC Files", cs=True, directive="#", line_comments=["//"],
           block_comments=[("/*", "*/")], strings=[('"', '"')], meta="\\",
           num_prefixes=["0x", "0X"], num_suffixes=[("L", False)],
           keywords=[("Keywords", "keyword", RC_KEYWORDS)])
    single("sql_oracle", "SQL (Oracle)", cs=False, line_comments=["--"],
           block_comments=[("/*", "*/")], strings=[("'", "'")], ident_ps=[('"', '"')],
           ident_prefixes=[":"], full_comments=["REM ", "rem "], directive="@",
           keywords=[("Keywords", "keyword", SQL_KEYWORDS), ("Types", "type", SQL_TYPES),
                     ("Functions", "builtin", SQL_FUNCTIONS)])
    single("tcl", "Tcl/Tk", full_comments=["#"], strings=[('"', '"')], meta="\\",
           ident_prefixes=["$"], num_prefixes=["0x"],
           keywords=[("Tcl commands", "keyword", TCL_COMMANDS), ("Tk commands", "builtin", TK_COMMANDS)])
    single("vbscript", "VBScript", **vbscript_rules())
    html_scheme("vbscript_in_html", "VBScript in HTML",
                [("VBScript", [("<script", "</script>")], vbscript_rules()),
                 ("ASP", [("<%", "%>")], vbscript_rules()), STYLE_CSS])
    single("visualbasic", "Visual Basic", cs=False, line_comments=["'"],
           full_comments=["Rem ", "REM "], strings=[('"', '"')],
           num_prefixes=["&H", "&h", "&O", "&o"], ident_suffixes=["$", "%", "&", "!", "#", "@"],
           directive="#", keywords=[("Keywords", "keyword", VB_KEYWORDS),
                                    ("Functions", "builtin", VB_FUNCTIONS)])

    # Modern languages.
    single("rust", "Rust", line_comments=["//"], block_comments=[("/*", "*/")],
           strings=[('"', '"')], ml_strings=[('r#"', '"#')], meta="\\",
           num_prefixes=["0x", "0o", "0b"],
           num_suffixes=[(x, False) for x in ["u8", "u16", "u32", "u64", "u128", "usize", "i8",
                                              "i16", "i32", "i64", "i128", "isize", "f32", "f64"]],
           ident_prefixes=["#!", "#"], ident_prefix_kind="directive",
           keywords=[("Keywords", "keyword", RUST_KEYWORDS), ("Types", "type", RUST_TYPES),
                     ("Constants", "constant", RUST_CONSTANTS)])
    single("go", "Go", line_comments=["//"], block_comments=[("/*", "*/")],
           strings=[('"', '"')], chars=[("'", "'")], ml_strings=[("`", "`")], meta="\\",
           num_prefixes=["0x", "0X", "0o", "0b"], num_suffixes=[("i", False)],
           keywords=[("Keywords", "keyword", GO_KEYWORDS), ("Types", "type", GO_TYPES),
                     ("Constants", "constant", GO_CONSTANTS)])
    single("typescript", "TypeScript", ident_prefixes=["@"], ident_prefix_kind="directive",
           **js_rules([("TypeScript keywords", "keyword", TS_KEYWORDS),
                       ("Types", "type", TS_TYPES)]))
    single("csharp", "C#", directive="#", ml_strings=[('@"', '"'), ('"""', '"""')],
           keywords=[("Keywords", "keyword", CSHARP_KEYWORDS), ("Types", "type", CSHARP_TYPES),
                     ("Constants", "constant", CSHARP_CONSTANTS)], **C_LIKE)
    single("kotlin", "Kotlin", line_comments=["//"], block_comments=[("/*", "*/")],
           ml_strings=[('"""', '"""')], strings=[('"', '"')], chars=[("'", "'")], meta="\\",
           num_prefixes=["0x", "0b"], num_suffixes=[("L", False), ("f", False), ("u", False)],
           ident_prefixes=["@"], ident_prefix_kind="directive",
           keywords=[("Keywords", "keyword", KOTLIN_KEYWORDS), ("Types", "type", KOTLIN_TYPES),
                     ("Constants", "constant", KOTLIN_CONSTANTS)])
    single("swift", "Swift", line_comments=["//"], block_comments=[("/*", "*/")],
           ml_strings=[('"""', '"""')], strings=[('"', '"')], meta="\\",
           num_prefixes=["0x", "0o", "0b"], ident_prefixes=["@", "#"], ident_prefix_kind="directive",
           keywords=[("Keywords", "keyword", SWIFT_KEYWORDS), ("Types", "type", SWIFT_TYPES),
                     ("Constants", "constant", SWIFT_CONSTANTS)])
    single("ruby", "Ruby", line_comments=["#"], block_comments=[("=begin", "=end")],
           strings=[('"', '"'), ("'", "'"), ("`", "`")], meta="\\",
           num_prefixes=["0x", "0b", "0o"], ident_prefixes=["@@", "@", "$", ":"],
           keywords=[("Keywords", "keyword", RUBY_KEYWORDS),
                     ("Constants", "constant", RUBY_CONSTANTS)])
    single("shell", "Shell Script", line_comments=["#"], strings=[('"', '"'), ("'", "'")],
           meta="\\", ident_prefixes=["$"], ident_ps=[("${", "}")],
           keywords=[("Keywords", "keyword", SHELL_KEYWORDS),
                     ("Commands", "builtin", SHELL_BUILTINS)])
    single("json", "JSON", strings=[('"', '"')], meta="\\",
           keywords=[("Constants", "constant", JSON_CONSTANTS)])
    single("yaml", "YAML", line_comments=["#"], strings=[('"', '"'), ("'", "'")], meta="\\",
           directive="---", ident_prefixes=["&", "*", "!!"],
           keywords=[("Constants", "constant", YAML_CONSTANTS)])
    single("markdown", "Markdown", numbers=False, symbols=False, directive="#",
           ml_strings=[("```", "```")], strings=[("`", "`"), ("**", "**"), ("__", "__")],
           block_comments=[("<!--", "-->")], full_comments=[">"], ident_ps=[("[", "]")],
           ident_ps_kind="variable")
    single("lua", "Lua", line_comments=["--"], block_comments=[("--[[", "]]")],
           ml_strings=[("[[", "]]")], strings=[('"', '"'), ("'", "'")], meta="\\",
           num_prefixes=["0x", "0X"],
           keywords=[("Keywords", "keyword", LUA_KEYWORDS), ("Built-ins", "builtin", LUA_BUILTINS),
                     ("Constants", "constant", LUA_CONSTANTS)])

    templates.write_all(os.path.join(OUT, "codetemplates"))


if __name__ == "__main__":
    main()
