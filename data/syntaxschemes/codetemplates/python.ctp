{
    "Format": "vorlan-code-templates",
    "Version": 1,
    "Templates": [
        {
            "Name": "def",
            "Description": "function definition",
            "Code": [
                "def |():",
                "    pass"
            ]
        },
        {
            "Name": "defm",
            "Description": "method definition",
            "Code": [
                "def |(self):",
                "    pass"
            ]
        },
        {
            "Name": "class",
            "Description": "class definition",
            "Code": [
                "class |:",
                "    def __init__(self):",
                "        pass"
            ]
        },
        {
            "Name": "if",
            "Description": "if statement",
            "Code": [
                "if |:",
                "    pass"
            ]
        },
        {
            "Name": "ife",
            "Description": "if else",
            "Code": [
                "if |:",
                "    pass",
                "else:",
                "    pass"
            ]
        },
        {
            "Name": "for",
            "Description": "for loop",
            "Code": [
                "for | in :",
                "    pass"
            ]
        },
        {
            "Name": "while",
            "Description": "while loop",
            "Code": [
                "while |:",
                "    pass"
            ]
        },
        {
            "Name": "try",
            "Description": "try except",
            "Code": [
                "try:",
                "    |",
                "except Exception as e:",
                "    raise"
            ]
        },
        {
            "Name": "tryf",
            "Description": "try finally",
            "Code": [
                "try:",
                "    |",
                "finally:",
                "    pass"
            ]
        },
        {
            "Name": "with",
            "Description": "with statement",
            "Code": [
                "with | as f:",
                "    pass"
            ]
        },
        {
            "Name": "main",
            "Description": "main guard",
            "Code": [
                "def main():",
                "    |",
                "",
                "",
                "if __name__ == \"__main__\":",
                "    main()"
            ]
        },
        {
            "Name": "lc",
            "Description": "list comprehension",
            "Code": [
                "[x for x in | if x]"
            ]
        },
        {
            "Name": "dc",
            "Description": "dataclass",
            "Code": [
                "@dataclass",
                "class |:",
                "    name: str"
            ]
        }
    ]
}
