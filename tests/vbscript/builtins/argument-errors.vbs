' Wrong arguments raise the Windows error numbers; one call per line.
On Error Resume Next
Dim calls, i, results
calls = Array("Mid(""abc"", 0)", "Left(""abc"", -1)", "Chr(256)", "Asc("""")", "Sqr(-1)", _
    "Log(0)", "CInt(""abc"")", "CInt(40000)", "CByte(-1)", "CStr(Null)", "InStr(Null, ""a"", ""b"")", _
    "InStr(0, ""a"", ""b"")", "InStr(1, ""a"", ""b"", 3)", "InStrRev(""a"", Null)", "Replace(Null, ""a"", ""b"")", _
    "UBound(""x"")", "UBound(Array(1), 2)", "Space(-1)", "String(2, """")", "MonthName(13)", _
    "DateAdd(""x"", 1, Now)", "CDate(""nonsense"")", "Hex(4294967296)", "FormatNumber(Null)", _
    "FormatNumber(1, Null)", "Exp(1000)", "CLng(1E10)", "Round(1.5, -1)", "Split(Null)", "Join(1)")
For i = 0 To UBound(calls)
    Err.Clear
    x = Eval(calls(i))
    results = results & Err.Number & " "
Next
MsgBox Trim(results)
' expect: 5 5 5 5 5 5 13 6 6 94 94 5 5 94 94 13 9 5 5 5 5 13 6 13 94 6 6 5 94 13
' A result too large for memory is refused, not attempted.
Err.Clear
big = Space(20000)
huge = Replace(big, " ", big)
MsgBox Err.Number & " " & Err.Description & " " & IsEmpty(huge)
' expect: 7 Out of memory True
