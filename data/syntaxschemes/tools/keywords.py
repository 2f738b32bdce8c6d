"""Keyword lists of the default schemes."""

DELPHI_RESERVED = """and array as asm begin case class const constructor destructor dispinterface
div do downto else end except exports file finalization finally for function goto if
implementation in inherited initialization inline interface is label library mod nil not object
of or out packed procedure program property raise record repeat resourcestring set shl shr string
then threadvar to try type unit until uses var while with xor operator"""
DELPHI_DIRECTIVES = """absolute abstract assembler automated cdecl contains default delayed
deprecated dispid dynamic experimental export external far final forward helper implements index
local message name near nodefault overload override package pascal platform private protected
public published read readonly reference register reintroduce requires resident safecall sealed
static stdcall stored strict unsafe varargs virtual winapi write writeonly at on"""
DELPHI_TYPES = """Boolean ByteBool WordBool LongBool Byte ShortInt SmallInt Word Integer Cardinal
LongInt LongWord Int8 Int16 Int32 Int64 UInt8 UInt16 UInt32 UInt64 NativeInt NativeUInt Single
Double Extended Real Real48 Comp Currency Char AnsiChar WideChar UCS2Char UCS4Char ShortString
AnsiString WideString UnicodeString RawByteString UTF8String PChar PAnsiChar PWideChar Pointer
Variant OleVariant TObject TClass IInterface IUnknown TDateTime TGUID THandle HRESULT FixedInt
FixedUInt PByte PInteger TArray TBytes Text TextFile"""
DELPHI_CONSTANTS = "True False Self Result"

OBJECT_PASCAL_RESERVED = """absolute and array asm begin case const constructor destructor div
do downto else end external file for forward function goto if implementation in inherited inline
interface interrupt label mod nil not object of or packed private procedure program public record
repeat set shl shr string then to type unit until uses var virtual while with xor"""
OBJECT_PASCAL_TYPES = """Boolean Byte ShortInt Integer Word LongInt Real Single Double Extended
Comp Char String Text Pointer"""

DFM_KEYWORDS = "object inherited inline end item"
DFM_CONSTANTS = "True False nil"

C_KEYWORDS = """auto break case const continue default do else enum extern for goto if inline
register restrict return sizeof static struct switch typedef union volatile while _Alignas
_Alignof _Atomic _Generic _Noreturn _Static_assert _Thread_local alignas alignof constexpr
static_assert thread_local typeof typeof_unqual"""
C_TYPES = """char double float int long short signed unsigned void _Bool _Complex _Imaginary
_BitInt _Decimal32 _Decimal64 _Decimal128 bool size_t ptrdiff_t wchar_t int8_t int16_t int32_t
int64_t uint8_t uint16_t uint32_t uint64_t intptr_t uintptr_t FILE va_list"""
C_CONSTANTS = "NULL true false nullptr EOF stdin stdout stderr"

CPP_KEYWORDS = """alignas alignof and and_eq asm auto bitand bitor break case catch class compl
concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do dynamic_cast else enum explicit export extern final for friend goto if
inline mutable namespace new noexcept not not_eq operator or or_eq override private protected
public register reinterpret_cast requires return sizeof static static_assert static_cast struct
switch template this thread_local throw try typedef typeid typename union using virtual volatile
while xor xor_eq import module"""
CPP_TYPES = """bool char char8_t char16_t char32_t double float int long short signed unsigned
void wchar_t size_t ptrdiff_t nullptr_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t
uint64_t intptr_t uintptr_t std string wstring vector map set unordered_map unordered_set list
deque array pair tuple optional variant unique_ptr shared_ptr weak_ptr string_view span function"""
CPP_BUILDER = """__asm __automated __cdecl __classid __classmethod __closure __declspec __delphirtti
__dispid __except __export __fastcall __finally __import __inline __int8 __int16 __int32 __int64
__msfastcall __msreturn __pascal __property __published __rtti __stdcall __thread __try _asm
_cdecl _export _fastcall _import _pascal _stdcall cdecl pascal __fortran __based __near __far
__huge _near _far _huge __emit__ __typeof"""
CPP_BUILDER_TYPES = """AnsiString UnicodeString WideString String Variant OleVariant Currency
TDateTime TObject TComponent TForm TControl TWinControl TStringList TStrings TList Set
DynamicArray Byte Word DWORD Integer Cardinal Boolean BOOL HANDLE HWND"""
CPP_CONSTANTS = "true false nullptr NULL this"

