{
    "Format": "vorlan-code-templates",
    "Version": 1,
    "Templates": [
        {
            "Name": "if",
            "Description": "if statement",
            "Code": [
                "if (|)",
                "{",
                "}"
            ]
        },
        {
            "Name": "ife",
            "Description": "if else",
            "Code": [
                "if (|)",
                "{",
                "}",
                "else",
                "{",
                "}"
            ]
        },
        {
            "Name": "for",
            "Description": "for loop",
            "Code": [
                "for (int i = 0; i < |; ++i)",
                "{",
                "}"
            ]
        },
        {
            "Name": "while",
            "Description": "while loop",
            "Code": [
                "while (|)",
                "{",
                "}"
            ]
        },
        {
            "Name": "do",
            "Description": "do while loop",
            "Code": [
                "do",
                "{",
                "  |",
                "} while ();"
            ]
        },
        {
            "Name": "switch",
            "Description": "switch statement",
            "Code": [
                "switch (|)",
                "{",
                "  case :",
                "    break;",
                "  default:",
                "    break;",
                "}"
            ]
        },
        {
            "Name": "struct",
            "Description": "struct declaration",
            "Code": [
                "struct |",
                "{",
                "};"
            ]
        },
        {
            "Name": "main",
            "Description": "main function",
            "Code": [
                "int main(int argc, char* argv[])",
                "{",
                "  |",
                "  return 0;",
                "}"
            ]
        },
        {
            "Name": "guard",
            "Description": "include guard",
            "Code": [
                "#ifndef |",
                "#define ",
                "",
                "#endif"
            ]
        }
    ]
}
