/*
 * Defines each standard error of the language once, as X-macro lists. The ErrorCode enum and the
 * source file's lookup table of texts are both derived from these lists. ScriptError is the
 * exception that carries a number, description, source, help data and position. Host code and the
 * engine throw it, often through raiseError, and the engine adds the line and column afterwards.
 * errorNumberFromHResult turns COM failure codes into the numbers a script sees. The stop number
 * marks a host-requested end that On Error Resume Next does not catch.
 */
#pragma once

#include <QString>

#include <exception>

namespace vbs {

// Every standard error of the language, once: number, name, text.
#define VBS_RUNTIME_ERRORS(X)                                                          \
    X(5, InvalidCall, "Invalid procedure call or argument")                            \
    X(6, Overflow, "Overflow")                                                         \
    X(7, OutOfMemory, "Out of memory")                                                 \
    X(9, SubscriptOutOfRange, "Subscript out of range")                                \
    X(10, ArrayFixed, "This array is fixed or temporarily locked")                     \
    X(11, DivisionByZero, "Division by zero")                                          \
    X(13, TypeMismatch, "Type mismatch")                                               \
    X(14, OutOfStringSpace, "Out of string space")                                     \
    X(17, CantPerformOperation, "Can't perform requested operation")                   \
    X(28, OutOfStackSpace, "Out of stack space")                                       \
    X(35, ProcedureNotDefined, "Sub or Function not defined")                          \
    X(48, ErrorLoadingDll, "Error in loading DLL")                                     \
    X(51, InternalError, "Internal error")                                             \
    X(52, BadFileName, "Bad file name or number")                                      \
    X(53, FileNotFound, "File not found")                                              \
    X(54, BadFileMode, "Bad file mode")                                                \
    X(55, FileAlreadyOpen, "File already open")                                        \
    X(57, DeviceIoError, "Device I/O error")                                           \
    X(58, FileAlreadyExists, "File already exists")                                    \
    X(61, DiskFull, "Disk full")                                                       \
    X(62, InputPastEnd, "Input past end of file")                                      \
    X(67, TooManyFiles, "Too many files")                                              \
    X(68, DeviceUnavailable, "Device unavailable")                                     \
    X(70, PermissionDenied, "Permission denied")                                       \
    X(71, DiskNotReady, "Disk not ready")                                              \
    X(74, RenameAcrossDisks, "Can't rename with different drive")                      \
    X(75, PathFileAccessError, "Path/File access error")                               \
    X(76, PathNotFound, "Path not found")                                              \
    X(91, ObjectNotSet, "Object variable not set")                                     \
    X(92, ForLoopNotInitialized, "For loop not initialized")                           \
    X(94, InvalidUseOfNull, "Invalid use of Null")                                     \
    X(322, CantCreateTempFile, "Can't create necessary temporary file")                \
    X(424, ObjectRequired, "Object required")                                          \
    X(429, CantCreateObject, "ActiveX component can't create object")                  \
    X(430, NoAutomation, "Class doesn't support Automation")                           \
    X(432, AutomationNameNotFound, "File name or class name not found during Automation operation") \
    X(438, NoSuchMember, "Object doesn't support this property or method")             \
    X(440, AutomationError, "Automation error")                                        \
    X(445, ActionNotSupported, "Object doesn't support this action")                   \
    X(446, NamedArgsNotSupported, "Object doesn't support named arguments")            \
    X(447, LocaleNotSupported, "Object doesn't support current locale setting")        \
    X(448, NamedArgNotFound, "Named argument not found")                               \
    X(449, ArgumentNotOptional, "Argument not optional")                               \
    X(450, WrongArgumentCount, "Wrong number of arguments or invalid property assignment") \
    X(451, NotACollection, "Object not a collection")                                  \
    X(453, DllFunctionNotFound, "Specified DLL function not found")                    \
    X(455, CodeResourceLockError, "Code resource lock error")                          \
    X(457, DuplicateKey, "This key is already associated with an element of this collection") \
    X(458, UnsupportedAutomationType, "Variable uses an Automation type not supported in VBScript") \
    X(462, RemoteServerUnavailable, "The remote server machine does not exist or is unavailable") \
    X(481, InvalidPicture, "Invalid picture")                                          \
    X(500, VariableUndefined, "Variable is undefined")                                 \
    X(501, IllegalAssignment, "Illegal assignment")                                    \
    X(502, NotSafeForScripting, "Object not safe for scripting")                       \
    X(503, NotSafeForInitializing, "Object not safe for initializing")                 \
    X(504, NotSafeForCreating, "Object not safe for creating")                         \
    X(505, InvalidReference, "Invalid or unqualified reference")                       \
    X(506, ClassNotDefined, "Class not defined")                                       \
    X(507, ExceptionOccurred, "An exception occurred")                                 \
    X(5016, RegExpObjectExpected, "Regular Expression object expected")                \
    X(5017, RegExpSyntax, "Syntax error in regular expression")                        \
    X(5018, RegExpUnexpectedQuantifier, "Unexpected quantifier")                       \
    X(5019, RegExpExpectedBracket, "Expected ']' in regular expression")               \
    X(5020, RegExpExpectedParen, "Expected ')' in regular expression")                 \
    X(5021, RegExpInvalidRange, "Invalid range in character set")                      \
    X(32811, ElementNotFound, "Element not found")

// Uses the same X(number, name, text) shape as the run-time list. Its numbers must not repeat a
// run-time number: the shared hash inserts the run-time list first, so a repeated number would
// keep only the compile entry.
#define VBS_COMPILE_ERRORS(X)                                                          \
    X(1001, CompileOutOfMemory, "Out of memory")                                       \
    X(1002, SyntaxError, "Syntax error")                                               \
    X(1003, ExpectedColon, "Expected ':'")                                             \
    X(1005, ExpectedLParen, "Expected '('")                                            \
    X(1006, ExpectedRParen, "Expected ')'")                                            \
    X(1007, ExpectedRBracket, "Expected ']'")                                          \
    X(1010, ExpectedIdentifier, "Expected identifier")                                 \
    X(1011, ExpectedEquals, "Expected '='")                                            \
    X(1012, ExpectedIf, "Expected 'If'")                                               \
    X(1013, ExpectedTo, "Expected 'To'")                                               \
    X(1014, ExpectedEnd, "Expected 'End'")                                             \
    X(1015, ExpectedFunction, "Expected 'Function'")                                   \
    X(1016, ExpectedSub, "Expected 'Sub'")                                             \
    X(1017, ExpectedThen, "Expected 'Then'")                                           \
    X(1018, ExpectedWend, "Expected 'Wend'")                                           \
    X(1019, ExpectedLoop, "Expected 'Loop'")                                           \
    X(1020, ExpectedNext, "Expected 'Next'")                                           \
    X(1021, ExpectedCase, "Expected 'Case'")                                           \
    X(1022, ExpectedSelect, "Expected 'Select'")                                       \
    X(1023, ExpectedExpression, "Expected expression")                                 \
    X(1024, ExpectedStatement, "Expected statement")                                   \
    X(1025, ExpectedEndOfStatement, "Expected end of statement")                       \
    X(1026, ExpectedIntegerConstant, "Expected integer constant")                      \
    X(1027, ExpectedWhileOrUntil, "Expected 'While' or 'Until'")                       \
    X(1028, ExpectedWhileUntilOrEnd, "Expected 'While', 'Until' or end of statement")  \
    X(1029, ExpectedWith, "Expected 'With'")                                           \
    X(1030, IdentifierTooLong, "Identifier too long")                                  \
    X(1031, InvalidNumber, "Invalid number")                                           \
    X(1032, InvalidCharacter, "Invalid character")                                     \
    X(1033, UnterminatedString, "Unterminated string constant")                        \
    X(1034, UnterminatedComment, "Unterminated comment")                               \
    X(1037, InvalidUseOfMe, "Invalid use of 'Me' keyword")                             \
    X(1038, LoopWithoutDo, "'loop' without 'do'")                                      \
    X(1039, InvalidExit, "Invalid 'exit' statement")                                   \
    X(1040, InvalidForVariable, "Invalid 'for' loop control variable")                 \
    X(1041, NameRedefined, "Name redefined")                                           \
    X(1042, MustBeFirstStatement, "Must be first statement on the line")               \
    X(1043, AssignToNonByVal, "Cannot assign to non-ByVal argument")                   \
    X(1044, ParenthesesOnSubCall, "Cannot use parentheses when calling a Sub")         \
    X(1045, ExpectedLiteralConstant, "Expected literal constant")                      \
    X(1046, ExpectedIn, "Expected 'In'")                                               \
    X(1047, ExpectedClass, "Expected 'Class'")                                         \
    X(1048, MustBeInsideClass, "Must be defined inside a Class")                       \
    X(1049, ExpectedLetSetGet, "Expected Let or Set or Get in property declaration")   \
    X(1050, ExpectedProperty, "Expected 'Property'")                                   \
    X(1051, InconsistentPropertyArgs, "Number of arguments must be consistent across properties specification") \
    X(1052, MultipleDefaults, "Cannot have multiple default property/method in a Class") \
    X(1053, InitTerminateArgs, "Class initialize or terminate do not have arguments")  \
    X(1054, PropertyNeedsArgument, "Property set or let must have at least one argument") \
    X(1055, UnexpectedNext, "Unexpected 'Next'")                                       \
    X(1056, DefaultNotOnMember, "'Default' specification can only be on 'Property' or 'Function' or 'Sub'") \
    X(1057, DefaultNeedsPublic, "'Default' specification must also specify 'Public'")  \
    X(1058, DefaultOnlyPropertyGet, "'Default' specification can only be on Property Get")

// Each enumerator's value is its error number, so qint32(ErrorCode::TypeMismatch) is 13. A plain
// cast converts an ErrorCode to its number, as the ScriptError(ErrorCode) constructor does.
enum class ErrorCode : int {
// Expands each entry to "name = number," and drops the text, which lives only in the table built
// in the source file.
#define VBS_ERROR_ENUM(number, name, text) name = number,
    VBS_RUNTIME_ERRORS(VBS_ERROR_ENUM) VBS_COMPILE_ERRORS(VBS_ERROR_ENUM)
#undef VBS_ERROR_ENUM
};

// Sources a script sees in Err.Source.
inline const QString kRuntimeErrorSource = QStringLiteral("Microsoft VBScript runtime error");
// The ScriptError constructor picks one of these when no source is given: the compile source for
// numbers in the compile list, the run-time source for every other number.
inline const QString kCompileErrorSource = QStringLiteral("Microsoft VBScript compilation error");

// The error number a host's requestStop() ends a running script with
// (E_ABORT). On Error Resume Next does not catch it.
constexpr qint32 kStoppedErrorNumber = qint32(0x80004004);
// errorDescription returns this text for kStoppedErrorNumber, which has no entry in either list. A
// ScriptError with that number therefore gets this description with the run-time source.
inline const QString kStoppedErrorText = QStringLiteral("The script was stopped");

// The standard text of an error number; "Unknown runtime error" for others.
QString errorDescription(qint32 number);
// True only for numbers in the compile list; unknown numbers and the stop number give false.
bool isCompileErrorNumber(qint32 number);
// The error number scripts see for an HRESULT: &h800Axxxx is its low word,
// known COM and storage failures their VBScript error (E_OUTOFMEMORY is 7);
// any other number is returned as it is.
qint32 errorNumberFromHResult(qint32 number);

// A run-time or compile error. Host objects throw it to fail a call; the
// engine fills in the line and column of the statement that was running.
class ScriptError : public std::exception
{
public:
    // A standard error with its standard text and source.
    ScriptError(ErrorCode code);
    // Any number; an empty description takes the standard text of the number.
    explicit ScriptError(qint32 number, QString description = {}, QString source = {});