JAVA_KEYWORDS = """abstract assert break case catch class const continue default do else enum
extends final finally for goto if implements import instanceof interface native new package
private protected public return static strictfp super switch synchronized this throw throws
transient try volatile while var record sealed permits non-sealed yield module requires exports
opens to uses provides with transitive open"""
JAVA_TYPES = """boolean byte char double float int long short void String Object Integer Long
Double Float Boolean Character Byte Short Math System Thread Runnable Exception RuntimeException
Error Throwable List Map Set ArrayList HashMap HashSet Optional StringBuilder Class Iterable"""
JAVA_CONSTANTS = "true false null"

JS_KEYWORDS = """await break case catch class const continue debugger default delete do else
export extends finally for function if import in instanceof let new return static super switch
this throw try typeof var void while with yield async of get set"""
JS_CONSTANTS = "true false null undefined NaN Infinity globalThis arguments"
JS_BUILTINS = """Array ArrayBuffer BigInt Boolean DataView Date Error EvalError Function JSON Map
Math Number Object Promise Proxy RangeError ReferenceError Reflect RegExp Set String Symbol
SyntaxError TypeError URIError WeakMap WeakSet console document window navigator parseInt
parseFloat isNaN isFinite encodeURI decodeURI encodeURIComponent decodeURIComponent setTimeout
setInterval clearTimeout clearInterval fetch require module exports"""

TS_KEYWORDS = JS_KEYWORDS + """ abstract as asserts declare enum implements infer interface is
keyof namespace private protected public readonly satisfies type unique override accessor"""
TS_TYPES = "any bigint boolean never number object string symbol unknown void"

CSS1_PROPERTIES = """background background-attachment background-color background-image
background-position background-repeat border border-bottom border-bottom-width border-color
border-left border-left-width border-right border-right-width border-style border-top
border-top-width border-width clear color display float font font-family font-size font-style
font-variant font-weight height letter-spacing line-height list-style list-style-image
list-style-position list-style-type margin margin-bottom margin-left margin-right margin-top
padding padding-bottom padding-left padding-right padding-top text-align text-decoration
text-indent text-transform vertical-align white-space width word-spacing"""
CSS_MODERN_PROPERTIES = """align-items align-content align-self animation animation-name
animation-duration border-radius bottom box-shadow box-sizing content cursor flex flex-direction
flex-wrap flex-grow flex-shrink flex-basis gap grid grid-template-columns grid-template-rows
grid-area justify-content left max-height max-width min-height min-width opacity outline overflow
overflow-x overflow-y position right top transform transition visibility z-index"""
CSS1_VALUES = """auto none normal inherit initial bold bolder lighter italic oblique small-caps
underline overline line-through blink uppercase lowercase capitalize left right center justify
top bottom middle baseline sub super text-top text-bottom block inline list-item both fixed
scroll repeat repeat-x repeat-y no-repeat dotted dashed solid double groove ridge inset outset
thin medium thick disc circle square decimal lower-roman upper-roman lower-alpha upper-alpha
inside outside pre nowrap serif sans-serif cursive fantasy monospace xx-small x-small small large
x-large xx-large larger smaller transparent black silver gray white maroon red purple fuchsia
green lime olive yellow navy blue teal aqua important flex grid absolute relative sticky hidden
visible"""

HTML_TAGS = """a abbr acronym address applet area article aside audio b base basefont bdi bdo big
blockquote body br button canvas caption center cite code col colgroup data datalist dd del
details dfn dialog dir div dl dt em embed fieldset figcaption figure font footer form frame
frameset h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe img input ins isindex kbd label
legend li link main map mark menu meta meter nav noframes noscript object ol optgroup option
output p param picture pre progress q rp rt ruby s samp script search section select slot small
source span strike strong style sub summary sup svg table tbody td template textarea tfoot th
thead time title tr track tt u ul var video wbr !doctype"""
HTML_ATTRIBUTES = """accept accept-charset accesskey action align alink alt archive async
autocomplete autofocus autoplay background bgcolor border cellpadding cellspacing charset checked
cite class classid clear code codebase color cols colspan content contenteditable controls coords
crossorigin data datetime declare defer dir disabled download draggable enctype face for form
frame frameborder headers height hidden high href hreflang hspace http-equiv id integrity ismap
label lang language link list loop low max maxlength media method min multiple muted name
nohref noresize noshade novalidate nowrap onabort onblur onchange onclick ondblclick onerror
onfocus oninput onkeydown onkeypress onkeyup onload onmousedown onmousemove onmouseout
onmouseover onmouseup onreset onresize onscroll onselect onsubmit onunload open optimum pattern
placeholder poster preload profile readonly rel required rev reversed role rows rowspan rules
sandbox scheme scope scrolling selected shape size sizes span spellcheck src srcdoc srcset start
step style summary tabindex target text title translate type usemap valign value valuetype
version vlink vspace width wrap"""

