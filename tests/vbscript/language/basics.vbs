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
' Calls from inside a procedure, where arguments are the caller's locals.
Sub Bump(ByRef v)
    v = v + 1
End Sub
Function Scaled(ByVal a, ByRef b)
    a = a * 10
    b = b * 10
    Scaled = a & "/" & b
End Function
Function Bumped(ByRef v)
    v = v + 1
    Bumped = v
End Function
Function CallsWithLocals()
    Dim x, y, r, arr
    x = 1 : y = 2
    Bump x
    r = Scaled(x, y)
    r = r & " " & x & " " & y
    ' A ByVal copy is taken once every argument is evaluated.
    r = r & " " & Scaled(x, Bumped(x)) & " " & x
    arr = Array(5, 6)
    r = r & " " & Scaled(arr(0), arr(1)) & " " & arr(0) & " " & arr(1)
    Bump arr(0)
    r = r & " " & arr(0)
    CallsWithLocals = r
End Function
MsgBox CallsWithLocals()
' expect: 20/20 2 20 30/30 3 50/60 5 60 6
Function CountTo(last)
    Dim i, kinds
    For i = 32766 To last
        kinds = kinds & TypeName(i) & " "
    Next
    CountTo = kinds & TypeName(i) & " " & i
End Function
MsgBox CountTo(32768)
' expect: Integer Integer Long Long 32769
Function ElementsKeepTheirOwnValues()
    Dim a, b, i, s
    a = Array("x", "y")
    b = a
    For i = 0 To 1
        a(i) = a(i) & i
    Next
    s = "tmp"
    a(0) = s
    s = "changed"
    ElementsKeepTheirOwnValues = Join(a, ",") & " " & Join(b, ",") & " " & s
End Function
MsgBox ElementsKeepTheirOwnValues()
' expect: tmp,y1 x,y changed
