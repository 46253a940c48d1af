' Operators with their conversions and result subtypes.
MsgBox TypeName(32767 + 1) & " " & TypeName(1 + 1) & " " & TypeName(2147483647 + 1)
' expect: Long Integer Double
MsgBox "1" + 2 & " " & ("a" + "b") & " " & TypeName(Empty + Empty)
' expect: 3 ab Integer
MsgBox 7 \ 2 & " " & -7 \ 2 & " " & 4.6 \ 1.5 & " " & 11.6 Mod 5.5 & " " & -7 Mod 3
' expect: 3 -3 2 0 -1
MsgBox -3 ^ 2 & " " & 2 ^ 3 ^ 2 & " " & TypeName(2 ^ 2) & " " & TypeName(4 / 2)
' expect: 9 64 Double Double
MsgBox (True And False) & " " & (True Or False) & " " & (5 And 3) & " " & (5 Or 3) & " " & (5 Xor 3) & " " & Not 0
' expect: False True 1 7 6 -1
MsgBox (True Eqv True) & " " & (True Imp False) & " " & TypeName(CByte(1) And CByte(3))
' expect: True False Byte
MsgBox IsNull(Null And True) & " " & (Null And False) & " " & (Null Or True) & " " & IsNull(Null + 1)
' expect: True False True True
MsgBox "a" & Null & "b" & " " & IsNull(Null & Null) & " " & (1 & 2)
' expect: ab True 12
MsgBox (1 < 2) & " " & ("a" < "b") & " " & ("B" < "a") & " " & (Empty = 0) & " " & (Empty = "")
' expect: True True True True True
x = "3"
MsgBox (x = 3) & " " & (3 = x) & " " & (x = "3")
' expect: True True True
y = 3
MsgBox (y = "3") & " " & (y < "10")
' expect: True False
Dim s1, n1 : s1 = "10" : n1 = 9
MsgBox (s1 > n1) & " " & (n1 < s1)
' expect: True True
MsgBox TypeName(-32768) & " " & TypeName(&HFFFF) & " " & &HFFFF & " " & &HFFFF& & " " & &O17 & " " & 010
' expect: Long Integer -1 65535 15 10
hi = "there"
MsgBox "x" &hi
' expect: xthere
MsgBox TypeName(CInt(32767) * 2) & " " & TypeName(CByte(200) + CByte(100)) & " " & TypeName(CByte(2) + 1)
' expect: Long Integer Integer
MsgBox 1 = 1 = True
' expect: True
If 1 <> Not 0 Then MsgBox "not binds loosely"
' expect: not binds loosely
MsgBox TypeName(#1/2/2003# + 1) & " " & TypeName(#1/2/2003# - #1/1/2003#)
' expect: Date Double
' Integer and Long operands: promotion on overflow, Mod and \ by -1, Mod by 0
a = CInt(200) : b = CInt(200)
MsgBox TypeName(a * b) & " " & (a * b) & " " & TypeName(a + b) & " " & TypeName(CInt(-32768) - CInt(1)) & " " & TypeName(2147483647 + 1) & " " & (2147483647 + 1)
' expect: Long 40000 Integer Long Double 2147483648
m = CLng(-2147483647) - 1
MsgBox TypeName(m) & " " & (m Mod -1) & " " & TypeName(CInt(7) Mod CInt(-1)) & " " & (-7 Mod 3) & " " & (m \ -1) & " " & TypeName(m \ -1)
' expect: Long 0 Integer -1 2147483648 Double
MsgBox (3 < 5) & " " & (CInt(3) = CLng(3)) & " " & TypeName(3 <> 4) & " " & (m * m)
' expect: True True Boolean 4.61168601842739E+18
t = "n"
t = t & CByte(255) & CInt(-32768) & m & 0
MsgBox t & " " & (CInt(-5) & "x") & " " & ("x" & m) & " " & (m & "")
' expect: n255-32768-21474836480 -5x x-2147483648 -2147483648
On Error Resume Next
x = CLng(5) Mod 0
MsgBox Err.Number
' expect: 11
On Error GoTo 0
' A Double with a whole number or a Double gives a Double; past the Double range it is Overflow.
d = 2147483647 + 1
MsgBox TypeName(d + CByte(1)) & " " & (d + CInt(-2)) & " " & TypeName(1.5 - CLng(2)) & " " & (CLng(3) - 0.5) & " " & TypeName(CSng(1) + 1.5)
' expect: Double 2147483646 Double 2.5 Double
On Error Resume Next
x = 1.7E308 + 1.7E308
MsgBox Err.Number
' expect: 6
On Error GoTo 0
