' Calls whose outcome Windows settles differently from what the syntax
' suggests. One row per case: "<case>: <what happened>".
On Error Resume Next
Sub Row(label, what)
    MsgBox label & ": " & what
    Err.Clear
End Sub

' The numeric and date conversions cannot be called as statements.
For Each conversion In Array("CInt", "CByte", "CCur", "CDate", "CDbl", "CLng", "CSng")
    Execute "Call " & conversion & "(1)"
    Row "Call " & conversion & "(1)", Err.Number
Next
Call CStr(1) : Row "Call CStr(1)", Err.Number
Call CBool(1) : Row "Call CBool(1)", Err.Number
' expect: Call CInt(1): 458
' expect: Call CByte(1): 458
' expect: Call CCur(1): 458
' expect: Call CDate(1): 458
' expect: Call CDbl(1): 458
' expect: Call CLng(1): 458
' expect: Call CSng(1): 458
' expect: Call CStr(1): 0
' expect: Call CBool(1): 0

' Assigning to a Sub's name runs the Sub, which raises what it raises.
Dim ran
Sub Quiet
    ran = ran + 1
End Sub
Sub Loud
    Err.Raise 70
End Sub
Sub Needy(a)
End Sub
Function Answer
    Answer = 42
End Function
Quiet = 1 : Row "Quiet = 1", Err.Number & " ran " & ran
Loud = 1 : Row "Loud = 1", Err.Number
Needy = 1 : Row "Needy = 1", Err.Number
Answer = 1 : Row "Answer = 1", Err.Number
' expect: Quiet = 1: 0 ran 1
' expect: Loud = 1: 70
' expect: Needy = 1: 450
' expect: Answer = 1: 501

' A parenthesised name is the target of the call that follows it.
Function First(a)
    First = a(0)
End Function
x = Array(7)
y = (First)(x) : Row "(First)(x)", Err.Number & " " & y
y = ((First))(Array(8)) : Row "((First))(Array(8))", Err.Number & " " & y
' expect: (First)(x): 0 7
' expect: ((First))(Array(8)): 0 8

' A class method called with the wrong count is 450, as a global Sub is.
Class Box
    Public Sub Q()
    End Sub
    Public Function F()
        F = Array(5)
    End Function
    Public Property Get P()
        P = Array(6)
    End Property
End Class
Set o = New Box
o.Q 0 : Row "o.Q 0", Err.Number
z = o.F(1) : Row "o.F(1)", Err.Number
z = o.P(0) : Row "o.P(0)", Err.Number & " " & z
' expect: o.Q 0: 450
' expect: o.F(1): 450
' expect: o.P(0): 0 6
