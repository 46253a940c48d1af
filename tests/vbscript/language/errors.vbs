' On Error Resume Next, Err, and errors raised by the engine.
On Error Resume Next
x = 1 / 0
MsgBox Err.Number & " " & Err.Description & " | " & Err.Source
' expect: 11 Division by zero | Microsoft VBScript runtime error
Err.Clear
MsgBox Err.Number & "[" & Err.Description & "]"
' expect: 0[]
y = CInt("abc")
MsgBox Err
' expect: 13
Err.Raise 5
MsgBox Err.Number & " " & Err.Description
' expect: 5 Invalid procedure call or argument
Err.Raise vbObjectError + 1, "MySource", "My text"
MsgBox (Err.Number = vbObjectError + 1) & " " & Err.Source & " " & Err.Description
' expect: True MySource My text
Err.Raise 0
MsgBox Err.Number
' expect: 5
Err.Raise 12345
MsgBox Err.Description
' expect: Unknown runtime error
On Error GoTo 0
MsgBox Err.Number
' expect: 0

Sub Failing()
    Dim z
    z = 1 / 0
    MsgBox "not reached"
End Sub
Sub Guarded()
    On Error Resume Next
    Failing
    MsgBox "guarded " & Err.Number
End Sub
Guarded
' expect: guarded 11
' Err is not cleared when a procedure returns
MsgBox "after " & Err.Number
' expect: after 11

Sub LocalHandler()
    On Error Resume Next
    Err.Raise 9
End Sub
On Error Resume Next
LocalHandler
MsgBox "handler kept " & Err.Number
' expect: handler kept 9
' A failing condition enters the branch under Resume Next
If 1 / 0 Then MsgBox "entered"
' expect: entered
Select Case 1 / 0
    Case 1: MsgBox "no"
    Case Else: MsgBox "no either"
End Select
MsgBox "select skipped"
' expect: select skipped
' A loop whose start fails runs its body once, leaves its variable alone,
' then fails with 92 (For) or 451 (For Each)
Err.Clear
x = 6
n = 0
For x = 1 / 0 To 100
    MsgBox "for body " & Err.Number & " x=" & x
    n = n + 1
Next
MsgBox "for after " & n & " " & Err.Number & " x=" & x
' expect: for body 11 x=6
' expect: for after 1 92 x=6
Err.Clear
For x = 1 To 2 Step CInt("z")
    Exit For
Next
MsgBox "exit for keeps " & Err.Number
' expect: exit for keeps 13
Err.Clear
n = 0
For Each x In 1 / 0
    MsgBox "for each body " & Err.Number
    n = n + 1
Next
MsgBox "for each after " & n & " " & Err.Number & " x=" & x
' expect: for each body 11
' expect: for each after 1 451 x=6
On Error GoTo 0
Dim arr(2)
arr(5) = 1
' expect runtime error 9 line 90
