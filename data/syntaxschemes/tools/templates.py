"""Default code templates. "|" marks where the caret goes."""
import os
from schemelib import write_templates

DELPHI = [
    ("arrayc", "array declaration (const)", "array[0..|] of ;"),
    ("arrayd", "array declaration (var)", "array[0..|] of ;"),
    ("begin", "begin end block", "begin\n  |\nend;"),
    ("case", "case statement", "case | of\n  : ;\n  : ;\nend;"),
    ("casee", "case statement (with else)", "case | of\n  : ;\n  : ;\nelse ;\nend;"),
    ("classf", "class declaration (all parts)",
     "T| = class(T)\nprivate\n\nprotected\n\npublic\n\npublished\n\nend;"),
    ("classd", "class declaration (no parts)", "T| = class(T)\n\nend;"),
    ("classc", "class declaration (with Create/Destroy overrides)",
     "T| = class(T)\nprivate\n\nprotected\n\npublic\n  constructor Create; override;\n"
     "  destructor Destroy; override;\npublished\n\nend;"),
    ("fors", "for (no begin/end)", "for | :=  to  do"),
    ("forb", "for statement", "for | :=  to  do\nbegin\n\nend;"),
    ("forin", "for in statement", "for | in  do\nbegin\n\nend;"),
    ("function", "function declaration", "function |(): ;\nbegin\n\nend;"),
    ("ifs", "if (no begin/end)", "if | then"),
    ("ifb", "if statement", "if | then\nbegin\n\nend;"),
    ("ife", "if then (no begin/end) else (no begin/end)", "if | then\n\nelse"),
    ("ifeb", "if then else", "if | then\nbegin\n\nend\nelse\nbegin\n\nend;"),
    ("procedure", "procedure declaration", "procedure |();\nbegin\n\nend;"),
    ("trye", "try except", "try\n  |\nexcept\n\nend;"),
    ("tryf", "try finally", "try\n  |\nfinally\n\nend;"),
    ("trycf", "try finally (with Create/Free)",
     "variable := typename.Create;\ntry\n  |\nfinally\n  variable.Free;\nend;"),
    ("whileb", "while statement", "while | do\nbegin\n\nend;"),
    ("whiles", "while (no begin)", "while | do"),
    ("withb", "with statement", "with | do\nbegin\n\nend;"),
    ("withs", "with (no begin)", "with | do"),
    ("repeat", "repeat until", "repeat\n  |\nuntil ;"),
    ("unit", "unit skeleton",
     "unit |;\n\ninterface\n\nuses\n  SysUtils, Classes;\n\nimplementation\n\nend."),
]

CPP = [
    ("if", "if statement", "if (|)\n{\n}"),
    ("ife", "if else", "if (|)\n{\n}\nelse\n{\n}"),
    ("for", "for loop", "for (int i = 0; i < |; ++i)\n{\n}"),
    ("forr", "range-based for", "for (auto& item : |)\n{\n}"),
    ("while", "while loop", "while (|)\n{\n}"),
    ("do", "do while loop", "do\n{\n  |\n} while ();"),
    ("switch", "switch statement", "switch (|)\n{\n  case :\n    break;\n  default:\n    break;\n}"),
    ("try", "try catch", "try\n{\n  |\n}\ncatch (const Exception& e)\n{\n}"),
    ("tryf", "try __finally", "try\n{\n  |\n}\n__finally\n{\n}"),
    ("class", "class declaration",
     "class T|\n{\nprivate:\n\nprotected:\n\npublic:\n  T();\n  ~T();\n};"),
    ("classvcl", "VCL class declaration",
     "class T| : public TComponent\n{\nprivate:\n\nprotected:\n\npublic:\n"
     "  __fastcall T(TComponent* Owner);\n__published:\n\n};"),
    ("struct", "struct declaration", "struct |\n{\n};"),
    ("main", "main function", "int main(int argc, char* argv[])\n{\n  |\n  return 0;\n}"),
    ("ns", "namespace", "namespace |\n{\n\n}"),
    ("guard", "include guard", "#ifndef |\n#define \n\n#endif"),
    ("prop", "__property declaration", "__property int | = {read=F, write=F};"),
]

PYTHON = [
    ("def", "function definition", "def |():\n    pass"),
    ("defm", "method definition", "def |(self):\n    pass"),
    ("class", "class definition", "class |:\n    def __init__(self):\n        pass"),
    ("if", "if statement", "if |:\n    pass"),
    ("ife", "if else", "if |:\n    pass\nelse:\n    pass"),
    ("for", "for loop", "for | in :\n    pass"),
    ("while", "while loop", "while |:\n    pass"),
    ("try", "try except", "try:\n    |\nexcept Exception as e:\n    raise"),
    ("tryf", "try finally", "try:\n    |\nfinally:\n    pass"),
    ("with", "with statement", "with | as f:\n    pass"),
    ("main", "main guard", "def main():\n    |\n\n\nif __name__ == \"__main__\":\n    main()"),
    ("lc", "list comprehension", "[x for x in | if x]"),
    ("dc", "dataclass", "@dataclass\nclass |:\n    name: str"),
]

JAVA = [
    ("main", "main method", "public static void main(String[] args) {\n    |\n}"),
    ("sout", "print a line", "System.out.println(|);"),
    ("if", "if statement", "if (|) {\n}"),
    ("ife", "if else", "if (|) {\n} else {\n}"),
    ("for", "for loop", "for (int i = 0; i < |; i++) {\n}"),
    ("fore", "for each loop", "for (var item : |) {\n}"),
    ("while", "while loop", "while (|) {\n}"),
    ("try", "try catch", "try {\n    |\n} catch (Exception e) {\n    throw e;\n}"),
    ("tryr", "try with resources", "try (var | = ) {\n}"),
    ("class", "class declaration", "public class | {\n}"),
    ("record", "record declaration", "public record |() {\n}"),
    ("switch", "switch expression", "switch (|) {\n    case  -> ;\n    default -> ;\n}"),
]


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    write_templates(folder, "delphi", DELPHI)
    write_templates(folder, "objectpascal", DELPHI)
    write_templates(folder, "cpp_builder", CPP)
    write_templates(folder, "c", [t for t in CPP if t[0] in
                                  ("if", "ife", "for", "while", "do", "switch", "struct", "main",
                                   "guard")])
    write_templates(folder, "python", PYTHON)
    write_templates(folder, "java", JAVA)