VB_KEYWORDS = """AddressOf Alias And As Attribute Base Begin Boolean ByRef Byte ByVal Call Case
CBool CByte CCur CDate CDbl CDec CInt CLng Close Const CSng CStr Currency CVar Date Decimal
Declare DefBool DefByte DefCur DefDate DefDbl DefDec DefInt DefLng DefObj DefSng DefStr DefVar
Dim Do Double Each Else ElseIf Empty End Enum Eqv Erase Error Event Exit Explicit False For
Friend Function Get Global GoSub GoTo If Imp Implements In Input Integer Is Let Lib Like Line
Load Lock Long Loop LSet Me Mod New Next Not Nothing Null Object On Open Option Optional Or
ParamArray Preserve Print Private Property Public Put RaiseEvent ReDim Rem Resume Return RSet
Seek Select Set Single Static Step Stop String Sub Then To True Type TypeOf Unload Unlock Until
Variant Wend While With WithEvents Write Xor Compare Binary Text Database Module"""
VB_FUNCTIONS = """Abs Array Asc Atn CallByName Choose Chr ChrW Command Cos CreateObject CurDir
DateAdd DateDiff DatePart DateSerial DateValue Day DoEvents Environ EOF Exp FileLen Filter Fix
Format FreeFile GetObject Hex Hour IIf InputBox InStr InStrRev Int IsArray IsDate IsEmpty
IsError IsMissing IsNull IsNumeric IsObject Join LBound LCase Left Len LoadPicture Log LTrim Mid
Minute Month MsgBox Now Oct Replace RGB Right Rnd Round RTrim Second Sgn Shell Sin Space Split
Sqr Str StrComp StrConv String Tan Time Timer TimeSerial TimeValue Trim TypeName UBound UCase
Val VarType Weekday Year"""
VBSCRIPT_KEYWORDS = """And As Call Case Class Const Dim Do Each Else ElseIf Empty End Eqv Erase
Error Execute ExecuteGlobal Exit Explicit False For Function Get If Imp In Is Let Loop Mod New
Next Not Nothing Null On Option Or Preserve Private Property Public Randomize ReDim Rem Resume
Select Set Step Stop Sub Then To True Until Wend While With Xor Default"""
VBSCRIPT_FUNCTIONS = """Abs Array Asc Atn CBool CByte CCur CDate CDbl Chr CInt CLng Cos
CreateObject CSng CStr Date DateAdd DateDiff DatePart DateSerial DateValue Day Escape Eval Exp
Filter Fix FormatCurrency FormatDateTime FormatNumber FormatPercent GetLocale GetObject GetRef
Hex Hour InputBox InStr InStrRev Int IsArray IsDate IsEmpty IsNull IsNumeric IsObject Join LBound
LCase Left Len LoadPicture Log LTrim Mid Minute Month MonthName MsgBox Now Oct Replace RGB Right
Rnd Round RTrim ScriptEngine Second SetLocale Sgn Sin Space Split Sqr StrComp String StrReverse
Tan Time Timer TimeSerial TimeValue Trim TypeName UBound UCase Unescape VarType Weekday
WeekdayName Year Response Request Server Session Application WScript"""

PYTHON_KEYWORDS = """False None True and as assert async await break class continue def del
elif else except finally for from global if import in is lambda nonlocal not or pass raise
return try while with yield match case type"""
PYTHON_BUILTINS = """abs aiter all anext any ascii bin bool breakpoint bytearray bytes callable
chr classmethod compile complex delattr dict dir divmod enumerate eval exec filter float format
frozenset getattr globals hasattr hash help hex id input int isinstance issubclass iter len list
locals map max memoryview min next object oct open ord pow print property range repr reversed
round set setattr slice sorted staticmethod str sum super tuple type vars zip __import__ self cls
__init__ __name__ __main__ Exception BaseException ValueError TypeError KeyError IndexError
RuntimeError StopIteration OSError AttributeError NotImplementedError"""

