' Statements, variables, procedures: the everyday core.
Dim a, b
a = 1 : b = 2
MsgBox a + b
' expect: 3
Function Add(x, y)
    Add = x + y
End Function
MsgBox Add(2, 3)
' expect: 5
Sub Twice(ByRef v)
    v = v * 2
End Sub
Dim n : n = 21
Twice n
MsgBox n
' expect: 42
Call Twice(n)
MsgBox n
' expect: 84
Twice (n)
MsgBox n
' expect: 84
s = ""
For i = 1 To 5
    s = s & i
Next
MsgBox s
' expect: 12345
For i = 10 To 1 Step -3 : s = s & "," & i : Next
MsgBox s
' expect: 12345,10,7,4,1
If a = 1 Then MsgBox "one" Else MsgBox "other"
' expect: one
If a = 2 Then
    MsgBox "two"
ElseIf a = 1 Then
    MsgBox "elseif"
Else
    MsgBox "else"
End If
' expect: elseif
Sub Pair(a, b)
    MsgBox a & "," & b
End Sub
Pair (n - 4) * 2, 3
' expect: 160,3
Call Pair((n), 1)
' expect: 84,1
