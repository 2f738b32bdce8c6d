{
    "Format": "vorlan-code-templates",
    "Version": 1,
    "Templates": [
        {
            "Name": "main",
            "Description": "main method",
            "Code": [
                "public static void main(String[] args) {",
                "    |",
                "}"
            ]
        },
        {
            "Name": "sout",
            "Description": "print a line",
            "Code": [
                "System.out.println(|);"
            ]
        },
        {
            "Name": "if",
            "Description": "if statement",
            "Code": [
                "if (|) {",
                "}"
            ]
        },
        {
            "Name": "ife",
            "Description": "if else",
            "Code": [
                "if (|) {",
                "} else {",
                "}"
            ]
        },
        {
            "Name": "for",
            "Description": "for loop",
            "Code": [
                "for (int i = 0; i < |; i++) {",
                "}"
            ]
        },
        {
            "Name": "fore",
            "Description": "for each loop",
            "Code": [
                "for (var item : |) {",
                "}"
            ]
        },
        {
            "Name": "while",
            "Description": "while loop",
            "Code": [
                "while (|) {",
                "}"
            ]
        },
        {
            "Name": "try",
            "Description": "try catch",
            "Code": [
                "try {",
                "    |",
                "} catch (Exception e) {",
                "    throw e;",
                "}"
            ]
        },
        {
            "Name": "tryr",
            "Description": "try with resources",
            "Code": [
                "try (var | = ) {",
                "}"
            ]
        },
        {
            "Name": "class",
            "Description": "class declaration",
            "Code": [
                "public class | {",
                "}"
            ]
        },
        {
            "Name": "record",
            "Description": "record declaration",
            "Code": [
                "public record |() {",
                "}"
            ]
        },
        {
            "Name": "switch",
            "Description": "switch expression",
            "Code": [
                "switch (|) {",
                "    case  -> ;",
                "    default -> ;",
                "}"
            ]
        }
    ]
}