PERL_KEYWORDS = """if elsif else unless while until for foreach do last next redo return my our
local state sub package use no require BEGIN END and or not xor eq ne lt gt le ge cmp x qw q qq
qr m s tr y defined undef __PACKAGE__ __FILE__ __LINE__ __END__ __DATA__ wantarray"""
PERL_FUNCTIONS = """abs accept alarm atan2 bind binmode bless caller chdir chmod chomp chop chown
chr chroot close closedir connect cos crypt dbmclose dbmopen delete die dump each eof eval exec
exists exit exp fcntl fileno flock fork format getc glob gmtime goto grep hex index int ioctl join
keys kill lc lcfirst length link listen localtime log lstat map mkdir oct open opendir ord pack
pipe pop pos print printf push quotemeta rand read readdir readline readlink rename reset reverse
rewinddir rindex rmdir scalar seek select shift sin sleep sort splice split sprintf sqrt srand
stat substr symlink syscall system tell time truncate uc ucfirst umask unlink unpack unshift
utime values vec wait waitpid warn write"""

PHP_KEYWORDS = """abstract and array as break callable case catch class clone const continue
declare default do echo else elseif empty enddeclare endfor endforeach endif endswitch endwhile
enum eval exit extends final finally fn for foreach function global goto if implements include
include_once instanceof insteadof interface isset list match namespace new or print private
protected public readonly require require_once return static switch throw trait try unset use var
while xor yield __CLASS__ __DIR__ __FILE__ __FUNCTION__ __LINE__ __METHOD__ __NAMESPACE__
__TRAIT__"""
PHP_CONSTANTS = "true false null TRUE FALSE NULL self parent PHP_EOL"

SQL_KEYWORDS = """ACCESS ADD ALL ALTER AND ANY AS ASC AUDIT BETWEEN BY CASE CHECK CLUSTER COLUMN
COMMENT COMMIT COMPRESS CONNECT CONSTRAINT CREATE CROSS CURRENT CURSOR DEFAULT DELETE DESC
DISTINCT DROP ELSE END EXCEPT EXCLUSIVE EXISTS FETCH FILE FOR FOREIGN FROM FULL GRANT GROUP
HAVING IDENTIFIED IMMEDIATE IN INCREMENT INDEX INITIAL INNER INSERT INTERSECT INTO IS JOIN KEY
LEFT LEVEL LIKE LOCK MAXEXTENTS MERGE MINUS MODE MODIFY NATURAL NOAUDIT NOCOMPRESS NOT NOWAIT
NULL OF OFFLINE OFFSET ON ONLINE OPTION OR ORDER OUTER PARTITION PCTFREE PRIMARY PRIOR
PRIVILEGES PUBLIC REFERENCES RENAME RESOURCE REVOKE RIGHT ROLLBACK ROW ROWS SAVEPOINT SELECT
SEQUENCE SESSION SET SHARE SIZE START SUCCESSFUL SYNONYM SYSDATE TABLE THEN TO TRIGGER TRUNCATE
UID UNION UNIQUE UPDATE USER USING VALIDATE VALUES VIEW WHEN WHENEVER WHERE WITH CONNECT_BY_ROOT
MATERIALIZED TABLESPACE"""
SQL_TYPES = """BFILE BINARY_DOUBLE BINARY_FLOAT BLOB BOOLEAN CHAR CHARACTER CLOB DATE DECIMAL
DOUBLE FLOAT INT INTEGER INTERVAL LONG NCHAR NCLOB NUMBER NUMERIC NVARCHAR2 RAW REAL ROWID
SMALLINT TIMESTAMP UROWID VARCHAR VARCHAR2 XMLTYPE"""
SQL_FUNCTIONS = """ABS ADD_MONTHS ASCII AVG CAST CEIL CHR COALESCE CONCAT COUNT DECODE DENSE_RANK
EXTRACT FLOOR GREATEST INITCAP INSTR LAG LAST_DAY LEAD LEAST LENGTH LISTAGG LOWER LPAD LTRIM MAX
MIN MOD MONTHS_BETWEEN NEXT_DAY NULLIF NVL NVL2 POWER RANK REGEXP_LIKE REGEXP_REPLACE
REGEXP_SUBSTR REPLACE ROUND ROW_NUMBER RPAD RTRIM SIGN SQRT STDDEV SUBSTR SUM SYS_GUID
SYSTIMESTAMP TO_CHAR TO_DATE TO_NUMBER TO_TIMESTAMP TRANSLATE TRIM TRUNC UPPER VARIANCE ROWNUM
LEVEL"""
PLSQL_KEYWORDS = SQL_KEYWORDS + """ AUTONOMOUS_TRANSACTION BEGIN BODY BULK CLOSE COLLECT CONSTANT
DECLARE DETERMINISTIC EXCEPTION EXCEPTION_INIT EXECUTE EXIT FORALL FUNCTION GOTO IF LOOP
NOCOPY OPEN OTHERS OUT PACKAGE PIPELINED PIPE PRAGMA PROCEDURE RAISE RAISE_APPLICATION_ERROR
RECORD REF REPLACE RETURN RETURNING REVERSE ROWTYPE SUBTYPE TYPE WHILE ELSIF CONTINUE
SQLCODE SQLERRM NO_DATA_FOUND TOO_MANY_ROWS DUP_VAL_ON_INDEX ZERO_DIVIDE INVALID_NUMBER
VALUE_ERROR FOUND NOTFOUND ISOPEN ROWCOUNT"""
PLSQL_TYPES = SQL_TYPES + """ BINARY_INTEGER PLS_INTEGER SIMPLE_INTEGER NATURAL NATURALN
POSITIVE POSITIVEN SIGNTYPE STRING SYS_REFCURSOR"""

