/*
 * Holds the built-in tables of default file types, converted languages' file types and file-dialog
 * filter entries as constant arrays. Each table is handed out as a span over that static storage,
 * so callers can keep the pointers for the program's lifetime.
 */
#include "settings/default_file_types.h"

namespace vorlan {

namespace {

// Three schemes have no extensions. Some extensions appear under two schemes, such as .SQL under
// PL/SQL and SQL (Oracle), and .PAS under Delphi and Object Pascal.
constexpr DefaultFileType kDefaultFileTypes[] = {
    {"ASP in HTML", ".ASP"},
    {"Assembler", ".ASH;.ASM;.S"},
    {"AWK Script", ".AWK"},
    {"C", ".C;.C86;.H;.MXT"},
    {"C++ (Builder)", ".APS;.CPP;.CSM;.HH;.HHH;.HPP;.HXX"},
    {"Cascading Style Sheets, level 1", ".CSS"},
    {"Clipper", ".CH;.PPO"},
    {"Delphi", ".DPL;.DPR;.INC;.INT;.PAS"},
    {"DFM Files", ".DFM"},
    {"Fortran", ".F;.F77;.F90;.FD;.FI;.FOR"},
    {"FoxPro", ".FKY;.FXP;.MPR"},
    {"HTML", ".HTM;.HTML;.HTT;.SHTML"},
    {"INI files", ".INI"},
    {"Java", ".JAR;.JAV;.JAVA"},
    {"JavaScript", ".JS;.JSP"},
    {"JavaScript in HTML", ""},
    {"Modula-2", ".M2"},
    {"MS-DOS Batch Language", ".BAT"},
    {"Oberon", ""},
    {"Object Pascal", ".PAS;.TPU;.TPW"},
    {"Perl", ".CGI;.PH;.PL;.PM"},
    {"PHP in HTML", ".PHP"},
    {"PL/SQL", ".SQL"},
    {"Python", ".PY;.PYC;.PYW"},
    {"Resource .RC Files", ".RC"},
    {"SQL (Oracle)", ".SQL"},
    {"Tcl/Tk", ".TCL"},
    {"VBScript", ".VBS"},
    {"VBScript in HTML", ""},
    {"Visual Basic", ".BAS;.CCB;.CLS;.VBP;.VBS;.VBX"},
};

// Rows come verbatim from the included file, so this array's size follows it.
constexpr ConvertedFileType kConvertedFileTypes[] = {
#include "settings/converted_file_types.inc"
};

// Each name repeats its mask for display. The masks use ';' between patterns, and row 0 matches
// any file.
constexpr FileDialogFilterEntry kFilterEntries[] = {
    {"Any File (*.*)", "*.*"},
    {"C/C+     (*.awk,*.c,*.cc,*.cpp,*.h,*.hpp)", "*.awk;*.c;*.cc;*.cpp;*.h;*.hpp"},
    {"Delphi   (*.dfm,*.dpr,*.inc,*.int,*.pas)", "*.dfm;*.dpr;*.inc;*.int;*.pas"},
    {"HTML     (*.htm,*.html)", "*.htm;*.html"},
    {"Java     (*.jav,*.java,*.js)", "*.jav;*.java;*.js"},
    {"Perl     (*.cgi,*.pl,*.pm)", "*.cgi;*.pl;*.pm"},
    {"Rich Text (*.rtf)", "*.rtf"},
    {"SQL      (*.sql)", "*.sql"},
    {"VB       (*.bas,*.cls,*.frm,*.vbs)", "*.bas;*.cls;*.frm;*.vbs"},
};

}  // namespace

std::span<const DefaultFileType> DefaultFileTypes() { return kDefaultFileTypes; }

std::span<const ConvertedFileType> ConvertedFileTypes() { return kConvertedFileTypes; }

std::span<const FileDialogFilterEntry> FileDialogFilterEntries() { return kFilterEntries; }

}  // namespace vorlan
