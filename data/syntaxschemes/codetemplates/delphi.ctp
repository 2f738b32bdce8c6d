{
    "Format": "vorlan-code-templates",
    "Version": 1,
    "Templates": [
        {
            "Name": "arrayc",
            "Description": "array declaration (const)",
            "Code": [
                "array[0..|] of ;"
            ]
        },
        {
            "Name": "arrayd",
            "Description": "array declaration (var)",
            "Code": [
                "array[0..|] of ;"
            ]
        },
        {
            "Name": "begin",
            "Description": "begin end block",
            "Code": [
                "begin",
                "  |",
                "end;"
            ]
        },
        {
            "Name": "case",
            "Description": "case statement",
            "Code": [
                "case | of",
                "  : ;",
                "  : ;",
                "end;"
            ]
        },
        {
            "Name": "casee",
            "Description": "case statement (with else)",
            "Code": [
                "case | of",
                "  : ;",
                "  : ;",
                "else ;",
                "end;"
            ]
        },
        {
            "Name": "classf",
            "Description": "class declaration (all parts)",
            "Code": [
                "T| = class(T)",
                "private",
                "",
                "protected",
                "",
                "public",
                "",
                "published",
                "",
                "end;"
            ]
        },
        {
            "Name": "classd",
            "Description": "class declaration (no parts)",
            "Code": [
                "T| = class(T)",
                "",
                "end;"
            ]
        },
        {
            "Name": "classc",
            "Description": "class declaration (with Create/Destroy overrides)",
            "Code": [
                "T| = class(T)",
                "private",
                "",
                "protected",
                "",
                "public",
                "  constructor Create; override;",
                "  destructor Destroy; override;",
                "published",
                "",
                "end;"
            ]
        },
        {
            "Name": "fors",
            "Description": "for (no begin/end)",
            "Code": [
                "for | :=  to  do"
            ]
        },
        {
            "Name": "forb",
            "Description": "for statement",
            "Code": [
                "for | :=  to  do",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "forin",
            "Description": "for in statement",
            "Code": [
                "for | in  do",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "function",
            "Description": "function declaration",
            "Code": [
                "function |(): ;",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "ifs",
            "Description": "if (no begin/end)",
            "Code": [
                "if | then"
            ]
        },
        {
            "Name": "ifb",
            "Description": "if statement",
            "Code": [
                "if | then",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "ife",
            "Description": "if then (no begin/end) else (no begin/end)",
            "Code": [
                "if | then",
                "",
                "else"
            ]
        },
        {
            "Name": "ifeb",
            "Description": "if then else",
            "Code": [
                "if | then",
                "begin",
                "",
                "end",
                "else",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "procedure",
            "Description": "procedure declaration",
            "Code": [
                "procedure |();",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "trye",
            "Description": "try except",
            "Code": [
                "try",
                "  |",
                "except",
                "",
                "end;"
            ]
        },
        {
            "Name": "tryf",
            "Description": "try finally",
            "Code": [
                "try",
                "  |",
                "finally",
                "",
                "end;"
            ]
        },
        {
            "Name": "trycf",
            "Description": "try finally (with Create/Free)",
            "Code": [
                "variable := typename.Create;",
                "try",
                "  |",
                "finally",
                "  variable.Free;",
                "end;"
            ]
        },
        {
            "Name": "whileb",
            "Description": "while statement",
            "Code": [
                "while | do",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "whiles",
            "Description": "while (no begin)",
            "Code": [
                "while | do"
            ]
        },
        {
            "Name": "withb",
            "Description": "with statement",
            "Code": [
                "with | do",
                "begin",
                "",
                "end;"
            ]
        },
        {
            "Name": "withs",
            "Description": "with (no begin)",
            "Code": [
                "with | do"
            ]
        },
        {
            "Name": "repeat",
            "Description": "repeat until",
            "Code": [
                "repeat",
                "  |",
                "until ;"
            ]
        },
        {
            "Name": "unit",
            "Description": "unit skeleton",
            "Code": [
                "unit |;",
                "",
                "interface",
                "",
                "uses",
                "  SysUtils, Classes;",
                "",
                "implementation",
                "",
                "end."
            ]
        }
    ]
}