ASM_INSTRUCTIONS = """aaa aad aam aas adc add and arpl bound bsf bsr bswap bt btc btr bts call
cbw cdq clc cld cli clts cmc cmova cmovae cmovb cmovbe cmove cmovg cmovge cmovl cmovle cmovne
cmp cmps cmpsb cmpsd cmpsw cmpxchg cmpxchg8b cpuid cwd cwde daa das dec div enter hlt idiv imul
in inc ins insb insd insw int into invd invlpg iret iretd ja jae jb jbe jc jcxz je jecxz jg jge
jl jle jmp jna jnae jnb jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lahf
lar lds lea leave les lfs lgdt lgs lidt lldt lmsw lock lods lodsb lodsd lodsw loop loope loopne
loopnz loopz lsl lss ltr mov movs movsb movsd movsw movsx movzx mul neg nop not or out outs
outsb outsd outsw pop popa popad popf popfd push pusha pushad pushf pushfd rcl rcr rdmsr rdtsc
rep repe repne repnz repz ret retf rol ror sahf sal sar sbb scas scasb scasd scasw seta setae
setb setbe sete setg setge setl setle setne sets setz sgdt shl shld shr shrd sidt sldt smsw stc
std sti stos stosb stosd stosw str sub test verr verw wait wbinvd wrmsr xadd xchg xlat xor
fadd fsub fmul fdiv fld fst fstp fild fist fistp fcom fcomp fxch finit fwait syscall sysenter
movq movd movaps movups addps mulps xorps pxor paddd emms"""
ASM_REGISTERS = """eax ebx ecx edx esi edi ebp esp ax bx cx dx si di bp sp al ah bl bh cl ch dl
dh cs ds es fs gs ss rax rbx rcx rdx rsi rdi rbp rsp r8 r9 r10 r11 r12 r13 r14 r15 eip rip cr0
cr2 cr3 cr4 dr0 dr1 dr2 dr3 dr6 dr7 st mm0 mm1 mm2 mm3 mm4 mm5 mm6 mm7 xmm0 xmm1 xmm2 xmm3 xmm4
xmm5 xmm6 xmm7"""
ASM_DIRECTIVES = """align assume byte code comm comment const data db dd df dq dt dw dword end
endm endp ends equ even extern extrn far fword group include includelib label local macro model
name near offset org proc ptr public qword record seg segment short size sizeof struc struct
tbyte this type typedef union word .186 .286 .386 .486 .586 .686 .code .data .model .stack
.const .radix section global bits times resb resw resd resq incbin"""

AWK_KEYWORDS = """BEGIN END BEGINFILE ENDFILE function func if else while for do break continue
next nextfile exit return delete in getline print printf"""
AWK_FUNCTIONS = """atan2 close cos exp fflush gsub index int length log match rand sin split
sprintf sqrt srand sub substr system tolower toupper gensub strftime systime mktime asort asorti
NR NF FS OFS RS ORS FILENAME FNR SUBSEP RSTART RLENGTH CONVFMT OFMT ENVIRON ARGC ARGV"""