    // The number as thrown; an ErrorCode arrives here as its plain number.
    qint32 number() const { return m_number; }
    // Never empty after construction: an empty argument is replaced by the standard text or
    // "Unknown runtime error".
    const QString &description() const { return m_description; }
    // Never empty after construction: an empty argument becomes one of the two standard sources.
    const QString &source() const { return m_source; }
    int line() const { return m_line; }     // 1-based; 0 when not known
    int column() const { return m_column; } // 1-based; 0 when not known
    // Only the line decides, so a column without a line still counts as no position.
    bool hasPosition() const { return m_line > 0; }
    // Stores both values as given and overwrites any earlier position.
    void setPosition(int line, int column);
    // Err.HelpFile and Err.HelpContext; errors the engine raises have none.
    const QString &helpFile() const { return m_helpFile; }
    qint32 helpContext() const { return m_helpContext; }
    // Sets both help values together; nothing else changes them, so otherwise they stay empty and
    // 0.
    void setHelp(QString file, qint32 context);

    // Formats "source: description (number)", for example "Microsoft VBScript runtime error: Type
    // mismatch (13)". The returned pointer lives in m_what and is invalid after the next call or
    // destruction.
    const char *what() const noexcept override;

private:
    qint32 m_number = 0;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    // A zero help context means none; a zero line and column mean the position is unknown.
    qint32 m_helpContext = 0;
    int m_line = 0;
    int m_column = 0;
    // Mutable so the const what() can own the UTF-8 buffer it returns, keeping that pointer valid
    // after the call.
    mutable QByteArray m_what;
};

// Throws the standard error of a number: raiseError(ErrorCode::TypeMismatch).
[[noreturn]] void raiseError(ErrorCode code);
// Throws ScriptError(number, description), so an empty description takes the standard text and the
// source follows the number's list. For example, raiseError(5) reports "Invalid procedure call or
// argument".
[[noreturn]] void raiseError(qint32 number, const QString &description = {});

} // namespace vbs
