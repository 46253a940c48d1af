' Conversions and the text of every subtype.
MsgBox CStr(True) & " " & CStr(0.1 + 0.2) & " " & CStr(1 / 3) & " " & 1E+20 & " " & 123456789012345 & " " & 1E15
' expect: True 0.3 0.333333333333333 1E+20 123456789012345 1E+15
MsgBox CInt(2.5) & " " & CInt(3.5) & " " & CLng("-2.5") & " " & CByte(" 7 ") & " " & CDbl("1,234.5") & " " & CCur(1.23456)
' expect: 2 4 -2 7 1234.5 1.2346
MsgBox TypeName(CInt(1)) & " " & TypeName(CLng(1)) & " " & TypeName(CSng(1)) & " " & TypeName(CDbl(1)) & " " & TypeName(CCur(1)) & " " & TypeName(CByte(1)) & " " & TypeName(CDate(1)) & " " & TypeName(CBool(1)) & " " & TypeName(CStr(1))
' expect: Integer Long Single Double Currency Byte Date Boolean String
MsgBox CBool("true") & " " & CBool(0) & " " & CBool("-1") & " " & CDate("2003-01-02") & " " & CDate("1/2/2003 4:05:06 PM")
' expect: True False True 1/2/2003 1/2/2003 4:05:06 PM
MsgBox IsNumeric("12") & IsNumeric(" 1e3 ") & IsNumeric("&HFF") & IsNumeric("12a") & IsNumeric("") & IsNumeric(Empty) & IsNumeric(Null)
' expect: TrueTrueTrueFalseFalseTrueFalse
MsgBox IsDate("1/2/2003") & " " & IsDate("4") & " " & IsDate("Jan 5, 2004") & " " & IsEmpty(x) & " " & IsArray(Array())
' expect: True False True True True
MsgBox VarType(1) & VarType(100000) & VarType(1.5) & VarType("") & VarType(True) & VarType(Null) & VarType(Empty) & " " & VarType(Array())
' expect: 23581110 8204
MsgBox TypeName(Nothing) & " " & TypeName(Null) & " " & TypeName(Empty) & " " & TypeName(Array(1)) & " " & TypeName(New RegExp)
' expect: Nothing Null Empty Variant() IRegExp2
If "TRUE" Then MsgBox "text TRUE is true"
' expect: text TRUE is true
If Not "0" Then MsgBox "text 0 is false"
' expect: text 0 is false