CLIPPER_KEYWORDS = """ANNOUNCE BEGIN SEQUENCE BREAK CALL CASE DECLARE DO ELSE ELSEIF END ENDCASE
ENDDO ENDIF ENDSEQUENCE ENDWHILE EXIT EXTERNAL FIELD FOR FUNCTION IF IIF IN LOCAL LOOP MEMVAR
NEXT OTHERWISE PARAMETERS PRIVATE PROCEDURE PUBLIC RECOVER REQUEST RETURN STATIC STEP TO USING
WHILE WITH AND OR NOT APPEND CLEAR CLOSE COPY COUNT CREATE DELETE DISPLAY EJECT ERASE FIND GO
GOTO INDEX INPUT JOIN KEYBOARD LABEL LIST LOCATE MENU NOTE PACK QUIT READ RECALL REINDEX RELEASE
RENAME REPLACE REPORT RESTORE RUN SAVE SAY SEEK SELECT SET SKIP SORT STORE SUM TEXT TOTAL TYPE
UNLOCK UPDATE USE WAIT ZAP GET PICTURE VALID WHEN"""
CLIPPER_FUNCTIONS = """AADD ABS ACHOICE ACLONE ACOPY ADEL AEVAL AFILL AINS ALERT ALIAS ALLTRIM
ARRAY ASC ASCAN ASIZE ASORT AT BOF CHR CMONTH COL CTOD DATE DAY DBAPPEND DBCLOSEAREA DBCREATE
DBGOTO DBSEEK DBSKIP DBUSEAREA DELETED DESCEND DEVPOS DOW DTOC DTOS EMPTY EOF EVAL FCLOSE FCREATE
FERROR FIELDGET FIELDPUT FILE FOPEN FOUND FREAD FWRITE INKEY INT LEFT LEN LOWER LTRIM MAX MIN
MONTH PAD PADC PADL PADR RECCOUNT RECNO REPLICATE RIGHT ROUND ROW RTRIM SECONDS SPACE STR
STRTRAN STUFF SUBSTR TIME TRANSFORM TRIM TYPE UPPER VAL VALTYPE YEAR"""

FORTRAN_KEYWORDS = """allocatable allocate assign associate backspace block call case character
close common complex contains continue cycle data deallocate default dimension do double else
elseif elsewhere end enddo endfile endif entry equivalence exit external format function go goto
if implicit in inout integer intent interface intrinsic kind len logical module namelist none
nullify only open operator optional out parameter pause pointer precision print private
procedure program public pure read real recursive result return rewind save select sequence stop
subroutine target then type use where while write elemental forall abstract class extends
import protected value volatile enum enumerator"""
FORTRAN_FUNCTIONS = """abs achar acos adjustl adjustr aimag aint all allocated anint any asin
associated atan atan2 bit_size btest ceiling char cmplx conjg cos cosh count cshift date_and_time
dble digits dim dot_product dprod eoshift epsilon exp exponent floor fraction huge iachar iand
ibclr ibits ibset ichar ieor index int ior ishft ishftc kind lbound len len_trim lge lgt lle llt
log log10 logical matmul max maxloc maxval merge min minloc minval mod modulo nint not pack
present product radix random_number random_seed range real repeat reshape scale scan
selected_int_kind selected_real_kind shape sign sin sinh size spread sqrt sum system_clock tan
tanh tiny transfer transpose trim ubound unpack verify"""

FOXPRO_KEYWORDS = """ACTIVATE ADD ALTER APPEND AVERAGE BROWSE CALCULATE CANCEL CASE CHANGE
CLEAR CLOSE CONTINUE COPY COUNT CREATE DEACTIVATE DECLARE DEFINE DELETE DIMENSION DISPLAY DO
EDIT EJECT ELSE ENDCASE ENDDO ENDFOR ENDFUNC ENDIF ENDPROC ENDSCAN ENDTEXT ENDWITH ERASE EXIT FIND
FOR FUNCTION GATHER GO GOTO HIDE IF INDEX INPUT INSERT KEYBOARD LABEL LIST LOCAL LOCATE LOOP MENU
MODIFY MOVE NEXT NOTE ON OTHERWISE PACK PARAMETERS POP PRIVATE PROCEDURE PUBLIC PUSH QUIT READ
RECALL REINDEX RELEASE RENAME REPLACE REPORT RESTORE RESUME RETRY RETURN RUN SAVE SCAN SCATTER
SEEK SELECT SET SHOW SKIP SORT STORE SUM SUSPEND TEXT TOTAL TYPE UNLOCK UPDATE USE WAIT WITH ZAP
ENDDEFINE AS OF TO IN AND OR NOT NULL THIS THISFORM LPARAMETERS TRY CATCH FINALLY ENDTRY"""
FOXPRO_FUNCTIONS = """ABS ALIAS ALLTRIM ASC AT BETWEEN BOF CDOW CHR CMONTH CTOD DATE DAY DELETED
DTOC DTOS EMPTY EOF EVALUATE FCOUNT FIELD FILE FOUND IIF INLIST INT ISNULL LEFT LEN LOWER LTRIM
MAX MESSAGEBOX MIN MONTH NVL PADC PADL PADR PROPER RECCOUNT RECNO REPLICATE RIGHT ROUND RTRIM
SECONDS SPACE SQLEXEC STR STRTRAN SUBSTR SYS TIME TRANSFORM TRIM TYPE UPPER USED VAL VARTYPE
YEAR CREATEOBJECT"""

