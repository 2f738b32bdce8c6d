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
            "Name": "forr",
            "Description": "range-based for",
            "Code": [
                "for (auto& item : |)",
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
            "Name": "try",
            "Description": "try catch",
            "Code": [
                "try",
                "{",
                "  |",
                "}",
                "catch (const Exception& e)",
                "{",
                "}"
            ]
        },
        {
            "Name": "tryf",
            "Description": "try __finally",
            "Code": [
                "try",
                "{",
                "  |",
                "}",
                "__finally",
                "{",
                "}"
            ]
        },
        {
            "Name": "class",
            "Description": "class declaration",
            "Code": [
                "class T|",
                "{",
                "private:",
                "",
                "protected:",
                "",
                "public:",
                "  T();",
                "  ~T();",
                "};"
            ]
        },
        {
            "Name": "classvcl",
            "Description": "VCL class declaration",
            "Code": [
                "class T| : public TComponent",
                "{",
                "private:",
                "",
                "protected:",
                "",
                "public:",
                "  __fastcall T(TComponent* Owner);",
                "__published:",
                "",
                "};"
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
            "Name": "ns",
            "Description": "namespace",
            "Code": [
                "namespace |",
                "{",
                "",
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
        },
        {
            "Name": "prop",
            "Description": "__property declaration",
            "Code": [
                "__property int | = {read=F, write=F};"
            ]
        }
    ]
}
