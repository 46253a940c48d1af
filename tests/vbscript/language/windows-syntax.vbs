' Forms Windows compiles that a stricter reading would refuse. Any of them
' failing to compile stops this whole file.
If 1 = 1 Then :
If 1 = 1 Then : MsgBox "single-line if after a colon"
' expect: single-line if after a colon
If 1 = 2 Then : MsgBox "not shown"
MsgBox "next line"
' expect: next line

' A parenthesised expression can be indexed or called.
s = "a,b,c"
MsgBox (Split(s, ","))(1)
' expect: b
x = (Split(s, ","))(2)
MsgBox x
' expect: c
a = Array(5, 6)
MsgBox ((a))(0) + (a)(1)
' expect: 11
Function Pair()
    Pair = Array("first", "second")
End Function
MsgBox (Pair)(1)
' expect: second
Set d = CreateObject("Scripting.Dictionary")
d("k") = "dictionary default member"
MsgBox (d)("k")
' expect: dictionary default member

' "=>", "=<" and "><" are ">=", "<=" and "<>".
MsgBox (3 => 3) & " " & (4 =< 3) & " " & (1 >< 2) & " " & (2 >< 2)
' expect: True False True False

' Words that are keywords only in some places are names elsewhere.
default = 1
property = 2
MsgBox default + property
' expect: 3
With d
    On Error Resume Next
    x = .rem
    MsgBox "member rem: " & Err.Number
    On Error GoTo 0
End With
' expect: member rem: 438

' A number too small for a Double is 0.
MsgBox 1e-400 & " " & TypeName(1E-400) & " " & (-2.5e-999 = 0)
' expect: 0 Double True

' A fixed-size array exists from where its Dim stands.
MsgBox TypeName(fixed)
Dim fixed(3)
MsgBox TypeName(fixed) & " " & UBound(fixed)
' expect: Empty
' expect: Variant() 3
Sub LocalFixed()
    MsgBox TypeName(inner)
    Dim inner(2)
    MsgBox UBound(inner)
End Sub
LocalFixed
' expect: Empty
' expect: 2