MODULA2_KEYWORDS = """AND ARRAY BEGIN BY CASE CONST DEFINITION DIV DO ELSE ELSIF END EXIT EXPORT
FOR FROM IF IMPLEMENTATION IMPORT IN LOOP MOD MODULE NOT OF OR POINTER PROCEDURE QUALIFIED RECORD
REPEAT RETURN SET THEN TO TYPE UNTIL VAR WHILE WITH"""
MODULA2_TYPES = """ABS BITSET BOOLEAN CAP CARDINAL CHAR CHR DEC EXCL FALSE FLOAT HALT HIGH INC
INCL INTEGER LONGCARD LONGINT LONGREAL MAX MIN NIL ODD ORD PROC REAL SIZE TRUE TRUNC VAL ADDRESS
WORD ADR TSIZE NEW DISPOSE"""
OBERON_KEYWORDS = """ARRAY BEGIN BY CASE CONST DIV DO ELSE ELSIF END EXIT FOR IF IMPORT IN IS
LOOP MOD MODULE NIL OF OR POINTER PROCEDURE RECORD REPEAT RETURN THEN TO TYPE UNTIL VAR WHILE
WITH"""
OBERON_TYPES = """ABS ASH BOOLEAN CAP CHAR CHR COPY DEC ENTIER EXCL FALSE HALT INC INCL INTEGER
LEN LONG LONGINT LONGREAL MAX MIN NEW ODD ORD REAL SET SHORT SHORTINT SIZE TRUE"""

BATCH_COMMANDS = """assoc attrib break call cd chcp chdir cls color copy date del dir echo
endlocal erase exit for ftype goto if md mkdir mklink move path pause popd prompt pushd rd ren
rename rmdir set setlocal shift start time title type ver verify vol do in not exist defined
errorlevel else equ neq lss leq gtr geq nul con prn aux enabledelayedexpansion
enableextensions"""
BATCH_PROGRAMS = """choice find findstr format more sort xcopy robocopy tasklist taskkill where
timeout cmd"""

RC_KEYWORDS = """ACCELERATORS ALT ASCII AUTO3STATE AUTOCHECKBOX AUTORADIOBUTTON BEGIN BITMAP BLOCK
CAPTION CHARACTERISTICS CHECKBOX CHECKED CLASS COMBOBOX CONTROL CTEXT CURSOR DEFPUSHBUTTON DIALOG
DIALOGEX DISCARDABLE EDITTEXT END EXSTYLE FILEFLAGS FILEFLAGSMASK FILEOS FILESUBTYPE FILETYPE
FILEVERSION FIXED FONT GRAYED GROUPBOX HELP ICON IMPURE INACTIVE LANGUAGE LISTBOX LOADONCALL
LTEXT MENU MENUBARBREAK MENUBREAK MENUEX MENUITEM MESSAGETABLE MOVEABLE NOINVERT NONSHARED POPUP
PRELOAD PRODUCTVERSION PURE PUSHBOX PUSHBUTTON RADIOBUTTON RCDATA RTEXT SCROLLBAR SEPARATOR SHARED
SHIFT STATE3 STRINGTABLE STYLE VALUE VERSION VERSIONINFO VIRTKEY NOT TOOLBAR BUTTON DLGINIT
HTML MANIFEST"""

TCL_COMMANDS = """after append array bgerror binary break catch cd clock close concat continue
dict encoding eof error eval exec exit expr fblocked fconfigure fcopy file fileevent flush for
foreach format gets glob global if incr info interp join lappend lassign lindex linsert list
llength lmap load lrange lrepeat lreplace lreverse lsearch lset lsort namespace open package pid
proc puts pwd read regexp regsub rename return scan seek set socket source split string subst
switch tell throw time trace try unset update uplevel upvar variable vwait while else elseif then
yield coroutine"""
TK_COMMANDS = """bell bind bindtags button canvas checkbutton clipboard destroy entry event focus
font frame grab grid image label labelframe listbox lower menu menubutton message option pack
panedwindow place radiobutton raise scale scrollbar spinbox text tk tk_messageBox tkwait
toplevel winfo wm ttk"""

INI_CONSTANTS = "true false yes no on off"

RUST_KEYWORDS = """as async await break const continue crate dyn else enum extern fn for if impl
in let loop match mod move mut pub ref return self Self static struct super trait type union
unsafe use where while abstract become box do final macro override priv try typeof unsized
virtual yield"""
RUST_TYPES = """bool char f32 f64 i8 i16 i32 i64 i128 isize str u8 u16 u32 u64 u128 usize String
Vec Option Result Box Rc Arc RefCell Cell HashMap HashSet BTreeMap BTreeSet Some None Ok Err"""
RUST_CONSTANTS = "true false"

GO_KEYWORDS = """break case chan const continue default defer else fallthrough for func go goto
if import interface map package range return select struct switch type var"""
GO_TYPES = """any bool byte comparable complex64 complex128 error float32 float64 int int8 int16
int32 int64 rune string uint uint8 uint16 uint32 uint64 uintptr append cap clear close complex
copy delete imag len make max min new panic print println real recover"""
GO_CONSTANTS = "true false iota nil"

CSHARP_KEYWORDS = """abstract as base break case catch checked class const continue default
delegate do else enum event explicit extern finally fixed for foreach goto if implicit in
interface internal is lock namespace new operator out override params private protected public
readonly ref return sealed sizeof stackalloc static struct switch this throw try typeof unchecked
unsafe using virtual volatile while add alias and async await by descending dynamic equals from
get global group init into join let managed nameof not notnull on or orderby partial record
remove required scoped select set unmanaged value var when where with yield file"""
CSHARP_TYPES = """bool byte char decimal double float int long object sbyte short string uint
ulong ushort void nint nuint String Object Int32 Int64 List Dictionary Task IEnumerable Console
Exception Math DateTime Guid"""
CSHARP_CONSTANTS = "true false null"

KOTLIN_KEYWORDS = """as break class continue do else for fun if in interface is object package
return super this throw try typealias typeof val var when while by catch constructor delegate
dynamic field file finally get import init param property receiver set setparam value where
abstract actual annotation companion const crossinline data enum expect external final infix
inline inner internal lateinit noinline open operator out override private protected public
reified sealed suspend tailrec vararg"""
KOTLIN_TYPES = """Any Unit Nothing Int Long Short Byte Double Float Boolean Char String Array List
MutableList Map MutableMap Set MutableSet Pair Triple println listOf mapOf setOf mutableListOf
arrayOf lazy"""
KOTLIN_CONSTANTS = "true false null it"

SWIFT_KEYWORDS = """associatedtype class deinit enum extension fileprivate func import init inout
internal let open operator private precedencegroup protocol public rethrows static struct
subscript typealias var break case catch continue default defer do else fallthrough for guard if
in repeat return throw switch where while as is try throws async await actor any some self Self
super convenience dynamic final indirect lazy mutating nonmutating optional override required
unowned weak willSet didSet get set"""
SWIFT_TYPES = """Int Int8 Int16 Int32 Int64 UInt UInt8 UInt16 UInt32 UInt64 Float Double Bool
String Character Array Dictionary Set Optional Void Any AnyObject Error Result print"""
SWIFT_CONSTANTS = "true false nil"

RUBY_KEYWORDS = """BEGIN END alias and begin break case class def defined? do else elsif end
ensure for if in module next not or redo rescue retry return self super then undef unless until
when while yield __method__ __FILE__ __LINE__ __ENCODING__ __dir__ require require_relative
include extend attr_accessor attr_reader attr_writer private protected public raise lambda proc
loop puts print p"""
RUBY_CONSTANTS = "true false nil"

SHELL_KEYWORDS = """if then else elif fi case esac for select while until do done in function
time coproc return exit break continue local declare typeset export readonly unset shift source
alias unalias set trap eval exec"""
SHELL_BUILTINS = """echo printf read cd pwd pushd popd dirs test let getopts wait kill jobs bg fg
disown umask ulimit type hash command builtin enable help history logout mapfile readarray true
false grep sed awk find xargs cat ls cp mv rm mkdir chmod chown tar curl sort uniq head tail cut
tr wc tee"""

LUA_KEYWORDS = """and break do else elseif end for function goto if in local not or repeat
return then until while"""
LUA_BUILTINS = """assert collectgarbage dofile error getmetatable ipairs load loadfile next pairs
pcall print rawequal rawget rawlen rawset require select setmetatable tonumber tostring type
xpcall coroutine debug io math os package string table utf8 self _G _VERSION"""
LUA_CONSTANTS = "true false nil"

YAML_CONSTANTS = """true false null yes no on off True False Null Yes No On Off TRUE FALSE NULL
YES NO ON OFF"""
JSON_CONSTANTS = "true false null"
